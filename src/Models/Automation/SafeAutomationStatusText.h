#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Models/Automation/SafeAutomationSource.h"
#include "Models/Language.h"

namespace ulvo {

// The status texts of safe automation. Each is built in the language asked for from translated
// fixed pieces; names, labels and queries go in as they are, so that a preset named like one of
// the pieces keeps its name. Built in Korean for the recovery journal, which translates when it
// shows an entry.
namespace SafeAutomationStatusText {

// What was asked for: it picks the fixed pieces.
enum class Subject {
    preset,
    scene,
};

// What writing a preset or a work mode did.
struct WriteOutcome {
    Subject subject = Subject::preset;
    // The record's display name in the language of the text.
    std::string name;
    int writtenCount = 0;
    // A display whose write failed: its label, and why as a Korean source text (empty when unknown).
    struct Failure {
        std::string label;
        std::string reason;
        bool operator==(const Failure&) const = default;
    };
    // The displays whose write failed, in write order.
    std::vector<Failure> failures;
    bool correctionEnabled = true;
    // Work modes only: recorded monitor settings (never performed) and look-alikes left out.
    bool hasHardwareActions = false;
    int skippedAmbiguousCount = 0;
};

// "자동화 프리셋 적용됨: <name> (<n>개 디스플레이)" ("저장됨" and the saved-only note while software
// colour is off), or "일부 자동화 프리셋 적용 실패: <labels>" / "자동화 프리셋 적용 실패: <labels>",
// the failed displays' labels joined by ", " (one line, which callers read as it is); the same
// for "작업 모드", whose texts also carry the monitor-settings and look-alike notes.
std::string writeResult(const WriteOutcome& outcome, Language language);

// Why each failed display failed, each on a line of its own after a line feed: "\n<label>:
// <reason>" (none for a failure without a reason); empty when nothing failed. For the journal
// entry's detail, after its first line.
std::string failureReasonLines(const WriteOutcome& outcome, Language language);

// Nothing was written because the save could not be reserved: "설정을 저장할 수 없어 자동화 프리셋을
// 적용하지 않았습니다: " (or "작업 모드") and the store's words for the cause, which name the file and
// what holds it.
std::string saveUnavailable(Subject subject, const std::string& cause, Language language);

// A fixed head, ": " and a text that goes in as it is.
std::string headed(std::string_view koreanHead, const std::string& text, Language language);

// The journal detail of a write: what was done and who asked for it, in Korean.
std::string journalDetail(Subject subject, SafeAutomationSource source, int writtenCount, bool anyFailed,
                          bool correctionEnabled);

} // namespace SafeAutomationStatusText

} // namespace ulvo
