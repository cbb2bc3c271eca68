/*
 * Checks the tray glyph by looking at its pixels and its icon wrapper. One test probes alpha at
 * chosen points of images drawn at three scales, another paints the glyph over a dark and a light
 * panel and measures contrast, and the last checks the shared icon's identity, name, sizes and
 * pixmaps. Positions are given in points on an 18 by 18 square and multiplied by the scale, so one
 * table of points serves several image sizes. Two of the tests also save pictures to the
 * screenshot folder.
 */
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "App/Interface/TrayGlyph.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo::test {
namespace {

class TrayGlyphTest : public ::testing::Test {
protected:
    // Qt keeps referring to argc and argv for as long as the application object lives. Members are
    // built in declaration order and destroyed in reverse, so these three must stay above the
    // application. The name is a writable array because argv holds plain char pointers.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QGuiApplication application{argc, argv};
};

// Alpha of the pixel under a point given in points, y downwards.
int glyphAlphaAt(const QImage& image, double x, double y) {
    // The product is truncated to a pixel index: x = 2.75 reads column 2 at 1x, 5 at 2x and 8 at
    // 3x.
    const double ratio = image.devicePixelRatio();
    return qAlpha(image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
}

// Each false probe guards against a particular mistake. A dot drawn without flipping the y axis
// would land at 18 - 11.75 = 6.25, so that point must stay empty.
TEST_F(TrayGlyphTest, DrawsTheOutlineAndTheDotAtEveryScale) {
    struct Probe {
        const char* where;
        double x, y;
        bool inked;
    };
    // The outline spans 2.75...15.25 across and 3.75...14.25 down; the dot sits low in it,
    // centred at (9, 11.75), because the drawing's own y axis grows upwards.
    const Probe probes[] = {
        {"left edge", 2.75, 9.0, true},
        {"right edge", 15.25, 9.0, true},
        {"top edge", 9.0, 3.75, true},
        {"bottom edge", 9.0, 14.25, true},
        {"dot", 9.0, 11.75, true},
        {"inside above the dot", 9.0, 7.0, false},
        {"where a flipped dot would be", 9.0, 6.25, false},
        {"outside top left", 0.5, 0.5, false},
        {"outside bottom right", 17.5, 17.5, false},
        {"rounded corner cut off", 1.8, 2.8, false},
    };
    for (const double ratio : {1.0, 2.0, 3.0}) {
        const QImage image = trayGlyphImage(ratio);
        // The size checks are fatal because the probes index straight into the image: (17.5, 17.5)
        // at 3x reads pixel (52, 52), which needs the full 54 pixels.
        ASSERT_EQ(image.width(), static_cast<int>(18 * ratio));
        ASSERT_EQ(image.height(), static_cast<int>(18 * ratio));
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), ratio);
        for (const auto& probe : probes) {
            SCOPED_TRACE(std::string(probe.where) + " at " + std::to_string(ratio) + "x");
            const int alpha = glyphAlphaAt(image, probe.x, probe.y);
            // Antialiasing leaves edge pixels partly covered, so the limits are loose. An alpha
            // from 40 to 120 passes as neither ink nor background.
            if (probe.inked) {
                EXPECT_GT(alpha, 120);
            } else {
                EXPECT_LT(alpha, 40);
            }
        }
    }
}

// WCAG relative luminance of an opaque sRGB colour.
double relativeLuminance(QRgb color) {
    // Undoes the sRGB transfer curve, since the luminance weights apply to linear light and not to
    // stored channel values.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(color)) + 0.7152 * linear(qGreen(color)) + 0.0722 * linear(qBlue(color));
}

