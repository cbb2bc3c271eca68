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
    // Schedules and hot keys that name the work mode keep its id and their switches: each skips
    // a work mode that is not there when it comes due.
    const bool saved = store_.savePreferences();
    // The deleted work mode's hot key is released: the registrar still holds it from the last
    // registration.
    facets_.shortcuts.reconcile(false);
    store_.reportStatus(CustomRecordRules::sceneDeletedPrefix + scene.name, saved);
    facets_.diagnostics->markStatusMessagePrivacyTexts({scene.name});
}

} // namespace ulvo
