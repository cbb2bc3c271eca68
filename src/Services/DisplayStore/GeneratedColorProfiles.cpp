// Advanced colour values (saturation, vibrance, hue, grayscale) that only a colour matrix can
// show: kept per display, turned into a generated profile file on request and made the display's
// default like any other profile change. The generated files stay on disk; each is tied to the
// display it was made for by its name, and only files of a connected, uniquely identified,
// readable display that does not use them are cleaned up in bulk.

#include "Services/DisplayStore/GeneratedColorProfiles.h"

#include <algorithm>
#include <variant>

#include "Models/AdvancedColor/GeneratedColorProfileCleanupText.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Services/ColorProfiles/ColorProfileManaging.h"
#include "Services/GeneratedProfiles/GeneratedAdvancedColorProfileManaging.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreColorProfileOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

// Editing and applying are separate paths that meet only in the published map of advanced values.
// An edit changes that map and saves it; applying reads the value back, has a profile file made
// from it, sets the file as the display's default and then reads the display's profile state again
// to decide what to report. Deletion relies on the recorded profile states, so both the single and
// the bulk path sync those states before they classify a file. The published file list does not
// follow the disk by itself: whoever makes or removes a file has to call the refresh afterwards.
GeneratedColorProfiles::GeneratedColorProfiles(DisplayStoreCore& store, GeneratedColorProfilesFacets facets)
    : store_(store), facets_(facets) {}

AdvancedColorAdjustment GeneratedColorProfiles::advancedColorAdjustment(DisplayID displayID) const {
    const auto* display = facets_.directory.displaySnapshot(displayID);
    if (display == nullptr) {
        return AdvancedColorAdjustment::neutral();
    }
    // Keyed exactly like the software colour, so that look-alike monitors keep their own values.
    const auto& saved = store_.publishedState().advancedColorAdjustmentsByDisplayIdentity.value();
    const auto found = saved.find(facets_.softwareColor.colorAdjustmentStorageKey(*display));
    return found == saved.end() ? AdvancedColorAdjustment::neutral() : found->second;
}

// Works on a copy of the whole map and publishes it in one go, so readers of the state never see a
// half-made edit. The caller's function gets the saved value, or the neutral one when nothing is
// saved yet, and may leave it out of range, because clamping comes after it.
void GeneratedColorProfiles::updateAdvancedColorAdjustment(
    DisplayID displayID, const std::function<void(AdvancedColorAdjustment&)>& mutate) {
    const auto display = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!display) {
        return;
    }
    const auto key = facets_.softwareColor.colorAdjustmentStorageKey(*display);
    auto saved = store_.publishedState().advancedColorAdjustmentsByDisplayIdentity.value();
    const auto found = saved.find(key);
    auto value = found == saved.end() ? AdvancedColorAdjustment::neutral() : found->second;
    // Calling an empty std::function would throw. Without a function the saved value is only
    // clamped and stored again.
    if (mutate) {
        mutate(value);
    }
    // Clamping has to come before the neutral test, so that the entry is dropped or kept by the
    // value that would really be stored.
    value = value.clamped();
    // A neutral value is never stored: moving every slider back is the same as the reset.
    const bool neutral = value.isNeutral();
    if (neutral) {
        saved.erase(key);
    } else {
        saved[key] = value;
    }
    DisplayStoreCore::publishIfChanged(store_.publishedState().advancedColorAdjustmentsByDisplayIdentity,
                                       std::move(saved));
    // Saved even when the map did not change. The result is handed on with the status text instead
    // of being dropped.
    const bool stored = store_.savePreferences();
    store_.reportStatus(neutral ? "고급 색상 조정값 초기화됨"
                                : "고급 색상 조정값 저장됨 — 프로파일 생성·적용을 누르면 화면에 반영됩니다",
                        stored);
}

// Goes through the ordinary update, where a neutral result erases the display's entry, saves and
// picks the reset wording. A display that is not visible keeps its saved values, since the update
// returns before touching the map.
void GeneratedColorProfiles::resetAdvancedColorAdjustment(DisplayID displayID) {
    updateAdvancedColorAdjustment(displayID,
                                  [](AdvancedColorAdjustment& value) { value = AdvancedColorAdjustment::neutral(); });
}

