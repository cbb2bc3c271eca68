// The user's own presets and work modes: saving, renaming and deleting them. None of these write
// to a screen; they change the saved lists and report the outcome.

#include "Services/DisplayStore/PresetsAndScenes.h"

#include <algorithm>
#include <variant>

#include "Models/DisplayControlError.h"
#include "Models/DisplayIdentity.h"
#include "Models/Scenes/CustomRecordRules.h"
#include "Models/SettingsImport/SettingsTransition.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreScheduleOperations.h"
#include "Services/DisplayStore/DisplayStoreShortcutOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

// Removes every record with `id`, keeping the order of the others.
template <typename Record>
std::vector<Record> customRecordsWithout(std::vector<Record> records, const std::string& id) {
    std::erase_if(records, [&](const Record& record) { return record.id == id; });
    return records;
}

} // namespace

void PresetsAndScenes::saveCustomPreset(const std::string& named, DisplayID displayID) {
    const auto name = CustomRecordRules::savedName(named);
    if (!name) {
        store_.reportStatus(CustomRecordRules::emptyPresetNameStatus);
        return;
    }
    // Without the display, its saved colour cannot be read: saving neutral colour under the
    // user's name would look like success and keep the wrong values.
    if (!facets_.directory.displaySnapshot(displayID)) {
        store_.reportStatus(CustomRecordRules::presetDisplayMissingStatus);
        return;
    }
    auto presets = state().customPresets.value();
    presets.push_back(DisplayPreset{UUID::random().uuidString(), *name,
                                    facets_.softwareColor.colorAdjustment(displayID), DisplayPreset::Kind::custom});
    state().customPresets = std::move(presets);
    const bool saved = store_.savePreferences();
    store_.reportStatus(CustomRecordRules::presetSavedPrefix + *name, saved);
}

bool PresetsAndScenes::renameCustomPreset(const DisplayPreset& preset, const std::string& to) {
    auto renamed = SettingsTransition::renamedCustomPresets(state().customPresets.value(), preset, to);
    if (const auto* error = std::get_if<SettingsTransitionError>(&renamed)) {
        store_.reportStatus(error->errorDescription());
        return false;
    }
    DisplayStoreCore::publishIfChanged(state().customPresets, std::get<std::vector<DisplayPreset>>(std::move(renamed)));
    const bool saved = store_.savePreferences();
    store_.reportStatus(CustomRecordRules::presetRenamedPrefix + *CustomRecordRules::savedName(to), saved);
    return true;
}

void PresetsAndScenes::deleteCustomPreset(const DisplayPreset& requested) {
    // A copy: the caller may hand in an element of the very list this replaces.
    const DisplayPreset preset = requested;
    if (preset.kind == DisplayPreset::Kind::builtIn) {
        return;
    }
    DisplayStoreCore::publishIfChanged(state().customPresets,
                                       customRecordsWithout(state().customPresets.value(), preset.id));
    const bool saved = store_.savePreferences();
    store_.reportStatus(CustomRecordRules::presetDeletedPrefix + preset.name, saved);
    // The name is gone from the saved configuration, so only this mark keeps it out of reports.
    facets_.diagnostics->markStatusMessagePrivacyTexts({preset.name});
}

void PresetsAndScenes::saveCustomScene(const std::string& named) {
    const auto name = CustomRecordRules::savedName(named);
    if (!name) {
        store_.reportStatus(CustomRecordRules::emptySceneNameStatus);
        return;
    }
    const auto& displays = state().displays.value();
    if (displays.empty()) {
        store_.reportStatus(DisplayControlError::noActiveDisplays().description());
        return;
    }
    DisplayScene scene;
    scene.id = UUID::random().uuidString();
    scene.name = *name;
    scene.kind = DisplayScene::Kind::custom;
    // Look-alike displays share one entry: the later display's value is the one kept.
    for (const auto& display : displays) {
        scene.softwareAdjustmentsByDisplayIdentity[DisplayIdentity::of(display).rawValue] =
            facets_.softwareColor.colorAdjustment(display.id);
    }
    auto scenes = state().customScenes.value();
    scenes.push_back(std::move(scene));
    state().customScenes = std::move(scenes);
    const bool saved = store_.savePreferences();
    store_.reportStatus(CustomRecordRules::sceneSavedPrefix + *name, saved);
}

bool PresetsAndScenes::renameCustomScene(const DisplayScene& scene, const std::string& to) {
    auto renamed = SettingsTransition::renamedCustomScenes(state().customScenes.value(), scene, to);
    if (const auto* error = std::get_if<SettingsTransitionError>(&renamed)) {
        store_.reportStatus(error->errorDescription());
        return false;
    }
    DisplayStoreCore::publishIfChanged(state().customScenes, std::get<std::vector<DisplayScene>>(std::move(renamed)));
    const bool saved = store_.savePreferences();
    store_.reportStatus(CustomRecordRules::sceneRenamedPrefix + *CustomRecordRules::savedName(to), saved);
    return true;
}

void PresetsAndScenes::deleteCustomScene(const DisplayScene& requested) {
    // A copy: the caller may hand in an element of the very list this replaces.
    const DisplayScene scene = requested;
    if (scene.kind == DisplayScene::Kind::builtIn) {
        return;
    }
    DisplayStoreCore::publishIfChanged(state().customScenes,
                                       customRecordsWithout(state().customScenes.value(), scene.id));
    // A schedule or hot key left on would try to run a work mode that is gone; switching them off
    // keeps the user's trigger and combination to point at another work mode later.
    auto references = CustomRecordRules::disablingReferences(scene.id, state().profileSchedules.value(),
                                                             state().sceneHotKeyBindings.value());
    const auto note = CustomRecordRules::disabledReferencesNote(references);
    const bool schedulesChanged = references.disabledScheduleCount > 0;
    DisplayStoreCore::publishIfChanged(state().profileSchedules, std::move(references.schedules));
    DisplayStoreCore::publishIfChanged(state().sceneHotKeyBindings, std::move(references.bindings));
    const bool saved = store_.savePreferences();
    // A failed save has just put its own (translated) text in the status line.
    const auto saveFailure = saved ? std::string() : state().statusMessage.value();
    if (schedulesChanged) {
        facets_.schedules->reconcileTimer();
    }
    // The deleted work mode's hot key is released even when no binding changed: the registrar
    // still holds it from the last registration.
    facets_.shortcuts.reconcile(false);
    auto text = localizedString(store_.language(), CustomRecordRules::sceneDeletedPrefix + scene.name);
    if (note) {
        text += " · " + localizedString(store_.language(), *note);
    }
    if (!saved) {
        text += " · " + saveFailure;
    }
    store_.assignStatusMessage(std::move(text));
    facets_.diagnostics->markStatusMessagePrivacyTexts({scene.name});
}

} // namespace ulvo
