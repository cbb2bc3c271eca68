// The recovery journal of display changes and the prompt that offers to undo the latest change:
// software colour, or a mode switch or arrangement tried for the session until it is kept.

#include "Services/DisplayStore/RecentChanges.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "Models/DisplayNameDistinction.h"
#include "Models/RecoveryJournal/RecentChangeRecoveryPromptText.h"
#include "Models/RecoveryJournal/RecentChangeUndoOutcome.h"
#include "Services/Displays/DisplayManaging.h"
#include "Services/Displays/DisplayOriginConfiguring.h"
#include "Services/RecoveryJournal/RecoveryJournalStoring.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

// How long a new prompt stays expanded before it shrinks to its small form.
constexpr double recentChangeRecoveryPromptCondenseDelay = 8;

// The first display of each number, in the given order.
std::vector<DisplaySnapshot> recentChangeDisplaysOncePerNumber(const std::vector<DisplaySnapshot>& displays) {
    std::vector<DisplaySnapshot> changed;
    std::set<DisplayID> seenNumbers;
    for (const auto& display : displays) {
        if (seenNumbers.insert(display.id).second) {
            changed.push_back(display);
        }
    }
    return changed;
}

// A new prompt (its id and one target per changed display); `names` receives the names its
// message shows, each apart from a look-alike among `visible`, while a target keeps the display's
// own name.
RecentChangeRecoveryPrompt recentChangePromptNaming(const std::vector<DisplaySnapshot>& changed,
                                                    const std::vector<DisplaySnapshot>& visible,
                                                    std::vector<std::string>& names) {
    RecentChangeRecoveryPrompt prompt;
    prompt.id = UUID::random();
    for (const auto& display : changed) {
        names.push_back(DisplayNameDistinction::distinctName(display, visible, Language::korean));
        prompt.targets.push_back({display.id, DisplayIdentity::of(display).rawValue, display.name});
    }
    return prompt;
}

constexpr std::string_view displayConfigurationChangeJournalDetail =
    "화면 구성 변경을 적용했습니다. 되돌리기 알림이 줄어들거나 닫히면 유지됩니다.";
constexpr std::string_view displayConfigurationUndoJournalTitle = "되돌리기";
constexpr std::string_view staleUndoRequestStatus = "이미 지난 되돌리기 요청입니다";
constexpr std::string_view noDisplayConfigurationToUndoStatus = "되돌릴 화면 구성 변경이 없습니다";
constexpr std::string_view displayConfigurationUndoneJournalDetail = "이전 화면 구성으로 되돌렸습니다.";
constexpr std::string_view displayConfigurationPartlyUndoneJournalDetail =
    "일부 화면만 이전 화면 구성으로 되돌렸습니다.";
constexpr std::string_view displayConfigurationNotUndoneJournalDetail =
    "이전 화면 구성을 적용하지 못해 되돌리지 않았습니다.";
constexpr std::string_view displayConfigurationAbsentJournalDetail =
    "되돌릴 화면이 연결되어 있지 않아 되돌리지 않았습니다.";

} // namespace

RecentChanges::RecentChanges(DisplayStoreCore& store, RecentChangesFacets facets) : store_(store), facets_(facets) {}

RecentChanges::~RecentChanges() {
    condenseTask_.cancel();
}

DisplayStoreState& RecentChanges::state() const {
    return store_.publishedState();
}

bool RecentChanges::offersDisplayConfigurationChange(const UUID& promptID) const {
    return displayConfigurationChange_ && displayConfigurationChange_->promptID == promptID;
}

void RecentChanges::appendRecoveryJournalEntry(const RecoveryJournalEntry& entry) {
    // Shown at once, whatever the save does: a save that fails keeps the entry in memory, and the
    // next append stores it.
    state().recoveryJournal = state().recoveryJournal.value().appending(entry);
    // The save merges with what another process (the command line) stored since this one loaded
    // the journal; the merged journal is the one to show and to append to next.
    if (const auto stored = store_.dependencies().recoveryJournalStore->save(state().recoveryJournal.value())) {
        store_.publishIfChanged(state().recoveryJournal, *stored);
    }
}

