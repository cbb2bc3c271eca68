#include "Models/MainWindow/DisplayDetailFormState.h"

#include <utility>

namespace ulvo {

void resetForSelectedDisplayChange(DisplayDetailFormState& state) {
    // A new preset saves the shown display's colours and a new group is made from the displays
    // as they are now: a name typed for the previous display must not be saved for this one.
    state.isNamingNewPreset = false;
    state.newPresetName.clear();
    state.isNamingNewGroup = false;
    state.newGroupName.clear();
    state.pendingResolutionLabel.reset();
    state.colorTemperatureDraftKelvin.reset();
    state.colorTemperatureDraftDisplayID.reset();
    state.isColorTemperatureEditing = false;
}

void resetPageAreaState(DisplayDetailFormState& state) {
    DisplayDetailFormState fresh;
    fresh.showsColorFineTuning = state.showsColorFineTuning;
    fresh.newPresetName = std::move(state.newPresetName);
    fresh.newSceneName = std::move(state.newSceneName);
    fresh.newGroupName = std::move(state.newGroupName);
    fresh.newSetupPresetName = std::move(state.newSetupPresetName);
    state = std::move(fresh);
}

} // namespace ulvo
