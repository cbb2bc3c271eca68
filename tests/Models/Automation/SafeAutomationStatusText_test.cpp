/*
 * Checks the texts that report an automated preset or work mode: the status line, the reasons for
 * failed displays, and the journal sentence. The status line is chosen from the written count and
 * the failures, then notes are added in a fixed order. Each outcome is rendered separately in
 * Korean and English, with names and display labels left as they are.
 */
#include "Models/Automation/SafeAutomationStatusText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using SafeAutomationSubject = SafeAutomationStatusText::Subject;

// Builds an outcome with a fixed Korean name and failures that have no reason, which is enough for
// tests of the status line.
SafeAutomationStatusText::WriteOutcome safeAutomationOutcome(SafeAutomationSubject subject, int written,
                                                             std::vector<std::string> failed, bool correction,
                                                             bool hardware = false, int skipped = 0) {
    SafeAutomationStatusText::WriteOutcome outcome;
    outcome.subject = subject;
    outcome.name = "따뜻하게";
    outcome.writtenCount = written;
    // The list was passed by value, so its labels can be moved out without touching the caller's
    // data.
    for (auto& label : failed) outcome.failures.push_back({std::move(label), ""});
    outcome.correctionEnabled = correction;
    outcome.hasHardwareActions = hardware;
    outcome.skippedAmbiguousCount = skipped;
    return outcome;
}