void RecentChanges::appendRecoveryJournalEntry(RecoveryJournalStatus status, std::string actionTitle,
                                               std::string summary, std::string detail,
                                               std::vector<RecoveryJournalTarget> targets) {
    RecoveryJournalEntry entry;
    entry.id = UUID::random();
    entry.createdAt = store_.now();
    entry.status = status;
    entry.actionTitle = std::move(actionTitle);
    entry.summary = std::move(summary);
    entry.detail = std::move(detail);
    entry.targets = std::move(targets);
    appendRecoveryJournalEntry(entry);
}

std::vector<RecoveryJournalTarget> RecentChanges::recoveryJournalTargets(
    const std::vector<DisplaySnapshot>& displays) const {
    std::vector<RecoveryJournalTarget> targets;
    targets.reserve(displays.size());
    for (const auto& display : displays) {
        targets.push_back({display.id, DisplayIdentity::of(display).rawValue, store_.displayLabel(display)});
    }
    return uniqueRecoveryJournalTargets(std::move(targets));
}

std::vector<RecoveryJournalTarget> RecentChanges::recoveryJournalTargets(
    const std::vector<RecentChangeRecoveryTarget>& targets) const {
    std::vector<RecoveryJournalTarget> converted;
    converted.reserve(targets.size());
    for (const auto& target : targets) {
        converted.push_back({target.displayID, target.displayIdentityRawValue, target.displayName});
    }
    return uniqueRecoveryJournalTargets(std::move(converted));
}

void RecentChanges::publishRecentChangeRecoveryPrompt(const std::vector<DisplaySnapshot>& displays,
                                                      const std::string& changeKind,
                                                      RecoveryJournalStatus journalStatus,
                                                      const std::optional<std::string>& journalDetail) {
    const std::vector<DisplaySnapshot> changed = recentChangeDisplaysOncePerNumber(displays);
    if (changed.empty()) {
        // The previous prompt stays, and nothing is journalled.
        return;
    }

    std::vector<std::string> names;
    RecentChangeRecoveryPrompt prompt = recentChangePromptNaming(changed, state().displays.value(), names);
    // The change the previous prompt offered is kept: it is no longer offered.
    settleDisplayConfigurationChange();
    auto text = RecentChangeRecoveryPromptText::make(names, changeKind);
    prompt.title = std::move(text.title);
    prompt.message = std::move(text.message);
    prompt.createdAt = store_.now();
    prompt.presentation = RecentChangeRecoveryPromptPresentation::expanded;
    state().recentChangeRecoveryPrompt = prompt;

    appendRecoveryJournalEntry(journalStatus, changeKind, prompt.message,
                               journalDetail ? *journalDetail
                                             : std::string(defaultRecoveryJournalDetail(journalStatus)),
                               recoveryJournalTargets(changed));
    scheduleRecentChangeRecoveryPromptCondense(prompt.id);
}

bool RecentChanges::undoRecentChangeRecoveryPrompt(const UUID& id) {
    const auto& current = state().recentChangeRecoveryPrompt.value();
    if (!current || current->id != id) {
        store_.reportStatus(staleUndoRequestStatus);
        return false;
    }
    const RecentChangeRecoveryPrompt prompt = *current;
    if (offersDisplayConfigurationChange(prompt.id)) {
        return undoDisplayConfigurationChange(prompt);
    }
    return facets_.colorRecovery.undoRecentColorChange(prompt);
}

void RecentChanges::clearRecentChangeRecoveryPrompt(const std::optional<UUID>& id) {
    const auto& prompt = state().recentChangeRecoveryPrompt.value();
    if (!prompt || (id && *id != prompt->id)) {
        return;
    }
    condenseTask_.cancel();
    condenseTask_ = ScheduledTask();
    // Dismissed without undo: the mode switch or arrangement it offered stays.
    if (offersDisplayConfigurationChange(prompt->id)) {
        settleDisplayConfigurationChange();
    }
    state().recentChangeRecoveryPrompt = std::nullopt;
}

