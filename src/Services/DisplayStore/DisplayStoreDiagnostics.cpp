// Diagnostics: the report and the DDC compatibility matrix, both made from what the store holds
// now, and the identifying texts (privacy tokens) that a report hides: colour-profile names and
// files, and texts of status messages that name records deleted since.
#include <algorithm>
#include <unordered_map>

#include "Models/DDCCompatibility/QuillaneDDCCompatibilityMatrixBuilder.h"
#include "Models/DDCCompatibility/QuillaneDDCCompatibilityMatrixInput.h"
#include "Models/Diagnostics/DisplayProfileRedactionTokens.h"
#include "Models/Diagnostics/QuillaneSavedConfigurationRedactionTokens.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/UnicodeText.h"
#include "Services/Diagnostics/QuillaneDiagnosticHomeDirectory.h"
#include "Services/Diagnostics/QuillaneDiagnosticReportBuilder.h"
#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo {

namespace {

// Limits only the list remembered across status messages; the texts marked for the message now
// shown are kept in a list of their own that is not cut to this length.
constexpr std::size_t maximumDiagnosticPrivacyTokens = 200;

} // namespace

// Gathers by value everything the report draws on, so the builder works from one consistent set
// and never reaches back into the store. Nothing is hidden here: the input carries the plain texts
// together with the privacy mode and the tokens to hide. A new field whose text can identify the
// user therefore needs its tokens added to the list below as well.
QuillaneDiagnosticReportInput DisplayStore::makeDiagnosticReportInput(const QuillaneDiagnosticEnvironment& environment,
                                                                      Date generatedAt,
                                                                      QuillaneDiagnosticPrivacyMode privacyMode) const {
    QuillaneDiagnosticReportInput input;
    input.language = state_.language.value();
    input.displays = state_.displays.value();
    input.ddcSnapshots = state_.ddcSnapshots.value();
    input.ddcCapabilityCache = state_.ddcCapabilityCache.value();
    input.ddcProbeBusyDisplayIDs = state_.ddcProbeBusyDisplayIDs.value();
    for (const auto& [key, status] : state_.ddcWriteStatuses.value()) {
        input.ddcWriteStatuses.emplace(key, status);
    }
    input.ddcReliabilitySummaries = state_.ddcReliabilitySummaries.value();
    input.colorProfileStates = state_.colorProfileStates.value();
    // Only observations of the connection each display has now.
    for (const auto& display : input.displays) {
        // A display without an observation gets no entry at all, so a missing key means that
        // nothing was observed.
        if (auto observation = displayLab_->colorPathLabObservation(display.id)) {
            input.colorPathLabObservations.emplace(display.id, std::move(*observation));
        }
    }
    input.currentSessionDDCProbeKeysByDisplayID = internals_.currentSessionDDCProbeKeysByDisplayID;
    input.currentSessionDDCCapabilityEntriesByDisplayID = internals_.currentSessionDDCCapabilityEntriesByDisplayID;
    input.statusMessage = state_.statusMessage.value();
    input.textSize = state_.textSize.value();
    input.appearance = state_.appearance.value();
    input.switches =
        QuillanePreferenceSwitchValues::summarizedOf(currentPreferenceStateSnapshot(internals_.preferences));
    // For calibrations, display groups and scene key bindings only the sizes go in. The
    // calibration map is keyed by display identity, and those keys stay out of the input.
    input.brightnessSyncCalibrationCount =
        static_cast<std::int64_t>(state_.brightnessSyncCalibrationOffsetsByDisplayIdentity.value().size());
    input.displayGroupCount = static_cast<std::int64_t>(state_.customDisplayGroups.value().size());
    input.brightnessSyncGroupID = state_.brightnessSyncGroupID.value();
    input.sceneHotKeyBindingCount = static_cast<std::int64_t>(state_.sceneHotKeyBindings.value().size());
    input.sceneHotKeyRegisteredCount = state_.sceneHotKeyRegistrationSummary.value().registeredCount;
    // Belongs to the status message copied above: the flag and the text have to be read in the
    // same pass, or the flag could describe another message.
    input.statusMessageRequiresDDCValueRedaction = internals_.diagnosticStatusMessageRequiresDDCValueRedaction;
    input.flightRecorderEvents = internals_.displayFlightRecorder.entries;
    input.privacyMode = privacyMode;

    // What identifies the user: the saved configuration, what status messages and profile reads
    // marked, and the colour profiles of every display.
    auto tokens = savedConfigurationRedactionTokens(internals_.preferences);
    // What the store holds but could not save yet (its lock was refused) names the user just the
    // same, and the status message may already repeat it.
    const auto unsavedTokens =
        savedConfigurationRedactionTokens(currentPreferenceStateSnapshot(internals_.preferences));
    // The lists are joined without removing duplicates, so a text that is both saved and held
    // unsaved appears twice.
    tokens.insert(tokens.end(), unsavedTokens.begin(), unsavedTokens.end());
    tokens.insert(tokens.end(), internals_.diagnosticPrivacyTokens.begin(), internals_.diagnosticPrivacyTokens.end());
    // Added besides the remembered tokens because that list drops its oldest entries. A text
    // marked for the message still on show stays in this list even after newer tokens have pushed
    // it out of the other one.
    tokens.insert(tokens.end(), internals_.diagnosticStatusMessagePrivacyTokens.begin(),
                  internals_.diagnosticStatusMessagePrivacyTokens.end());
    // Read from the profile states copied into this very input, so each profile the report can
    // show has its tokens here, whether or not it was ever remembered.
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

QuillaneDiagnosticReport DisplayStore::makeDiagnosticReport(const QuillaneDiagnosticEnvironment& environment,
                                                            Date generatedAt,
                                                            QuillaneDiagnosticPrivacyMode privacyMode) const {
    return QuillaneDiagnosticReportBuilder::report(makeDiagnosticReportInput(environment, generatedAt, privacyMode));
}

// Labels every visible display, but hands over a session snapshot only for those whose probe
// evidence is current. The saved cache and the reliability summaries go in whole, without that
// test.
QuillaneDDCCompatibilityMatrix DisplayStore::makeDDCCompatibilityMatrix(QuillaneDiagnosticPrivacyMode privacyMode,
                                                                        Date generatedAt) const {
    QuillaneDDCCompatibilityMatrixInput input;
    input.displays = state_.displays.value();
    input.capabilityCache = state_.ddcCapabilityCache.value();
    input.reliabilitySummaries = state_.ddcReliabilitySummaries.value();
    const auto& snapshots = state_.ddcSnapshots.value();
    for (const auto& display : input.displays) {
        // Stored before the evidence check below, so a display that is skipped there still has its
        // label in the matrix.
        input.displayLabels.emplace(display.id, displayLabel(display));
        // A snapshot counts as this run's own only while the probe that made it still matches the
        // display's identity and connection; earlier runs speak through the capability cache.
        if (!monitorControls_->hasCurrentSessionDDCProbeEvidence(display)) {
            continue;
        }
        // Current evidence does not guarantee a held snapshot; without one the display simply has
        // no session entry.
        if (const auto snapshot = snapshots.find(display.id); snapshot != snapshots.end()) {
            input.sessionSnapshots.emplace(display.id, snapshot->second);
        }
    }
    // Worked out over the same list that the labels come from, so an identity counts as shared
    // only among the displays visible now.
    input.ambiguousDisplayIdentityRawValues = DisplayIdentityDescriptorBuilder::sharedIdentityRawValues(input.displays);
    input.privacyMode = privacyMode;
    input.language = language();
    input.generatedAt = generatedAt;
    input.staleInterval = QuillaneDDCCompatibilityMatrixInput::defaultStaleInterval;
    return QuillaneDDCCompatibilityMatrixBuilder::make(input);
}

// Call it after the status message has been assigned: assigning a different text forgets the
// previous text's tokens, so marks made earlier would be lost. Each text goes into two lists, one
// tied to the message and one that outlives it.
void DisplayStore::markStatusMessagePrivacyTexts(const std::vector<std::string>& texts) {
    auto& marked = internals_.diagnosticStatusMessagePrivacyTokens;
    for (const auto& text : texts) {
        auto trimmed = unicode::trimmingWhitespaceAndNewlines(text);
        if (!trimmed.empty()) {
            marked.push_back(std::move(trimmed));
        }
    }
    // Passes the texts as they came, since the callee trims them and skips the empty ones itself.
    rememberDiagnosticPrivacyTokenTexts(texts);
}

// Appends each new text at the end, so the front of the list holds the oldest. A text already held
// is skipped and keeps its old place: remembering the first entry again does not renew it, and it
// is still the next to go when the list overflows.
void DisplayStore::rememberDiagnosticPrivacyTokenTexts(const std::vector<std::string>& tokens) {
    auto& remembered = internals_.diagnosticPrivacyTokens;
    for (const auto& token : tokens) {
        auto trimmed = unicode::trimmingWhitespaceAndNewlines(token);
        // Compares the trimmed form, the same form that is stored; otherwise "Desk " and "Desk"
        // would take two places.
        if (trimmed.empty() || std::find(remembered.begin(), remembered.end(), trimmed) != remembered.end()) {
            continue;
        }
        remembered.push_back(std::move(trimmed));
        // Checked after each append, so a full list of 200 grows to 201 and loses 201 - 200 = 1
        // entry from the front. The subtraction also brings a longer list back to the limit in one
        // step.
        if (remembered.size() > maximumDiagnosticPrivacyTokens) {
            remembered.erase(remembered.begin(),
                             remembered.begin() +
                                 static_cast<std::ptrdiff_t>(remembered.size() - maximumDiagnosticPrivacyTokens));
        }
    }
}

// The report takes tokens from the profile states held at that moment only. Remembering them here
// keeps a profile's texts hidden after its state has been replaced, for instance where a status
// message or an event still names it.
void DisplayStore::rememberDiagnosticPrivacyTokens(const DisplayColorProfileState& profileState) {
    rememberDiagnosticPrivacyTokenTexts(diagnosticRedactionTokens(profileState.profiles));
}

// The one choice of which profile texts identify the user. The report and the remembered list both
// go through it, so they hide the same texts.
std::vector<std::string> DisplayStore::diagnosticRedactionTokens(const std::vector<DisplayColorProfile>& profiles) {
    return DisplayProfileRedactionTokens::tokens(profiles);
}

} // namespace ulvo
