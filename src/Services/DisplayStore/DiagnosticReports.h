#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.h"
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/DisplayID.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"

namespace ulvo {

class DisplayStoreColorProfileOperations;
class DisplayStoreCore;
class DisplayStoreDirectoryOperations;
class DisplayStoreLabOperations;
class DisplayStoreMonitorOperations;
struct DisplayColorProfile;
struct DisplayColorProfileState;
struct DisplayStoreState;
struct DiagnosticReportInput;

// The other owners DiagnosticReports calls.
struct DiagnosticReportsFacets {
    DisplayStoreDirectoryOperations& directory;
    DisplayStoreMonitorOperations& monitors;
    DisplayStoreColorProfileOperations& colorProfiles;
    DisplayStoreLabOperations& lab;
};

// The display store's diagnostics: the diagnostic report and the DDC compatibility matrix, a
// display's support summary and observed state, all read from what the store holds now (nothing is
// probed or written), and the identifying texts a report hides.
//
// It owns the privacy tokens: the identifying strings remembered for redaction (colour-profile
// names and files, names of records deleted since), those the current status message contains,
// and whether that message shows a DDC value. The store's status line tells it when the message
// changes. Everything a report describes (displays, DDC evidence, profile states, settings) stays
// in the store's published state and bookkeeping. Owned by the store, which it never outlives;
// main thread only.
class DiagnosticReports final : public DisplayStoreDiagnosticOperations {
public:
    DiagnosticReports(DisplayStoreCore& store, DiagnosticReportsFacets facets);
    DiagnosticReports(const DiagnosticReports&) = delete;
    DiagnosticReports& operator=(const DiagnosticReports&) = delete;
    ~DiagnosticReports() override = default;

    // ---- Reports and queries ----
    // Defined in DiagnosticReports.cpp

    // What a diagnostic report is made from, gathered from the store now: its displays, DDC
    // evidence, profile states and settings, the identifying texts to hide (saved
    // configuration, remembered privacy tokens, colour-profile names and files) and the home
    // directory. A pure read.
    DiagnosticReportInput makeDiagnosticReportInput(const DiagnosticEnvironment& environment, Date generatedAt,
                                                    DiagnosticPrivacyMode privacyMode) const;
    DiagnosticReport makeDiagnosticReport(const DiagnosticEnvironment& environment, Date generatedAt,
                                          DiagnosticPrivacyMode privacyMode) const override;
    // The DDC compatibility matrix of the visible displays, in the display list's order, from the
    // evidence already held: the saved capability cache, this run's snapshots of displays probed
    // on their present connection, and this run's reliability summaries. Probes nothing, writes
    // no value, changes no state; never fails. Labels and notices follow the interface language.
    DDCCompatibilityMatrix makeDDCCompatibilityMatrix(DiagnosticPrivacyMode privacyMode,
                                                      Date generatedAt) const override;
    // What the support page shows of a visible display; nothing for an unknown number.
    std::optional<DisplaySupportSummary> supportSummary(DisplayID displayID) const override;
    // What the display page shows of a visible display's colour space and profile; nothing for an
    // unknown number.
    std::optional<DisplayStateObservation> displayStateObservation(DisplayID displayID) const override;

    // ---- Privacy tokens ----
    // Defined in DiagnosticReports.cpp

    const std::vector<std::string>& diagnosticPrivacyTokens() const { return privacyTokens_; }
    bool diagnosticStatusMessageRequiresDDCValueRedaction() const { return statusMessageRequiresDDCValueRedaction_; }
    // Adds identifying strings to the redaction list: trimmed, blanks and duplicates skipped, the
    // newest 200 kept.
    void rememberDiagnosticPrivacyTokenTexts(const std::vector<std::string>& tokens);
    // The identifying strings of colour profiles, in profile order, for redaction.
    static std::vector<std::string> diagnosticRedactionTokens(const std::vector<DisplayColorProfile>& profiles);
    void rememberDiagnosticPrivacyTokens(const DisplayColorProfileState& state) override;
    // Marks texts of the status message just set as identifying, for names that live nowhere
    // else any more (a record just deleted): a diagnostic report hides them, and they are
    // remembered with the other privacy tokens (trimmed, non-empty, the newest 200).
    void markStatusMessagePrivacyTexts(const std::vector<std::string>& texts) override;
    // The status message just set contains these identifying strings (and no others): a report
    // hides them, and they are remembered with the other privacy tokens.
    void replaceStatusMessagePrivacyTokens(const std::vector<std::string>& tokens);
    // The status message just set shows a DDC value, which a privacy-preserving report hides.
    void markStatusMessageDDCValues() override;
    // The status message changed to another text: what was marked in the previous one no longer
    // applies to it (the remembered tokens stay).
    void forgetStatusMessageMarks();

private:
    // Store tests seed the marks of a status message directly.
    friend struct DisplayStoreTestAccess;

    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    DiagnosticReportsFacets facets_;
    // Identifying strings to redact from diagnostic reports (at most 200, oldest dropped).
    std::vector<std::string> privacyTokens_;
    // Identifying strings the current status message contains.
    std::vector<std::string> statusMessagePrivacyTokens_;
    // The current status message contains a DDC value.
    bool statusMessageRequiresDDCValueRedaction_ = false;
};

} // namespace ulvo
