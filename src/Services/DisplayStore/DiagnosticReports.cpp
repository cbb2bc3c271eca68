// Diagnostics: the report and the DDC compatibility matrix, both made from what the store holds
// now, a display's support summary and observed state, and the identifying texts (privacy tokens)
// that a report hides: colour-profile names and files, and texts of status messages that name
// records deleted since.

#include "Services/DisplayStore/DiagnosticReports.h"

#include <algorithm>
#include <unordered_map>

#include "Models/FlightRecorder/DisplayFlightRecorder.h"
#include "Models/DDCCompatibility/DDCCompatibilityMatrixBuilder.h"
#include "Models/DDCCompatibility/DDCCompatibilityMatrixInput.h"
#include "Models/Diagnostics/DisplayProfileRedactionTokens.h"
#include "Models/Diagnostics/SavedConfigurationRedactionTokens.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/Language.h"
#include "Models/Support/DisplayStateObservation.h"
#include "Models/Support/DisplaySupportSummaryBuilder.h"
#include "Models/UnicodeText.h"
#include "Services/Diagnostics/DiagnosticHomeDirectory.h"
#include "Services/Diagnostics/DiagnosticReportBuilder.h"
#include "Services/Diagnostics/DiagnosticReportInput.h"
#include "Services/DisplayStore/DisplayStoreColorProfileOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreLabOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

// The cap counts remembered texts, not characters. It limits privacyTokens_ alone: the marks of
// the current status message are held in a separate list without a cap.
constexpr std::size_t maximumDiagnosticPrivacyTokens = 200;

} // namespace

// The flag stays set until forgetStatusMessageMarks clears it, so a caller sets the status message
// first and marks it afterwards. A mark made before the message changes would be dropped with the
// old text's marks.
void DiagnosticReports::markStatusMessageDDCValues() {
    statusMessageRequiresDDCValueRedaction_ = true;
}

// Both the store and the facets are held as references, so nothing is copied or owned here and the
// objects behind them must outlive this one.
DiagnosticReports::DiagnosticReports(DisplayStoreCore& store, DiagnosticReportsFacets facets)
    : store_(store), facets_(facets) {}

// A const method that hands out a mutable reference, because the state belongs to the store. The
// report and query methods bind it as const auto&, which keeps them from writing to it by
// accident.
DisplayStoreState& DiagnosticReports::state() const {
    return store_.publishedState();
}

// Gathers raw material and hides nothing itself: the texts go in as they are, together with the
// list of tokens to hide and the privacy mode. An input must therefore not be shown or written out
// directly; makeDiagnosticReport passes it to the builder.
DiagnosticReportInput DiagnosticReports::makeDiagnosticReportInput(const DiagnosticEnvironment& environment,
                                                                   Date generatedAt,
                                                                   DiagnosticPrivacyMode privacyMode) const {
    const auto& state = this->state();
    const auto& record = store_.preferenceRecord();
    DiagnosticReportInput input;
    input.displays = state.displays.value();
    input.ddcSnapshots = state.ddcSnapshots.value();
    input.ddcCapabilityCache = state.ddcCapabilityCache.value();
    input.ddcProbeBusyDisplayIDs = state.ddcProbeBusyDisplayIDs.value();
    // A write status's message is the Korean source text; the report gives it, as the status line
    // and the interface do, in the interface language.
    for (auto [key, status] : state.ddcWriteStatuses.value()) {
        // The loop takes each entry by value, so the translation changes this copy and the
        // published status keeps its Korean source text.
        if (status.message) status.message = localizedString(store_.language(), *status.message);
        input.ddcWriteStatuses.emplace(key, std::move(status));
    }
    input.ddcReliabilitySummaries = state.ddcReliabilitySummaries.value();
    input.colorProfileStates = state.colorProfileStates.value();
    // Only observations of the connection each display has now.
    for (const auto& display : input.displays) {
        // A display without an observation gets no entry at all, so a reader of the map has to
        // allow for missing displays.
        if (auto observation = facets_.lab.colorPathLabObservation(display.id)) {
            input.colorPathLabObservations.emplace(display.id, std::move(*observation));
        }
    }
    input.currentSessionDDCProbeKeysByDisplayID = facets_.monitors.currentSessionProbeKeys();
    input.currentSessionDDCCapabilityEntriesByDisplayID = facets_.monitors.currentSessionCapabilityEntries();
    auto& appState = input.appState;
    appState.statusMessage = state.statusMessage.value();
    appState.textSize = rawValue(state.textSize.value());
    appState.appearance = rawValue(state.appearance.value());
    // Built from the store's present values over the saved record, so a switch that was changed
    // but not yet saved is reported as it stands now.
    appState.switches = PreferenceSwitchValues::summarizedOf(store_.currentPreferenceStateSnapshot(record));
    // Calibrations, groups and hot keys enter as counts, which keeps their contents out of this
    // part of the input.
    appState.brightnessSyncCalibrationCount =
        static_cast<std::int64_t>(state.brightnessSyncCalibrationOffsetsByDisplayIdentity.value().size());
    appState.displayGroupCount = static_cast<std::int64_t>(state.customDisplayGroups.value().size());
    appState.brightnessSyncGroupID = state.brightnessSyncGroupID.value();
    appState.sceneHotKeyBindingCount = static_cast<std::int64_t>(state.sceneHotKeyBindings.value().size());
    appState.sceneHotKeyRegisteredCount = state.sceneHotKeyRegistrationSummary.value().registeredCount;
    input.statusMessageRequiresDDCValueRedaction = statusMessageRequiresDDCValueRedaction_;
    input.flightRecorderEvents = store_.flightRecorder().entries;
    input.privacyMode = privacyMode;

    // What identifies the user: the saved configuration, what status messages and profile reads
    // marked, and the colour profiles of every display.
    auto tokens = savedConfigurationRedactionTokens(record);
    // What the store holds but could not save yet (its lock was refused) names the user just the
    // same, and the status message may already repeat it.
    const auto unsavedTokens = savedConfigurationRedactionTokens(store_.currentPreferenceStateSnapshot(record));
    // The lists are joined without removing duplicates: a name that is both saved and still held
    // in the store appears twice.
    tokens.insert(tokens.end(), unsavedTokens.begin(), unsavedTokens.end());
    tokens.insert(tokens.end(), privacyTokens_.begin(), privacyTokens_.end());
    // Added separately although marked texts are also remembered, because the remembered list is
    // capped. If 201 new texts are marked for one message, the first falls out of privacyTokens_
    // but is still found here.
    tokens.insert(tokens.end(), statusMessagePrivacyTokens_.begin(), statusMessagePrivacyTokens_.end());
    // Taken from the profile states in this very input, so their names are covered even if they
    // were never remembered or have since been dropped by the cap.
    for (const auto& [displayID, profileState] : input.colorProfileStates) {
        const auto profileTokens = diagnosticRedactionTokens(profileState.profiles);
        tokens.insert(tokens.end(), profileTokens.begin(), profileTokens.end());
    }
    input.additionalRedactionTokens = std::move(tokens);
    input.homeDirectory = diagnosticHomeDirectory();
    input.environment = environment;
    input.generatedAt = generatedAt;
    return input;
}

