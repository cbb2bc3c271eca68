// Display groups: saving and deleting them, a scene on a group's connected members, and one
// member's software colour copied onto the others. Only software colour is written, and
// look-alike displays are left alone: a value meant for one of two identical monitors could land
// on the wrong screen.

#include "Services/DisplayStore/DeskArrangement.h"

#include <algorithm>

#include "Models/DisplayIdentityDescriptor.h"
#include "Models/Scenes/SceneTargets.h"
#include "Models/ColorOutput/ColorAdjustmentSyncSelection.h"
#include "Models/DisplayControlError.h"
#include "Models/DisplayIdentity.h"
#include "Models/Scenes/CustomRecordRules.h"
#include "Models/Scenes/SceneStatusText.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreRecentChangeOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

constexpr const char* groupSceneJournalTitle = "그룹 작업 모드";
// Refusals, failed saves and completed syncs all carry this one title.
constexpr const char* groupColorMatchJournalTitle = "그룹 색감 동기화";

// Members are compared by identity text, not by display id, so a group can list monitors that are
// not connected. An empty group lists nothing.
bool groupListsIdentity(const DisplayGroup& group, const std::string& identityRawValue) {
    const auto& members = group.displayIdentityRawValues;
    return std::find(members.begin(), members.end(), identityRawValue) != members.end();
}

// The source is left out by display id, not by identity: another display with the same identity
// stays in the result, and it is for the caller to filter look-alikes. The order of the members is
// kept.
std::vector<DisplaySnapshot> groupMembersOtherThan(const std::vector<DisplaySnapshot>& members, DisplayID sourceID) {
    std::vector<DisplaySnapshot> others;
    std::copy_if(members.begin(), members.end(), std::back_inserter(others),
                 [sourceID](const DisplaySnapshot& member) { return member.id != sourceID; });
    return others;
}

} // namespace

DeskArrangement::DeskArrangement(DisplayStoreCore& store, DeskArrangementFacets facets)
    : store_(store), facets_(facets) {}

DisplayStoreState& DeskArrangement::state() const {
    return store_.publishedState();
}

// The name is checked before the displays, so a blank name is what gets reported even when no
// display is visible either. Both refusals return before anything is changed.
void DeskArrangement::saveDisplayGroup(const std::string& named) {
    const auto name = CustomRecordRules::savedName(named);
    if (!name) {
        store_.reportStatus(CustomRecordRules::emptyGroupNameStatus);
        return;
    }
    const auto& displays = state().displays.value();
    if (displays.empty()) {
        store_.reportStatus(DisplayControlError::noActiveDisplays().description());
        return;
    }
    std::vector<std::string> identities;
    identities.reserve(displays.size());
    for (const auto& display : displays) {
        identities.push_back(DisplayIdentity::of(display).rawValue);
    }
    auto groups = state().customDisplayGroups.value();
    // Look-alikes give the same identity text, so displays X, X and Y are stored as X and Y. The
    // group holds identities rather than display ids, which is how its members are found again
    // later.
    groups.push_back(DisplayGroup{UUID::random().uuidString(), *name, DisplayGroup::Kind::custom,
                                  DisplayGroup::uniqueIdentityRawValues(identities)});
    // Assigned without a comparison, because a list with one more group always differs from the
    // old one. It must be in the state before the save below, which is handed no list.
    state().customDisplayGroups = std::move(groups);
    const bool saved = store_.savePreferences();
    // The save's result goes along with the text, so the report is told when the group exists in
    // the state but was not saved.
    store_.reportStatus(CustomRecordRules::groupSavedPrefix + *name, saved);
}

void DeskArrangement::deleteCustomDisplayGroup(const DisplayGroup& requested) {
    // A copy: the caller may hand in an element of the very list this replaces.
    const DisplayGroup group = requested;
    if (group.kind == DisplayGroup::Kind::builtIn) {
        return;
    }
    auto groups = state().customDisplayGroups.value();
    // Groups are matched by id, so another group with the same name stays. If the id is not in the
    // list, the list is unchanged, and the save and the report still follow.
    std::erase_if(groups, [&](const DisplayGroup& candidate) { return candidate.id == group.id; });
    DisplayStoreCore::publishIfChanged(state().customDisplayGroups, std::move(groups));
    // Without a scope, brightness sync covers every display.
    if (state().brightnessSyncGroupID.value() == group.id) {
        // Cleared before the save, so that the scope no longer names the removed group when the
        // preferences are written. A scope that is not set equals no id and does not get here.
        state().brightnessSyncGroupID = std::nullopt;
    }
    const bool saved = store_.savePreferences();
    store_.reportStatus(CustomRecordRules::groupDeletedPrefix + group.name, saved);
    facets_.diagnostics->markStatusMessagePrivacyTexts({group.name});
}

