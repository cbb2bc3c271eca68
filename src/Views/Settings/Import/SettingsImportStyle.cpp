#include "Views/Settings/Import/SettingsImportStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "Models/Theme/QuillaneThemeTokens.h"
#include "Views/Components/QuillaneTextLayout.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWrappingLabel.h"

namespace ulvo {

QColor settingsImportTint(const QuillaneViewContext& context, SettingsImportTint tint, double opacity) {
    switch (tint) {
    case SettingsImportTint::surface: return context.color(QuillaneThemeToken::panelFill, opacity);
    case SettingsImportTint::border: return context.color(QuillaneThemeToken::border, opacity);
    case SettingsImportTint::rowSurface: return context.color(QuillaneThemeToken::surface, opacity);
    case SettingsImportTint::badgeFill: return context.color(QuillaneThemeToken::accentSoft, opacity);
    case SettingsImportTint::warning:
        return context.themeVariant() == QuillaneThemeVariant::precision
                   ? context.color(QuillaneThemeToken::textPrimary, opacity)
                   : context.color(QuillaneThemeToken::warning, opacity);
    }
    return context.color(QuillaneThemeToken::panelFill, opacity);
}

QColor settingsImportRiskTint(const QuillaneViewContext& context, QuillaneChangePlanRisk risk, double opacity) {
    if (risk == QuillaneChangePlanRisk::screenLossRisk) return context.color(QuillaneThemeToken::destructive, opacity);
    if (context.themeVariant() == QuillaneThemeVariant::precision) {
        return context.color(QuillaneThemeToken::textPrimary, opacity);
    }
    switch (risk) {
    case QuillaneChangePlanRisk::safe: return context.color(QuillaneThemeToken::success, opacity);
    case QuillaneChangePlanRisk::reversible: return context.color(QuillaneThemeToken::accentText, opacity);
    case QuillaneChangePlanRisk::hardwarePersistent: return context.color(QuillaneThemeToken::warning, opacity);
    case QuillaneChangePlanRisk::screenLossRisk: break;
    }
    return context.color(QuillaneThemeToken::destructive, opacity);
}

QuillaneWrappingLabel* makeSettingsImportLabel(QWidget* parent) {
    auto* label = new QuillaneWrappingLabel(parent);
    applyQuillaneMultilineText(*label, Qt::AlignLeading);
    return label;
}

void styleSettingsImportLabel(QLabel& label, const QuillaneViewContext& context, QuillaneFontStyle style,
                              std::optional<QuillaneFontWeight> weight, bool secondary) {
    label.setFont(context.font(style, weight));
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
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius_, cornerRadius_);
    painter.fillPath(path, fill_);
    if (border_) {
        painter.setPen(QPen(*border_, 1));
        painter.drawPath(path);
    }
}

QWidget* makeSettingsImportDivider(const QuillaneViewContext& context, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, context.color(QuillaneThemeToken::border));
    line->setPalette(palette);
    return line;
}

} // namespace ulvo
