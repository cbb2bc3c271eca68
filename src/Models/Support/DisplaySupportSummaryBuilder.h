#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCReliabilitySummary.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"
#include "Models/Support/DisplaySupportSummary.h"
#include "Models/Support/DisplaySupportSummaryInput.h"

namespace ulvo {

// Turns what is known about a display into its support summary. Pure functions over values:
// nothing here talks to hardware or keeps state. Row, step and message texts are Korean source
// texts; `summary` translates the finished record.
struct DisplaySupportSummaryBuilder {
    // The whole summary of one display, in the input's language: the five rows (software
    // colour, platform brightness, monitor control, colour profile, identity), the four steps,
    // the technical lines, the overall status and message, title, subtitle and capability line.
    static DisplaySupportSummary summary(const DisplaySupportSummaryInput& input);

    // ---- Capability rows

    // A monitor-check button with the given title. A disabled one without a given reason says
    // to try again shortly.
    static SupportAction probeAction(bool isEnabled, std::string title,
                                     std::optional<std::string> disabledReason = std::nullopt);

    // The Korean labels of the monitor controls that answered: from the latest check when it has
    // an answered code, else from the saved evidence; listed by ascending code.
    static std::vector<std::string> supportedControlLabels(const std::optional<DDCSnapshot>& snapshot,
                                                           const std::optional<DDCCapabilityEntry>& entry);

    // The access words of this run's check when it failed because this user may not reach the
    // monitor's bus (the snapshot says so); nothing otherwise.
    static std::optional<std::string> hardwareAccessFailure(const std::optional<DDCSnapshot>& snapshot);

    // "monitor-direct-control": chosen by the badge, except that a built-in display always gets
    // the built-in line, and a check that failed for the user's access gets the access words.
    static SupportCapabilityRow ddcCapabilityRow(const DisplaySnapshot& display, const DDCCapabilityBadge& badge,
                                                 const std::optional<DDCSnapshot>& snapshot,
                                                 const std::optional<DDCCapabilityEntry>& entry, bool isDDCBusy);
    // A confirmed monitor that did not answer everywhere.
    static SupportCapabilityRow partialConfirmedDDCRow(const DDCCapabilityBadge& badge,
                                                       const std::optional<DDCSnapshot>& snapshot,
                                                       const std::optional<DDCCapabilityEntry>& entry);
    // A monitor whose controls answered unreliably.
    static SupportCapabilityRow limitedDDCRow(const DDCCapabilityBadge& badge,
                                              const std::optional<DDCSnapshot>& snapshot,
                                              const std::optional<DDCCapabilityEntry>& entry);

    // "color-profile".
    static SupportCapabilityRow colorProfileCapabilityRow(const std::optional<DisplayColorProfileState>& state);

    // "display-identity". Whether the serial is reliable comes from the snapshot, not from the
    // descriptor.
    static SupportCapabilityRow identityCapabilityRow(const DisplaySnapshot& display,
                                                      const std::optional<DisplayIdentityDescriptor>& descriptor);

    // "software-color": always available.
    static SupportCapabilityRow softwareCapabilityRow();

    // "native-brightness".
    static SupportCapabilityRow hardwareBrightnessCapabilityRow(const DisplaySnapshot& display);

    // ---- Health-check steps, technical lines, overall message

    // Always four steps: software colour first, the monitor-control step chosen by that row's
    // status, the identity note, the diagnostic report.
    static std::vector<SupportWizardStep> wizardSteps(const DisplaySnapshot& display,
                                                      const SupportCapabilityRow& ddcCapability,
                                                      const SupportCapabilityRow& profileCapability,
                                                      const SupportCapabilityRow& identityCapability);

    // Step 3, titled by the identity row's technical detail.
    static SupportWizardStep identityWizardStep(const SupportCapabilityRow& identityCapability);

    // The plain lines a user can copy into a support request: Korean for Korean, English (see
    // `englishTechnicalDetails`) for English. The current display is named apart from another of
    // `displays` (the connected displays) that shares its name.
    static std::vector<std::string> technicalDetails(const DisplaySnapshot& display, const DDCCapabilityBadge& badge,
                                                     const std::optional<DDCSnapshot>& snapshot,
                                                     const std::optional<DDCCapabilityEntry>& entry,
                                                     const std::optional<DisplayColorProfileState>& colorProfileState,
                                                     const std::optional<DDCReliabilitySummary>& ddcReliability,
                                                     Language language,
                                                     const std::vector<DisplaySnapshot>& displays = {});
    static std::vector<std::string> englishTechnicalDetails(
        const DisplaySnapshot& display, const DDCCapabilityBadge& badge, const std::optional<DDCSnapshot>& snapshot,
        const std::optional<DDCCapabilityEntry>& entry,
        const std::optional<DisplayColorProfileState>& colorProfileState,
        const std::optional<DDCReliabilitySummary>& ddcReliability, Language language,
        const std::vector<DisplaySnapshot>& displays = {});

    // Whether the technical lines end their monitor part with the note about connection paths:
    // anything but a clean confirmation (a confirmed badge with no non-answering code in the
    // latest check and no unstable saved control).
    static bool shouldShowDDCConnectionPathNote(const DDCCapabilityBadge& badge,
                                                const std::optional<DDCSnapshot>& snapshot,
                                                const std::optional<DDCCapabilityEntry>& entry);

    // The sentence that sums the display up, by its overall status.
    static std::string overallMessage(SupportStatus status, const DisplaySnapshot& display,
                                      const SupportCapabilityRow& ddcCapability);
};

} // namespace ulvo