TEST(SafeAutomationStatusTextTest, WriteResultsHeadThenNotesInOrder) {
    struct TextCase {
        SafeAutomationStatusText::WriteOutcome outcome;
        std::string korean;
        std::string english;
    };
    // No failures gives applied, or saved when correction is off. Failures with at least one
    // written display give the "some displays" wording, and with none written a plain failure.
    // Notes run in the order monitor settings, skipped displays, correction off. English also
    // switches between "1 display" and "2 displays".
    const std::vector<TextCase> cases{
        {safeAutomationOutcome(SafeAutomationSubject::preset, 2, {}, true),
         "자동화 프리셋 적용됨: 따뜻하게 (2개 디스플레이)", "Automation preset applied: 따뜻하게 (2 displays)"},
        {safeAutomationOutcome(SafeAutomationSubject::preset, 1, {}, false),
         "자동화 프리셋 저장됨: 따뜻하게 (1개 디스플레이) · 조정한 색감 적용 꺼짐: 저장만 함",
         "Automation preset saved: 따뜻하게 (1 display) · Applying adjusted color off: saved only"},
        // A preset that failed somewhere names the failures only.
        {safeAutomationOutcome(SafeAutomationSubject::preset, 1, {"Side"}, false), "일부 자동화 프리셋 적용 실패: Side",
         "Automation preset failed on some displays: Side"},
        {safeAutomationOutcome(SafeAutomationSubject::preset, 0, {"Desk", "Side"}, true),
         "자동화 프리셋 적용 실패: Desk, Side", "Automation preset failed: Desk, Side"},
        {safeAutomationOutcome(SafeAutomationSubject::scene, 1, {}, true, true, 2),
         "자동화 작업 모드 적용됨: 따뜻하게 (1개 디스플레이) · 모니터 자체 설정 변경은 자동 적용하지 않았습니다 · 구분 "
         "불확실 2개 건너뜀",
         "Automation work mode applied: 따뜻하게 (1 display) · Monitor setting changes were not applied "
         "automatically · 2 ambiguous displays skipped"},
        // A work mode keeps its notes after a failure.
        {safeAutomationOutcome(SafeAutomationSubject::scene, 0, {"Desk"}, false, true),
         "자동화 작업 모드 적용 실패: Desk · 모니터 자체 설정 변경은 자동 적용하지 않았습니다 · 조정한 색감 적용 "
         "꺼짐: 저장만 함",
         "Automation work mode failed: Desk · Monitor setting changes were not applied automatically · Applying "
         "adjusted color off: saved only"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(SafeAutomationStatusText::writeResult(testCase.outcome, Language::korean), testCase.korean);
        EXPECT_EQ(SafeAutomationStatusText::writeResult(testCase.outcome, Language::english), testCase.english);
    }
}

// The status line names the failed displays alone, as callers read it; each reason goes on a line
// of its own, for the journal entry.
TEST(SafeAutomationStatusTextTest, TheLineNamesTheFailedDisplaysAndEachReasonFollowsOnItsOwnLine) {
    // One display was written, so the three failures set below still count as a partial failure.
    auto outcome = safeAutomationOutcome(SafeAutomationSubject::preset, 1, {}, true);
    // Desk has an empty reason: it must appear in the status line but get no reason line.
    outcome.failures = {
        {"HEADLESS-1", "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. 디스플레이가 색상 표를 받지 않습니다"},
        {"Side", "디스플레이 7를 찾지 못했습니다."},
        {"Desk", ""},
    };
    EXPECT_EQ(SafeAutomationStatusText::writeResult(outcome, Language::korean),
              "일부 자동화 프리셋 적용 실패: HEADLESS-1, Side, Desk");
    EXPECT_EQ(SafeAutomationStatusText::writeResult(outcome, Language::english),
              "Automation preset failed on some displays: HEADLESS-1, Side, Desk");
    // Every reason line starts with a line break, so the block can be appended straight to other
    // text.
    EXPECT_EQ(SafeAutomationStatusText::failureReasonLines(outcome, Language::korean),
              "\nHEADLESS-1: 이 디스플레이에서는 화면 색감을 쓸 수 없습니다. 디스플레이가 색상 표를 받지 않습니다"
              "\nSide: 디스플레이 7를 찾지 못했습니다.");
    // The stored reasons are Korean and are translated here, with the 7 carried over; the labels
    // stay unchanged.
    EXPECT_EQ(SafeAutomationStatusText::failureReasonLines(outcome, Language::english),
              "\nHEADLESS-1: software colour unavailable for this display: the display takes no colour tables"
              "\nSide: Display 7 was not found.");
    // Without failures the result is empty, with no stray line break.
    EXPECT_EQ(SafeAutomationStatusText::failureReasonLines(
                  safeAutomationOutcome(SafeAutomationSubject::preset, 1, {}, true), Language::korean),
              "");
}

TEST(SafeAutomationStatusTextTest, NamesGoInUntranslated) {
    // A preset named like a fixed piece keeps its name.
    auto outcome = safeAutomationOutcome(SafeAutomationSubject::preset, 1, {}, true);
    // Translating the finished sentence piece by piece would change this name too, so the name has
    // to be inserted after translation.
    outcome.name = "자동화 프리셋 적용됨";
    EXPECT_EQ(SafeAutomationStatusText::writeResult(outcome, Language::english),
              "Automation preset applied: 자동화 프리셋 적용됨 (1 display)");
    // The name's own spaces are kept: one from the separator and two from the name make three
    // after the colon.
    EXPECT_EQ(SafeAutomationStatusText::headed("자동화 프리셋을 찾지 못했습니다", "  야간 ", Language::english),
              "Automation preset not found:   야간 ");
}

TEST(SafeAutomationStatusTextTest, JournalDetailsNameWhoAsked) {
    using Source = SafeAutomationSource;
    struct DetailCase {
        SafeAutomationSubject subject;
        Source source;
        int written;
        bool anyFailed;
        bool correction;
        std::string expected;
    };
    // The counts decide the sentence. Nothing written with a failure says nothing was changed, and
    // some written with a failure gives the partial sentence, which does not name the source.
    // Without failures, correction decides between applied and saved only. The other sentences
    // name the URL or D-Bus as the origin of the request.
    const std::vector<DetailCase> cases{
        {SafeAutomationSubject::preset, Source::url, 2, false, true,
         "자동화 URL로 요청한 Ulvo 화면 색감 프리셋을 적용했습니다."},
        {SafeAutomationSubject::preset, Source::busCall, 2, false, true,
         "D-Bus로 요청한 Ulvo 화면 색감 프리셋을 적용했습니다."},
        {SafeAutomationSubject::scene, Source::url, 1, false, false,
         "자동화 URL로 요청한 작업 모드는 저장했고, 조정한 색감 적용이 꺼져 있어 현재 화면은 원래 색으로 "
         "유지했습니다."},
        {SafeAutomationSubject::scene, Source::busCall, 1, true, true,
         "가능한 화면에는 작업 모드 색감을 적용했고 일부 화면은 실패했습니다."},
        {SafeAutomationSubject::preset, Source::url, 0, true, true,
         "자동화 URL 프리셋을 적용할 수 없어 변경하지 않았습니다."},
        {SafeAutomationSubject::scene, Source::busCall, 0, true, true,
         "D-Bus 요청 작업 모드를 적용할 수 없어 변경하지 않았습니다."},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(SafeAutomationStatusText::journalDetail(testCase.subject, testCase.source, testCase.written,
                                                          testCase.anyFailed, testCase.correction),
                  testCase.expected);
    }
}

} // namespace
} // namespace ulvo