// Each step runs only if the one before it succeeded: make the file, set it as default, read the
// state back. Setting the default without an error is not yet reported as success; that needs the
// read-back to show the generated file as the current profile.
void GeneratedColorProfiles::applyGeneratedAdvancedColorProfile(DisplayID displayID) {
    const auto display = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!display) {
        return;
    }
    const DisplaySnapshot& snapshot = *display;
    const auto made = store_.dependencies().generatedAdvancedColorProfileManager->makeProfile(
        advancedColorAdjustment(displayID), snapshot, store_.language());
    // The result holds either an error or the profile. Returning here is what makes the std::get
    // below valid, as it would throw on the error alternative.
    if (const auto* error = std::get_if<GeneratedProfileMakeError>(&made)) {
        store_.reportStatus(error->errorDescription());
        refreshGeneratedColorProfileFiles();
        return;
    }
    const auto generated = std::get<DisplayColorProfile>(made);
    // A returned error means the default was not set. The file made just before is not removed on
    // this path, so the refresh below is needed for it to appear in the list.
    if (const auto error = store_.dependencies().colorProfileManager->setDefaultProfile(generated, snapshot)) {
        store_.setStatusMessage(localizedString(store_.language(), error->errorDescription()), {generated});
        refreshGeneratedColorProfileFiles();
        return;
    }
    const std::string notConfirmedHead = "생성한 색상 프로파일을 적용했지만 현재 프로파일로 확인하지 못했습니다: ";
    // The default has already been set at this point, so a failed read-back is worded as applied
    // but not readable, not as a failure to apply. The recorded state's own message is used when
    // there is one, a fixed text otherwise.
    if (!facets_.colorProfiles.syncColorProfileState(snapshot)) {
        const auto& states = store_.publishedState().colorProfileStates.value();
        const auto found = states.find(displayID);
        store_.reportStatus("생성한 색상 프로파일을 적용했지만 현재 상태를 다시 읽지 못했습니다: " +
                            (found != states.end() && found->second.message
                                 ? *found->second.message
                                 : std::string("적용 후 상태 확인에 실패했습니다")));
    } else {
        // Three outcomes follow: the current profile is the generated one, which is success; it is
        // another one, which is then named in the message; or there is no current profile to name.
        const auto readBack = facets_.colorProfiles.colorProfileState(displayID);
        const auto current = readBack ? readBack->currentProfile() : std::nullopt;
        // The registry may list the file under an id of its own; the file is what counts.
        if (current && (current->id == generated.id ||
                        DisplayStoreColorProfileOperations::colorProfileURLsMatch(current->url, generated.url))) {
            store_.setStatusMessage(
                localizedString(store_.language(), "생성한 색상 프로파일 적용됨: " + generated.displayName()),
                {generated});
        } else if (current) {
            // Both profiles go along with the text: the one found to be current and the one that
            // was expected.
            store_.setStatusMessage(localizedString(store_.language(), notConfirmedHead + current->displayName()),
                                    {*current, generated});
        } else {
            store_.reportStatus(notConfirmedHead + "확인되지 않음");
        }
    }
    refreshGeneratedColorProfileFiles();
}

void GeneratedColorProfiles::refreshGeneratedColorProfileFiles() {
    DisplayStoreCore::publishIfChanged(store_.publishedState().generatedColorProfileFiles,
                                       store_.dependencies().generatedAdvancedColorProfileManager->listProfiles());
}

// The pointer leads into the published display list, so it holds only until that list is replaced.
// Use it at once and don't keep it. Null means that no listed display matches the file's name.
const DisplaySnapshot* GeneratedColorProfiles::generatedColorProfileFileDisplay(
    const GeneratedColorProfileFile& file) const {
    const auto& displays = store_.publishedState().displays.value();
    const auto index = GeneratedColorProfileNaming::madeForDisplayIndex(file.fileName, displays);
    return index ? &displays[*index] : nullptr;
}

// The order of the checks matters. Use is looked for first and across every recorded display, so a
// file that some display lists is in use even if its name matches no connected display. After that
// a file is removable only when its display is found, has an identity of its own and has a
// readable profile state; every other case ends as undetermined.
GeneratedColorProfiles::GeneratedColorProfileFileDisposition GeneratedColorProfiles::
    generatedColorProfileFileDisposition(const GeneratedColorProfileFile& file) const {
    for (const auto& [displayID, profileState] : store_.publishedState().colorProfileStates.value()) {
        for (const auto& profile : profileState.profiles) {
            if (DisplayStoreColorProfileOperations::colorProfileURLsMatch(profile.url, file.url)) {
                return GeneratedColorProfileFileDisposition::inUse;
            }
        }
    }
    const auto* display = generatedColorProfileFileDisplay(file);
    if (display == nullptr) {
        return GeneratedColorProfileFileDisposition::undetermined;
    }
    // When two connected displays share one identity, the file name cannot tell which of them the
    // file was made for, so the match found above proves nothing.
    const auto shared =
        DisplayIdentityDescriptorBuilder::sharedIdentityRawValues(store_.publishedState().displays.value());
    if (shared.contains(DisplayIdentity::of(*display).rawValue)) {
        return GeneratedColorProfileFileDisposition::undetermined;
    }
    // Not finding the file in the recorded lists counts only if this display's list could be read.
    // With an unavailable state the file may be in use without showing up above.
    const auto recorded = facets_.colorProfiles.colorProfileState(display->id);
    if (recorded && recorded->availability == DisplayColorProfileState::Availability::available) {
        return GeneratedColorProfileFileDisposition::removable;
    }
    return GeneratedColorProfileFileDisposition::undetermined;
}

