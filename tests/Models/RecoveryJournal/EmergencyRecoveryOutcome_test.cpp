/*
 * Checks how the result of an emergency recovery run is turned into a status line and a journal
 * status. The outcome holds three counts, a list of failure texts and whether temporary
 * comparisons were ended. The status line joins its pieces in a fixed order: what was done,
 * automatic effects off, a comparison that needs another try, then the first failure. Failure
 * texts are worded beforehand by the static helpers and pass through statusMessage unchanged, in
 * either language.
 */
#include "Models/RecoveryJournal/EmergencyRecoveryOutcome.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// The defaults describe a clean run, with no failures and all comparisons ended, so a case names
// just what went wrong.
EmergencyRecoveryOutcome recoveryOutcome(int restored, int builtIn, int ddc, std::vector<std::string> failures = {},
                                         bool comparisonsEnded = true) {
    EmergencyRecoveryOutcome outcome;
    outcome.restoredColorCount = restored;
    outcome.builtInBrightnessRequestCount = builtIn;
    outcome.ddcBrightnessRequestCount = ddc;
    outcome.failures = std::move(failures);
    outcome.comparisonsEnded = comparisonsEnded;
    return outcome;
}

// The status line and the journal status of every kind of run: which brightness pieces appear,
// that only the first failure is shown, and when the run counts as blocked or partial.
TEST(EmergencyRecoveryOutcome, StatusLineAndJournalStatusFollowWhatTheRunDid) {
    using Status = RecoveryJournalStatus;
    struct OutcomeCase {
        const char* name;
        EmergencyRecoveryOutcome outcome;
        std::string korean;
        Status status;
    };
    // A brightness piece with a count of 0 is left out, and if both are 0 one piece says that no
    // brightness control exists; the colour piece stays even at 0. A failure or an unfinished
    // comparison makes the run partial if anything was done. In the last case all three counts are
    // 0, so the same problems make it blocked.
    const std::vector<OutcomeCase> cases = {
        {"everything", recoveryOutcome(2, 1, 1),
         "비상 복구 완료: 화면 색감 2개, 시스템 백라이트 1개, 모니터 밝기 1개 요청 · 자동 효과 꺼짐", Status::applied},
        {"only monitors", recoveryOutcome(12, 0, 10),
         "비상 복구 완료: 화면 색감 12개, 모니터 밝기 10개 요청 · 자동 효과 꺼짐", Status::applied},
        {"only built-in", recoveryOutcome(1, 1, 0),
         "비상 복구 완료: 화면 색감 1개, 시스템 백라이트 1개 · 자동 효과 꺼짐", Status::applied},
        {"no brightness control", recoveryOutcome(1, 0, 0),
         "비상 복구 완료: 화면 색감 1개, 밝기 조절 방법 없음 · 자동 효과 꺼짐", Status::applied},
        {"three failures show the first",
         recoveryOutcome(0, 0, 1, {"A 화면 색감 복구 실패", "B 화면 색감 복구 실패", "B 모니터 밝기 요청 보류"}),
         "비상 복구 완료: 화면 색감 0개, 모니터 밝기 1개 요청 · 자동 효과 꺼짐 · A 화면 색감 복구 실패",
         Status::partial},
        {"comparison left", recoveryOutcome(1, 0, 0, {}, false),
         "비상 복구 완료: 화면 색감 1개, 밝기 조절 방법 없음 · 자동 효과 꺼짐 · 임시 비교 복구 재시도 필요",
         Status::partial},
        {"comparison left and a failure", recoveryOutcome(1, 0, 0, {"A 화면 색감 복구 실패"}, false),
         "비상 복구 완료: 화면 색감 1개, 밝기 조절 방법 없음 · 자동 효과 꺼짐 · 임시 비교 복구 재시도 필요 · A "
         "화면 색감 복구 실패",
         Status::partial},
        {"nothing done", recoveryOutcome(0, 0, 0, {"A 화면 색감 복구 실패"}, false),
         "비상 복구 완료: 화면 색감 0개, 밝기 조절 방법 없음 · 자동 효과 꺼짐 · 임시 비교 복구 재시도 필요 · A "
         "화면 색감 복구 실패",
         Status::blocked},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(testCase.outcome.statusMessage(Language::korean), testCase.korean);
        EXPECT_EQ(testCase.outcome.journalStatus(), testCase.status);
        // Ties didNothing to the journal status: in this table it must be true for the blocked
        // case alone.
        EXPECT_EQ(testCase.outcome.didNothing(), testCase.status == Status::blocked);
    }
}

