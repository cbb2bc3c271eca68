#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"
#include "Foundation/PendingResult.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCConnectionToken.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDC/DDCWriteRequest.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/DDC/DDCWriteKey.h"
#include "Models/DDC/DDCWriteResult.h"
#include "Models/DDC/Dump/VCPDumpPrivacyMode.h"
#include "Models/DDC/StoreRules/DDCWriteAdmission.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"
#include "Models/UUID.h"
#include "Services/DDC/Controller/DDCProbeTimeout.h"
#include "Services/DDC/Dump/VCPDumpResult.h"
#include "Services/DDC/WriteQueue/DDCDisplayUnblockResult.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {

class DDCConnectionAwareWriting;
class DisplayStoreBrightnessOperations;
class DisplayStoreCore;
class DisplayStoreDiagnosticOperations;
class DisplayStoreMediaKeyOperations;
struct DisplayFlightRecorderEvent;
struct DisplayStoreState;

// Which monitor a DDC write was made for.
struct DDCWriteDisplayContext {
    DisplayID displayID = 0;
    DDCCapabilityCacheKey displayKey;
    std::optional<DDCConnectionToken> connectionToken;
};

// What this run knows about each monitor's DDC connection and which monitor every result and
// request in flight was made for: a result whose monitor is no longer under its display number
// is dropped. Held by MonitorControls; a refresh prunes it through the owner's operations.
struct MonitorControlRecords {
    // Display key and connection token of each visible display, as the last reconciliation saw them.
    std::map<DisplayID, DDCCapabilityCacheKey> hardwareConnectionKeysByDisplayID;
    std::map<DisplayID, DDCConnectionToken> hardwareConnectionTokensByDisplayID;
    // Evidence of this run's accepted probes.
    std::map<DisplayID, DDCCapabilityCacheKey> currentSessionDDCProbeKeysByDisplayID;
    std::map<DisplayID, DDCConnectionToken> currentSessionDDCConnectionTokensByDisplayID;
    std::map<DisplayID, DDCCapabilityEntry> currentSessionDDCCapabilityEntriesByDisplayID;
    // Which monitor each snapshot, reliability summary and write status describes.
    std::map<DisplayID, DDCCapabilityCacheKey> ddcSnapshotDisplayKeys;
    std::map<DisplayID, DDCConnectionToken> ddcSnapshotConnectionTokensByDisplayID;
    std::map<DisplayID, DDCCapabilityCacheKey> ddcReliabilityDisplayKeys;
    std::map<DDCWriteKey, DDCCapabilityCacheKey> ddcWriteStatusDisplayKeys;
    // Probe requests.
    std::map<DisplayID, UUID> ddcProbeRequestIDs;
    std::unordered_map<UUID, DDCCapabilityCacheKey> ddcProbeDisplayKeysByRequestID;
    std::unordered_map<UUID, DDCConnectionToken> ddcProbeConnectionTokensByRequestID;
    std::unordered_set<UUID> invalidatedDDCProbeEvidenceRequestIDs;
    std::map<DisplayID, Date> ddcProbeStartDates;
    std::map<DisplayID, UUID> ddcProbeSettlingRequestIDs;
    // Write requests.
    std::unordered_map<UUID, DDCWriteDisplayContext> ddcWriteDisplayContextsByRequestID;
    std::unordered_set<UUID> invalidatedDDCWriteEvidenceRequestIDs;
    std::map<DisplayID, CancellationToken> ddcWritePhysicalLeaseTasks;
    std::map<DisplayID, UUID> ddcRecoveryBarrierRequestIDs;
};

// The other owners MonitorControls calls.
struct MonitorControlsFacets {
    LaterOwnerFacet<DisplayStoreBrightnessOperations> brightness;
    LaterOwnerFacet<DisplayStoreMediaKeyOperations> mediaKeys;
    LaterOwnerFacet<DisplayStoreDiagnosticOperations> diagnostics;
};

