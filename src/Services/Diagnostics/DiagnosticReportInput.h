#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCReliabilitySummary.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/DDCWriteKey.h"
#include "Models/DDC/DDCWriteStatus.h"
#include "Models/Diagnostics/ColorPathLabObservation.h"
#include "Models/Diagnostics/DiagnosticEnvironment.h"
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/Diagnostics/DiagnosticReport.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Foundation/Date.h"

namespace ulvo {

// Everything a diagnostic report is made from: the display store's state gathered as values at
// the moment the user asked for the report. The builder reads nothing else.
struct DiagnosticReportInput {
    // The active displays, in any order.
    std::vector<DisplaySnapshot> displays;
    // The latest probe result of each display.
    std::map<DisplayID, DDCSnapshot> ddcSnapshots;
    // The saved probe evidence, connected monitors or not.
    DDCCapabilityCache ddcCapabilityCache = DDCCapabilityCache::empty();
    // Displays whose probe runs now.
    std::set<DisplayID> ddcProbeBusyDisplayIDs;
    // The latest write status per display and code.
    std::unordered_map<DDCWriteKey, DDCWriteStatus> ddcWriteStatuses;
    // This run's reliability summaries.
    std::map<DisplayID, DDCReliabilitySummary> ddcReliabilitySummaries;
    std::map<DisplayID, DisplayColorProfileState> colorProfileStates;
    // Only observations that still belong to the display's present connection.
    std::map<DisplayID, ColorPathLabObservation> colorPathLabObservations;
    // Identity and connection under which each display was probed in this run.
    std::map<DisplayID, DDCCapabilityCacheKey> currentSessionDDCProbeKeysByDisplayID;
    // The capability entries this run's probes produced.
    std::map<DisplayID, DDCCapabilityEntry> currentSessionDDCCapabilityEntriesByDisplayID;

    // The settings the report mentions, as the store holds them: the builder redacts the status
    // message and the brightness-sync group on their way into the report.
    DiagnosticAppState appState;
    // The store's own mark that the status message reports DDC values.
    bool statusMessageRequiresDDCValueRedaction = false;
    // The flight recorder's events, oldest first.
    std::vector<DisplayFlightRecorderEvent> flightRecorderEvents;

    DiagnosticPrivacyMode privacyMode = DiagnosticPrivacyMode::privacyPreserving;
    // Further identifying texts the store gathered (saved configuration, profile states...).
    std::vector<std::string> additionalRedactionTokens;
    // The user's home directory, whose paths are masked in every free text.
    std::optional<std::string> homeDirectory;
    DiagnosticEnvironment environment;
    // The report time, also "now" for the age of saved evidence.
    Date generatedAt{};
};

} // namespace ulvo
