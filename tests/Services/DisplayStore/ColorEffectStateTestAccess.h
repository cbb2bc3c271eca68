#pragma once

#include "Services/DisplayStore/ColorEffectState.h"
#include "Services/DisplayStore/DisplayStoreTestAccess.h"

namespace ulvo {

// The effect modes and undo values, and the signature of what was last written to each display.
struct DisplayStoreTestAccess::ColorEffectStateTestAccess {
    static EffectRecoveryState& effectRecovery(DisplayStore& store) { return store.colorEffectState().recovery_; }
    static AutoApplyTracker& appliedOutputs(DisplayStore& store) { return store.colorEffectState().appliedOutputs_; }
};

using ColorEffectStateTestAccess = DisplayStoreTestAccess::ColorEffectStateTestAccess;

} // namespace ulvo
