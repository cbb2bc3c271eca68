#include "Models/Support/DisplaySupportSummaryBuilder.h"

#include "Models/DisplayIdentity.h"
#include "Models/DisplayNameDistinction.h"
#include "Models/Support/MonitorCapability.h"

namespace ulvo {

DisplaySupportSummary DisplaySupportSummaryBuilder::summary(const DisplaySupportSummaryInput& input) {
    const auto& display = input.display;
    auto ddcRow = ddcCapabilityRow(display, input.ddcBadge, input.ddcSnapshot, input.capabilityEntry, input.isDDCBusy);
    auto profileRow = colorProfileCapabilityRow(input.colorProfileState);
    auto identityRow = identityCapabilityRow(display, input.identityDescriptor);

    DisplaySupportSummary summary;
    summary.displayID = display.id;
    const auto& descriptor = input.identityDescriptor;
    if (descriptor && descriptor->alias && !descriptor->alias->empty()) {
        summary.title = *descriptor->alias;
    } else {
        summary.title = DisplayNameDistinction::distinctName(display, input.displays, input.language);
    }
    summary.subtitle = display.isBuiltin ? "내장 디스플레이" : "외장 디스플레이";
    if (display.isBuiltin) {
        summary.overallStatus = SupportStatus::available;
    } else {
        // A monitor that cannot be controlled directly still takes software colour, so the
        // display as a whole is limited rather than unavailable.
        summary.overallStatus = ddcRow.status == SupportStatus::unavailable ? SupportStatus::limited : ddcRow.status;
    }
    // A monitor this user may not reach says so and what to do in the summary itself, where the
    // generic line would send the user to cables and monitor menus.
    const auto access = display.isBuiltin ? std::nullopt : hardwareAccessFailure(input.ddcSnapshot);
    summary.overallMessage = access && ddcRow.status == SupportStatus::unavailable
                                 ? *access
                                 : overallMessage(summary.overallStatus, display, ddcRow);
    summary.wizardSteps = wizardSteps(display, ddcRow, profileRow, identityRow);
    summary.technicalDetails =
        technicalDetails(display, input.ddcBadge, input.ddcSnapshot, input.capabilityEntry, input.colorProfileState,
                         input.ddcReliability, input.language, input.displays);
    summary.capabilities = {
        softwareCapabilityRow(), hardwareBrightnessCapabilityRow(display), std::move(ddcRow), std::move(profileRow),
        std::move(identityRow),
    };
    summary.hasReliableSerial = DisplayIdentity::of(display).hasReliableSerial;
    summary.ddcReliability = input.ddcReliability;
    summary.capabilityLine = MonitorCapabilityReport::summaryLine(input.ddcSnapshot, display.isBuiltin, input.language);
    return summary.localized(input.language);
}

} // namespace ulvo
