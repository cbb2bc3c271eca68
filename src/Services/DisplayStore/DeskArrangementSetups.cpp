// The user's saved desk setups: saving the displays' modes and frames, renaming and deleting
// setups, and applying one by switching display modes with an undo of every switch made when a
// later one fails.

#include "Services/DisplayStore/DeskArrangement.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Models/ChangePlans/DeskSetupChangePlan.h"
#include "Models/DeskSetups/DisplaySetupPresetApplyResult.h"
#include "Models/DisplayControlError.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayNameDistinction.h"
#include "Models/Scenes/CustomRecordRules.h"
#include "Models/SettingsImport/SettingsTransition.h"
#include "Services/Displays/DisplayManaging.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

constexpr const char* setupPresetEmptyNameStatus = "해상도 프리셋 이름을 입력하세요";
constexpr const char* setupPresetSavedPrefix = "해상도 프리셋 저장됨: ";
constexpr const char* setupPresetRenamedPrefix = "해상도 프리셋 이름 변경됨: ";
constexpr const char* setupPresetDeletedPrefix = "해상도 프리셋 삭제됨: ";

DisplaySetupPresetMode setupPresetModeOf(const DisplayModeSnapshot& mode) {
    return {mode.id, mode.modeNumber, mode.width, mode.height, mode.pixelWidth, mode.pixelHeight, mode.refreshRate};
}

DisplaySetupPresetTarget setupPresetTargetOf(const DisplaySnapshot& display,
                                             const std::vector<DisplaySnapshot>& displays) {
    DisplaySetupPresetTarget target;
    target.id = UUID::random().uuidString();
    target.displayIdentityRawValue = DisplayIdentity::of(display).rawValue;
    // The name as it was shown, so that the targets of two look-alikes stay apart once they are
    // no longer both connected; matching goes by the identity alone.
    target.displayLabel = DisplayNameDistinction::distinctName(display, displays);
    if (display.currentMode) {
        target.mode = setupPresetModeOf(*display.currentMode);
    }
    target.bounds = {display.bounds.x, display.bounds.y, display.bounds.width, display.bounds.height};
    return target;
}

} // namespace

void DeskArrangement::saveSetupPreset(const std::string& named) {
    const auto name = CustomRecordRules::savedName(named);
    if (!name) {
        store_.reportStatus(setupPresetEmptyNameStatus);
        return;
    }
    const auto& displays = state().displays.value();
    if (displays.empty()) {
        store_.reportStatus(DisplayControlError::noActiveDisplays().description());
        return;
    }
    DisplaySetupPreset preset;
    preset.id = UUID::random().uuidString();
    preset.name = *name;
    preset.createdAt = store_.now();
    preset.targets.reserve(displays.size());
    // Look-alike displays give targets with one identity; applying leaves both alone, since
    // neither can be told which saved mode is its own.
    for (const auto& display : displays) {
        preset.targets.push_back(setupPresetTargetOf(display, displays));
    }
    auto presets = state().customSetupPresets.value();
    presets.push_back(std::move(preset));
    state().customSetupPresets = std::move(presets);
    const bool saved = store_.savePreferences();
    store_.reportStatus(setupPresetSavedPrefix + *name, saved);
}

bool DeskArrangement::renameSetupPreset(const DisplaySetupPreset& preset, const std::string& to) {
    auto renamed = SettingsTransition::renamedSetupPresets(state().customSetupPresets.value(), preset, to);
    if (const auto* error = std::get_if<SettingsTransitionError>(&renamed)) {
        store_.reportStatus(error->errorDescription());
        return false;
    }
    DisplayStoreCore::publishIfChanged(state().customSetupPresets,
                                       std::get<std::vector<DisplaySetupPreset>>(std::move(renamed)));
    const bool saved = store_.savePreferences();
    store_.reportStatus(setupPresetRenamedPrefix + *CustomRecordRules::savedName(to), saved);
    return true;
}

void DeskArrangement::deleteCustomSetupPreset(const DisplaySetupPreset& requested) {
    // A copy: a caller may pass an element of the list this replaces.
    const DisplaySetupPreset preset = requested;
    auto presets = state().customSetupPresets.value();
    std::erase_if(presets, [&](const DisplaySetupPreset& saved) { return saved.id == preset.id; });
    DisplayStoreCore::publishIfChanged(state().customSetupPresets, std::move(presets));
    const bool saved = store_.savePreferences();
    store_.reportStatus(setupPresetDeletedPrefix + preset.name, saved);
    // The name is gone from the saved configuration, so only this mark keeps it out of reports.
    facets_.diagnostics->markStatusMessagePrivacyTexts({preset.name});
}

DisplaySetupPresetApplyResult DeskArrangement::applySetupPreset(const DisplaySetupPreset& preset) {
    const auto changes = ChangePlanBuilder::setupPresetExecutableModeChanges(preset, state().displays.value());
    if (changes.empty()) {
        store_.reportStatus(DisplaySetupPresetApplyStatus::nothingToApply);
        return {};
    }
    const auto displayManager = store_.dependencies().displayManager;
    auto result = applyingDisplaySetupPresetModeChanges(
        changes, [&displayManager](const DisplayModeSnapshot& mode, DisplayID displayID) -> std::optional<std::string> {
            if (const auto error = displayManager->setMode(mode, displayID)) {
                return error->description();
            }
            return std::nullopt;
        });
    // A display that stays in a new mode is read again; when every switch was undone (or none was
    // made) the published displays already describe the desk.
    if (!result.appliedChanges.empty()) {
        store_.startProgressiveFullRefresh(RefreshIntent::explicitUserRefresh,
                                           store_.dependencies().screenNamesByDisplayIDProvider
                                               ? store_.dependencies().screenNamesByDisplayIDProvider()
                                               : std::map<DisplayID, std::string>{});
    }
    store_.assignStatusMessage(DisplaySetupPresetApplyStatus::text(result, preset.name, store_.language()));
    return result;
}

} // namespace ulvo
