#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "Foundation/Date.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/DisplayID.h"
#include "Models/DDC/Dump/VCPDumpPrivacyMode.h"

namespace ulvo {

enum class DDCProbePurpose;
struct DDCCapabilityCacheKey;
struct DDCCapabilityEntry;
struct DisplaySnapshot;
struct UUID;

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

    // ---- What the store's other owners call ----
    virtual const std::map<DisplayID, DDCCapabilityEntry>& currentSessionCapabilityEntries() const = 0;
    // This run's accepted probes and the capability entries they read, by display.
    virtual const std::map<DisplayID, DDCCapabilityCacheKey>& currentSessionProbeKeys() const = 0;
    // A probe of this run was accepted for the monitor (and connection) present now.
    virtual bool hasCurrentSessionDDCProbeEvidence(const DisplaySnapshot& display) const = 0;
    // The badge every surface shows, judged at `now`: the saved check of the monitor speaks for
    // it while it holds (same monitor and connection, not stale), also before this run checked
    // it, unless this run's check got no answer at all.
    virtual DDCCapabilityBadge monitorControlsBadge(const DisplaySnapshot& display, bool isBusy, Date now) const = 0;
    // The capability entry that describes a display: this run's when it still holds, else the
    // saved one of its identity.
    virtual std::optional<DDCCapabilityEntry> ddcCapabilityEntry(DisplayID displayID) const = 0;
    // The request id of the probe running on the display when it was started for `displayKey`.
    virtual std::optional<UUID> runningProbeRequestFor(DisplayID displayID,
                                                       const DDCCapabilityCacheKey& displayKey) const = 0;
    // Starts a probe raced against the probe time-out; the new probe's request id, or nothing
    // (with the status message saying why) when DDC traffic holds the display.
    virtual std::optional<UUID> startDDCProbe(const DisplaySnapshot& display, DDCProbePurpose purpose) = 0;
};

} // namespace ulvo