// There are four ways out: no connected member (journaled as blocked), at least one target (handed
// on to the presets), no target and no look-alike (blocked), and no target but look-alikes skipped
// (journaled as skipped). Each path that changes nothing reports the same text that it journals.
void DeskArrangement::applyScene(const DisplayScene& scene, const DisplayGroup& group) {
    const auto members = group.visibleMembers(state().displays.value());
    if (members.empty()) {
        const std::string text = "그룹에 연결된 디스플레이가 없습니다: " + group.name;
        store_.reportStatus(text);
        facets_.recentChanges.appendRecoveryJournalEntry(RecoveryJournalStatus::blocked, groupSceneJournalTitle, text,
                                                         "그룹에 현재 연결된 화면이 없어 변경하지 않았습니다.", {});
        return;
    }
    const auto resolution = facets_.presets.automaticSceneTargets(scene, members);
    // One usable target is enough to go ahead. With one target and two look-alikes skipped, the
    // scene goes to that one display and the count of 2 is passed along.
    if (!resolution.targets.empty()) {
        facets_.presets.applySceneAdjustments(resolution.targets, scene, resolution.skippedAmbiguousCount);
        return;
    }
    // The count tells two empty results apart: 0 targets with 0 skipped means that no member had a
    // fitting value, while 0 targets with 2 skipped falls through to the look-alike message below.
    if (resolution.skippedAmbiguousCount == 0) {
        const std::string text = "이 그룹에 적용할 작업 모드 색상값이 없습니다: " + group.name;
        store_.reportStatus(text);
        facets_.recentChanges.appendRecoveryJournalEntry(RecoveryJournalStatus::blocked, groupSceneJournalTitle, text,
                                                         "그룹 화면 중 이 작업 모드에 맞는 저장값을 찾지 못했습니다.",
                                                         facets_.recentChanges.recoveryJournalTargets(members));
        return;
    }
    const auto text =
        facets_.presets.skippedAmbiguousSceneMessage(resolution.skippedAmbiguousCount, scene, ": " + group.name);
    store_.reportStatus(text);
    facets_.recentChanges.appendRecoveryJournalEntry(
        RecoveryJournalStatus::skipped, groupSceneJournalTitle, text,
        "그룹 안의 구분이 불확실한 화면에는 작업 모드를 자동 적용하지 않았습니다.",
        facets_.recentChanges.recoveryJournalTargets(members));
}

// A silent check: it reports and journals nothing, and a missing display id is simply false.
bool DeskArrangement::canSyncColorAdjustment(std::optional<DisplayID> displayID, const DisplayGroup& group) const {
    if (!displayID) {
        return false;
    }
    const auto* source = facets_.directory.displaySnapshot(*displayID);
    // The null test has to come first, as the identity is read through the pointer.
    if (source == nullptr || !groupListsIdentity(group, DisplayIdentity::of(*source).rawValue)) {
        return false;
    }
    const auto descriptor = store_.identityDescriptor(*displayID);
    if (!descriptor || descriptor->confidence == DisplayIdentityConfidence::ambiguous) {
        return false;
    }
    const auto members = group.visibleMembers(state().displays.value());
    // This asks for another connected member, not for an identifiable one. A group whose other
    // members are all look-alikes passes here and is refused by syncColorAdjustment, so true does
    // not promise that a sync will write.
    return std::any_of(members.begin(), members.end(),
                       [&](const DisplaySnapshot& member) { return member.id != *displayID; });
}

