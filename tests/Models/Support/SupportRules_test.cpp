/*
 * Pins the rules that turn monitor checks, screen observations, work modes and access problems
 * into words and status markers. Each test passes small hand-built inputs to one rule and compares
 * exact results, in Korean and English where the wording matters. Snapshots come from the probe
 * fixture: answered codes are stored as values, silent ones as unsupported, and a code in neither
 * list counts as unchecked. An access problem on a snapshot takes precedence over that reading,
 * and for the summary marker a built-in display takes precedence over the access problem.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/HardwareAccessMessage.h"
#include "Models/Support/DisplayStateObservation.h"
#include "Models/Support/ModeScope.h"
#include "Models/Support/MonitorCapability.h"
#include "Models/Support/UnverifiedCapabilityGuidance.h"
#include "Models/Support/SupportFixtures.h"

namespace ulvo {
namespace {

using Marker = StatusMarker;
using Freshness = DisplayProfileFreshness;
using namespace test::support;

// Reduces the report to its markers in row order, so that one comparison covers all rows and a
// failure prints them side by side.
std::vector<Marker> markers(const std::vector<MonitorCapability>& capabilities) {
    std::vector<Marker> result;
    for (const auto& capability : capabilities) {
        result.push_back(capability.marker);
    }
    return result;
}

TEST(MonitorCapabilityReport, FourEverydayControlsMarkedByTheLatestCheck) {
    // The expected markers are in report order: brightness, contrast, input source, volume. That
    // order is separate from the order in which a snapshot lists its codes.
    struct Case {
        const char* name;
        std::optional<DDCSnapshot> snapshot;
        std::vector<Marker> expected;
    };
    // In the second case contrast answered and volume was silent, so index 1 is confirmed, index 3
    // unsupported and the two codes nobody asked about stay unchecked. Codes outside the four
    // leave the rows exactly as if no check had run. The last case lists the codes in reverse to
    // show that the report keeps its own order.
    const std::vector<Case> cases{
        {"no check", std::nullopt, {Marker::unchecked, Marker::unchecked, Marker::unchecked, Marker::unchecked}},
        {"contrast answered, volume silent",
         probe(2, {DDCVCPCode::contrast}, {DDCVCPCode::audioVolume}),
         {Marker::unchecked, Marker::confirmed, Marker::unchecked, Marker::unsupported}},
        {"other codes do not count",
         probe(2, {DDCVCPCode::audioMute, DDCVCPCode::redGain}, {DDCVCPCode::sharpness}),
         {Marker::unchecked, Marker::unchecked, Marker::unchecked, Marker::unchecked}},
        {"all four",
         probe(2, {DDCVCPCode::audioVolume, DDCVCPCode::inputSource, DDCVCPCode::contrast, DDCVCPCode::brightness}),
         {Marker::confirmed, Marker::confirmed, Marker::confirmed, Marker::confirmed}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto capabilities = MonitorCapabilityReport::capabilities(testCase.snapshot, Language::korean);
        // The rows are read by index next, so a different count has to end the test here.
        ASSERT_EQ(capabilities.size(), 4u);
        EXPECT_EQ(capabilities[0].code, DDCVCPCode::brightness);
        EXPECT_EQ(capabilities[1].code, DDCVCPCode::contrast);
        EXPECT_EQ(capabilities[2].code, DDCVCPCode::inputSource);
        EXPECT_EQ(capabilities[3].code, DDCVCPCode::audioVolume);
        EXPECT_EQ(markers(capabilities), testCase.expected);
    }
}

TEST(MonitorCapabilityReport, TitlesAndPhrasesInBothLanguages) {
    // One snapshot shows all three states at once: brightness answered, contrast was silent, and
    // input source and volume appear in neither list.
    const auto snapshot = probe(2, {DDCVCPCode::brightness}, {DDCVCPCode::contrast});
    const auto korean = MonitorCapabilityReport::capabilities(snapshot, Language::korean);
    // Whole rows are compared, so the code, title, phrase and marker must all agree and in this
    // order. The phrase goes with the marker: both unchecked rows share one wording.
    EXPECT_EQ(korean, (std::vector<MonitorCapability>{
                          {DDCVCPCode::brightness, "모니터 밝기", "직접 제어 가능", Marker::confirmed},
                          {DDCVCPCode::contrast, "모니터 대비", "기능 미확인", Marker::unsupported},
                          {DDCVCPCode::inputSource, "입력 소스 전환", "확인 필요", Marker::unchecked},
                          {DDCVCPCode::audioVolume, "스피커 볼륨", "확인 필요", Marker::unchecked},
                      }));
    const auto english = MonitorCapabilityReport::capabilities(snapshot, Language::english);
    // The first two titles are taken from the shared translation, so rewording it there does not
    // fail this test. The input source and volume titles are written out and are therefore fixed.
    EXPECT_EQ(english, (std::vector<MonitorCapability>{
                           {DDCVCPCode::brightness, localizedString(Language::english, "모니터 밝기"),
                            "Direct control available", Marker::confirmed},
                           {DDCVCPCode::contrast, localizedString(Language::english, "모니터 대비"),
                            "Capability unverified", Marker::unsupported},
                           {DDCVCPCode::inputSource, "Input source switching", "Needs a check", Marker::unchecked},
                           {DDCVCPCode::audioVolume, "Speaker volume", "Needs a check", Marker::unchecked},
                       }));
}

// A check that never reached the monitor for this computer's access says so on every row and in
// the summary, whatever the codes' own entries were, and is marked for attention.
TEST(MonitorCapabilityReport, ACheckBlockedByAccessSaysSoOnEveryRow) {
    // With no entries at all this snapshot would otherwise give four unchecked rows, so the
    // needsAttention markers expected below can only come from the access failure set next. It is
    // held as an optional because the report takes one, where an empty optional means that no
    // check ran.
    std::optional<DDCSnapshot> blocked = probe(2, {}, {});
    blocked->lastError = "/dev/i2c-5을(를) 열 권한이 없습니다.";
    // The kind says what went wrong, the path names the device file, and the remedy says which
    // advice applies.
    blocked->hardwareAccessProblem =
        platform::AccessProblem{platform::AccessProblemKind::permissionDenied, "/dev/i2c-5",
                                platform::AccessRemedy::applyUdevRuleOrJoinI2CGroup, std::nullopt};
    for (const auto language : {Language::korean, Language::english}) {
        SCOPED_TRACE(rawValue(language));
        const auto rows = MonitorCapabilityReport::capabilities(blocked, language);
        ASSERT_EQ(rows.size(), 4u);
        for (const auto& row : rows) {
            // All four rows get the same marker and phrase, because a request that never left the
            // computer says nothing about any single control.
            EXPECT_EQ(row.marker, Marker::needsAttention);
            EXPECT_EQ(row.statusPhrase,
                      language == Language::english ? "Blocked on this computer" : "이 컴퓨터에서 막힘");
        }
        // The false argument means an external display. The line keeps the closing words of the
        // ordinary "unverified" summary, as colors and presets do not depend on the monitor
        // connection.
        EXPECT_EQ(MonitorCapabilityReport::summaryLine(blocked, false, language),
                  language == Language::english
                      ? "Monitor connection blocked on this computer · screen colors and presets stay usable"
                      : "이 컴퓨터가 모니터 연결을 막고 있음 · 화면 색과 프리셋은 계속 쓸 수 있습니다");
    }
    EXPECT_EQ(MonitorCapabilityReport::summaryMarker(blocked, false), Marker::needsAttention);
    // A built-in panel does not use the monitor connection, so the same blocked snapshot leaves it
    // confirmed.
    EXPECT_EQ(MonitorCapabilityReport::summaryMarker(blocked, true), Marker::confirmed) << "a panel";
}

TEST(MonitorCapabilityReport, SummaryLineAndMarker) {
    const auto everything =
        probe(2, {DDCVCPCode::brightness, DDCVCPCode::contrast, DDCVCPCode::inputSource, DDCVCPCode::audioVolume});
    // Volume is listed before brightness on purpose; the expected line names brightness first,
    // which shows that the names follow report order.
    const auto volumeAndBrightness = probe(2, {DDCVCPCode::audioVolume, DDCVCPCode::brightness});
    // A check that ran and found only silence. It has to read differently from an absent snapshot,
    // which means that no check was made.
    const auto nothing = probe(2, {}, {DDCVCPCode::brightness});
    // Taken from the shared translation, so the expected line follows any rewording there, while
    // "Speaker volume" is fixed.
    const std::string englishBrightness = localizedString(Language::english, "모니터 밝기");
    // The built-in flag is separate from the snapshot because it decides first: with it set, a
    // full check and no check give the same line and marker.
    struct Case {
        const char* name;
        std::optional<DDCSnapshot> snapshot;
        bool isBuiltin;
        std::string korean;
        std::string english;
        Marker marker;
    };
    // The summary and the rows can disagree. When only a code outside the four answered, each row
    // is still unchecked, but the summary is unsupported because a check did run and confirmed
    // none of the four. Only a missing snapshot gives the unchecked summary. When at least one of
    // the four answered, the line lists the answered ones and the marker is confirmed.
    const std::vector<Case> cases{
        {"built-in ignores a full check", everything, true, "내장 디스플레이 · 시스템 백라이트 조정 방식을 사용합니다",
         "Built-in display · uses the system's backlight control", Marker::confirmed},
        {"built-in without a check", std::nullopt, true, "내장 디스플레이 · 시스템 백라이트 조정 방식을 사용합니다",
         "Built-in display · uses the system's backlight control", Marker::confirmed},
        {"brightness and volume, in report order", volumeAndBrightness, false,
         "직접 제어 가능 · 모니터 밝기, 스피커 볼륨",
         "Direct control available · " + englishBrightness + ", Speaker volume", Marker::confirmed},
        {"nothing answered", nothing, false, "기능 미확인 · 화면 색과 프리셋은 계속 쓸 수 있습니다",
         "Capability unverified · screen colors and presets stay usable", Marker::unsupported},
        // Not checked in this run says so, in the capability rows' words, never "unverified".
        {"no check", std::nullopt, false, "확인 필요 · 화면 색과 프리셋은 계속 쓸 수 있습니다",
         "Needs a check · screen colors and presets stay usable", Marker::unchecked},
        {"only controls outside the four", probe(2, {DDCVCPCode::audioMute}), false,
         "기능 미확인 · 화면 색과 프리셋은 계속 쓸 수 있습니다",
         "Capability unverified · screen colors and presets stay usable", Marker::unsupported},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(MonitorCapabilityReport::summaryLine(testCase.snapshot, testCase.isBuiltin, Language::korean),
                  testCase.korean);
        EXPECT_EQ(MonitorCapabilityReport::summaryLine(testCase.snapshot, testCase.isBuiltin, Language::english),
                  testCase.english);
        // The marker has no language, so one check serves both lines. It is worked out by a
        // separate call, and this keeps it in step with the wording.
        EXPECT_EQ(MonitorCapabilityReport::summaryMarker(testCase.snapshot, testCase.isBuiltin), testCase.marker);
    }
}

TEST(DisplayStateObservation, FreshnessLabelsAndAdvice) {
    // The label is always there, while the advice is optional: a value that was just read needs no
    // action and has none.
    struct Case {
        Freshness freshness;
        std::string koreanLabel;
        std::string englishLabel;
        std::optional<std::string> koreanAdvice;
        std::optional<std::string> englishAdvice;
    };
    // Each of the other four states has advice of its own. A failed read suggests trying again,
    // while noProfileSet explains what the missing profile means and does not ask for a refresh,
    // since the reading itself succeeded.
    const std::vector<Case> cases{
        {Freshness::read, "Ulvo가 읽은 값", "Read by Ulvo", std::nullopt, std::nullopt},
        {Freshness::mayNeedRecheck, "프로파일 다시 확인 필요", "Profile needs a new check",
         "시스템이 화면 색상 프로파일이 달라졌을 수 있다고 알렸습니다. 창을 다른 화면으로 옮길 때도 생기므로, 프로파일 "
         "정보를 새로고침해 현재 값을 확인하세요.",
         "The system signalled that a screen color profile may differ. This also happens when a window moves to "
         "another "
         "screen, so refresh the profile information to see the current value."},
        {Freshness::readFailed, "프로파일을 읽지 못함", "Could not read the profile",
         "프로파일 정보를 읽지 못했습니다. 다시 새로고침해 보세요.",
         "Reading the profile information failed. Try refreshing it again."},
        {Freshness::notRead, "아직 읽지 않음", "Not read yet", "프로파일 정보를 새로고침하면 현재 값을 읽습니다.",
         "Refresh the profile information to read the current value."},
        {Freshness::noProfileSet, "프로파일 지정 안 됨", "No profile set",
         "이 화면에는 색상 프로파일이 지정되어 있지 않아, 앱이 색을 이 화면에 맞춰 보정하지 않고 그대로 보냅니다. "
         "프로파일을 지정하면 색을 관리하는 앱이 이 화면의 색 특성에 맞춰 색을 보정합니다.",
         "No color profile is set for this screen, so apps send it colors without correcting them for it. With a "
         "profile set, color-managed apps correct colors for this screen's characteristics."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(rawValue(testCase.freshness));
        EXPECT_EQ(displayLabel(testCase.freshness, Language::korean), testCase.koreanLabel);
        EXPECT_EQ(displayLabel(testCase.freshness, Language::english), testCase.englishLabel);
        // Everything but the freshness keeps its default, so the advice must depend on the
        // freshness alone.
        DisplayStateObservation observation;
        observation.profileFreshness = testCase.freshness;
        EXPECT_EQ(observation.freshnessAdvice(Language::korean), testCase.koreanAdvice);
        EXPECT_EQ(observation.freshnessAdvice(Language::english), testCase.englishAdvice);
    }
}

TEST(DisplayStateObservation, ColorSpaceText) {
    struct Case {
        std::optional<std::string> name;
        std::string korean;
        std::string english;
    };
    // A missing name and an empty one give the same wording, so callers need not tell them apart.
    // A real name is shown as it is in both languages.
    const std::vector<Case> cases{
        {"Display P3", "Display P3", "Display P3"},
        {std::string(), "색공간을 읽지 못함", "Color space not read"},
        {std::nullopt, "색공간을 읽지 못함", "Color space not read"},
    };
    for (const auto& testCase : cases) {
        // The fallback only labels the trace; the observation below receives the optional itself.
        SCOPED_TRACE(testCase.name.value_or("(none)"));
        DisplayStateObservation observation;
        observation.colorSpaceName = testCase.name;
        EXPECT_EQ(observation.colorSpaceText(Language::korean), testCase.korean);
        EXPECT_EQ(observation.colorSpaceText(Language::english), testCase.english);
    }
}

TEST(DisplayStateObservation, ObservedFromTheStoresRecords) {
    // Only the display is used: id 2 with a 2560 by 1440 mode at 60 Hz, which is where the id and
    // mode label expected below come from.
    const auto display = answeringMonitor().display;
    // The current profile is second in the list, so the expected "Studio Panel" shows that the
    // current flag is what counts and not the position.
    const auto read = readProfiles(2, {profile("a", "sRGB", false), profile("b", "Studio Panel", true)});
    // externalChange stands for the system's notice that a profile may differ; it is combined with
    // the last stored read to give the freshness.
    struct Case {
        const char* name;
        std::optional<DisplayColorProfileState> state;
        bool externalChange;
        Freshness freshness;
        std::optional<std::string> currentProfileName;
    };
    // The cases fix an order of precedence. No stored state gives notRead and a failed read gives
    // readFailed, both even when a change was announced. After a successful read an announced
    // change gives mayNeedRecheck, even if no profile was set. Only without a change does an empty
    // profile list give noProfileSet, and otherwise the state is read. An announced change does
    // not erase the known profile name; it is still shown until the next read.
    const std::vector<Case> cases{
        {"never read", std::nullopt, true, Freshness::notRead, std::nullopt},
        {"read failed, even after a change", unreadableProfiles(2, "오류"), true, Freshness::readFailed, std::nullopt},
        {"read", read, false, Freshness::read, "Studio Panel"},
        {"read, then the system announced a change", read, true, Freshness::mayNeedRecheck, "Studio Panel"},
        {"read, no profile set", readProfiles(2, {}), false, Freshness::noProfileSet, std::nullopt},
        {"no profile set, then a change", readProfiles(2, {}), true, Freshness::mayNeedRecheck, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The whole observation is compared, so a wrong id, mode label or color space name fails
        // as well as a wrong freshness.
        EXPECT_EQ(DisplayStateObservation::observe(display, "Display P3", testCase.state, testCase.externalChange),
                  (DisplayStateObservation{2, "2560×1440 · 60 Hz", "Display P3", testCase.freshness,
                                           testCase.currentProfileName}));
    }
    // Works on a copy so that the display used in the cases above stays as it was.
    auto withoutMode = display;
    withoutMode.currentMode.reset();
    const auto observation = DisplayStateObservation::observe(withoutMode, std::nullopt, read, false);
    // Missing facts stay empty in the observation instead of turning into text here; for the color
    // space, the "not read" wording is added only by colorSpaceText.
    EXPECT_FALSE(observation.currentModeLabel.has_value());
    EXPECT_FALSE(observation.colorSpaceName.has_value());
}

TEST(SmallSupportRules, WorkModeReach) {
    // The flag says whether the work mode includes monitor settings. If it does, the result
    // carries an attention marker; if it changes screen colors only, there is no marker at all
    // rather than a confirmed one.
    EXPECT_EQ(ModeScope::workModeReach(true, Language::korean),
              (WorkModeReach{"모니터 설정 포함", Marker::needsAttention}));
    EXPECT_EQ(ModeScope::workModeReach(true, Language::english),
              (WorkModeReach{"Includes monitor settings", Marker::needsAttention}));
    EXPECT_EQ(ModeScope::workModeReach(false, Language::korean), (WorkModeReach{"화면 색만", std::nullopt}));
    EXPECT_EQ(ModeScope::workModeReach(false, Language::english), (WorkModeReach{"Screen colors only", std::nullopt}));
}

// A check that failed for this computer's access gets guidance about that, never "not an error"
// and never the monitor menu, hub or cable: the cause with its file, and the commands for it.
TEST(SmallSupportRules, GuidanceForACheckBlockedByAccessNamesTheCauseAndTheCommands) {
    using Kind = platform::AccessProblemKind;
    using Remedy = platform::AccessRemedy;
    // Shared by the permission and the missing module cases, whose steps end in the same install
    // command, so that the two cannot drift apart.
    const std::string install = "sudo cmake --install build --component access --prefix /usr";
    // The English cause is only the first sentence of the explanation, as the rest is the same for
    // every problem and is joined on below. For Korean only the first step is stored, since the
    // loop checks the cause and the last step by general rules.
    const struct {
        const char* name;
        platform::AccessProblem problem;
        std::string englishTitle;
        std::string englishCause;
        std::vector<std::string> englishSteps;
        std::string koreanFirstStep;
    } cases[] = {
        {"permission",
         {Kind::permissionDenied, "/dev/i2c-5", Remedy::applyUdevRuleOrJoinI2CGroup, std::nullopt},
         "Ulvo may not open this monitor's connection",
         "No permission to open /dev/i2c-5.",
         {"Installed under /usr/local or ~/.local? In Ulvo's source folder, install the udev rule where udev reads "
          "it: " +
              install,
          "Apply the rule: sudo udevadm control --reload, then sudo udevadm trigger (or log in again).",
          "Check again."},
         "/usr/local이나 ~/.local에 설치했다면 Ulvo 소스 폴더에서 udev 규칙을 udev가 읽는 곳에 설치합니다: " + install},
        {"no module",
         {Kind::i2cModuleNotLoaded, "/dev/i2c-*", Remedy::loadI2CDevModule, std::nullopt},
         "There are no monitor connection devices (/dev/i2c-*)",
         "There is no /dev/i2c-* device: the i2c-dev kernel module is not loaded.",
         {"Load the module: sudo modprobe i2c-dev.",
          "Have it load at every boot: in Ulvo's source folder, install the modules-load.d file: " + install,
          "Check again."},
         "모듈을 로드합니다: sudo modprobe i2c-dev"},
        {"missing device file",
         {Kind::busNodeMissing, "/dev/i2c-5", Remedy::recreateBusNode, std::nullopt},
         "This monitor's connection device file is missing",
         "The device file of the monitor's I2C bus, /dev/i2c-5, does not exist.",
         {"Make the device file again: sudo modprobe i2c-dev, then sudo udevadm trigger.",
          "In a container or sandbox, pass that device file in.", "Check again."},
         "장치 파일을 다시 만듭니다: sudo modprobe i2c-dev, 이어서 sudo udevadm trigger"},
        {"kernel driver",
         {Kind::heldByKernelDriver, "/dev/i2c-5", Remedy::unloadKernelDriver, std::nullopt},
         "A kernel driver is using this monitor's connection",
         "A kernel driver holds the monitor's address on /dev/i2c-5.",
         {"Unload the driver: sudo modprobe -r ddcci_backlight ddcci.", "Check again."},
         "드라이버를 내립니다: sudo modprobe -r ddcci_backlight ddcci"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether the monitor answers is decided first: with true there is no guidance, even
        // though a problem is passed in.
        EXPECT_EQ(UnverifiedCapabilityGuidance::resolve(true, Language::english, c.problem), std::nullopt)
            << "a monitor that answers needs none";
        const auto english = UnverifiedCapabilityGuidance::resolve(false, Language::english, c.problem);
        // An empty result would make every access through the optional below undefined, so the
        // test ends here in that case.
        ASSERT_TRUE(english.has_value());
        EXPECT_EQ(english->title, c.englishTitle);
        // The fixed part clears the monitor, cable and DDC/CI setting of blame. The ordinary
        // guidance says the opposite, that the silence depends on them, so the two texts must not
        // be mixed up.
        EXPECT_EQ(english->explanation,
                  c.englishCause + " The request never reached the monitor: the cause is on this computer, not the "
                                   "monitor, the cable or its DDC/CI setting. Ulvo still adjusts this screen's color "
                                   "on the Adjust tab.");
        EXPECT_EQ(english->steps, c.englishSteps);
        // An access failure can be put right on this computer and is marked for attention; plain
        // silence gets the unsupported marker in the next test.
        EXPECT_EQ(english->marker, Marker::needsAttention);
        EXPECT_EQ(english->recheckTitle, "Check again");

        const auto korean = UnverifiedCapabilityGuidance::resolve(false, Language::korean, c.problem);
        ASSERT_TRUE(korean.has_value());
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the explanation begins with the cause. The cause comes from the shared function,
        // which keeps this text and other uses of it in the same words.
        EXPECT_EQ(korean->explanation.rfind(hardwareAccessCause(c.problem), 0), 0u) << korean->explanation;
        // The phrase searched for belongs to the ordinary explanation, where silence is not
        // treated as an error; here something did fail.
        EXPECT_EQ(korean->explanation.find("오류는 아니며"), std::string::npos);
        // Reading the first or last element of an empty list is undefined, so this must hold
        // before the next two checks.
        ASSERT_FALSE(korean->steps.empty());
        EXPECT_EQ(korean->steps.front(), c.koreanFirstStep);
        // Whatever the remedy, the last step is to check again, since only a new check shows
        // whether it worked.
        EXPECT_EQ(korean->steps.back(), "다시 확인합니다");
        // The English lists above have three steps, or two for the kernel driver, including the
        // final check. A new remedy therefore has room for at most two steps of its own.
        EXPECT_LE(korean->steps.size(), 3u) << "the card has room for three steps";
    }
}

TEST(SmallSupportRules, GuidanceOnlyForAMonitorThatDoesNotAnswer) {
    // An answering monitor gets no guidance in any language, so callers can use the empty result
    // to leave the card out.
    for (const auto language : languageAllCases) {
        EXPECT_EQ(UnverifiedCapabilityGuidance::resolve(true, language), std::nullopt);
    }
    // The access problem is left out, which selects the ordinary guidance for a monitor that was
    // asked and did not answer.
    const auto korean = UnverifiedCapabilityGuidance::resolve(false, Language::korean);
    ASSERT_TRUE(korean.has_value());
    EXPECT_EQ(korean->title, "모니터 밝기는 여기서 조절할 수 없습니다");
    EXPECT_EQ(korean->availableCaption, "Ulvo 밝기는 그대로 쓸 수 있습니다");
    // The order is part of the rule: the monitor's own setting first, then the hub or dock, then
    // another cable, with the new check folded into the last step so that three lines are enough.
    EXPECT_EQ(korean->steps, (std::vector<std::string>{"모니터 설정에서 DDC/CI 항목을 켭니다",
                                                       "허브나 도크를 빼고 컴퓨터에 직접 연결합니다",
                                                       "다른 케이블로 바꿔 다시 확인합니다"}));
    // Silence is reported as an unsupported control and not as something needing attention, in
    // line with the text that says it is not an error.
    EXPECT_EQ(korean->marker, Marker::unsupported);
    EXPECT_EQ(korean->recheckTitle, "다시 확인");
    EXPECT_EQ(korean->detailTitle, "자세히");

    const auto english = UnverifiedCapabilityGuidance::resolve(false, Language::english);
    ASSERT_TRUE(english.has_value());
    EXPECT_EQ(english->title, "Monitor brightness can't be adjusted here");
    // Unlike the blocked case there is no cause in front, because the reason for the silence is
    // not known. Both explanations end with the same sentence about the Adjust tab, as color
    // adjustment works either way.
    EXPECT_EQ(
        english->explanation,
        "This monitor does not answer the computer's request. That is not an error; it depends on the cable, the hub, "
        "and the monitor's own settings. Ulvo still adjusts this screen's color on the Adjust tab.");
    EXPECT_EQ(english->steps, (std::vector<std::string>{"Turn on the DDC/CI item in the monitor's own settings.",
                                                        "Remove any hub or dock and connect straight to the computer.",
                                                        "Swap in a different cable and check again."}));
    // The marker must be the same as in Korean: the language changes the wording, never the
    // status.
    EXPECT_EQ(english->marker, Marker::unsupported);
    EXPECT_EQ(english->recheckTitle, "Check again");
    EXPECT_EQ(english->detailTitle, "Details");
}

} // namespace
} // namespace ulvo
