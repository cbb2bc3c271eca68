/*
 * Checks the sentences a display control error turns into: description() gives the Korean one, and
 * localizedString makes the English one from that finished Korean sentence. Two parameterized
 * suites share one case struct and compare whole texts. A loop then sends a list of backend
 * reasons through both languages, and a last test covers equality. Because English is worked out
 * from Korean wording, changing a Korean sentence without its English counterpart shows up as a
 * failure here.
 */
#include "Models/DisplayControlError.h"

#include "Models/Language.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/Linux/Kde/KdeProblemTexts.h"
#include "Platform/Linux/Wayland/WaylandProblemTexts.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// The name becomes the test's suffix, so it may hold only letters and digits and must be unique
// within one instantiation. The expected text is Korean in the first suite and English in the
// second.
struct DescriptionCase {
    const char* name;
    DisplayControlError error;
    const char* expected;
};

class DisplayControlErrorDescription : public ::testing::TestWithParam<DescriptionCase> {};

// description() gives a std::string, so the comparison with the const char* is by content and not
// by pointer.
TEST_P(DisplayControlErrorDescription, IsTheUserText) {
    EXPECT_EQ(GetParam().error.description(), GetParam().expected);
}

// The extreme numbers guard the integer formatting: 4294967295 would come out as -1 if it passed
// through a signed 32-bit type. The lowest int is written as -2147483647 - 1 because 2147483648
// does not fit an int before the minus is applied. When a reason is given, it takes the place of
// the advice to try again, after a colon, and the code still closes the sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayControlErrorDescription,
    ::testing::Values(
        DescriptionCase{"DisplayNotFound", DisplayControlError::displayNotFound(5), "디스플레이 5를 찾지 못했습니다."},
        DescriptionCase{"DisplayNotFoundLargeNumber", DisplayControlError::displayNotFound(4294967295U),
                        "디스플레이 4294967295를 찾지 못했습니다."},
        DescriptionCase{"CoreGraphics", DisplayControlError::displayService(1001),
                        "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)"},
        DescriptionCase{"CoreGraphicsNegative", DisplayControlError::displayService(-2147483647 - 1),
                        "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 -2147483648)"},
        DescriptionCase{"CoreGraphicsWithTheDisplaySystemsReason",
                        DisplayControlError::displayService(-2, "the compositor refused it; choose another mode"),
                        "화면 설정을 변경하지 못했습니다: the compositor refused it; choose another mode (코드 -2)"},
        DescriptionCase{"IOKitNegative", DisplayControlError::backlightService(-536870201),
                        "화면 밝기를 조절하지 못했습니다. (코드 -536870201)"},
        DescriptionCase{"NoActiveDisplays", DisplayControlError::noActiveDisplays(),
                        "활성 디스플레이를 찾지 못했습니다."},
        DescriptionCase{"ModeNotFound", DisplayControlError::modeNotFound(),
                        "요청한 해상도/주사율 모드를 찾지 못했습니다."},
        DescriptionCase{"BrightnessUnsupported", DisplayControlError::brightnessUnsupported(),
                        "이 디스플레이는 시스템 백라이트 제어를 제공하지 않습니다. 외장 모니터라면 모니터 기능 확인을 "
                        "실행해보세요."},
        DescriptionCase{"LayoutUnsupported", DisplayControlError::layoutUnsupported(),
                        "이 화면 환경에서는 디스플레이 배치를 변경할 수 없습니다."}),
    [](const auto& info) { return std::string(info.param.name); });

// What an English interface shows: each text whole, not translated word by word.
class DisplayControlErrorEnglishDescription : public ::testing::TestWithParam<DescriptionCase> {};

// localizedString gets only the Korean sentence, not the error, so the reason and the code have to
// be recovered from the text: "(코드 -2)" must come out as "(code -2)".
TEST_P(DisplayControlErrorEnglishDescription, IsWholeEnglish) {
    EXPECT_EQ(localizedString(Language::english, GetParam().error.description()), GetParam().expected);
}

