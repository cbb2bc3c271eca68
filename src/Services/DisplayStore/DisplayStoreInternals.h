#pragma once

// The display store's private bookkeeping. Only the store's own .cpp files (and its tests, through
// the test access) include this header; DisplayStore.h only names it. Every field lives on the
// main thread.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"
#include "Foundation/MainQueue.h"
#include "Models/ColorOutput/AutoApplyTracker.h"
#include "Models/ColorOutput/DisplayMonitorHistory.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCConnectionToken.h"
#include "Models/DDC/DDCWriteKey.h"
#include "Models/DisplayID.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/Layout/DisplayLayoutPoint.h"
#include "Models/FlightRecorder/DisplayFlightRecorder.h"
#include "Models/Preferences/Preferences.h"
#include "Models/EffectRecoveryState.h"
#include "Models/UUID.h"
#include "Services/DisplayStore/DisplaySystemEvent.h"
#include "Services/DisplayStore/RefreshIntent.h"

namespace ulvo {

// What a refresh phase asks of the colour-profile states.
struct ColorProfileRefreshUpdate {
    enum class Kind { synchronize, adopt, pruneOnly };
    Kind kind = Kind::pruneOnly;
    RefreshIntent intent = RefreshIntent::passiveViewAppearance;
    std::map<DisplayID, DisplayColorProfileState> states;

    static ColorProfileRefreshUpdate synchronize(RefreshIntent intent) { return {Kind::synchronize, intent, {}}; }
    static ColorProfileRefreshUpdate adopt(std::map<DisplayID, DisplayColorProfileState> states) {
        return {Kind::adopt, RefreshIntent::passiveViewAppearance, std::move(states)};
    }
    static ColorProfileRefreshUpdate pruneOnly() { return {}; }
};

struct DisplayStoreInternals {
    // ---- Preferences and status ----
    // The record as last loaded or saved.
    Preferences preferences;
    // The merge base of the next save: the state at the last successful load or save.
    Preferences lastPreferenceStateSnapshot;
    // Why the last save of the preferences failed, in the words of the store (the file, the lock
    // or the disk); empty when it gave none.
    std::string preferencesSaveProblem;
    DisplayFlightRecorder displayFlightRecorder;
    bool isFlightRecordingEnabled = false;

    // ---- Refresh ----
    std::int64_t externalProfileChangeSequence = 0;
    std::int64_t externalProfileChangeSequenceAtRefreshStart = 0;
    std::int64_t displayRefreshGeneration = 0;
    std::optional<std::int64_t> activeFullDisplayRefreshGeneration;
    // The refresh after whose full read a rescan checks the monitors.
    std::optional<std::int64_t> monitorCheckAfterRescanGeneration;
    std::optional<Date> activeFullDisplayRefreshStartedAt;
    bool activeFullDisplayRefreshRecords = false;
    // Cancels the collection of full snapshots of the running refresh.
    CancellationToken fullDisplayRefreshTask;
    // A full collection is under way (its token is the one above).
    bool fullDisplayRefreshPending = false;
    ScheduledTask passiveViewRefreshTask;
    // A view-appearance refresh is waiting for its delay.
    bool passiveViewRefreshPending = false;
    std::optional<Date> lastPassiveViewRefreshAt;
    ScheduledTask systemDisplayWakeRefreshTask;
    bool hasPreinvalidatedPendingSystemDisplayRefresh = false;
    std::vector<DisplayStoreObserverToken> systemDisplayEventObservers;
    DisplayStoreObserverToken applicationActivationObserver;
    DisplayStoreObserverToken settingsChangeObserver;
    // A reading of what another process saved waits for its turn on the main queue: the notices
    // of one burst of saves read the settings once.
    bool settingsAdoptionPending = false;
    // Display instances visible at the last reconciliation (none before the first), to tell a
    // display that came back from one that stayed.
    std::optional<std::set<std::string>> reconciledVisibleInstanceKeys;
    // Identities seen at the last refresh, for the display-connected schedules.
    std::set<std::string> lastObservedDisplayIdentityRawValues;
};

} // namespace ulvo
