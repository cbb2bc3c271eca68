#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

#include "Models/ChangePlans/ChangePlanRisk.h"
#include "Models/Theme/Typography.h"

class QLabel;

namespace ulvo {

class ViewContext;
class WrappingLabel;

// The colours the import preview draws its panels with, each a theme token of the current theme
// and scheme.
enum class SettingsImportTint {
    // Section panels, counter tiles, value boxes and mapping rows.
    surface,
    border,
    // The change plan's lines.
    rowSurface,
    // Neutral badges.
    badgeFill,
    // Duplicate and unsafe choices.
    warning,
};
QColor settingsImportTint(const ViewContext& context, SettingsImportTint tint, double opacity = 1.0);
// A risk badge's colour: with the monochrome theme only the risk of losing a screen is coloured.
QColor settingsImportRiskTint(const ViewContext& context, ChangePlanRisk risk, double opacity = 1.0);

// A plain-text label that wraps onto as many lines as it needs, leading-aligned.
WrappingLabel* makeSettingsImportLabel(QWidget* parent);
// Sets a label's font (a style of the text size, with an optional weight) and its colour
// (secondary or primary text).
void styleSettingsImportLabel(QLabel& label, const ViewContext& context, FontStyle style,
                              std::optional<FontWeight> weight, bool secondary);

// A rounded rectangle in a fill colour with an optional 1-point border drawn inside it, behind
// the widget's content. Main thread only.
class SettingsImportTintedPanel final : public QWidget {
public:
    explicit SettingsImportTintedPanel(double cornerRadius, QWidget* parent = nullptr);
    void setColors(QColor fill, std::optional<QColor> border);
    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_;
    QColor fill_;
    std::optional<QColor> border_;
};

// A thin horizontal line in the theme's border colour.
QWidget* makeSettingsImportDivider(const ViewContext& context, QWidget* parent);

} // namespace ulvo