// The display store's monitor control over DDC/CI: what it has learnt about each monitor's
// controls, the probes that learn it, the VCP dumps that read every code, the one entry every
// monitor write passes, and whether DDC traffic holds a display.
//
// The published results (snapshots, the capability cache, reliability summaries, busy sets,
// leases) stay in the store's published state, where the views read them. The owner holds the
// evidence and request bookkeeping behind them (MonitorControlRecords), which the store's
// refresh prunes or forgets through the operations below. It implements the monitor facet the
// views call. Owned by the store, which it never outlives; main thread only.
class MonitorControls final : public DisplayStoreMonitorOperations {
public:
    MonitorControls(DisplayStoreCore& store, MonitorControlsFacets facets);
    MonitorControls(const MonitorControls&) = delete;
    MonitorControls& operator=(const MonitorControls&) = delete;
    // Stops the running VCP dumps.
    ~MonitorControls() override;

    // ---- Evidence and busy state ----

    // Busy: a probe runs or settles, a probe or write lease is held, a write is pending, or a VCP
    // dump runs or settles. New DDC traffic on a busy display is refused.
    bool isDDCBusy(DisplayID displayID) const override;
    // A probe runs or settles, or its lease is held.
    bool isDDCProbeActivityBusy(DisplayID displayID) const override;
    // A timed-out probe, or a timed-out write, may still be on the wire.
    bool hasDDCProbePhysicalLease(DisplayID displayID) const;
    bool hasDDCWritePhysicalLease(DisplayID displayID) const;
    // A write status of the display is pending.
    bool isDDCDisplayWriteBusy(DisplayID displayID) const;
    // The capability entry that describes a display: this run's when it still holds, else the
    // saved one of its identity.
    std::optional<DDCCapabilityEntry> ddcCapabilityEntry(DisplayID displayID) const override;
    // This run's entry of a display, only while its evidence holds and its key is the display's.
    std::optional<DDCCapabilityEntry> currentSessionDDCCapabilityEntry(const DisplaySnapshot& display) const;
    // A probe of this run was accepted for the monitor (and connection) present now.
    bool hasCurrentSessionDDCProbeEvidence(const DisplaySnapshot& display) const override;
    // The badge of a display's monitor controls; `isBusy` is the caller's busy flag.
    DDCCapabilityBadge resolveDDCCapabilityBadge(DisplayID displayID, bool isBusy) const override;
    // What the monitor is known to answer, the one source every view of its controls reads: this
    // run's probe, else the saved check while it still holds for the monitor now connected;
    // nothing before any check.
    std::optional<DDCSnapshot> monitorControlEvidence(DisplayID displayID) const override;
    // The badge every surface shows, judged at `now`: the saved check of the monitor speaks for
    // it while it holds (same monitor and connection, not stale), also before this run checked
    // it, unless this run's check got no answer at all.
    DDCCapabilityBadge monitorControlsBadge(const DisplaySnapshot& display, bool isBusy, Date now) const override;
    // After a display refresh: reads again each external monitor that a saved check vouches for
    // (confirmed or unstable) but that has no reading of this run, because a start or a display
    // event left it without one, and that no DDC traffic holds. A write needs what such a check
    // reads; until it ends the controls show the saved readings and stay disabled.
    void rereadMonitorsVouchedBySavedCheck();

    // ---- Probes ----

    // The Display page's capability check; an unknown number becomes the status message.
    void probeDDC(DisplayID displayID) override;
    // Starts a probe raced against the probe time-out; the new probe's request id, or nothing
    // (with the status message saying why) when DDC traffic holds the display.
    std::optional<UUID> startDDCProbe(const DisplaySnapshot& display, DDCProbePurpose purpose) override;
    // After a rescan's full read: checks each external monitor that nothing holds, and says so.
    void checkMonitorsAfterRescan();

    // ---- VCP dumps ----

    // Starts a VCP dump of the selected external display; false (with the status message saying
    // why) when it cannot.
    bool startSelectedDDCVCPDump(VCPDumpPrivacyMode privacyMode) override;
    // Asks a running dump to stop; the dump then completes as cancelled.
    void cancelDDCVCPDump(DisplayID displayID) override;

    // ---- Writes ----

    // The monitor sliders' entry: the value scaled to the control's probed maximum.
    bool setDDCControl(DDCVCPCode code, double normalizedValue, DisplayID displayID) override;
    // The one DDC write entry; true when a write was submitted, false after a refusal (the
    // status message says why).
    bool setDDCControl(DDCVCPCode code, std::uint16_t rawValue, DisplayID displayID, DDCWriteRequestKind kind) override;

    // ---- What a refresh reconciles ----
    // Defined in MonitorControlReconciliation.cpp

