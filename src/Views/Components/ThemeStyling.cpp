/*
 * Converts theme values into QColor, QFont and QPalette. themeFont() picks a family, then applies
 * size, weight and tracking, and swaps in the system's fixed font when a style wants equal digits
 * and the family lacks them. Sizes go through the screen's logical dots per inch in both
 * directions, so setDesignSize() and fontDesignSize() undo each other while that value stays the
 * same. windowPaletteFor() takes its colours, except the shadow, through themeColor().
 */
#include "Views/Components/ThemeStyling.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPalette>
#include <QScreen>
#include <QString>
#include <cmath>
#include <map>

namespace ulvo {

namespace {

// Qt sizes fonts in typographic points (1/72 inch) at the screen's logical dots per inch; the
// design's points are logical pixels. Offscreen and headless runs have no screen: 96 then.
double logicalDotsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Zero, negative, NaN and infinite readings also become 96, since setDesignSize() divides by
    // the result.
    return dpi > 0 && std::isfinite(dpi) ? dpi : 96.0;
}

// No weight means Normal. The switch has no default, so a compiler can warn of an unhandled
// FontWeight; the last return covers values outside the enum.
QFont::Weight qtWeight(std::optional<FontWeight> weight) {
    if (!weight) return QFont::Normal;
    switch (*weight) {
    case FontWeight::ultraLight: return QFont::ExtraLight;
    case FontWeight::thin: return QFont::Thin;
    case FontWeight::light: return QFont::Light;
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    case FontWeight::black: return QFont::Black;
    }
    return QFont::Normal;
}

// At 96 dots per inch 14 design points become 14 * 72 / 96 = 10.5 typographic points, which Qt
// draws as 14 pixels. Point sizes keep fractions, where setPixelSize() takes whole pixels only.
void setDesignSize(QFont& font, double designPoints) {
    font.setPointSizeF(designPoints * 72.0 / logicalDotsPerInch());
}

// Whether the ten digits of `font` all advance by the same width. Asked once per family, weight
// and design: the answer does not change while the process runs.
bool digitsAreTabular(const QFont& font) {
    // Shared without a lock, which holds only while fonts are made on the main thread.
    static std::map<QString, bool> answers;
    const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) + QLatin1Char('/') +
                        QString::number(static_cast<int>(font.styleHint()));
    const auto found = answers.find(key);
    if (found != answers.end()) return found->second;
    const QFontMetricsF metrics(font);
    const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
    bool tabular = true;
    for (char digit = '1'; digit <= '9'; ++digit) {
        // The tolerance absorbs rounding in the metrics.
        if (std::abs(metrics.horizontalAdvance(QLatin1Char(digit)) - zero) > 0.01) tabular = false;
    }
    answers.emplace(key, tabular);
    return tabular;
}

} // namespace

QColor themeColor(const RGB& token, double opacity) {
    const auto rgba = tokenColor(token, opacity);
    return QColor::fromRgbF(static_cast<float>(rgba.red), static_cast<float>(rgba.green), static_cast<float>(rgba.blue),
                            static_cast<float>(rgba.alpha));
}

QFont themeFont(FontStyle style, std::optional<FontWeight> weight, FontDesign design, double textScale) {
    const auto scaled = scaledFont(style, textScale, weight, design);
    QFont font = QApplication::font();
    switch (scaled.design) {
    // This replaces the whole font, so size, weight and tracking must be set after the switch.
    case FontDesign::monospaced: font = QFontDatabase::systemFont(QFontDatabase::FixedFont); break;
    case FontDesign::serif:
        font.setFamilies({QStringLiteral("serif")});
        font.setStyleHint(QFont::Serif);
        break;
    // Rounded has no family of its own here and keeps the application's font, as standard does.
    case FontDesign::rounded:
    case FontDesign::standard: break;
    }
    setDesignSize(font, scaled.pointSize);
    font.setWeight(qtWeight(scaled.weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, scaled.tracking);
    // Asked after the weight is set, because digit widths can differ by weight and the cached
    // answer is kept per weight.
    if (scaled.monospacedDigits && !digitsAreTabular(font)) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setWeight(font.weight());
        fixed.setLetterSpacing(QFont::AbsoluteSpacing, scaled.tracking);
        setDesignSize(fixed, scaled.pointSize);
        font = fixed;
    }
    return font;
}

QFont scaledDefaultFont(double textScale) {
    return themeFont(FontStyle::body, std::nullopt, FontDesign::standard, textScale);
}

double fontDesignSize(const QFont& font) {
    // pixelSize() is -1 for a font sized in points, which is then converted back: 10.5 * 96 / 72 =
    // 14.
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() * logicalDotsPerInch() / 72.0;
}

QPalette windowPaletteFor(const ThemeTokens& tokens) {
    QPalette palette;
    const QColor window = themeColor(tokens.background);
    const QColor surface = themeColor(tokens.surface);
    const QColor primary = themeColor(tokens.textPrimary);
    const QColor secondary = themeColor(tokens.textSecondary);
    const QColor muted = themeColor(tokens.textMuted);
    // A palette keeps separate colours per group, so each role is set for all three; only
    // WindowText, Text and ButtonText change to muted when disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Base, surface);
        palette.setColor(group, QPalette::AlternateBase, themeColor(tokens.panelFill));
        palette.setColor(group, QPalette::Button, themeColor(tokens.panelFill));
        palette.setColor(group, QPalette::WindowText, disabled ? muted : primary);
        palette.setColor(group, QPalette::Text, disabled ? muted : primary);
        palette.setColor(group, QPalette::ButtonText, disabled ? muted : primary);
        palette.setColor(group, QPalette::BrightText, themeColor(tokens.onAccent));
        palette.setColor(group, QPalette::PlaceholderText, secondary);
        palette.setColor(group, QPalette::Highlight, themeColor(tokens.accent));
        palette.setColor(group, QPalette::HighlightedText, themeColor(tokens.onAccent));
        palette.setColor(group, QPalette::Link, themeColor(tokens.accentText));
        palette.setColor(group, QPalette::LinkVisited, themeColor(tokens.accentText));
        // Tool tips are windows of their own; ViewContext's watcher gives them the palette of the
        // window they belong to, which is where these two roles take effect.
        palette.setColor(group, QPalette::ToolTipBase, surface);
        palette.setColor(group, QPalette::ToolTipText, primary);
        palette.setColor(group, QPalette::Light, surface);
        palette.setColor(group, QPalette::Midlight, themeColor(tokens.border));
        palette.setColor(group, QPalette::Mid, themeColor(tokens.borderStrong));
        palette.setColor(group, QPalette::Dark, themeColor(tokens.textFaint));
        // Black at alpha 60 of 255, about 24%, whatever the theme.
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0, 60));
    }
    return palette;
}

} // namespace ulvo
