#pragma once

#include <optional>

#include "Foundation/Date.h"
#include "Models/Diagnostics/QuillaneDiagnosticPrivacyMode.h"
#include "Models/DisplayID.h"

namespace ulvo {

struct QuillaneDDCCompatibilityMatrix;
struct QuillaneDiagnosticEnvironment;
struct QuillaneDiagnosticReport;
struct QuillaneDisplayStateObservation;
struct QuillaneDisplaySupportSummary;

// What support and diagnostics read: the diagnostic report, the DDC compatibility matrix, and a
// display's support summary and observed state. Pure reads of what the store holds; nothing is
// probed or written. The display store's DiagnosticReports implements it. Main thread only.
class DisplayStoreDiagnosticOperations {
public:
    virtual ~DisplayStoreDiagnosticOperations() = default;

    // The report of the store's displays, DDC evidence, profile states and settings, with the
    // identifying texts hidden as `privacyMode` asks.
    virtual QuillaneDiagnosticReport makeDiagnosticReport(const QuillaneDiagnosticEnvironment& environment,
                                                          Date generatedAt,
                                                          QuillaneDiagnosticPrivacyMode privacyMode) const = 0;
    // The DDC compatibility matrix of the visible displays, in the display list's order, from the
    // evidence already held: the saved capability cache, this run's snapshots of displays probed
    // on their present connection, and this run's reliability summaries. Probes nothing, writes
    // no value, changes no state; never fails. Labels and notices follow the interface language.
    virtual QuillaneDDCCompatibilityMatrix makeDDCCompatibilityMatrix(QuillaneDiagnosticPrivacyMode privacyMode,
                                                                      Date generatedAt) const = 0;
    virtual std::optional<QuillaneDisplaySupportSummary> supportSummary(DisplayID displayID) const = 0;
    virtual std::optional<QuillaneDisplayStateObservation> displayStateObservation(DisplayID displayID) const = 0;
};

} // namespace ulvo
