/*
 * Checks the technical detail lines that DisplaySupportSummaryBuilder produces for a display, and
 * the rule that decides when the connection note joins them. Fixture inputs go through the details
 * helper, and the result is compared with full expected lists, so a missing, extra or moved line
 * fails. Later tests change one part of a fixture, such as its name or badge detail, and look at
 * the affected lines. The last test calls the note rule directly with its own evidence.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Support/DisplaySupportSummaryBuilder.h"
#include "Models/Support/SupportFixtures.h"

namespace ulvo {
namespace {

using Builder = DisplaySupportSummaryBuilder;
using BadgeKind = DDCCapabilityBadgeKind;
using namespace test::support;

// Both notes are spelled out here instead of being read from the builder, so a change to its
// wording fails the tests. The adjacent literals join into one string, which has to come back as a
// single line; a lost space at the end of a piece would break the match.
const std::string koreanNote =
    "연결 참고: DDC/CI 동작은 USB-C, HDMI, 독, 동글, DisplayLink 구성을 포함한 정확한 화면 연결 경로에 "
    "따라 달라질 수 있습니다. 일부 독·동글·USB-C-HDMI 어댑터는 DDC를 안정적으로 전달하지 못할 수 있고, DisplayLink의 "
    "밝기·대비 제어에는 문서화된 요구 사항과 USB-C-HDMI 제한이 있습니다. 하드웨어 DDC를 사용할 수 없으면 모니터 "
    "OSD나 Ulvo 조정한 색감 적용을 사용하세요.";
const std::string englishNote =
    "Connection note: DDC/CI behavior can depend on the exact display path, including USB-C, HDMI, "
    "dock, dongle, or DisplayLink setups. Some docks, dongles, and USB-C-to-HDMI adapters may not relay DDC "
    "reliably; DisplayLink brightness/contrast control has documented requirements and a USB-C-to-HDMI "
    "limitation. If hardware DDC is unavailable, use the monitor OSD or Ulvo software color fallback.";

// Expectations built with this follow whatever localizedString returns. They show that the builder
// localizes a piece, but do not pin its English wording as the plain literals do.
std::string english(std::string_view korean) {
    return localizedString(Language::english, korean);
}

// Reliability is its own argument instead of coming from input.ddcReliability, so a test can leave
// it out with nullopt and keep the rest of the fixture.
std::vector<std::string> details(const DisplaySupportSummaryInput& input, Language language,
                                 std::optional<DDCReliabilitySummary> reliability) {
    return Builder::technicalDetails(input.display, input.ddcBadge, input.ddcSnapshot, input.capabilityEntry,
                                     input.colorProfileState, reliability, language);
}

// Gives the two reliability lines in the order the builder must use: connection check, then direct
// apply. Prefixes and separator are pinned here, while the labels come from displayLabel and the
// summary itself, so their wording is not checked.
std::vector<std::string> reliabilityLines(const DDCReliabilitySummary& summary, Language language) {
    if (language == Language::english) {
        return {"Recent connection check: " + displayLabel(summary.probeStatus, language) + " · " +
                    summary.probeDetailLabel(language),
                "Recent direct apply: " + displayLabel(summary.lastWriteStatus, language) + " · " +
                    summary.writeDetailLabel(language)};
    }
    return {"최근 연결 확인: " + displayLabel(summary.probeStatus, Language::korean) + " · " +
                summary.probeDetailLabel(Language::korean),
            "최근 직접 적용: " + displayLabel(summary.lastWriteStatus, Language::korean) + " · " +
                summary.writeDetailLabel(Language::korean)};
}

// Joins the groups in the order given, which lets a case place the computed reliability lines
// between literal ones.
std::vector<std::string> concatenated(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> result;
    for (auto& part : parts) {
        result.insert(result.end(), part.begin(), part.end());
    }
    return result;
}

TEST(SupportTechnicalDetails, LinesForTheFixtureDisplaysInBothLanguages) {
    const auto builtIn = builtInPanel();
    const auto answering = answeringMonitor();
    const auto silent = silentMonitor();
    const auto unchecked = uncheckedMonitor();
    struct Case {
        const char* name;
        DisplaySupportSummaryInput input;
        Language language;
        // With nullopt the two reliability lines must be absent.
        std::optional<DDCReliabilitySummary> reliability;
        std::vector<std::string> expected;
    };
    // The confirmed, unresponsive and saved result lines are expected for the answering and silent
    // monitors, but not for the built-in panel or the unchecked monitor. The connection note is
    // expected for each fixture here except the answering monitor. When there is nothing to list,
    // a settings line says none instead of disappearing: the silent monitor has no confirmed
    // control and names two unresponsive ones.
    const std::vector<Case> cases{
        {"built-in, Korean", builtIn, Language::korean, builtIn.ddcReliability,
         concatenated({{"현재 화면: 내장 디스플레이", "현재 모드: 1512×982 · 3024×1964 px · 120 Hz",
                        "모니터 구분: 고유번호 없음", "모니터 기능 확인: 아직 확인하지 않음",
                        "상태 설명: 확인 전에는 모니터 자체 설정 항목을 숨깁니다."},
                       reliabilityLines(builtIn.ddcReliability, Language::korean),
                       {koreanNote, "색상 기준 정보: 읽음", "읽은 색상 기준: 2개"}})},
        {"built-in, English keeps the platform name", builtIn, Language::english, builtIn.ddcReliability,
         concatenated(
             {{"Current display: Built-in Display", "Current mode: 1512×982 · 3024×1964 px · 120 Hz",
               "Display identity: No serial number", "Monitor capability check: " + english("아직 확인하지 않음"),
               "Status detail: " + english("확인 전에는 모니터 자체 설정 항목을 숨깁니다.")},
              reliabilityLines(builtIn.ddcReliability, Language::english),
              {englishNote, "Color profile info: Read", "Color profiles read: 2"}})},
        {"answering monitor, Korean", answering, Language::korean, answering.ddcReliability,
         concatenated({{"현재 화면: Studio Panel", "현재 모드: 2560×1440 · 60 Hz", "모니터 구분: 안정적으로 구분 가능",
                        "모니터 기능 확인: 사용 가능", "상태 설명: 모니터 밝기, 모니터 대비, 모니터 볼륨",
                        "확인된 모니터 설정: 모니터 밝기, 모니터 대비, 모니터 볼륨", "응답 없는 모니터 설정: 없음",
                        "저장된 확인 결과: 가능 3개, 재확인 필요 0개"},
                       reliabilityLines(answering.ddcReliability, Language::korean),
                       {"색상 기준 정보: 읽음", "읽은 색상 기준: 1개"}})},
        {"answering monitor, English", answering, Language::english, answering.ddcReliability,
         concatenated({{"Current display: Studio Panel", "Current mode: 2560×1440 · 60 Hz",
                        "Display identity: Reliable serial number", "Monitor capability check: " + english("사용 가능"),
                        "Status detail: " + english("모니터 밝기, 모니터 대비, 모니터 볼륨"),
                        "Confirmed monitor controls: " + english("모니터 밝기") + ", " + english("모니터 대비") + ", " +
                            english("모니터 볼륨"),
                        "Unresponsive monitor controls: none", "Saved check result: 3 available, 0 need recheck"},
                       reliabilityLines(answering.ddcReliability, Language::english),
                       {"Color profile info: Read", "Color profiles read: 1"}})},
        {"silent monitor, Korean", silent, Language::korean, silent.ddcReliability,
         concatenated(
             {{"현재 화면: 디스플레이 3", "현재 모드: 1920×1080 · 60 Hz", "모니터 구분: 고유번호 없음",
               "모니터 기능 확인: 이 연결에서는 찾지 못함", "상태 설명: 응답한 모니터 설정 항목이 없습니다.",
               "확인된 모니터 설정: 없음", "응답 없는 모니터 설정: 모니터 밝기, 입력 소스",
               "마지막 확인 결과: 모니터가 응답하지 않았습니다.", "저장된 확인 결과: 가능 0개, 재확인 필요 0개"},
              reliabilityLines(silent.ddcReliability, Language::korean),
              {koreanNote, "색상 기준 정보: 읽음", "읽은 색상 기준: 1개"}})},
        {"silent monitor, English", silent, Language::english, silent.ddcReliability,
         concatenated(
             {{"Current display: Display 3", "Current mode: 1920×1080 · 60 Hz", "Display identity: No serial number",
               "Monitor capability check: Not found on this connection",
               "Status detail: " + english("응답한 모니터 설정 항목이 없습니다."), "Confirmed monitor controls: none",
               "Unresponsive monitor controls: " + english("모니터 밝기") + ", " + english("입력 소스"),
               "Last check result: " + english("모니터가 응답하지 않았습니다."),
               "Saved check result: 0 available, 0 need recheck"},
              reliabilityLines(silent.ddcReliability, Language::english),
              {englishNote, "Color profile info: Read", "Color profiles read: 1"}})},
        {"nothing known: four lines, the badge detail and the note",
         unchecked,
         Language::korean,
         std::nullopt,
         {"현재 화면: Office Screen", "현재 모드: 창 시스템이 현재 해상도 정보를 제공하지 않음",
          "모니터 구분: 안정적으로 구분 가능", "모니터 기능 확인: 아직 확인하지 않음",
          "상태 설명: 확인 전에는 모니터 자체 설정 항목을 숨깁니다.", koreanNote}},
        {"nothing known, English",
         unchecked,
         Language::english,
         std::nullopt,
         {"Current display: Office Screen",
          "Current mode: The window system did not provide current resolution information",
          "Display identity: Reliable serial number", "Monitor capability check: " + english("아직 확인하지 않음"),
          "Status detail: " + english("확인 전에는 모니터 자체 설정 항목을 숨깁니다."), englishNote}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(details(testCase.input, testCase.language, testCase.reliability), testCase.expected);
    }
}

TEST(SupportTechnicalDetails, UnreadableProfilesAreNamedSo) {
    const auto input = monitorWithoutProfile();
    const auto korean = details(input, Language::korean, std::nullopt);
    const auto englishLines = details(input, Language::english, std::nullopt);
    // The profile lines close the list, so they are read from its end. This check must stop the
    // test on failure, because size() - 2 is unsigned and would wrap around to a huge index for a
    // shorter list.
    ASSERT_GE(korean.size(), 2u);
    ASSERT_GE(englishLines.size(), 2u);
    EXPECT_EQ(korean[korean.size() - 2], "색상 기준 정보: 읽지 못함");
    EXPECT_EQ(korean.back(), "읽은 색상 기준: 0개");
    EXPECT_EQ(englishLines[englishLines.size() - 2], "Color profile info: " + english("읽지 못함"));
    EXPECT_EQ(englishLines.back(), "Color profiles read: 0");
}

TEST(SupportTechnicalDetails, KoreanNamesOnlyTheFallbackNames) {
    struct Case {
        std::string name;
        std::string korean;
    };
    // A name is translated when it is the built-in name, or Display, a space and digits up to the
    // end. Display 12 becomes 디스플레이 12, but the trailing letter in Display 2b and the leading word
    // in My Display 2 keep those names as they are.
    const std::vector<Case> cases{
        {"Display 2", "현재 화면: 디스플레이 2"},
        {"Display 12", "현재 화면: 디스플레이 12"},
        {"Display 2b", "현재 화면: Display 2b"},
        {"My Display 2", "현재 화면: My Display 2"},
        {"Built-in Display", "현재 화면: 내장 디스플레이"},
    };
    auto input = uncheckedMonitor();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        input.display.name = testCase.name;
        EXPECT_EQ(details(input, Language::korean, std::nullopt).front(), testCase.korean);
        EXPECT_EQ(details(input, Language::english, std::nullopt).front(), "Current display: " + testCase.name);
    }
}

TEST(SupportTechnicalDetails, EmptyBadgeDetailAddsNoStatusLine) {
    auto input = uncheckedMonitor();
    // A missing detail and an empty one must behave alike: neither may leave a status label with
    // nothing after it.
    for (const auto& detail : std::vector<std::optional<std::string>>{std::nullopt, std::string()}) {
        input.ddcBadge.detail = detail;
        for (const auto language : languageAllCases) {
            const auto lines = details(input, language, std::nullopt);
            // The unchecked monitor gives six lines when its badge has a detail, as the fixture
            // cases above show. Without it five remain and the note moves up to index 4. Stopping
            // on a wrong size keeps that index in range.
            ASSERT_EQ(lines.size(), 5u);
            EXPECT_EQ(lines[4], language == Language::english ? englishNote : koreanNote);
        }
    }
}

// The note is left out when the badge is confirmed, no code in the snapshot failed to answer and
// the saved entry has no unstable control. Missing evidence does not count against a confirmed
// badge, so nullopt for both still gives false. For the other badge kinds the note is expected
// even where the answer is complete and the evidence stable.
TEST(SupportTechnicalDetails, ConnectionNoteRule) {
    const auto display = test::externalDisplay(5, "Studio Panel", 901, {0, 0, 2560, 1440});
    const auto answered = probe(5, {DDCVCPCode::brightness});
    // The second list holds the codes that did not answer; leaving it out means a clean check. In
    // savedEvidence below, the last list likewise holds the unstable controls.
    const auto partlySilent = probe(5, {DDCVCPCode::brightness}, {DDCVCPCode::audioVolume});
    const auto stable = savedEvidence(display, {0x10});
    const auto unstable = savedEvidence(display, {0x10}, {0x12});
    struct Case {
        const char* name;
        BadgeKind kind;
        std::optional<DDCSnapshot> snapshot;
        std::optional<DDCCapabilityEntry> entry;
        bool expected;
    };
    const std::vector<Case> cases{
        {"confirmed, clean check, stable evidence", BadgeKind::confirmed, answered, stable, false},
        {"confirmed without any evidence", BadgeKind::confirmed, std::nullopt, std::nullopt, false},
        {"confirmed, a code did not answer", BadgeKind::confirmed, partlySilent, stable, true},
        {"confirmed, unstable saved control", BadgeKind::confirmed, answered, unstable, true},
        {"unchecked", BadgeKind::unchecked, std::nullopt, std::nullopt, true},
        {"checking", BadgeKind::checking, answered, stable, true},
        {"unstable", BadgeKind::unstable, answered, stable, true},
        {"unsupported", BadgeKind::unsupported, std::nullopt, std::nullopt, true},
        {"recheck needed", BadgeKind::recheckNeeded, answered, stable, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(Builder::shouldShowDDCConnectionPathNote(badge(testCase.kind), testCase.snapshot, testCase.entry),
                  testCase.expected);
    }
}

} // namespace
} // namespace ulvo
