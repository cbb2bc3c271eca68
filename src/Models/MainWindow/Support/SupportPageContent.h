#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"
#include "Models/Support/MainWindowTarget.h"
#include "Models/Support/DisplaySupportSummary.h"
#include "Models/Support/StatusMarker.h"
#include "Models/Support/SupportAction.h"
#include "Models/Support/SupportStatus.h"
#include "Models/Support/SupportSymptom.h"
#include "Models/Theme/ThemeTokens.h"

namespace ulvo {

// The status pill of the support page's health card.
struct SupportStatusPill {
    // In the interface language.
    std::string text;
    std::string symbolName;
    // Success for `available`, warning for every other status (the precision theme draws both in
    // its primary text colour).
    ThemeToken tintToken = ThemeToken::warning;

    static SupportStatusPill of(SupportStatus status, Language language);

    bool operator==(const SupportStatusPill&) const = default;
};

// One row of the connected-display list: the display's monitor-control marker, its label and the
// one-line summary of what answered. Marker and line are drawn in the muted text colour.
struct SupportConnectedDisplayRow {
    DisplayID displayID = 0;
    std::string name;
    StatusMarker marker = StatusMarker::unsupported;
    std::string summaryLine;
    // Every row but the first has a divider above it.
    bool hasDividerAbove = false;

    bool operator==(const SupportConnectedDisplayRow&) const = default;
};

// The rows of the connected-display list, in the store's order; empty (no list at all) with
// fewer than two displays. `label` gives a display's label in the interface language.
std::vector<SupportConnectedDisplayRow> supportConnectedDisplayRows(
    const std::vector<DisplaySnapshot>& displays, const std::map<DisplayID, DDCSnapshot>& ddcSnapshots,
    const std::function<std::string(const DisplaySnapshot&)>& label, Language language);

// The health card of the selected display: the status row, the overall message and the health
// check (inside "지원 상태 자세히"), or, when the store has no summary for the display (it is
// gone), an explanation in their place.
struct SupportDiagnosticsContent {
    bool hasSummary = false;
    // With a summary.
    std::string statusLabel;
    SupportStatusPill pill;
    std::string overallMessage;
    std::string detailsTitle;
    // The summary as the health check on this page shows it (no "open settings" actions: the
    // user is already in the window that holds them).
    DisplaySupportSummary wizardSummary;
    // Without one.
    std::string unavailableTitle;
    std::string unavailableSymbolName;
    std::string unavailableDescription;

    static SupportDiagnosticsContent make(const std::optional<DisplaySupportSummary>& summary, Language language);

    bool operator==(const SupportDiagnosticsContent&) const = default;
};

// The note under the health card: a monitor that does not answer is not an error; or, when the
// display's check (`snapshot`) never reached the monitor because of this computer's access, that
// it was not the monitor's silence. Chosen by language directly.
std::string supportMonitorSilenceNote(Language language, const std::optional<DDCSnapshot>& snapshot = std::nullopt);

// The Korean source texts of the support page's section headers (the header localizes them) and
// the element id of the two untargeted ones.
struct SupportSectionHeaderText {
    std::optional<MainWindowTarget> target;
    const char* title = "";
    const char* description = "";
    // "main-window-subsection-<target>" or "main-window-support-<title>".
    std::string elementID() const;
};
SupportSectionHeaderText supportLiveHealthHeader();
SupportSectionHeaderText supportTroubleshootingHeader();
SupportSectionHeaderText supportRecentChangesHeader();
SupportSectionHeaderText supportRecoveryHeader();

// What the support page's actions may do, given by the window.
struct SupportActionEffects {
    // Whether DDC work holds the display now.
    std::function<bool()> isDDCBusy;
    std::function<void()> probeDDC;
    // The window's own navigation (it raises the request counter, opens the fine-tuning disclosure
    // and scrolls), never a bare change of the selected target.
    std::function<void(MainWindowTarget)> navigateTo;
    // Opens the settings window and brings the application forward.
    std::function<void()> openSettings;
};

enum class SupportActionOutcome {
    ignoredDisabled,
    ignoredBuiltIn,
    ignoredBusy,
    probed,
    navigated,
    openedSettings,
};

// Runs one health-check action for the page's display. A disabled action does nothing; a probe
// of a built-in display, or while DDC work holds the display, does nothing (the store would only
// refuse it); a jump goes to the monitor controls or to the colour fine-tuning through the
// window's navigation.
SupportActionOutcome runSupportAction(const SupportAction& action, bool displayIsBuiltin,
                                      const SupportActionEffects& effects);

// How a symptom row asks for its destination, given by the window.
struct SupportSymptomEffects {
    // Sets the pending target and posts the target request (the window highlights and navigates).
    std::function<void(MainWindowTarget)> requestTarget;
    // Posts the request to show the getting-started guide; the pending target is left alone.
    std::function<void()> showGettingStarted;
};

void runSupportSymptom(const SupportSymptom& symptom, const SupportSymptomEffects& effects);

} // namespace ulvo
