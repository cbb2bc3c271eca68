/*
 * Supplies the shared look of the import preview: colours resolved from theme tokens, wrapping
 * labels, a rounded panel that paints itself and a divider. The colour and label functions read
 * the context at the moment of the call and register for nothing, so a caller has to call them
 * again when the theme or text size changes. The panel, too, keeps the colours of the last
 * setColors() until it is given others.
 */
#include "Views/Settings/Import/SettingsImportStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "Models/Theme/ThemeTokens.h"
#include "Views/Components/DividerLine.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

QColor settingsImportTint(const ViewContext& context, SettingsImportTint tint, double opacity) {
    switch (tint) {
    case SettingsImportTint::surface: return context.color(ThemeToken::panelFill, opacity);
    case SettingsImportTint::border: return context.color(ThemeToken::border, opacity);
    case SettingsImportTint::rowSurface: return context.color(ThemeToken::surface, opacity);
    case SettingsImportTint::badgeFill: return context.color(ThemeToken::accentSoft, opacity);
    // With the precision theme a warning takes the primary text colour, so there the tint alone
    // does not set it apart from text.
    case SettingsImportTint::warning:
        return context.themeVariant() == ThemeVariant::precision ? context.color(ThemeToken::textPrimary, opacity)
                                                                 : context.color(ThemeToken::warning, opacity);
    }
    return context.color(ThemeToken::panelFill, opacity);
}

QColor settingsImportRiskTint(const ViewContext& context, ChangePlanRisk risk, double opacity) {
    // Tested before the theme, so that this risk keeps the destructive colour with the precision
    // theme too; after the theme test it would come out in the text colour.
    if (risk == ChangePlanRisk::screenLossRisk) return context.color(ThemeToken::destructive, opacity);
    if (context.themeVariant() == ThemeVariant::precision) {
        return context.color(ThemeToken::textPrimary, opacity);
    }
    switch (risk) {
    case ChangePlanRisk::safe: return context.color(ThemeToken::success, opacity);
    case ChangePlanRisk::reversible: return context.color(ThemeToken::accentText, opacity);
    case ChangePlanRisk::hardwarePersistent: return context.color(ThemeToken::warning, opacity);
    // The first test has already returned for this value, so the case only keeps the switch
    // complete.
    case ChangePlanRisk::screenLossRisk: break;
    }
    return context.color(ThemeToken::destructive, opacity);
}

WrappingLabel* makeSettingsImportLabel(QWidget* parent) {
    auto* label = new WrappingLabel(parent);
    applyMultilineText(*label, Qt::AlignLeading);
    return label;
}

void styleSettingsImportLabel(QLabel& label, const ViewContext& context, FontStyle style,
                              std::optional<FontWeight> weight, bool secondary) {
    label.setFont(context.font(style, weight));
    // The palette is copied, changed in one role and set back, which leaves the label's other
    // roles as they were.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, secondary ? context.secondaryLabelColor() : context.primaryLabelColor());
    label.setPalette(palette);
}

SettingsImportTintedPanel::SettingsImportTintedPanel(double cornerRadius, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius) {}

void SettingsImportTintedPanel::setColors(QColor fill, std::optional<QColor> border) {
    fill_ = fill;
    border_ = border;
    update();
}

void SettingsImportTintedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide covers half a unit on each side of its path. For a widget of 100 by 40 the path
    // runs from 0.5 to 99.5 and 39.5, so the border fills 0 to 100 and 0 to 40 and is not clipped
    // at the edge.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius_, cornerRadius_);
    painter.fillPath(path, fill_);
    if (border_) {
        painter.setPen(QPen(*border_, 1));
        painter.drawPath(path);
    }
}

QWidget* makeSettingsImportDivider(const ViewContext& context, QWidget* parent) {
    return makeDividerLine(context.color(ThemeToken::border), parent);
}

} // namespace ulvo