TEST(EmergencyRecoveryOutcome, EnglishTranslatesTheFixedPiecesAndKeepsLabels) {
    // The failure text contains words that also occur in fixed Korean pieces, so it shows that the
    // English line leaves failure texts untranslated.
    const auto outcome = recoveryOutcome(2, 1, 3, {"모니터 밝기 화면 색감 복구 실패"}, false);
    EXPECT_EQ(outcome.statusMessage(Language::english),
              "Emergency recovery done: restored the colors of 2 screens, set the system backlight of 1 display to "
              "a safe level and asked 3 monitors for a safe brightness · Automatic effects off · Temporary "
              "comparison needs another try · 모니터 밝기 화면 색감 복구 실패");
    // What was done reads as a sentence, in the singular and plural, with nothing or one kind done.
    const struct {
        // With two kinds of work done the parts are joined by "and"; with three, as above, a comma
        // comes first. If both brightness counts are 0, a clause after a semicolon says so. Each
        // noun follows its own count: 3 screens but 1 monitor.
        EmergencyRecoveryOutcome outcome;
        std::string english;
    } englishCases[] = {
        {recoveryOutcome(0, 0, 0),
         "Emergency recovery done: restored no screen colors; no brightness control was available · Automatic "
         "effects off"},
        {recoveryOutcome(1, 0, 0),
         "Emergency recovery done: restored the colors of 1 screen; no brightness control was available · "
         "Automatic effects off"},
        {recoveryOutcome(3, 0, 1),
         "Emergency recovery done: restored the colors of 3 screens and asked 1 monitor for a safe brightness · "
         "Automatic effects off"},
        {recoveryOutcome(1, 2, 0),
         "Emergency recovery done: restored the colors of 1 screen and set the system backlight of 2 displays to "
         "a safe level · Automatic effects off"},
    };
    for (const auto& englishCase : englishCases) {
        EXPECT_EQ(englishCase.outcome.statusMessage(Language::english), englishCase.english);
    }

    // A display named like a fixed piece keeps its name in either language.
    const std::string label = "화면 색감 복구 실패";
    // The label is the same as the wording added after it, so the phrase appears twice in Korean.
    // In English just the second one is translated; a search and replace over the finished text
    // would change the label as well.
    EXPECT_EQ(EmergencyRecoveryOutcome::colorFailure(label, Language::korean),
              "화면 색감 복구 실패 화면 색감 복구 실패");
    EXPECT_EQ(EmergencyRecoveryOutcome::colorFailure(label, Language::english),
              "화면 색감 복구 실패 screen color recovery failed");
    // A refusal has no reason to report, while a write failure adds the given reason after a
    // colon, as it was passed in.
    EXPECT_EQ(EmergencyRecoveryOutcome::ddcRefusal("Dell", Language::korean), "Dell 모니터 밝기 요청 보류");
    EXPECT_EQ(EmergencyRecoveryOutcome::ddcRefusal("Dell", Language::english),
              "Dell monitor brightness request pending");
    EXPECT_EQ(EmergencyRecoveryOutcome::ddcWriteFailure("Dell", "응답 없음", Language::korean),
              "Dell 모니터 밝기 복구 실패: 응답 없음");
    EXPECT_EQ(EmergencyRecoveryOutcome::ddcWriteFailure("Dell", "No answer", Language::english),
              "Dell monitor brightness recovery failed: No answer");
}

} // namespace
} // namespace ulvo
