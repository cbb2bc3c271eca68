/*
 * Builds the Korean texts for a recent change and prepares its journal data. Both prompt builders
 * choose between naming one display and counting several, and differ only in what undo returns to.
 * The other two functions supply a default detail per status and remove repeated targets.
 */
#include "Models/RecoveryJournal/RecentChangeRecoveryPromptText.h"

#include <set>
#include <utility>

namespace ulvo {

RecentChangeRecoveryPromptText RecentChangeRecoveryPromptText::make(const std::vector<std::string>& displayNames,
                                                                    std::string_view changeKind) {
    if (displayNames.size() == 1) {
        return {"방금 변경을 되돌릴 수 있어요",
                displayNames.front() + "의 " + std::string(changeKind) + " 변경을 이전 Ulvo 색상값으로 되돌립니다."};
    }
    // Every size other than 1 is counted, so an empty list would read "0개 디스플레이"; callers should
    // pass at least one name.
    return {"여러 화면 변경을 되돌릴 수 있어요", std::to_string(displayNames.size()) + "개 디스플레이의 " +
                                                     std::string(changeKind) +
                                                     " 변경을 직전 Ulvo 색상값으로 되돌립니다."};
}

RecentChangeRecoveryPromptText RecentChangeRecoveryPromptText::forDisplayConfiguration(
    const std::vector<std::string>& displayNames, std::string_view changeKind) {
    if (displayNames.size() == 1) {
        return {"방금 변경을 되돌릴 수 있어요",
                displayNames.front() + "의 " + std::string(changeKind) + " 변경을 이전 화면 구성으로 되돌립니다."};
    }
    return {"여러 화면 변경을 되돌릴 수 있어요", std::to_string(displayNames.size()) + "개 디스플레이의 " +
                                                     std::string(changeKind) +
                                                     " 변경을 이전 화면 구성으로 되돌립니다."};
}

std::string_view defaultRecoveryJournalDetail(RecoveryJournalStatus status) {
    switch (status) {
    case RecoveryJournalStatus::applied: return "요청한 Ulvo 화면 색감 변경을 안전하게 마쳤습니다.";
    case RecoveryJournalStatus::partial: return "가능한 화면에는 적용했고, 일부는 안전하게 건너뛰거나 실패했습니다.";
    case RecoveryJournalStatus::skipped: return "대상을 확실히 고를 수 없어 변경하지 않았습니다.";
    case RecoveryJournalStatus::blocked: return "조건이 맞지 않아 변경하지 않았습니다.";
    case RecoveryJournalStatus::undone: return "이전 Ulvo 화면 색감 값으로 되돌렸습니다.";
    }
    // A value outside the listed cases gives an empty detail.
    return {};
}

std::vector<RecoveryJournalTarget> uniqueRecoveryJournalTargets(std::vector<RecoveryJournalTarget> targets) {
    std::set<std::pair<DisplayID, std::string>> seen;
    std::vector<RecoveryJournalTarget> unique;
    unique.reserve(targets.size());
    for (auto& target : targets) {
        // The set holds its own copy of the identity, so moving the target out afterwards leaves
        // the key intact. Targets (1, "A"), (2, "A"), (1, "A") come out as the first two.
        if (seen.emplace(target.displayID, target.displayIdentityRawValue).second) {
            unique.push_back(std::move(target));
        }
    }
    return unique;
}

} // namespace ulvo
