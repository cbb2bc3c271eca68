// The user's saved desk setups: saving the displays' modes and frames, renaming and deleting
// setups, and applying one by switching display modes with an undo of every switch made when a
// later one fails.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Models/ChangePlans/QuillaneDeskSetupChangePlan.h"
#include "Models/DisplayControlError.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayNameDistinction.h"
#include "Models/Scenes/CustomRecordRules.h"
#include "Models/SettingsImport/QuillaneSettingsTransition.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/Displays/DisplayManaging.h"

namespace ulvo {

namespace {

constexpr const char* setupPresetEmptyNameStatus = "해상도 프리셋 이름을 입력하세요";
constexpr const char* setupPresetSavedPrefix = "해상도 프리셋 저장됨: ";
constexpr const char* setupPresetRenamedPrefix = "해상도 프리셋 이름 변경됨: ";
constexpr const char* setupPresetDeletedPrefix = "해상도 프리셋 삭제됨: ";

DisplaySetupPresetMode setupPresetModeOf(const DisplayModeSnapshot& mode) {
    return {mode.id,         mode.ioDisplayModeID, mode.width,      mode.height,
            mode.pixelWidth, mode.pixelHeight,     mode.refreshRate};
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

void DisplayStore::saveSetupPreset(const std::string& named) {
    const auto name = CustomRecordRules::savedName(named);
    if (!name) {
        reportStatus(setupPresetEmptyNameStatus);
        return;
    }
    const auto& displays = state_.displays.value();
    if (displays.empty()) {
        reportStatus(DisplayControlError::noActiveDisplays().description());
        return;
    }
    DisplaySetupPreset preset;
    preset.id = UUID::random().uuidString();
    preset.name = *name;
    preset.createdAt = now();
    preset.targets.reserve(displays.size());
    // Look-alike displays give targets with one identity; applying leaves both alone, since
    // neither can be told which saved mode is its own.
    for (const auto& display : displays) {
        preset.targets.push_back(setupPresetTargetOf(display, displays));
    }
    auto presets = state_.customSetupPresets.value();
    presets.push_back(std::move(preset));
    state_.customSetupPresets = std::move(presets);
    const bool saved = savePreferences();
    reportStatus(setupPresetSavedPrefix + *name, saved);
}

bool DisplayStore::renameSetupPreset(const DisplaySetupPreset& preset, const std::string& to) {
    auto renamed = QuillaneSettingsTransition::renamedSetupPresets(state_.customSetupPresets.value(), preset, to);
    if (const auto* error = std::get_if<QuillaneSettingsTransitionError>(&renamed)) {
        reportStatus(error->errorDescription());
        return false;
    }
    publishIfChanged(state_.customSetupPresets, std::get<std::vector<DisplaySetupPreset>>(std::move(renamed)));
    const bool saved = savePreferences();
    reportStatus(setupPresetRenamedPrefix + *CustomRecordRules::savedName(to), saved);
    return true;
}

void DisplayStore::deleteCustomSetupPreset(const DisplaySetupPreset& requested) {
    // A copy: a caller may pass an element of the list this replaces.
    const DisplaySetupPreset preset = requested;
    auto presets = state_.customSetupPresets.value();
    std::erase_if(presets, [&](const DisplaySetupPreset& saved) { return saved.id == preset.id; });
    publishIfChanged(state_.customSetupPresets, std::move(presets));
    const bool saved = savePreferences();
    reportStatus(setupPresetDeletedPrefix + preset.name, saved);
    // The name is gone from the saved configuration, so only this mark keeps it out of reports.
    markStatusMessagePrivacyTexts({preset.name});
}

DisplaySetupPresetApplyResult DisplayStore::applySetupPreset(const DisplaySetupPreset& preset) {
    const auto changes = QuillaneChangePlanBuilder::setupPresetExecutableModeChanges(preset, state_.displays.value());
    if (changes.empty()) {
        reportStatus(DisplaySetupPresetApplyStatus::nothingToApply);
        return {};
    }
    const auto displayManager = dependencies_.displayManager;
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
        startProgressiveFullRefresh(RefreshIntent::explicitUserRefresh,
                                    dependencies_.screenNamesByDisplayIDProvider
                                        ? dependencies_.screenNamesByDisplayIDProvider()
                                        : std::map<DisplayID, std::string>{});
    }
    assignStatusMessage(DisplaySetupPresetApplyStatus::text(result, preset.name, language()));
    return result;
}

} // namespace ulvo