void RecentChanges::condenseRecentChangeRecoveryPrompt(const UUID& id) {
    const auto& current = state().recentChangeRecoveryPrompt.value();
    if (!current || current->id != id) {
        // A late task of an earlier prompt leaves the newer one alone.
        return;
    }
    condenseTask_.cancel();
    condenseTask_ = ScheduledTask();
    // The countdown has run out without undo: the change is kept, and undo is still offered.
    if (offersDisplayConfigurationChange(id)) {
        keepDisplayConfigurationChange();
    }
    if (current->presentation == RecentChangeRecoveryPromptPresentation::condensed) {
        return;
    }
    auto condensed = *current;
    condensed.presentation = RecentChangeRecoveryPromptPresentation::condensed;
    state().recentChangeRecoveryPrompt = std::move(condensed);
}

void RecentChanges::scheduleRecentChangeRecoveryPromptCondense(const UUID& id) {
    // Only the latest prompt's condense may run.
    condenseTask_.cancel();
    condenseTask_ = store_.postAfter(recentChangeRecoveryPromptCondenseDelay,
                                     [this, id] { condenseRecentChangeRecoveryPrompt(id); });
}

void RecentChanges::publishDisplayConfigurationChangePrompt(
    const std::vector<DisplaySnapshot>& displays, const std::string& changeKind,
    std::vector<std::pair<DisplayID, DisplayModeSnapshot>> previousModes,
    std::vector<std::pair<DisplayID, DisplayLayoutPoint>> previousOrigins) {
    const std::vector<DisplaySnapshot> changed = recentChangeDisplaysOncePerNumber(displays);
    if (changed.empty()) {
        return;
    }
    settleDisplayConfigurationChange();

    std::vector<std::string> names;
    RecentChangeRecoveryPrompt prompt = recentChangePromptNaming(changed, state().displays.value(), names);
    auto text = RecentChangeRecoveryPromptText::forDisplayConfiguration(names, changeKind);
    prompt.title = std::move(text.title);
    prompt.message = std::move(text.message);
    prompt.createdAt = store_.now();
    prompt.presentation = RecentChangeRecoveryPromptPresentation::expanded;
    prompt.undoesDisplayConfiguration = true;
    state().recentChangeRecoveryPrompt = prompt;
    displayConfigurationChange_ =
        DisplayConfigurationChange{prompt.id, std::move(previousModes), std::move(previousOrigins), false};

    appendRecoveryJournalEntry(RecoveryJournalStatus::applied, changeKind, prompt.message,
                               std::string(displayConfigurationChangeJournalDetail), recoveryJournalTargets(changed));
    scheduleRecentChangeRecoveryPromptCondense(prompt.id);
}

void RecentChanges::keepDisplayConfigurationChange() {
    auto& change = displayConfigurationChange_;
    if (!change || change->kept) {
        return;
    }
    if (!change->previousModes.empty()) {
        // A mode switch lasts while Ulvo runs and goes back when it ends (the platform's mode
        // restoration), never into the desktop's configuration for the next login: a user whose
        // screen went dark would get the mode back at every login.
        return;
    }
    change->kept = true;
    if (const auto error = store_.dependencies().displayManager->keepAppliedConfiguration()) {
        // It stays applied for this session; the desktop said why it keeps nothing beyond it.
        store_.reportStatus(error->description());
    }
}

void RecentChanges::settleDisplayConfigurationChange() {
    keepDisplayConfigurationChange();
    displayConfigurationChange_.reset();
}

