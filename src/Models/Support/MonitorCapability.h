#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/Language.h"
#include "Models/Support/StatusMarker.h"

namespace ulvo {

// One everyday monitor control and what the latest check says about it.
struct MonitorCapability {
    DDCVCPCode code = DDCVCPCode::brightness;
    std::string title;
    std::string statusPhrase;
    StatusMarker marker = StatusMarker::unchecked;

    bool operator==(const MonitorCapability&) const = default;
};

// The four everyday monitor controls (brightness, contrast, input source, speaker volume) as the
// display page and the support page show them. Texts are chosen by language: English for
// English, Korean otherwise.
namespace MonitorCapabilityReport {

// Always four entries in the order brightness, contrast, input source, audio volume. Without a
// check every entry is unchecked; with one, a code that answered is confirmed, a code that was
// asked and did not answer unsupported, any other unchecked. A check that never reached the
// monitor because of this computer's access marks every entry for attention, "blocked on this
// computer".
std::vector<MonitorCapability> capabilities(const std::optional<DDCSnapshot>& snapshot, Language language);

// One line: the built-in display's own brightness path, the confirmed controls after "직접 제어
// 가능 · ", or the reassurance that screen colours stay usable when none is confirmed (after
// saying that the monitor needs a check when there is none, or that this computer blocks the
// connection, when that is why).
std::string summaryLine(const std::optional<DDCSnapshot>& snapshot, bool isBuiltin, Language language);

// Confirmed for a built-in display or when one of the four controls answered; unchecked without
// a check; needs attention when this computer's access kept the check from the monitor;
// unsupported otherwise.
StatusMarker summaryMarker(const std::optional<DDCSnapshot>& snapshot, bool isBuiltin);

} // namespace MonitorCapabilityReport
} // namespace ulvo
