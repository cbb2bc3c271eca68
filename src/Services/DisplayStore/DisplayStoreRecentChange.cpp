// The recovery journal of display changes and the prompt that offers to undo the latest software
// colour change.

#include <set>
#include <utility>

#include "Models/DisplayNameDistinction.h"
#include "Models/RecoveryJournal/QuillaneRecentChangeRecoveryPromptText.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/RecoveryJournal/QuillaneRecoveryJournalStoring.h"

namespace ulvo {

namespace {

// How long a new prompt stays expanded before it shrinks to its small form.
constexpr double recentChangeRecoveryPromptCondenseDelay = 8;

} // namespace

void DisplayStore::appendRecoveryJournalEntry(const QuillaneRecoveryJournalEntry& entry) {
    // Shown at once, whatever the save does: a save that fails keeps the entry in memory, and the
    // next append stores it.
    state_.recoveryJournal = state_.recoveryJournal.value().appending(entry);
    // The save merges with what another process (the command line) stored since this one loaded
    // the journal; the merged journal is the one to show and to append to next.
    if (const auto stored = dependencies_.recoveryJournalStore->save(state_.recoveryJournal.value())) {
        publishIfChanged(state_.recoveryJournal, *stored);
    }
}

void DisplayStore::appendRecoveryJournalEntry(QuillaneRecoveryJournalStatus status, std::string actionTitle,
                                              std::string summary, std::string detail,
                                              std::vector<QuillaneRecoveryJournalTarget> targets) {
    QuillaneRecoveryJournalEntry entry;
    entry.id = UUID::random();
    entry.createdAt = now();
    entry.status = status;
    entry.actionTitle = std::move(actionTitle);
    entry.summary = std::move(summary);
    entry.detail = std::move(detail);
    entry.targets = std::move(targets);
    appendRecoveryJournalEntry(entry);
}

std::vector<QuillaneRecoveryJournalTarget> DisplayStore::recoveryJournalTargets(
    const std::vector<DisplaySnapshot>& displays) const {
    std::vector<QuillaneRecoveryJournalTarget> targets;
    targets.reserve(displays.size());
    for (const auto& display : displays) {
        targets.push_back({display.id, DisplayIdentity::of(display).rawValue, displayLabel(display)});
    }
    return uniqueRecoveryJournalTargets(std::move(targets));
}

std::vector<QuillaneRecoveryJournalTarget> DisplayStore::recoveryJournalTargets(
    const std::vector<QuillaneRecentChangeRecoveryTarget>& targets) const {
    std::vector<QuillaneRecoveryJournalTarget> converted;
    converted.reserve(targets.size());
    for (const auto& target : targets) {
        converted.push_back({target.displayID, target.displayIdentityRawValue, target.displayName});
    }
    return uniqueRecoveryJournalTargets(std::move(converted));
}

void DisplayStore::publishRecentChangeRecoveryPrompt(const std::vector<DisplaySnapshot>& displays,
                                                     const std::string& changeKind,
                                                     QuillaneRecoveryJournalStatus journalStatus,
                                                     const std::optional<std::string>& journalDetail) {
    std::vector<DisplaySnapshot> changed;
    std::set<DisplayID> seenNumbers;
    for (const auto& display : displays) {
        if (seenNumbers.insert(display.id).second) {
            changed.push_back(display);
        }
    }
    if (changed.empty()) {
        // The previous prompt stays, and nothing is journalled.
        return;
    }

    std::vector<std::string> names;
    QuillaneRecentChangeRecoveryPrompt prompt;
    prompt.id = UUID::random();
    for (const auto& display : changed) {
        // The message names a display apart from a look-alike; the target keeps its own name.
        names.push_back(DisplayNameDistinction::distinctName(display, state_.displays.value()));
        prompt.targets.push_back({display.id, DisplayIdentity::of(display).rawValue, display.name});
    }
    auto text = QuillaneRecentChangeRecoveryPromptText::make(names, changeKind);
    prompt.title = std::move(text.title);
    prompt.message = std::move(text.message);
    prompt.createdAt = now();
    prompt.presentation = QuillaneRecentChangeRecoveryPromptPresentation::expanded;
    state_.recentChangeRecoveryPrompt = prompt;

    appendRecoveryJournalEntry(journalStatus, changeKind, prompt.message,
                               journalDetail ? *journalDetail
                                             : std::string(defaultRecoveryJournalDetail(journalStatus)),
                               recoveryJournalTargets(changed));
    scheduleRecentChangeRecoveryPromptCondense(prompt.id);
}

void DisplayStore::clearRecentChangeRecoveryPrompt(const std::optional<UUID>& id) {
    const auto& prompt = state_.recentChangeRecoveryPrompt.value();
    if (!prompt || (id && *id != prompt->id)) {
        return;
    }
    internals_.recentChangeRecoveryPromptAutoDismissTask.cancel();
    internals_.recentChangeRecoveryPromptAutoDismissTask = ScheduledTask();
    state_.recentChangeRecoveryPrompt = std::nullopt;
}

void DisplayStore::condenseRecentChangeRecoveryPrompt(const UUID& id) {
    const auto& current = state_.recentChangeRecoveryPrompt.value();
    if (!current || current->id != id) {
        // A late task of an earlier prompt leaves the newer one alone.
        return;
    }
    internals_.recentChangeRecoveryPromptAutoDismissTask.cancel();
    internals_.recentChangeRecoveryPromptAutoDismissTask = ScheduledTask();
    if (current->presentation == QuillaneRecentChangeRecoveryPromptPresentation::condensed) {
        return;
    }
    auto condensed = *current;
    condensed.presentation = QuillaneRecentChangeRecoveryPromptPresentation::condensed;
    state_.recentChangeRecoveryPrompt = std::move(condensed);
}

void DisplayStore::scheduleRecentChangeRecoveryPromptCondense(const UUID& id) {
    // Only the latest prompt's condense may run.
    internals_.recentChangeRecoveryPromptAutoDismissTask.cancel();
    internals_.recentChangeRecoveryPromptAutoDismissTask =
        postAfter(recentChangeRecoveryPromptCondenseDelay,
                  [id](DisplayStore& store) { store.condenseRecentChangeRecoveryPrompt(id); });
}

} // namespace ulvo
