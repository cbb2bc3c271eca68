// The user's own presets, work modes and display groups: saving, renaming and deleting them.
// None of these write to a screen; they change the saved lists and report the outcome.

#include <algorithm>
#include <variant>

#include "Models/DisplayControlError.h"
#include "Models/DisplayIdentity.h"
#include "Models/Scenes/CustomRecordRules.h"
#include "Models/SettingsImport/QuillaneSettingsTransition.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/ProfileScheduler.h"

namespace ulvo {

namespace {

// Removes every record with `id`, keeping the order of the others.
template <typename Record>
std::vector<Record> customRecordsWithout(std::vector<Record> records, const std::string& id) {
    std::erase_if(records, [&](const Record& record) { return record.id == id; });
    return records;
}

} // namespace

void DisplayStore::saveCustomPreset(const std::string& named, DisplayID displayID) {
    const auto name = CustomRecordRules::savedName(named);
    if (!name) {
        reportStatus(CustomRecordRules::emptyPresetNameStatus);
        return;
    }
    // Without the display, its saved colour cannot be read: saving neutral colour under the
    // user's name would look like success and keep the wrong values.
    if (!displaySnapshot(displayID)) {
        reportStatus(CustomRecordRules::presetDisplayMissingStatus);
        return;
    }
    auto presets = state_.customPresets.value();
    presets.push_back(DisplayPreset{UUID::random().uuidString(), *name, softwareColor_->colorAdjustment(displayID),
                                    DisplayPreset::Kind::custom});
    state_.customPresets = std::move(presets);
    const bool saved = savePreferences();
    reportStatus(CustomRecordRules::presetSavedPrefix + *name, saved);
}

bool DisplayStore::renameCustomPreset(const DisplayPreset& preset, const std::string& to) {
    auto renamed = QuillaneSettingsTransition::renamedCustomPresets(state_.customPresets.value(), preset, to);
    if (const auto* error = std::get_if<QuillaneSettingsTransitionError>(&renamed)) {
        reportStatus(error->errorDescription());
        return false;
    }
    publishIfChanged(state_.customPresets, std::get<std::vector<DisplayPreset>>(std::move(renamed)));
    const bool saved = savePreferences();
    reportStatus(CustomRecordRules::presetRenamedPrefix + *CustomRecordRules::savedName(to), saved);
    return true;
}

void DisplayStore::deleteCustomPreset(const DisplayPreset& requested) {
    // A copy: the caller may hand in an element of the very list this replaces.
    const DisplayPreset preset = requested;
    if (preset.kind == DisplayPreset::Kind::builtIn) {
        return;
    }
    publishIfChanged(state_.customPresets, customRecordsWithout(state_.customPresets.value(), preset.id));
    const bool saved = savePreferences();
    reportStatus(CustomRecordRules::presetDeletedPrefix + preset.name, saved);
    // The name is gone from the saved configuration, so only this mark keeps it out of reports.
    diagnosticReports_->markStatusMessagePrivacyTexts({preset.name});
}

void DisplayStore::saveCustomScene(const std::string& named) {
    const auto name = CustomRecordRules::savedName(named);
    if (!name) {
        reportStatus(CustomRecordRules::emptySceneNameStatus);
        return;
    }
    const auto& displays = state_.displays.value();
    if (displays.empty()) {
        reportStatus(DisplayControlError::noActiveDisplays().description());
        return;
    }
    DisplayScene scene;
    scene.id = UUID::random().uuidString();
    scene.name = *name;
    scene.kind = DisplayScene::Kind::custom;
    // Look-alike displays share one entry: the later display's value is the one kept.
    for (const auto& display : displays) {
        scene.softwareAdjustmentsByDisplayIdentity[DisplayIdentity::of(display).rawValue] =
            softwareColor_->colorAdjustment(display.id);
    }
    auto scenes = state_.customScenes.value();
    scenes.push_back(std::move(scene));
    state_.customScenes = std::move(scenes);
    const bool saved = savePreferences();
    reportStatus(CustomRecordRules::sceneSavedPrefix + *name, saved);
}

bool DisplayStore::renameCustomScene(const DisplayScene& scene, const std::string& to) {
    auto renamed = QuillaneSettingsTransition::renamedCustomScenes(state_.customScenes.value(), scene, to);
    if (const auto* error = std::get_if<QuillaneSettingsTransitionError>(&renamed)) {
        reportStatus(error->errorDescription());
        return false;
    }
    publishIfChanged(state_.customScenes, std::get<std::vector<DisplayScene>>(std::move(renamed)));
    const bool saved = savePreferences();
    reportStatus(CustomRecordRules::sceneRenamedPrefix + *CustomRecordRules::savedName(to), saved);
    return true;
}

void DisplayStore::deleteCustomScene(const DisplayScene& requested) {
    // A copy: the caller may hand in an element of the very list this replaces.
    const DisplayScene scene = requested;
    if (scene.kind == DisplayScene::Kind::builtIn) {
        return;
    }
    publishIfChanged(state_.customScenes, customRecordsWithout(state_.customScenes.value(), scene.id));
    // A schedule or hot key left on would try to run a work mode that is gone; switching them off
    // keeps the user's trigger and combination to point at another work mode later.
    auto references = CustomRecordRules::disablingReferences(scene.id, state_.profileSchedules.value(),
                                                             state_.sceneHotKeyBindings.value());
    const auto note = CustomRecordRules::disabledReferencesNote(references);
    const bool schedulesChanged = references.disabledScheduleCount > 0;
    publishIfChanged(state_.profileSchedules, std::move(references.schedules));
    publishIfChanged(state_.sceneHotKeyBindings, std::move(references.bindings));
    const bool saved = savePreferences();
    // A failed save has just put its own (translated) text in the status line.
    const auto saveFailure = saved ? std::string() : state_.statusMessage.value();
    if (schedulesChanged) {
        profileScheduler_->reconcileTimer();
    }
    // The deleted work mode's hot key is released even when no binding changed: the registrar
    // still holds it from the last registration.
    globalHotKeys_->reconcile(false);
    auto text = localizedString(language(), CustomRecordRules::sceneDeletedPrefix + scene.name);
    if (note) {
        text += " · " + localizedString(language(), *note);
    }
    if (!saved) {
        text += " · " + saveFailure;
    }
    assignStatusMessage(std::move(text));
    diagnosticReports_->markStatusMessagePrivacyTexts({scene.name});
}

void DisplayStore::saveDisplayGroup(const std::string& named) {
    const auto name = CustomRecordRules::savedName(named);
    if (!name) {
        reportStatus(CustomRecordRules::emptyGroupNameStatus);
        return;
    }
    const auto& displays = state_.displays.value();
    if (displays.empty()) {
        reportStatus(DisplayControlError::noActiveDisplays().description());
        return;
    }
    std::vector<std::string> identities;
    identities.reserve(displays.size());
    for (const auto& display : displays) {
        identities.push_back(DisplayIdentity::of(display).rawValue);
    }
    auto groups = state_.customDisplayGroups.value();
    groups.push_back(DisplayGroup{UUID::random().uuidString(), *name, DisplayGroup::Kind::custom,
                                  DisplayGroup::uniqueIdentityRawValues(identities)});
    state_.customDisplayGroups = std::move(groups);
    const bool saved = savePreferences();
    reportStatus(CustomRecordRules::groupSavedPrefix + *name, saved);
}

void DisplayStore::deleteCustomDisplayGroup(const DisplayGroup& requested) {
    // A copy: the caller may hand in an element of the very list this replaces.
    const DisplayGroup group = requested;
    if (group.kind == DisplayGroup::Kind::builtIn) {
        return;
    }
    publishIfChanged(state_.customDisplayGroups, customRecordsWithout(state_.customDisplayGroups.value(), group.id));
    // Without a scope, brightness sync covers every display.
    if (state_.brightnessSyncGroupID.value() == group.id) {
        state_.brightnessSyncGroupID = std::nullopt;
    }
    const bool saved = savePreferences();
    reportStatus(CustomRecordRules::groupDeletedPrefix + group.name, saved);
    diagnosticReports_->markStatusMessagePrivacyTexts({group.name});
}

} // namespace ulvo
