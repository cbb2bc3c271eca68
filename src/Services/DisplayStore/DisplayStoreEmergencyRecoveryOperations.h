#pragma once

namespace ulvo {

// The one step that puts every connected display back into a safe state, as the panel's
// emergency row starts it. The display store's EmergencyRecovery implements it. Main thread only.
class DisplayStoreEmergencyRecoveryOperations {
public:
    virtual ~DisplayStoreEmergencyRecoveryOperations() = default;

    // Returns every connected display to a safe state in one step: stops pending and automatic
    // work, writes neutral software colour, asks for half brightness where it can be controlled,
    // saves, posts one status line, journals it and offers to undo the colour. True when any
    // colour was restored or any brightness was requested.
    virtual bool recoverDisplaysToSafeState() = 0;
};

} // namespace ulvo
