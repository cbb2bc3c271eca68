/*
 * Puts drifted displays back through a single call to `moveOrigins` and words the outcome.
 * `restore` lays the saved origins over the shown arrangement, hands the whole to the callback and
 * turns its answer into a result, from which `statusText` makes one line.
 */
#include "Models/Layout/DisplayLayoutRestore.h"

#include <algorithm>
#include <string>

namespace ulvo::DisplayLayoutRestore {

namespace {

DisplayLayoutRestoreFailure layoutRestoreFailure(const DisplayLayoutDrift& drift, const DisplayControlError& error,
                                                 Language language) {
    // The failure takes over the drift's id, so the two can be matched.
    return DisplayLayoutRestoreFailure{drift.id, drift, localizedString(language, error.description())};
}

} // namespace

DisplayOrigins restoredArrangement(const std::vector<DisplayLayoutDrift>& drifts, const DisplayOrigins& shown) {
    DisplayOrigins arrangement = shown;
    // With 1 at (0, 0) and 2 at (50, 0) shown, a drift of 2 saved at (100, 0) gives 1 at (0, 0)
    // and 2 at (100, 0). Should two drifts name one display, the later one wins.
    for (const auto& drift : drifts) {
        const auto found = std::find_if(arrangement.begin(), arrangement.end(),
                                        [&](const auto& entry) { return entry.first == drift.displayID; });
        if (found != arrangement.end()) {
            found->second = drift.savedOrigin;
        } else {
            arrangement.emplace_back(drift.displayID, drift.savedOrigin);
        }
    }
    return arrangement;
}

DisplayLayoutRestoreResult restore(const std::vector<DisplayLayoutDrift>& drifts, const DisplayOrigins& shown,
                                   const OriginsMove& moveOrigins, Language language) {
    DisplayLayoutRestoreResult result;
    // Nothing to move: the callback is not called and all four lists stay empty.
    if (drifts.empty()) {
        return result;
    }
    if (const auto error = moveOrigins(restoredArrangement(drifts, shown))) {
        // Refused whole: every drifted display is still where it was.
        for (const auto& drift : drifts) result.failures.push_back(layoutRestoreFailure(drift, *error, language));
        return result;
    }
    result.restored = drifts;
    return result;
}

std::string statusText(const DisplayLayoutRestoreResult& result, Language language) {
    // `failures` alone decides success, so an empty result reads as a restore of 0 displays.
    if (result.failures.empty()) {
        const auto count = std::to_string(result.restored.size());
        // The count stands alone in English ("restored: 2"); Korean counts with its counter.
        return localizedString(language, restoredHead) + ": " + (language == Language::korean ? count + "개" : count);
    }
    // `restore` never fills `rollbackFailures`, so its refusals take the first text. `failures`
    // has at least one element from here on, which `front()` below relies on.
    auto text = localizedString(language, result.rollbackFailures.empty() ? rolledBackStatus : rollbackFailedStatus);
    // Why the desktop refused the move, in its words: the user can act on nothing less.
    if (const auto& reason = result.failures.front().message; !reason.empty()) text += " · " + reason;
    return text;
}

} // namespace ulvo::DisplayLayoutRestore
