#pragma once

#include "Services/DisplayStore/DisplayStoreEmergencyRecoveryOperations.h"

namespace ulvo {

class DisplayStoreBrightnessOperations;
class DisplayStoreColorEffectOperations;
class DisplayStoreColorOperations;
class DisplayStoreCore;
class DisplayStoreDirectoryOperations;
class DisplayStoreLabOperations;
class DisplayStoreMediaKeyOperations;
class DisplayStoreMonitorOperations;
class DisplayStoreRecentChangeOperations;
class DisplayStoreRecoveryOperations;
class DisplayStoreScheduleOperations;
struct DisplayStoreState;

// The owners emergency recovery stops, writes through and journals in.
struct EmergencyRecoveryFacets {
    DisplayStoreDirectoryOperations& directory;
    DisplayStoreColorOperations& softwareColor;
    DisplayStoreColorEffectOperations& colorEffects;
    DisplayStoreRecoveryOperations& colorRecovery;
    DisplayStoreBrightnessOperations& brightness;
    DisplayStoreMonitorOperations& monitors;
    DisplayStoreMediaKeyOperations& mediaKeys;
    DisplayStoreLabOperations& lab;
    DisplayStoreScheduleOperations& schedules;
    DisplayStoreRecentChangeOperations& recentChanges;
};

// The display store's emergency recovery: one step that puts every connected display back into a
// safe state, whatever a user, a preset, a schedule or an automatic effect did before. It stops
// the pending and automatic work that could write over its result, writes neutral software colour
// and asks for half brightness where brightness can be controlled.
//
// It holds no bookkeeping of its own: what it switches off (auto-apply, adaptive brightness, the
// dimming fallback, the schedules and SDR/HDR assignments) and the colour it restores are
// published in the store's state and saved with the preferences; the undo it offers is the recent
// changes'. The panel reaches it through the emergency-recovery facet it implements, the hot key
// through its facet too. Owned by the store, which it never outlives; main thread only.
class EmergencyRecovery final : public DisplayStoreEmergencyRecoveryOperations {
public:
    EmergencyRecovery(DisplayStoreCore& store, EmergencyRecoveryFacets facets);
    EmergencyRecovery(const EmergencyRecovery&) = delete;
    EmergencyRecovery& operator=(const EmergencyRecovery&) = delete;
    ~EmergencyRecovery() override = default;

    // Returns every connected display to a safe state in one step: stops pending and automatic
    // work, writes neutral software colour, asks for half brightness where it can be controlled,
    // saves, posts one status line, journals it and offers to undo the colour. True when any
    // colour was restored or any brightness was requested.
    bool recoverDisplaysToSafeState() override;

private:
    // Switches auto-apply, adaptive brightness, the dimming fallback, every schedule and every
    // SDR/HDR assignment off, published and in the preferences; does not save.
    void disableAutomaticEffects();
    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    EmergencyRecoveryFacets facets_;
};

} // namespace ulvo
