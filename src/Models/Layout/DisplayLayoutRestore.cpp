#include "Models/Layout/DisplayLayoutRestore.h"

#include <algorithm>
#include <set>
#include <string>

namespace ulvo::DisplayLayoutRestore {

namespace {

DisplayLayoutRestoreFailure layoutRestoreFailure(const DisplayLayoutDrift& drift, const DisplayControlError& error,
                                                 Language language) {
    return DisplayLayoutRestoreFailure{drift.id, drift, localizedString(language, error.description())};
}

} // namespace

DisplayLayoutRestoreResult restore(const std::vector<DisplayLayoutDrift>& drifts, const OriginMove& moveOrigin,
                                   Language language) {
    DisplayLayoutRestoreResult result;
    for (const auto& drift : drifts) {
        if (const auto error = moveOrigin(drift.displayID, drift.savedOrigin)) {
            result.failures.push_back(layoutRestoreFailure(drift, *error, language));
            break;
        }
        result.restored.push_back(drift);
    }
    if (result.failures.empty()) {
        return result;
    }
    // Undo in reverse, so that each display goes back into an arrangement that matches the one
    // it left; one return that fails must not keep the others where they are.
    std::set<std::string> returnedIDs;
    for (auto drift = result.restored.rbegin(); drift != result.restored.rend(); ++drift) {
        if (const auto error = moveOrigin(drift->displayID, drift->currentOrigin)) {
            result.rollbackFailures.push_back(layoutRestoreFailure(*drift, *error, language));
            continue;
        }
        result.rolledBack.push_back(*drift);
        returnedIDs.insert(drift->id);
    }
    std::erase_if(result.restored, [&](const DisplayLayoutDrift& drift) { return returnedIDs.contains(drift.id); });
    return result;
}

std::string statusText(const DisplayLayoutRestoreResult& result, Language language) {
    if (result.failures.empty()) {
        const auto count = std::to_string(result.restored.size());
        // The count stands alone in English ("restored: 2"); Korean counts with its counter.
        return localizedString(language, restoredHead) + ": " + (language == Language::korean ? count + "개" : count);
    }
    auto text = localizedString(language, result.rollbackFailures.empty() ? rolledBackStatus : rollbackFailedStatus);
    // Why the desktop refused the move, in its words: the user can act on nothing less.
    if (const auto& reason = result.failures.front().message; !reason.empty()) text += " · " + reason;
    return text;
}

} // namespace ulvo::DisplayLayoutRestore
