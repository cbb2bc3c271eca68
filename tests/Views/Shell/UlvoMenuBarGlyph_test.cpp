/*
 * Checks the menu bar glyph's image and the icon made from it. The image is probed at fixed points
 * for alpha and, where there is ink, for pure black; the icon must be a mask, hold three sizes and
 * be the same object on each call. Points are scaled by the image's own pixel ratio, so one table
 * covers 1x, 2x and 3x.
 */
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

#include "App/Interface/UlvoMenuBarGlyph.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo::test {
namespace {

class UlvoMenuBarGlyphTest : public ::testing::Test {
protected:
    // Qt holds on to argc and argv while the application lives, so they are declared before it and
    // thus outlive it.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QGuiApplication application{argc, argv};
};

// Alpha of the pixel under a point given in points, y downwards.
int glyphAlphaAt(const QImage& image, double x, double y) {
    // Truncation picks the pixel that contains the point: y = 14.25 reads row 14 at 1x, 28 at 2x
    // and 42 at 3x.
    const double ratio = image.devicePixelRatio();
    return qAlpha(image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
}

// The corner probe tells a rounded outline from a square one. At 1x it reads pixel (2, 3), in the
// same column as the left edge's pixel (2, 9) and the same row as the top edge's (9, 3), yet it
// must be nearly clear while those two are inked.
TEST_F(UlvoMenuBarGlyphTest, DrawsTheOutlineAndTheDotAtEveryScale) {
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
        {"rounded corner cut off", 2.2, 3.2, false},
    };
    for (const double ratio : {1.0, 2.0, 3.0}) {
        const QImage image = ulvoMenuBarGlyphImage(ratio);
        // A wrong size ends the test here, before the probes read pixels that might not exist.
        ASSERT_EQ(image.width(), static_cast<int>(18 * ratio));
        ASSERT_EQ(image.height(), static_cast<int>(18 * ratio));
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), ratio);
        for (const auto& probe : probes) {
            SCOPED_TRACE(std::string(probe.where) + " at " + std::to_string(ratio) + "x");
            const int alpha = glyphAlphaAt(image, probe.x, probe.y);
            if (probe.inked) {
                EXPECT_GT(alpha, 120);
                const QRgb pixel = image.pixel(static_cast<int>(probe.x * ratio), static_cast<int>(probe.y * ratio));
                // No channel can be negative, so a sum of zero means that red, green and blue are
                // each zero. Alpha is left out, as antialiased edges may be partly transparent.
                EXPECT_EQ(qRed(pixel) + qGreen(pixel) + qBlue(pixel), 0) << "the glyph is black ink";
            } else {
                EXPECT_LT(alpha, 40);
            }
        }
    }
}

TEST_F(UlvoMenuBarGlyphTest, IconIsAMaskDrawnOnceAndIdenticalEveryTime) {
    const QIcon& first = ulvoMenuBarTemplateIcon();
    const QIcon& second = ulvoMenuBarTemplateIcon();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    // A mask icon may be recoloured by the platform to suit where it is shown, which is why its
    // shape has to be carried by alpha.
    EXPECT_TRUE(first.isMask());
    EXPECT_EQ(first.availableSizes().size(), 3);
    EXPECT_EQ(ulvoMenuBarGlyphImage(2.0), ulvoMenuBarGlyphImage(2.0));
    const auto path = viewScreenshotFolder() / "tray-glyph-3x.png";
    EXPECT_TRUE(ulvoMenuBarGlyphImage(3.0).save(QString::fromStdString(path.string()), "PNG"));
    // A broken ratio draws at 1x rather than failing.
    EXPECT_EQ(ulvoMenuBarGlyphImage(0.0).width(), 18);
}

} // namespace
} // namespace ulvo::test
