// The protected display layout: saving where the displays stand, telling which have moved away
// since, moving them back and forgetting the layout. Only origins are protected; modes, sizes and
// mirroring are left as they are.

#include "Services/DisplayStore/DeskArrangement.h"

#include "Models/DisplayControlError.h"
#include "Models/Layout/DisplayLayoutProtection.h"
#include "Models/Layout/DisplayLayoutRestore.h"
#include "Models/Layout/DisplayOrigins.h"
#include "Models/Layout/ProtectedDisplayLayout.h"
#include "Services/Displays/DisplayOriginConfiguring.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreRecentChangeOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

// The name of an arrangement in the recent-change prompt and the journal.
constexpr std::string_view arrangementChangeKind = "화면 배치";

} // namespace

std::vector<DisplayLayoutDrift> DeskArrangement::protectedDisplayLayoutDrift() const {
    const auto& layout = state().protectedDisplayLayout.value();
    if (!layout) {
        return {};
    }
    return DisplayLayoutProtection::drift(*layout, state().displays.value());
}

void DeskArrangement::saveProtectedDisplayLayout() {
    const auto& displays = state().displays.value();
    if (displays.empty()) {
        store_.reportStatus(DisplayControlError::noActiveDisplays().description());
        return;
    }
    // The published layout is what the preferences snapshot carries into the saved record.
    state().protectedDisplayLayout = ProtectedDisplayLayout::of(displays, store_.now());
    const bool saved = store_.savePreferences();
    store_.reportStatus(DisplayLayoutRestore::savedStatus, saved);
}

void DeskArrangement::clearProtectedDisplayLayout() {
    state().protectedDisplayLayout = std::nullopt;
    const bool saved = store_.savePreferences();
    store_.reportStatus(DisplayLayoutRestore::clearedStatus, saved);
}

DisplayLayoutRestoreResult DeskArrangement::restoreProtectedDisplayLayout() {
    const auto drifts = protectedDisplayLayoutDrift();
    if (drifts.empty()) {
        store_.reportStatus(DisplayLayoutRestore::unchangedStatus);
        return {};
    }
    const auto configurator = store_.dependencies().displayOriginConfigurator;
    // Where every display stands before the change, as the desktop shows it now (the published
    // bounds may lag behind a move made elsewhere): the rest of the arrangement stays there, and
    // undo puts every display back there.
    DisplayOrigins shown = configurator ? configurator->currentDisplayOrigins() : DisplayOrigins{};
    if (shown.empty()) {
        for (const auto& drift : drifts) shown.emplace_back(drift.displayID, drift.currentOrigin);
    }
    const auto moveOrigins = [&](const DisplayOrigins& origins) -> std::optional<DisplayControlError> {
        if (!configurator) {
            return DisplayControlError::layoutUnsupported();
        }
        return configurator->moveDisplayOrigins(origins);
    };
    // An arrangement still offered for undo is kept first: undo of this one goes back to it.
    facets_.recentChanges.settleDisplayConfigurationChange();
    auto result = DisplayLayoutRestore::restore(drifts, shown, moveOrigins, store_.language());
    // The displays that moved are tried for the session and kept once the user lets them stand;
    // undo puts the whole arrangement back as it was.
    std::vector<DisplaySnapshot> moved;
    for (const auto& drift : result.restored)
        if (const auto display = facets_.directory.displaySnapshot(drift.displayID)) moved.push_back(*display);
    facets_.recentChanges.publishDisplayConfigurationChangePrompt(moved, std::string(arrangementChangeKind), {},
                                                                  std::move(shown));
    // The published bounds are the old ones until the displays are read again. The refresh
    // announces itself in the status line, so the outcome is reported after it has started:
    // the settings window shows only the status line, and a failed restore must not read as a
    // plain refresh.
    store_.startProgressiveFullRefresh(RefreshIntent::explicitUserRefresh,
                                       store_.dependencies().screenNamesByDisplayIDProvider
                                           ? store_.dependencies().screenNamesByDisplayIDProvider()
                                           : std::map<DisplayID, std::string>{});
    auto status = DisplayLayoutRestore::statusText(result, store_.language());
    if (!result.failures.empty()) {
        // The status line goes by; the journal keeps the refusal with the desktop's reason.
        std::vector<DisplaySnapshot> refused;
        for (const auto& failure : result.failures)
            if (const auto display = facets_.directory.displaySnapshot(failure.drift.displayID))
                refused.push_back(*display);
        facets_.recentChanges.appendRecoveryJournalEntry(
            result.rollbackFailures.empty() ? RecoveryJournalStatus::blocked : RecoveryJournalStatus::partial,
            std::string(arrangementChangeKind), status, result.failures.front().message,
            facets_.recentChanges.recoveryJournalTargets(refused));
    }
    store_.assignStatusMessage(std::move(status));
    return result;
}

} // namespace ulvo