DiagnosticReport DiagnosticReports::makeDiagnosticReport(const DiagnosticEnvironment& environment, Date generatedAt,
                                                         DiagnosticPrivacyMode privacyMode) const {
    // The input is gathered anew for each report, so tokens remembered after an earlier report
    // count in the next one.
    return DiagnosticReportBuilder::report(makeDiagnosticReportInput(environment, generatedAt, privacyMode));
}

DDCCompatibilityMatrix DiagnosticReports::makeDDCCompatibilityMatrix(DiagnosticPrivacyMode privacyMode,
                                                                     Date generatedAt) const {
    const auto& state = this->state();
    DDCCompatibilityMatrixInput input;
    input.displays = state.displays.value();
    input.capabilityCache = state.ddcCapabilityCache.value();
    input.reliabilitySummaries = state.ddcReliabilitySummaries.value();
    const auto& snapshots = state.ddcSnapshots.value();
    for (const auto& display : input.displays) {
        input.displayLabels.emplace(display.id, store_.displayLabel(display));
        // A snapshot counts as this run's own only while the probe that made it still matches the
        // display's identity and connection; earlier runs speak through the capability cache.
        if (!facets_.monitors.hasCurrentSessionDDCProbeEvidence(display)) {
            // Only the session snapshot is left out. The display stays in the input with its
            // label, and the capability cache and reliability summaries were already copied whole.
            continue;
        }
        // Probe evidence does not guarantee a stored snapshot, so the lookup may still find
        // nothing and the display then goes without one.
        if (const auto snapshot = snapshots.find(display.id); snapshot != snapshots.end()) {
            input.sessionSnapshots.emplace(display.id, snapshot->second);
        }
    }
    input.ambiguousDisplayIdentityRawValues = DisplayIdentityDescriptorBuilder::sharedIdentityRawValues(input.displays);
    input.privacyMode = privacyMode;
    input.language = store_.language();
    input.generatedAt = generatedAt;
    input.staleInterval = DDCCompatibilityMatrixInput::defaultStaleInterval;
    return DDCCompatibilityMatrixBuilder::make(input);
}

std::optional<DisplayStateObservation> DiagnosticReports::displayStateObservation(DisplayID displayID) const {
    const auto* display = facets_.directory.displaySnapshot(displayID);
    if (!display) {
        return std::nullopt;
    }
    const auto& state = this->state();
    std::optional<std::string> colorSpaceName;
    // The iterator is compared with the end of a second value() call, which is valid only while
    // both calls reach the same map; iterators of two copies must not be compared.
    if (const auto found = state.displayColorSpaceNames.value().find(displayID);
        found != state.displayColorSpaceNames.value().end()) {
        // Without an entry the name stays empty as an optional, which keeps "not known" apart from
        // an empty name.
        colorSpaceName = found->second;
    }
    return DisplayStateObservation::observe(*display, colorSpaceName,
                                            facets_.colorProfiles.colorProfileState(displayID),
                                            state.displayIDsWithExternalProfileChange.value().contains(displayID));
}

