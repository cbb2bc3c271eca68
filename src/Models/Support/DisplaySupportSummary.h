#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/DDCReliabilitySummary.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayID.h"
#include "Models/Language.h"
#include "Models/Support/SupportCapabilityRow.h"
#include "Models/Support/SupportStatus.h"
#include "Models/Support/SupportWizardStep.h"

namespace ulvo {

// Everything the support page says about one display: what works, the four health-check steps,
// the lines for a support request and one sentence that sums it up. Built fresh on every query;
// never stored.
struct DisplaySupportSummary {
    // Also the summary's identity.
    DisplayID displayID = 0;
    // The alias or the display's name; never translated.
    std::string title;
    // "내장 디스플레이" or "외장 디스플레이".
    std::string subtitle;
    SupportStatus overallStatus = SupportStatus::informational;
    std::string overallMessage;
    // "software-color", "native-brightness", "monitor-direct-control", "color-profile",
    // "display-identity", in this order.
    std::vector<SupportCapabilityRow> capabilities;
    std::vector<SupportWizardStep> wizardSteps;
    // Plain lines without bullets, already in the display language.
    std::vector<std::string> technicalDetails;
    bool hasReliableSerial = false;
    std::optional<DDCReliabilitySummary> ddcReliability;
    // The one-line monitor capability summary, already in the display language.
    std::string capabilityLine;

    // The summary in `language`. Korean returns it unchanged (the builders write Korean). English
    // passes the subtitle, the overall message, every row, step and action text and every
    // technical line through the localization call, whole; the title, the capability line,
    // every id, status, kind and flag and the reliability record stay as they are.
    DisplaySupportSummary localized(Language language) const;

    bool operator==(const DisplaySupportSummary&) const = default;
};

// The order in which monitor controls are listed wherever the support texts name them: codes
// the system does not know dropped, the rest by ascending code (stable).
std::vector<DDCVCPCode> supportControlCodesInOrder(const std::vector<std::uint8_t>& codeRawValues);

} // namespace ulvo
