#pragma once

#include <cstdint>
#include <optional>

#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/DisplayID.h"
#include "Models/DDC/Dump/VCPDumpPrivacyMode.h"

namespace ulvo {

struct DDCCapabilityBadge;
struct DDCSnapshot;

// A monitor's controls as DDC/CI reaches them: probes, writes, VCP dumps and whether DDC traffic
// holds a display. The display store's MonitorControls implements it. Main thread only.
class DisplayStoreMonitorOperations {
public:
    virtual ~DisplayStoreMonitorOperations() = default;

    // Busy: a probe runs or settles, a probe or write lease is held, a write is pending, or a VCP
    // dump runs or settles. New DDC traffic on a busy display is refused.
    virtual bool isDDCBusy(DisplayID displayID) const = 0;
    // A probe runs or settles, or its lease is held.
    virtual bool isDDCProbeActivityBusy(DisplayID displayID) const = 0;
    // The badge of a display's monitor controls; `isBusy` is the caller's busy flag.
    virtual DDCCapabilityBadge resolveDDCCapabilityBadge(DisplayID displayID, bool isBusy) const = 0;
    // What the monitor is known to answer, the one source every view of its controls reads: this
    // run's probe, else the saved check while it still holds for the monitor now connected;
    // nothing before any check.
    virtual std::optional<DDCSnapshot> monitorControlEvidence(DisplayID displayID) const = 0;
    // The Display page's capability check; an unknown number becomes the status message.
    virtual void probeDDC(DisplayID displayID) = 0;

    // The monitor sliders' entry: the value scaled to the control's probed maximum.
    virtual bool setDDCControl(DDCVCPCode code, double normalizedValue, DisplayID displayID) = 0;
    // The one DDC write entry; true when a write was submitted, false after a refusal (the
    // status message says why).
    virtual bool setDDCControl(DDCVCPCode code, std::uint16_t rawValue, DisplayID displayID,
                               DDCWriteRequestKind kind) = 0;

    // Starts a VCP dump of the selected external display; false (with the status message saying
    // why) when it cannot.
    virtual bool startSelectedDDCVCPDump(VCPDumpPrivacyMode privacyMode) = 0;
    // Asks a running dump to stop; the dump then completes as cancelled.
    virtual void cancelDDCVCPDump(DisplayID displayID) = 0;
};

} // namespace ulvo