std::optional<DisplaySupportSummary> DiagnosticReports::supportSummary(DisplayID displayID) const {
    const auto* display = facets_.directory.displaySnapshot(displayID);
    if (!display) {
        return std::nullopt;
    }
    const auto& state = this->state();
    auto& monitorControls = facets_.monitors;
    DisplaySupportSummaryInput input;
    input.display = *display;
    input.displays = state.displays.value();
    input.identityDescriptor = store_.identityDescriptor(displayID);
    // The descriptor can be absent even for a display that was found. When present, its name is
    // replaced by the localized one the directory gives.
    if (input.identityDescriptor) {
        input.identityDescriptor->displayName = facets_.directory.localizedDisplayName(*display);
    }
    // Read once and used again for the badge below, so the summary and its badge cannot disagree
    // about whether the display is busy.
    input.isDDCBusy = monitorControls.isDDCBusy(displayID);
    if (const auto found = state.ddcSnapshots.value().find(displayID); found != state.ddcSnapshots.value().end()) {
        input.ddcSnapshot = found->second;
    }
    // The saved evidence of the monitor, for the details; the badge is the one every surface shows.
    const auto& entries = state.ddcCapabilityCache.value().entriesByDisplayIdentity;
    // The cache is keyed by display identity, while snapshots and reliability summaries are keyed
    // by display number. Two displays with the same identity therefore find the same saved entry.
    if (const auto found = entries.find(DisplayIdentity::of(*display).rawValue); found != entries.end()) {
        input.capabilityEntry = found->second;
    }
    input.ddcBadge = monitorControls.monitorControlsBadge(*display, input.isDDCBusy, store_.now());
    input.colorProfileState = facets_.colorProfiles.colorProfileState(displayID);
    if (const auto found = state.ddcReliabilitySummaries.value().find(displayID);
        found != state.ddcReliabilitySummaries.value().end()) {
        input.ddcReliability = found->second;
    }
    input.language = store_.language();
    return DisplaySupportSummaryBuilder::summary(input);
}

// Adds to the marks already made for this message and keeps duplicates among them, while the
// remembered list drops them. For " Desk ", "" and "Desk" the marks gain "Desk" twice and the
// remembered list gains it at most once.
void DiagnosticReports::markStatusMessagePrivacyTexts(const std::vector<std::string>& texts) {
    auto& marked = statusMessagePrivacyTokens_;
    for (const auto& text : texts) {
        auto trimmed = unicode::trimmingWhitespaceAndNewlines(text);
        if (!trimmed.empty()) {
            marked.push_back(std::move(trimmed));
        }
    }
    // The untrimmed texts can be passed on, since the remembering step trims and skips blanks
    // itself.
    rememberDiagnosticPrivacyTokenTexts(texts);
}

// Unlike marking, this discards the earlier marks and stores the tokens exactly as given,
// untrimmed. An empty list clears the marks; the DDC value flag is not touched.
void DiagnosticReports::replaceStatusMessagePrivacyTokens(const std::vector<std::string>& tokens) {
    statusMessagePrivacyTokens_ = tokens;
    rememberDiagnosticPrivacyTokenTexts(tokens);
}

// Must run before the new message is marked, or the new marks are lost too. Names from earlier
// messages stay hidden through privacyTokens_.
void DiagnosticReports::forgetStatusMessageMarks() {
    statusMessagePrivacyTokens_.clear();
    statusMessageRequiresDDCValueRedaction_ = false;
}

void DiagnosticReports::rememberDiagnosticPrivacyTokenTexts(const std::vector<std::string>& tokens) {
    auto& remembered = privacyTokens_;
    for (const auto& token : tokens) {
        auto trimmed = unicode::trimmingWhitespaceAndNewlines(token);
        // A repeated text keeps its old place rather than becoming the newest, so it can still be
        // the next one dropped. The search is linear, which the cap keeps short.
        if (trimmed.empty() || std::find(remembered.begin(), remembered.end(), trimmed) != remembered.end()) {
            continue;
        }
        remembered.push_back(std::move(trimmed));
        // Checked after every addition, so the list exceeds the cap by one at most: at 201
        // entries, 201 - 200 = 1 is erased from the front, where the oldest stands.
        if (remembered.size() > maximumDiagnosticPrivacyTokens) {
            remembered.erase(remembered.begin(),
                             remembered.begin() +
                                 static_cast<std::ptrdiff_t>(remembered.size() - maximumDiagnosticPrivacyTokens));
        }
    }
}

void DiagnosticReports::rememberDiagnosticPrivacyTokens(const DisplayColorProfileState& profileState) {
    rememberDiagnosticPrivacyTokenTexts(diagnosticRedactionTokens(profileState.profiles));
}

// Shared by the report input and the remembering of profile states, so both derive the same
// strings from a given list of profiles.
std::vector<std::string> DiagnosticReports::diagnosticRedactionTokens(
    const std::vector<DisplayColorProfile>& profiles) {
    return DisplayProfileRedactionTokens::tokens(profiles);
}

} // namespace ulvo
