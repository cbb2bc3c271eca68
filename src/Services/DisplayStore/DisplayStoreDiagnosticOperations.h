#pragma once

#include <optional>

#include "Foundation/Date.h"
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/DisplayID.h"

namespace ulvo {

struct DDCCompatibilityMatrix;
struct DiagnosticEnvironment;
struct DiagnosticReport;
struct DisplayColorProfileState;
struct DisplayStateObservation;
struct DisplaySupportSummary;

// What support and diagnostics read: the diagnostic report, the DDC compatibility matrix, and a
// display's support summary and observed state. Pure reads of what the store holds; nothing is
// probed or written. The display store's DiagnosticReports implements it. Main thread only.
class DisplayStoreDiagnosticOperations {
public:
    virtual ~DisplayStoreDiagnosticOperations() = default;

    // The report of the store's displays, DDC evidence, profile states and settings, with the
    // identifying texts hidden as `privacyMode` asks.
    virtual DiagnosticReport makeDiagnosticReport(const DiagnosticEnvironment& environment, Date generatedAt,
                                                  DiagnosticPrivacyMode privacyMode) const = 0;
    // The DDC compatibility matrix of the visible displays, in the display list's order, from the
    // evidence already held: the saved capability cache, this run's snapshots of displays probed
    // on their present connection, and this run's reliability summaries. Probes nothing, writes
    // no value, changes no state; never fails. Labels and notices follow the interface language.
    virtual DDCCompatibilityMatrix makeDDCCompatibilityMatrix(DiagnosticPrivacyMode privacyMode,
                                                              Date generatedAt) const = 0;
    virtual std::optional<DisplaySupportSummary> supportSummary(DisplayID displayID) const = 0;
    virtual std::optional<DisplayStateObservation> displayStateObservation(DisplayID displayID) const = 0;

    // ---- What the store's other owners call ----
    // Marks texts of the status message just set as identifying, for names that live nowhere
    // else any more (a record just deleted): a diagnostic report hides them, and they are
    // remembered with the other privacy tokens (trimmed, non-empty, the newest 200).
    virtual void markStatusMessagePrivacyTexts(const std::vector<std::string>& texts) = 0;
    virtual void rememberDiagnosticPrivacyTokens(const DisplayColorProfileState& state) = 0;
    // The status message just set shows a DDC value, which a privacy-preserving report hides.
    virtual void markStatusMessageDDCValues() = 0;
};

} // namespace ulvo
