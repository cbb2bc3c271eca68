#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Views/Components/ThemeStyling.h"
#include "Views/Support/DebianDefaultFonts.h"

namespace ulvo::test {
namespace {

class DebianDefaultFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!drawsWithDebianDefaultFonts())
            GTEST_SKIP() << "runs in the pass with Debian's default fonts (ctest -R DebianFonts)";
    }
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

// The pass with Debian's default fonts measures what a user of the package sees: the interface's
// Latin text in DejaVu Sans, its Korean in a Hangul font found by fontconfig, and none of the fonts
// a desktop adds, which would otherwise stand in for them.
TEST_F(DebianDefaultFontsTest, LatinTextIsDrawnInDejaVuSansAndKoreanInAHangulFont) {
    const QFont font = themeFont(FontStyle::body, std::nullopt, FontDesign::standard, 1.0);
    EXPECT_EQ(QFontInfo(font).family().toStdString(), "DejaVu Sans");
    EXPECT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Noto Sans")));
    EXPECT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Cantarell")));

    QTextLayout layout(QStringLiteral("밝기"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    for (const QGlyphRun& run : runs) {
        const QString family = run.rawFont().familyName();
        EXPECT_NE(family.toStdString(), "DejaVu Sans");
        EXPECT_TRUE(run.rawFont().supportsCharacter(QChar(0xD654))) << family.toStdString() << " has no Hangul";
        for (const quint32 glyph : run.glyphIndexes()) EXPECT_NE(glyph, 0u) << family.toStdString();
    }
}

} // namespace
} // namespace ulvo::test