bool RecentChanges::undoDisplayConfigurationChange(const RecentChangeRecoveryPrompt& prompt) {
    const auto change = *displayConfigurationChange_;
    // Gone before anything is applied: a clear on the way must not keep the change.
    displayConfigurationChange_.reset();

    std::map<DisplayID, DisplaySnapshot> present;
    for (const auto& display : facets_.colorRecovery.displaysForRecentChangePrompt(prompt)) {
        present.emplace(display.id, display);
    }
    std::vector<std::string> restoredLabels;
    std::vector<std::string> failedLabels;
    std::set<DisplayID> restored;
    std::set<DisplayID> failed;
    const auto record = [&](DisplayID displayID, const std::optional<DisplayControlError>& error) {
        if (error) {
            failed.insert(displayID);
        } else {
            restored.insert(displayID);
        }
    };
    for (const auto& [displayID, mode] : change.previousModes) {
        if (present.contains(displayID)) {
            record(displayID, store_.dependencies().displayManager->setMode(mode, displayID));
        }
    }
    if (!change.previousOrigins.empty()) {
        // The arrangement read before the change, of every display still there, in one
        // configuration: moved one at a time, the displays would pass through arrangements
        // nobody asked for, and a global space that follows the main display would shift
        // under the later moves.
        const auto& configurator = store_.dependencies().displayOriginConfigurator;
        const DisplayOrigins active = configurator ? configurator->currentDisplayOrigins() : DisplayOrigins{};
        DisplayOrigins arrangement;
        for (const auto& [displayID, origin] : change.previousOrigins) {
            const bool stillThere =
                active.empty() ? present.contains(displayID)
                               : std::any_of(active.begin(), active.end(),
                                             [&, id = displayID](const auto& entry) { return entry.first == id; });
            if (stillThere) arrangement.emplace_back(displayID, origin);
        }
        if (std::any_of(arrangement.begin(), arrangement.end(),
                        [&](const auto& entry) { return present.contains(entry.first); })) {
            const auto error = configurator
                                   ? configurator->moveDisplayOrigins(arrangement)
                                   : std::optional<DisplayControlError>(DisplayControlError::layoutUnsupported());
            for (const auto& entry : arrangement)
                if (present.contains(entry.first)) record(entry.first, error);
        }
    }
    for (const auto& [displayID, display] : present) {
        if (failed.contains(displayID)) {
            failedLabels.push_back(store_.displayLabel(display));
        } else if (restored.contains(displayID)) {
            restoredLabels.push_back(store_.displayLabel(display));
        }
    }

    auto outcome = RecentChangeUndoOutcome::make(restoredLabels, failedLabels, 0);
    if (restoredLabels.empty() && failedLabels.empty()) {
        outcome.statusMessage = std::string(noDisplayConfigurationToUndoStatus);
        outcome.journalDetail = std::string(displayConfigurationAbsentJournalDetail);
    } else if (restoredLabels.empty()) {
        outcome.journalDetail = std::string(displayConfigurationNotUndoneJournalDetail);
    } else if (!failedLabels.empty()) {
        outcome.journalDetail = std::string(displayConfigurationPartlyUndoneJournalDetail);
    } else {
        outcome.journalDetail = std::string(displayConfigurationUndoneJournalDetail);
    }

    if (outcome.keepsPrompt) {
        // Nothing was put back: the change is still offered for another try.
        displayConfigurationChange_ = change;
    } else {
        if (change.kept && !restored.empty()) {
            // What had been kept beyond the session is replaced by what was put back.
            displayConfigurationChange_ = change;
            displayConfigurationChange_->kept = false;
            settleDisplayConfigurationChange();
        }
        clearRecentChangeRecoveryPrompt(prompt.id);
    }
    if (!restored.empty() || !failed.empty()) {
        store_.startProgressiveFullRefresh(RefreshIntent::explicitUserRefresh,
                                           store_.dependencies().screenNamesByDisplayIDProvider
                                               ? store_.dependencies().screenNamesByDisplayIDProvider()
                                               : std::map<DisplayID, std::string>{});
    }
    // After the refresh has started, which announces itself in the status line.
    store_.reportStatus(outcome.statusMessage);
    appendRecoveryJournalEntry(outcome.journalStatus, std::string(displayConfigurationUndoJournalTitle),
                               outcome.statusMessage, outcome.journalDetail, recoveryJournalTargets(prompt.targets));
    return outcome.succeeded;
}

} // namespace ulvo
