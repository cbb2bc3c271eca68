/*
 * Checks the sentence that tells why software colour cannot be used on a display. A reason from
 * the platform code goes in as text and comes out in three forms: korean, line for a chosen
 * language, and english for use after a display's name. Each table row runs through all three, so
 * the forms cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <string>

#include "Models/ColorOutput/SoftwareColorUnavailableText.h"
#include "Platform/Linux/Kde/KdeProblemTexts.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/Linux/Wayland/WaylandProblemTexts.h"

namespace ulvo {
namespace {

TEST(SoftwareColorUnavailableTextTest, SaysWhyInBothLanguagesWhateverThePlatformGave) {
    namespace Texts = platform::WaylandProblemTexts;
    struct ReasonCase {
        const char* name;
        // Known reasons are taken from the platform headers rather than copied here, so the
        // translation is tested against the very text the platform code defines. An unknown reason
        // is passed unchanged into both languages.
        std::string platformReason;
        std::string korean;
        std::string english;
    };
    // The KDE and GNOME rows drop "for this display" from the opening, because their reason holds
    // for the whole session; the other rows keep it.
    const ReasonCase cases[] = {
        {"no reason given", "", "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. 디스플레이가 색상 표를 받지 않습니다",
         "Software colour unavailable for this display: the display takes no colour tables"},
        {"a reason the program knows", std::string(Texts::colourControlNotOffered),
         "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. 컴포지터가 색상 표 제어를 제공하지 않습니다",
         "Software colour unavailable for this display: the compositor offers no colour-table control"},
        {"a known reason naming the output", Texts::colourControlWithheld("HEADLESS-2"),
         "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. 컴포지터가 HEADLESS-2의 색상 표 제어를 주지 "
         "않습니다(감마 표가 없는 출력이거나, 야간 조명 도구 같은 다른 프로그램이 쥐고 있습니다. Ulvo 색감을 쓰려면 "
         "그 프로그램을 끝내세요)",
         "Software colour unavailable for this display: the compositor gives no colour-table control of HEADLESS-2 "
         "(an output without gamma tables, or another program, such as a night-light tool, holds it; quit that "
         "program to use Ulvo's colour)"},
        {"KDE's", std::string(platform::KdeProblemTexts::colourTablesWithheld),
         "화면 색감을 쓸 수 없습니다. KDE Plasma는 다른 프로그램에 색상 표를 주지 않아 Plasma 세션에서는 Ulvo의 화면 "
         "색감 조정을 쓸 수 없습니다. KDE 설정의 야간 색상이나 색 프로필을 사용하세요",
         "Software colour unavailable: KDE Plasma gives other programs no colour tables, so Ulvo's software colour "
         "adjustments are not available in a Plasma session; use Night Color or a colour profile in KDE's "
         "settings"},
        {"GNOME's, whole in each language", std::string(platform::GnomeProblemTexts::colourTablesWithheld),
         "화면 색감을 쓸 수 없습니다. GNOME은 다른 프로그램에 색상 표를 주지 않아(GNOME의 야간 조명이 씁니다) GNOME "
         "세션에서는 Ulvo의 화면 색감 조정을 쓸 수 없습니다. GNOME 설정의 야간 조명이나 색 프로필을 사용하세요",
         "Software colour unavailable: GNOME gives other programs no colour tables (its own Night Light uses them), "
         "so Ulvo's software colour adjustments are not available in a GNOME session; use Night Light or a colour "
         "profile in GNOME's settings"},
        {"a reason the program does not know", "Mutter gives applications no gamma tables",
         "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. Mutter gives applications no gamma tables",
         "Software colour unavailable for this display: Mutter gives applications no gamma tables"},
    };
    for (const auto& reasonCase : cases) {
        // Names the row in each failure below, since the four comparisons would otherwise look
        // alike.
        SCOPED_TRACE(reasonCase.name);
        EXPECT_EQ(SoftwareColorUnavailableText::korean(reasonCase.platformReason), reasonCase.korean);
        EXPECT_EQ(SoftwareColorUnavailableText::line(Language::korean, reasonCase.platformReason), reasonCase.korean);
        EXPECT_EQ(SoftwareColorUnavailableText::line(Language::english, reasonCase.platformReason), reasonCase.english);
        // After a display's name, as the command line says it, whatever the interface language.
        std::string afterName = reasonCase.english;
        // Lowers the first letter by ASCII arithmetic, 'S' - 'A' + 'a' giving 's'. This needs a
        // non-empty text that starts with a capital, which the "Software" at the head of each
        // expected English line provides.
        afterName.front() = static_cast<char>(afterName.front() - 'A' + 'a');
        EXPECT_EQ(SoftwareColorUnavailableText::english(reasonCase.platformReason), afterName);
    }
}

} // namespace
} // namespace ulvo
