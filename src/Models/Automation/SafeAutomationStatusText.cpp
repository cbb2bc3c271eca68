/*
 * Builds the texts that report a safe automation: a status line for the user, reason lines for
 * failed displays, and a journal sentence. The status line starts with a head chosen from the
 * outcome, continues with the failed labels or the applied name, and may end in notes. Korean text
 * is the source that localizedString turns into the chosen language, whereas journalDetail returns
 * its Korean sentence as it is.
 */
#include "Models/Automation/SafeAutomationStatusText.h"

#include "Foundation/TextJoining.h"

namespace ulvo::SafeAutomationStatusText {

namespace {

// Failures outrank the correction setting. With failures, a written count above zero selects the
// "some failed" wording and zero the plain failure; without them, correctionEnabled decides
// between "applied" and "saved".
std::string_view safeAutomationHead(Subject subject, const WriteOutcome& outcome) {
    const bool preset = subject == Subject::preset;
    if (!outcome.failures.empty()) {
        if (outcome.writtenCount > 0)
            return preset ? "일부 자동화 프리셋 적용 실패" : "일부 자동화 작업 모드 적용 실패";
        return preset ? "자동화 프리셋 적용 실패" : "자동화 작업 모드 적용 실패";
    }
    if (outcome.correctionEnabled) return preset ? "자동화 프리셋 적용됨" : "자동화 작업 모드 적용됨";
    return preset ? "자동화 프리셋 저장됨" : "자동화 작업 모드 저장됨";
}

// The separator stays outside the localized text, so notes can be appended one after another.
std::string safeAutomationNote(std::string_view korean, Language language) {
    return " · " + localizedString(language, korean);
}

} // namespace

std::string headed(std::string_view koreanHead, const std::string& text, Language language) {
    return localizedString(language, koreanHead) + ": " + text;
}

std::string saveUnavailable(Subject subject, const std::string& cause, Language language) {
    return headed(subject == Subject::preset ? "설정을 저장할 수 없어 자동화 프리셋을 적용하지 않았습니다"
                                             : "설정을 저장할 수 없어 자동화 작업 모드를 적용하지 않았습니다",
                  cause, language);
}

std::string writeResult(const WriteOutcome& outcome, Language language) {
    const auto head = safeAutomationHead(outcome.subject, outcome);
    std::string text;
    if (!outcome.failures.empty()) {
        // The failed displays by label alone: callers read the line as it is; the reasons go into
        // the journal entry (failureReasonLines).
        std::vector<std::string> labels;
        for (const auto& failure : outcome.failures) labels.push_back(failure.label);
        text = headed(head, joinedTexts(labels, ", "), language);
    } else {
        // With the name "Night" and two displays written, the Korean source text reads "자동화 프리셋
        // 적용됨: Night (2개 디스플레이)". The count is put into the phrase before it is localized.
        text = headed(head, outcome.name, language) + " (" +
               localizedString(language, std::to_string(outcome.writtenCount) + "개 디스플레이") + ")";
    }
    // These notes concern work modes alone; a preset outcome ignores both fields.
    if (outcome.subject == Subject::scene) {
        if (outcome.hasHardwareActions) {
            text += safeAutomationNote("모니터 자체 설정 변경은 자동 적용하지 않았습니다", language);
        }
        if (outcome.skippedAmbiguousCount >= 1) {
            text += safeAutomationNote("구분 불확실 " + std::to_string(outcome.skippedAmbiguousCount) + "개 건너뜀",
                                       language);
        }
    }
    // A preset that failed somewhere says only what failed; a work mode keeps its notes.
    if (!outcome.correctionEnabled && (outcome.subject == Subject::scene || outcome.failures.empty())) {
        text += safeAutomationNote("조정한 색감 적용 꺼짐: 저장만 함", language);
    }
    return text;
}

// Each line begins with its own newline, so the result can follow other text directly. Failures
// without a reason are left out, and the result is empty when none has one.
std::string failureReasonLines(const WriteOutcome& outcome, Language language) {
    std::string lines;
    for (const auto& failure : outcome.failures) {
        if (!failure.reason.empty()) lines += "\n" + failure.label + ": " + localizedString(language, failure.reason);
    }
    return lines;
}

std::string journalDetail(Subject subject, SafeAutomationSource source, int writtenCount, bool anyFailed,
                          bool correctionEnabled) {
    const bool preset = subject == Subject::preset;
    const bool url = source == SafeAutomationSource::url;
    // The order of the checks matters: nothing written is tested first, so a run in which every
    // display failed is recorded as no change instead of a partial success.
    if (writtenCount == 0) {
        return std::string(url ? "자동화 URL " : "D-Bus 요청 ") + (preset ? "프리셋을" : "작업 모드를") +
               " 적용할 수 없어 변경하지 않았습니다.";
    }
    // A partial failure is reported ahead of the correction setting, and its sentence does not
    // name the source of the request.
    if (anyFailed) {
        return preset ? "가능한 화면에는 프리셋을 적용했고 일부 화면은 실패했습니다."
                      : "가능한 화면에는 작업 모드 색감을 적용했고 일부 화면은 실패했습니다.";
    }
    const std::string requestedBy = url ? "자동화 URL로 요청한 " : "D-Bus로 요청한 ";
    if (!correctionEnabled) {
        return requestedBy + (preset ? "프리셋은" : "작업 모드는") +
               " 저장했고, 조정한 색감 적용이 꺼져 있어 현재 화면은 원래 색으로 유지했습니다.";
    }
    return requestedBy +
           (preset ? "Ulvo 화면 색감 프리셋을 적용했습니다." : "Ulvo 작업 모드의 화면 색감을 적용했습니다.");
}

} // namespace ulvo::SafeAutomationStatusText
