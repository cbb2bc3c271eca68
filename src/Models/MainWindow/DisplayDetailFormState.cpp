#include "Models/MainWindow/DisplayDetailFormState.h"

#include <utility>

namespace ulvo {

void resetForSelectedDisplayChange(DisplayDetailFormState& state) {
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