    // The display key and connection token each display had at the last reconciliation.
    const std::map<DisplayID, DDCCapabilityCacheKey>& recordedConnectionKeys() const;
    const std::map<DisplayID, DDCConnectionToken>& recordedConnectionTokens() const;
    void recordConnectionKeys(std::map<DisplayID, DDCCapabilityCacheKey> keys);
    // The tokens still current after a reconciliation; every other one is forgotten.
    void keepConnectionTokens(std::map<DisplayID, DDCConnectionToken> tokens);
    void forgetConnectionTokens();
    // The monitor each running probe was started for (nothing where its key is unknown).
    std::map<DisplayID, std::optional<DDCCapabilityCacheKey>> runningProbeKeys() const;
    // The request id of the probe running on the display when it was started for `displayKey`.
    std::optional<UUID> runningProbeRequestFor(DisplayID displayID,
                                               const DDCCapabilityCacheKey& displayKey) const override;
    // This run's accepted probes and the capability entries they read, by display.
    const std::map<DisplayID, DDCCapabilityCacheKey>& currentSessionProbeKeys() const override;
    const std::map<DisplayID, DDCCapabilityEntry>& currentSessionCapabilityEntries() const override;
    // Drops what no longer describes the monitor now under its number (`currentKeys`): requests
    // in flight are marked stale, and published snapshots, summaries and write statuses of another
    // monitor go with their keys. A pending write's status stays until its result arrives.
    void pruneEvidence(const std::map<DisplayID, DDCCapabilityCacheKey>& currentKeys);
    // Forgets everything known about one display's DDC: this run's evidence, its published
    // results, its probe and its leases (the write lease's task is cancelled); its writes in flight
    // become stale.
    void forgetEvidenceOf(DisplayID displayID);
    // Cancels the write leases' tasks; the store's teardown, while the collaborators are alive.
    void cancelWriteLeases();
    // Cancels the checks, reads and writes under way and returns once none of them still runs on
    // a thread of the monitor controller; the store's teardown, so that no check outlives what it
    // reads (a window closed or the program quitting in the middle of one).
    void endMonitorTraffic();

private:
    DisplayStoreState& state() const;

    // Evidence.
    std::optional<DisplaySnapshot> ddcDisplaySnapshot(DisplayID displayID) const;
    std::shared_ptr<DDCConnectionAwareWriting> connectionAwareDDCController() const;
    static DDCConnectionTokenCurrentness ddcTokenCurrentness(
        const std::shared_ptr<DDCConnectionAwareWriting>& controller);
    // The display's connection as named now, off the main thread; nothing without a
    // connection-aware controller.
    PendingResult<std::optional<DDCConnectionToken>> resolveDDCConnectionToken(
        const std::shared_ptr<DDCConnectionAwareWriting>& controller, DisplayID displayID) const;
    void appendDDCFlightEvent(const DisplayFlightRecorderEvent& event);
    void recordDDCProbeCompletion(DisplayID displayID, const DDCSnapshot& snapshot, Date checkedAt, bool timedOut);
    void saveDDCCapabilityCache();

    // Probes.
    // How a probe answer's connection is checked: with the tokens seen before and after the
    // probe, or by the request alone when no connection could be named and nothing reached
    // the monitor.
    enum class DDCProbeConnectionCheck {
        tokens,
        requestOnly,
    };
    void recordDDCProbeStart(DisplayID displayID);
    void beginResolvedDDCProbe(const DisplaySnapshot& display, const UUID& requestID, DDCProbePurpose purpose,
                               const std::optional<DDCConnectionToken>& token);
    bool shouldAcceptDDCProbeRequestMetadataForCurrentDisplay(DisplayID displayID, const UUID& requestID) const;
    bool shouldAcceptDDCProbeRequestForCurrentDisplay(DisplayID displayID, const UUID& requestID,
                                                      const std::optional<DDCConnectionToken>& observedToken) const;
    void beginDDCProbeSettling(DisplayID displayID, const UUID& requestID, const PendingResult<DDCSnapshot>& probeTask,
                               const std::optional<DDCConnectionToken>& observedToken);
    void finishDDCProbeSettling(DisplayID displayID, const UUID& requestID);
    void finishDDCProbePhysicalLease(DisplayID displayID, const UUID& requestID);
    void completeDDCProbe(const DDCSnapshot& snapshot, const DisplaySnapshot& display, const UUID& requestID,
                          bool timedOut, DDCProbePurpose purpose,
                          const std::optional<DDCConnectionToken>& observedToken,
                          DDCProbeConnectionCheck connectionCheck = DDCProbeConnectionCheck::tokens);
    void completeFullDDCProbe(const DDCSnapshot& snapshot, const DisplaySnapshot& display,
                              const DDCCapabilityCacheKey& key, const std::optional<DDCConnectionToken>& requestToken,
                              Date checkedAt, bool timedOut);
    void completeMediaKeyBrightnessProbe(const DDCSnapshot& probe, const DisplaySnapshot& display,
                                         const DDCCapabilityCacheKey& probeKey,
                                         const std::optional<DDCConnectionToken>& connectionToken, Date checkedAt,
                                         bool timedOut);