void DeskArrangement::syncColorAdjustment(DisplayID displayID, const DisplayGroup& group,
                                          const ColorAdjustmentSyncSelection& controls) {
    // The save and the journal entry share the one lock bound.
    platform::LockWaitBudget lockWait;
    // Reports and journals the same text, but cannot leave the surrounding method: each call needs
    // its own return after it, or the sync would go on. The target list is empty where no source
    // display is known yet.
    const auto refuse = [this](std::string_view status, RecoveryJournalStatus journalStatus, const char* detail,
                               const std::vector<DisplaySnapshot>& targets) {
        store_.reportStatus(status);
        facets_.recentChanges.appendRecoveryJournalEntry(journalStatus, groupColorMatchJournalTitle,
                                                         std::string(status), detail,
                                                         facets_.recentChanges.recoveryJournalTargets(targets));
    };
    if (controls.controls.empty()) {
        refuse("동기화할 색감 항목을 선택하세요", RecoveryJournalStatus::blocked,
               "선택된 소프트웨어 색감 항목이 없어 변경하지 않았습니다.", {});
        return;
    }
    const auto* found = facets_.directory.displaySnapshot(displayID);
    if (found == nullptr) {
        refuse(DisplayControlError::displayNotFound(displayID).description(), RecoveryJournalStatus::blocked,
               "원본 화면을 찾지 못해 그룹 색감 동기화를 실행하지 않았습니다.", {});
        return;
    }
    // Copied, so the steps below work on a value of their own and not through the directory's
    // pointer.
    const DisplaySnapshot source = *found;
    if (!groupListsIdentity(group, DisplayIdentity::of(source).rawValue)) {
        refuse("원본 화면이 이 묶음에 없습니다: " + group.name, RecoveryJournalStatus::blocked,
               "명시적으로 선택한 묶음 안에 있는 원본 화면에서만 색감 동기화를 실행합니다.", {source});
        return;
    }
    const auto sourceDescriptor = store_.identityDescriptor(displayID);
    // A source that cannot be told from its twin stops the whole sync, even if every target is
    // identifiable, because its saved colour might belong to the other screen.
    if (!sourceDescriptor || sourceDescriptor->confidence == DisplayIdentityConfidence::ambiguous) {
        refuse("구분이 불확실한 원본 화면에는 색감 동기화를 실행하지 않았습니다: " + group.name,
               RecoveryJournalStatus::blocked,
               "동일하게 보이는 원본 화면의 색감값은 신뢰할 수 있는 묶음 대상에도 자동 복사하지 않았습니다.", {source});
        return;
    }
    // Taking the source out here is what keeps it from being written: the changes below are built
    // from this list alone.
    const auto others = groupMembersOtherThan(group.visibleMembers(state().displays.value()), displayID);
    if (others.empty()) {
        refuse("이 묶음에 동기화할 다른 연결 화면이 없습니다: " + group.name, RecoveryJournalStatus::skipped,
               "원본을 제외한 연결된 묶음 멤버가 없어 색감값을 저장하거나 적용하지 않았습니다.", {source});
        return;
    }
    const auto exclusion = SceneTargeting::excludingLookAlikes(others, facets_.directory.identityDescriptors());
    // Look-alikes reduce the targets and refuse the sync when none remain. Of three others with
    // two skipped, the remaining one is still written and the 2 appears in the result text.
    if (exclusion.kept.empty()) {
        refuse("구분이 불확실한 화면 " + std::to_string(exclusion.skippedAmbiguousCount) +
                   "개는 색감 동기화를 건너뜁니다: " + group.name,
               RecoveryJournalStatus::skipped, "동일하게 보이는 화면에는 선택 색감값을 자동 복사하지 않았습니다.",
               others);
        return;
    }

    // The source's value and each target's are read as stored when the change is made (under
    // the save's lock), so that what another process saved is what is copied and kept; the
    // source's once, before any target changes.
    auto sourceValue = std::make_shared<std::optional<ColorAdjustment>>();
    auto& softwareColor = facets_.softwareColor;
    std::vector<DisplayStoreColorOperations::SavedColorChange> changes;
    for (const auto& target : exclusion.kept) {
        // Each change carries a function rather than a finished colour, so the result is worked
        // out from the value that is stored when the function runs. The functions share one holder
        // for the source's colour and own a copy of the selection.
        changes.push_back({target, std::nullopt,
                           [sourceValue, &softwareColor, displayID, controls](
                               const std::optional<ColorAdjustment>& stored) -> std::optional<ColorAdjustment> {
                               // The first function to run fills the holder and the rest reuse it:
                               // with three targets the source is read once, and all three get
                               // fields from the same colour.
                               if (!*sourceValue) *sourceValue = softwareColor.colorAdjustment(displayID);
                               // The target's stored colour is passed in as the base for the
                               // fields that are not selected; it may be empty when the target has
                               // none saved.
                               return controls.copying(**sourceValue, stored);
                           }});
    }
    const auto committed = softwareColor.commitSavedColorChanges(changes);
    // The journal entry takes its text from the status line as the commit left it, so nothing may
    // report a status between the commit and this branch.
    if (!committed.saved) {
        // Nothing was stored and no screen shows the change; the status line says why.
        facets_.recentChanges.appendRecoveryJournalEntry(
            RecoveryJournalStatus::blocked, groupColorMatchJournalTitle, state().statusMessage.value(),
            committed.refusalJournalDetail, facets_.recentChanges.recoveryJournalTargets(exclusion.kept));
        return;
    }
    // A successful save does not mean that every screen took the change: `written` and `failed`
    // are separate lists, and the failed displays reach the user as labels in the result text.
    const std::vector<DisplaySnapshot>& synced = committed.written;
    std::vector<std::string> failedLabels;
    for (const auto& target : committed.failed) failedLabels.push_back(store_.displayLabel(target));
    // The unsaved case has already returned above, so the report can be told that the save
    // succeeded.
    const bool preferencesSaved = true;
    SceneStatusText::GroupColorMatchOutcome outcome;
    outcome.groupName = group.name;
    outcome.selectionName = controls.nameKey;
    outcome.syncedCount = static_cast<int>(synced.size());
    outcome.failedLabels = failedLabels;
    outcome.skippedAmbiguousCount = exclusion.skippedAmbiguousCount;
    // Correction being switched off does not stop the sync; the setting is just handed to the
    // result text.
    outcome.correctionEnabled = state().softwareColorCorrectionEnabled.value();
    const auto text = SceneStatusText::groupColorMatchResult(outcome);
    store_.reportStatus(text, preferencesSaved);
    // The prompt gets the written displays alone. With two written, one failed and none skipped,
    // it lists two displays, and the journal status is worked out from "some failed" and a skipped
    // count of 0.
    facets_.recentChanges.publishRecentChangeRecoveryPrompt(
        synced, groupColorMatchJournalTitle,
        SceneStatusText::reachedScreensJournalStatus(!failedLabels.empty(), exclusion.skippedAmbiguousCount), text);
}

} // namespace ulvo