// The last case has a reason with its own semicolon and a negative code, and both must survive the
// way through the Korean sentence unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayControlErrorEnglishDescription,
    ::testing::Values(
        DescriptionCase{"ModeNotFound", DisplayControlError::modeNotFound(),
                        "The requested resolution and refresh rate mode was not found."},
        DescriptionCase{"NoActiveDisplays", DisplayControlError::noActiveDisplays(), "No active display was found."},
        DescriptionCase{
            "CoreGraphicsWithTheDisplaySystemsReason",
            DisplayControlError::displayService(-2, "the compositor refused it; choose another mode"),
            "Could not change the screen settings: the compositor refused it; choose another mode (code -2)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every reason a display backend gives is said in Korean inside the Korean sentence, and in the
// backend's own words inside the English one: never an English reason in a Korean sentence.
TEST(DisplayControlError, TheBackendsReasonIsSaidInTheInterfaceLanguage) {
    namespace Texts = platform::WaylandProblemTexts;
    namespace Kde = platform::KdeProblemTexts;
    namespace Gnome = platform::GnomeProblemTexts;
    // The list is kept by hand, so a reason added to a backend is checked only once it is entered
    // here. Constants are copied into strings to stand beside the texts that functions build from
    // an output name or a mode size.
    const std::string reasons[] = {
        std::string(Texts::compositorConnectionLost),
        std::string(Texts::compositorRefusesOutputChanges),
        std::string(Texts::compositorRefusedConfiguration),
        std::string(Texts::compositorLostBeforeAnswer),
        std::string(Texts::outputsChangedMeanwhile),
        std::string(Texts::colourConnectionLost),
        std::string(Texts::colourControlNotOffered),
        Texts::colourControlWithheld("HDMI-A-1"),
        std::string(Kde::connectionLost),
        std::string(Kde::lostBeforeAnswer),
        std::string(Kde::managementNotOffered),
        std::string(Kde::orderNotOffered),
        std::string(Kde::configurationRefused),
        std::string(Kde::outputsChangedMeanwhile),
        std::string(Kde::displayGone),
        std::string(Kde::colourTablesWithheld),
        std::string(Kde::everyDisplayOff),
        Kde::modeNotOffered("HDMI-A-1", 1280, 720),
        Kde::noModeToTurnOn("HDMI-A-1"),
        Kde::unusableRotationOrScale("HDMI-A-1"),
        Kde::placedTooFar("HDMI-A-1"),
        std::string(Gnome::serviceMissing),
        std::string(Gnome::serviceGone),
        std::string(Gnome::noAnswer),
        std::string(Gnome::sessionBusUnreachable),
        std::string(Gnome::unreadableAnswer),
        std::string(Gnome::changesNotAllowed),
        std::string(Gnome::configurationChangedMeanwhile),
        std::string(Gnome::displaysNotAdjacent),
        std::string(Gnome::modeNotOffered),
        std::string(Gnome::configurationRefused),
        // GNOME's withheld colour tables are said as the software colour being unavailable, in both
        // languages, by the colour texts: not a display change's reason.
        Gnome::withGnomeReason(Gnome::configurationRefused, "LOGICAL_MONITOR_INVALID"),
    };
    for (const auto& reason : reasons) {
        // Names the reason in the failure message, since all of them run inside one test.
        SCOPED_TRACE(reason);
        const auto korean = DisplayControlError::displayService(7, reason).description();
        const std::string koreanLead = "화면 설정을 변경하지 못했습니다: ";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check. It has to stop the test on failure, because the substr below relies on the
        // lead being there.
        ASSERT_EQ(korean.rfind(koreanLead, 0), 0u) << korean;
        // The reason itself holds no English word (the program's and the protocol's names aside).
        std::string rest = korean.substr(koreanLead.size());
        // These names stay in Latin letters in Korean text too. Left in, "Wayland" alone would add
        // six lowercase letters to the count below.
        for (const std::string_view name :
             {"Wayland", "Ulvo", "wlr-output-management", "HDMI-A-1", "KDE", "KWin", "Plasma",
              "kde_output_management_v2", "GNOME", "org.gnome.Mutter.DisplayConfig"}) {
            // A name can occur more than once, and erasing shifts the text, so the search starts
            // over until nothing is found. It ends because each pass shortens the string.
            for (auto at = rest.find(name); at != std::string::npos; at = rest.find(name)) rest.erase(at, name.size());
        }
        // Korean letters are UTF-8 bytes outside the ASCII range and never count as a to z. Only
        // lowercase is counted, so an uppercase code such as LOGICAL_MONITOR_INVALID may stay in
        // the Korean sentence.
        EXPECT_EQ(std::count_if(rest.begin(), rest.end(), [](char c) { return c >= 'a' && c <= 'z'; }), 0) << korean;
        // The English sentence must give back exactly the reason that went in, so two different
        // reasons may not share one Korean text: the lookup could return only one of them.
        EXPECT_EQ(localizedString(Language::english, korean),
                  "Could not change the screen settings: " + reason + " (code 7)");
    }
    // A reason no table knows is kept, in both languages.
    EXPECT_EQ(DisplayControlError::displayService(7, "some new reason").description(),
              "화면 설정을 변경하지 못했습니다: some new reason (코드 7)");
}

// Both the kind of error and its number count: 3 differs from 4 within one kind, and 3 as a
// backlight error differs from 3 as a display error.
TEST(DisplayControlError, EqualityIncludesThePayload) {
    EXPECT_EQ(DisplayControlError::backlightService(3), DisplayControlError::backlightService(3));
    EXPECT_NE(DisplayControlError::backlightService(3), DisplayControlError::backlightService(4));
    EXPECT_NE(DisplayControlError::backlightService(3), DisplayControlError::displayService(3));
}

} // namespace
} // namespace ulvo