    // VCP dumps.
    void completeDDCVCPDump(const VCPDumpReport& report, const std::optional<VCPDumpInFlightRead>& inFlightReadTask,
                            DisplayID displayID, const UUID& requestID);
    void beginDDCVCPDumpSettling(DisplayID displayID, const UUID& requestID,
                                 const std::optional<VCPDumpInFlightRead>& inFlightReadTask);
    void finishDDCVCPDumpSettling(DisplayID displayID, const UUID& requestID);

    // Writes.
    void recordDDCWriteStart(const DDCWriteRequest& request);
    void handleDDCWriteResult(const DDCWriteResult& result, const std::optional<DDCConnectionToken>& observedToken);
    bool shouldAcceptDDCWriteResultForCurrentDisplay(const DDCWriteResult& result,
                                                     const std::optional<DDCConnectionToken>& observedToken) const;
    bool shouldPublishTerminalWriteResult(const DDCWriteResult& result) const;
    void publishDDCWriteOutcome(const DDCWriteResult& result);
    void recordStaleDDCWriteResult(const DDCWriteResult& result);
    void recordDDCWriteResult(const DDCWriteResult& result);
    void beginDDCWritePhysicalLease(DisplayID displayID, const UUID& requestID,
                                    const std::optional<DDCConnectionToken>& connectionToken);
    void finishDDCWritePhysicalLease(DisplayID displayID, const UUID& requestID, DDCDisplayUnblockResult result);
    void finishDDCRecoveryBarrierIfCurrent(const DDCWriteResult& result);
    std::string ddcInputSourceValueText(std::uint16_t value, DisplayID displayID) const;
    // A write that timed out (its helper killed, or the queue's limit passed) may or may not have
    // reached the monitor: once nothing of it can still be on the wire, its control is read again,
    // and what the monitor holds (or that it is unknown) is shown with the words that the write did
    // not complete.
    void noteDDCWriteReadBack(const DDCWriteResult& result);
    void startDDCWriteReadBacks(DisplayID displayID);
    void finishDDCWriteReadBack(DisplayID displayID, DDCVCPCode code, const DDCCapabilityCacheKey& displayKey,
                                const std::optional<UUID>& statusRequestID, bool keepsStatusLine,
                                const DDCControlResult& result);

    // Store tests seed the evidence a probe or write would have left.
    friend struct DisplayStoreTestAccess;

    DisplayStoreCore& store_;
    MonitorControlsFacets facets_;
    MonitorControlRecords evidence_;
    // The running VCP dump of each display, the one settling after it, and the token that stops it.
    std::map<DisplayID, UUID> dumpRequestIDs_;
    std::map<DisplayID, UUID> dumpSettlingRequestIDs_;
    std::map<DisplayID, CancellationToken> dumpTasks_;
    // When each write in flight started, for its duration in the reliability summary.
    std::unordered_map<UUID, Date> writeStartDates_;
    // The controls of timed-out writes to read again once the display's write lease ends, with the
    // monitor they were written to.
    struct DDCWriteReadBack {
        DDCCapabilityCacheKey displayKey;
        std::vector<DDCVCPCode> codes;
        // Codes written by the emergency recovery: its own failure text, which names the monitor
        // that was not reached, stays in the status line.
        std::vector<DDCVCPCode> recoveryCodes;
    };
    std::map<DisplayID, DDCWriteReadBack> writeReadBacksAfterLease_;
};

} // namespace ulvo
