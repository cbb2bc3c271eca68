/*
 * Turns a change plan into the record the command line prints. It copies the plan's heading, then
 * walks the entries once, keeping their order and rewriting those that stand for a single display
 * so that only a running number tells them apart. No entry is dropped, which is why the count can
 * be taken from the source list before the loop.
 */
#include "Models/CLI/CLIResponse.h"

#include "Models/ChangePlans/DisplayChangePlan.h"

namespace ulvo {

CLIResponse::ChangePlan CLIResponse::ChangePlan::from(const DisplayChangePlan& plan) {
    ChangePlan converted{
        .id = plan.id,
        .title = plan.title,
        .summary = plan.summary,
        .entryCount = static_cast<std::int64_t>(plan.entries.size()),
        .entries = {},
    };
    // Names, aliases and identities of the imported displays and of this computer's displays
    // never reach the output: per-display entries are numbered instead.
    int displayNumber = 0;
    for (const auto& entry : plan.entries) {
        ChangePlanEntry written{
            .id = entry.id,
            .title = entry.title,
            .targetLabel = entry.targetLabel,
            .beforeValue = entry.beforeValue,
            .afterValue = entry.afterValue,
            .controlPath = rawValue(entry.controlPath),
            .risk = rawValue(entry.risk),
            .sideEffectPolicy = rawValue(entry.sideEffectPolicy),
            .recoveryNote = entry.recoveryNote,
            .sideEffectNote = entry.sideEffectNote,
        };
        // A target identity decides only which texts are used; the identity itself is not copied
        // into the record.
        const bool mapped = entry.targetIdentityRawValue.has_value();
        if (entry.id.starts_with("display-") && entry.id != "display-mapping-summary") {
            // Unmapped displays use up a number too: if the second of three is unmapped, it
            // becomes "display-2" with "건너뛰기" and the third is still "현재 디스플레이 3".
            const std::string number = std::to_string(++displayNumber);
            written.id = "display-" + number;
            written.targetLabel = mapped ? "현재 디스플레이 " + number : std::string("건너뛰기");
            written.beforeValue = "가져온 디스플레이 " + number;
            written.afterValue = mapped ? "현재 디스플레이 " + number : std::string("현재 컴퓨터에 저장하지 않음");
        } else if (entry.id == "selected-display" && mapped) {
            written.targetLabel = "매핑된 현재 디스플레이";
            written.afterValue = "매핑된 현재 디스플레이";
        }
        converted.entries.push_back(std::move(written));
    }
    return converted;
}

} // namespace ulvo