// The lighter colour goes on top, so the argument order doesn't matter. The result runs from 1 for
// equal colours to 21 for black against white.
double contrastRatio(QRgb a, QRgb b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The glyph as a tray panel of `panel` colour shows it.
QImage glyphOnPanel(double ratio, QRgb panel) {
    QImage glyph = trayGlyphImage(ratio);
    // With its ratio left at 2, a 36-pixel image would be painted into an 18 by 18 area and fill
    // just a quarter of the panel.
    glyph.setDevicePixelRatio(1.0); // pixel for pixel
    QImage shown(glyph.size(), QImage::Format_RGB32);
    shown.fill(panel);
    QPainter painter(&shown);
    painter.drawImage(0, 0, glyph);
    return shown;
}

// The strongest contrast against the panel among the pixels within one point of (x, y).
double strongestContrastNear(const QImage& shown, QRgb panel, double x, double y, double ratio) {
    // Equal colours give 1.0, so a spot without any ink reports exactly that.
    double strongest = 1.0;
    // At 2x the left edge (2.75, 9) is centred on pixel (5, 18) and the search covers columns 3 to
    // 7 and rows 16 to 20. The loops clamp this square to the image.
    const int reach = static_cast<int>(std::ceil(ratio));
    const int cx = static_cast<int>(x * ratio);
    const int cy = static_cast<int>(y * ratio);
    for (int py = std::max(0, cy - reach); py <= std::min(shown.height() - 1, cy + reach); ++py) {
        for (int px = std::max(0, cx - reach); px <= std::min(shown.width() - 1, cx + reach); ++px) {
            strongest = std::max(strongest, contrastRatio(shown.pixel(px, py), panel));
        }
    }
    return strongest;
}

TEST_F(TrayGlyphTest, EveryPartOfTheGlyphStandsOutOnDarkAndLightPanels) {
    struct Panel {
        const char* name;
        QRgb color;
    };
    // A dark panel (the tray's default look on many desktops) and a light one.
    const Panel panels[] = {{"dark", qRgb(0x1e, 0x1e, 0x1e)}, {"light", qRgb(0xf2, 0xf2, 0xf2)}};
    struct Part {
        const char* where;
        double x, y;
    };
    const Part parts[] = {{"left edge", 2.75, 9.0},
                          {"right edge", 15.25, 9.0},
                          {"top edge", 9.0, 3.75},
                          {"bottom edge", 9.0, 14.25},
                          {"dot", 9.0, 11.75}};
    for (const auto& panel : panels) {
        for (const double ratio : {1.0, 2.0}) {
            const QImage shown = glyphOnPanel(ratio, panel.color);
            const auto path = viewScreenshotFolder() / ("tray-glyph-on-" + std::string(panel.name) + "-" +
                                                        std::to_string(static_cast<int>(ratio)) + "x.png");
            // The picture is a by-product for people to look at; the outcome of the save doesn't
            // affect the test.
            shown.save(QString::fromStdString(path.string()), "PNG");
            for (const auto& part : parts) {
                SCOPED_TRACE(std::string(part.where) + " on " + panel.name + " at " + std::to_string(ratio) + "x");
                EXPECT_GE(strongestContrastNear(shown, panel.color, part.x, part.y, ratio), 3.0);
            }
        }
    }
}

// Comparing addresses shows that both calls return the same object, and the equal cache keys that
// its contents weren't replaced in between.
TEST_F(TrayGlyphTest, IconIsDrawnOnceCarriesTheThemeNameAndTheGlyphsPixmaps) {
    const QIcon& first = trayTemplateIcon();
    const QIcon& second = trayTemplateIcon();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(first.name(), QStringLiteral("ulvo"));
    EXPECT_EQ(first.availableSizes(), (QList<QSize>{QSize(18, 18), QSize(36, 36), QSize(54, 54)}));
    // The pixmap a tray asks for at a drawn size is the glyph itself, not a blurred rescale.
    for (const double ratio : {1.0, 2.0, 3.0}) {
        const int side = static_cast<int>(18 * ratio);
        // Both sides get the same pixel format and ratio, so that a difference can come from the
        // pixels alone and not from how they are stored.
        QImage expected = trayGlyphImage(ratio).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(1.0);
        QImage given = first.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        given.setDevicePixelRatio(1.0);
        EXPECT_EQ(given, expected) << side << " pixels";
    }
    EXPECT_EQ(trayGlyphImage(2.0), trayGlyphImage(2.0));
    const auto path = viewScreenshotFolder() / "tray-glyph-3x.png";
    EXPECT_TRUE(trayGlyphImage(3.0).save(QString::fromStdString(path.string()), "PNG"));
    // A broken ratio draws at 1x rather than failing.
    EXPECT_EQ(trayGlyphImage(0.0).width(), 18);
}

} // namespace
} // namespace ulvo::test
