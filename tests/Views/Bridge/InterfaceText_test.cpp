#include <gtest/gtest.h>

#include "Views/Bridge/InterfaceText.h"

namespace ulvo::test {
namespace {

TEST(InterfaceText, ShowsKoreanAsItStandsAndEnglishFromTheTables) {
    struct Case {
        const char* korean;
        Language language;
        QString expected;
    };
    const Case cases[] = {
        {"설정", Language::korean, QStringLiteral("설정")},
        {"설정", Language::english, QStringLiteral("Settings")},
        {"Ulvo 종료", Language::english, QStringLiteral("Quit Ulvo")},
        // A text no table knows is shown as it stands rather than blank.
        {"표에 없는 문장 0x1f", Language::english, QStringLiteral("표에 없는 문장 0x1f")},
        {"", Language::english, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(interfaceText(c.korean, c.language), c.expected) << c.korean;
    }
}

} // namespace
} // namespace ulvo::test