// Finds the display and tests for a shared identity as the disposition does, but says nothing
// about use: a file can belong to a connected display and still be in use or undetermined.
GeneratedColorProfiles::GeneratedColorProfileFileOwner GeneratedColorProfiles::generatedColorProfileFileOwner(
    const GeneratedColorProfileFile& file) const {
    const auto* display = generatedColorProfileFileDisplay(file);
    if (display == nullptr) {
        return GeneratedColorProfileFileOwner::notConnected();
    }
    const auto shared =
        DisplayIdentityDescriptorBuilder::sharedIdentityRawValues(store_.publishedState().displays.value());
    if (shared.contains(DisplayIdentity::of(*display).rawValue)) {
        return GeneratedColorProfileFileOwner::unidentifiable();
    }
    return GeneratedColorProfileFileOwner::connected(store_.displayLabel(*display));
}

void GeneratedColorProfiles::deleteGeneratedColorProfileFile(const GeneratedColorProfileFile& file) {
    // The disposition looks at recorded states only, so without this sync a profile assigned since
    // the last read would be missed and its file deleted.
    facets_.colorProfiles.syncColorProfileStatesOfVisibleDisplays();
    // Only a file in use is refused here. An undetermined one may go on to the next check and be
    // deleted, unlike in the bulk cleanup, which keeps it.
    if (generatedColorProfileFileDisposition(file) == GeneratedColorProfileFileDisposition::inUse) {
        store_.reportStatus(
            "현재 사용 중인 생성 프로파일 파일은 삭제하지 않았습니다. 먼저 기본 프로파일로 복원하세요.");
        return;
    }
    // A monitor that is not connected keeps its default profile in the registry; deleting that
    // file would leave the monitor without a usable default when it comes back.
    if (store_.dependencies().colorProfileManager->isDefaultProfileOfAnyDisplay(file.url)) {
        store_.reportStatus("연결되지 않은 모니터의 기본 프로파일로 쓰이는 생성 프로파일 파일은 삭제하지 않았습니다. "
                            "그 모니터를 연결한 뒤 기본 프로파일로 복원하세요.");
        return;
    }
    // An empty result means the file was removed; a value is the error to report.
    if (const auto error = store_.dependencies().generatedAdvancedColorProfileManager->removeProfile(file.fileName)) {
        store_.reportStatus(error->errorDescription());
    } else {
        store_.reportStatus("생성한 색상 프로파일 파일을 삭제했습니다");
    }
    refreshGeneratedColorProfileFiles();
}

// Every listed file ends in exactly one count. With five files of which two are removable and one
// of those cannot be deleted, the outcome is three kept, one failed and one deleted. A failed
// deletion does not stop the loop.
GeneratedColorProfileCleanupOutcome GeneratedColorProfiles::removeUnusedGeneratedColorProfileFiles() {
    GeneratedColorProfileCleanupOutcome outcome;
    // Asks the manager instead of using the published list, which may be older than what is on
    // disk.
    const auto files = store_.dependencies().generatedAdvancedColorProfileManager->listProfiles();
    // With nothing to clean up the displays are not read at all, and all counts stay zero.
    if (files.empty()) {
        return outcome;
    }
    facets_.colorProfiles.syncColorProfileStatesOfVisibleDisplays();
    for (const auto& file : files) {
        // A removable file may still be another, disconnected monitor's default: kept as well.
        const bool removable =
            generatedColorProfileFileDisposition(file) == GeneratedColorProfileFileDisposition::removable &&
            !store_.dependencies().colorProfileManager->isDefaultProfileOfAnyDisplay(file.url);
        if (!removable) {
            outcome.keptCount += 1;
        } else if (store_.dependencies().generatedAdvancedColorProfileManager->removeProfile(file.fileName)) {
            // The manager returned an error, so the file was removable but could not be deleted.
            outcome.failedCount += 1;
        } else {
            outcome.deletedCount += 1;
        }
    }
    return outcome;
}

std::string DisplayStoreAdvancedColorOperations::generatedColorProfileCleanupMessage(
    const GeneratedColorProfileCleanupOutcome& outcome) {
    return generatedColorProfileCleanupText(outcome.deletedCount, outcome.keptCount, outcome.failedCount);
}

void GeneratedColorProfiles::deleteUnusedGeneratedColorProfileFiles() {
    const auto outcome = removeUnusedGeneratedColorProfileFiles();
    refreshGeneratedColorProfileFiles();
    // The counts add up to the number of files listed, so a sum of zero means there were none. If
    // files existed but all were kept, the counts are reported instead.
    if (outcome.deletedCount + outcome.keptCount + outcome.failedCount < 1) {
        store_.reportStatus("삭제할 생성 색상 프로파일 파일이 없습니다");
    } else {
        store_.reportStatus(generatedColorProfileCleanupMessage(outcome));
    }
}

} // namespace ulvo
