#pragma once

// The display store's private bookkeeping. Only the store's own .cpp files include this header.
// Every field lives on the main thread.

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
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/Layout/DisplayLayoutPoint.h"
#include "Models/FlightRecorder/DisplayFlightRecorder.h"
#include "Models/Preferences/QuillanePreferences.h"
#include "Models/QuillaneEffectRecoveryState.h"
#include "Models/UUID.h"
#include "Services/DisplayStore/DisplaySystemEvent.h"

namespace ulvo {

struct DisplayStoreInternals {
    // ---- Preferences and status ----
    // The record as last loaded or saved.
    QuillanePreferences preferences;
    // The merge base of the next save: the state at the last successful load or save.
    QuillanePreferences lastPreferenceStateSnapshot;
    DisplayFlightRecorder displayFlightRecorder;
    bool isFlightRecordingEnabled = false;
    // Selection changes are not saved while set.
    bool suppressSelectionPersistence = false;

    // ---- Refresh ----
    std::int64_t externalProfileChangeSequence = 0;
    std::int64_t externalProfileChangeSequenceAtRefreshStart = 0;
    // Counts the colour-profile states read on the main thread (a switch's read-back, a re-read);
    // each display keeps the count of its newest one. A full read that started before a display's
    // newest read brings an older state for it, which must not replace the newer one.
    std::int64_t colorProfileStateReadSequence = 0;
    std::map<DisplayID, std::int64_t> colorProfileStateReadSequenceByDisplayID;
    std::int64_t colorProfileStateReadSequenceAtFullReadStart = 0;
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
    // Display instances visible at the last reconciliation (none before the first), to tell a
    // display that came back from one that stayed.
    std::optional<std::set<std::string>> reconciledVisibleInstanceKeys;
    // Identities seen at the last refresh, for the display-connected schedules.
    std::set<std::string> lastObservedDisplayIdentityRawValues;
};

} // namespace ulvo
