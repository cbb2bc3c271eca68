/*
 * Answers questions about a monitor's DDC state by combining the store's published state with the
 * run's own records in evidence_. A display number alone proves nothing: an entry from this run
 * counts only while its probe evidence holds and its key names the same monitor connection, and
 * otherwise the cache entry saved under the display's identity is used. That entry, this run's
 * snapshot and the current time decide the badge, and the badge's kind in turn feeds
 * monitorControlEvidence. The busy queries read published state only. After a refresh, the badge
 * and the busy state together pick which monitors are probed again.
 */
#include "Services/DisplayStore/MonitorControls.h"

#include <utility>

#include "Models/DDC/DDCCapabilityBadgeResolver.h"
#include "Models/DDC/DDCReliabilityDurationBucket.h"
#include "Models/DDC/MonitorControlEvidence.h"
#include "Models/DDC/StoreRules/DDCEvidenceRules.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Models/FlightRecorder/DisplayFlightRecorderVocabulary.h"
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheStoring.h"
#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Foundation/Clock.h"
#include "Foundation/Executor.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreState.h"

// What the store has learnt about each monitor's DDC/CI controls, and the queries every other
// facet asks of it: which entry describes a display, whether this run's evidence still holds,
// whether DDC traffic holds the display, and which badge it shows.

namespace ulvo {

MonitorControls::MonitorControls(DisplayStoreCore& store, MonitorControlsFacets facets)
    : store_(store), facets_(facets) {}

// Cancels the dumps and returns without waiting for them. The write leases' tasks are not touched
// here; cancelWriteLeases has to run earlier, during the store's teardown.
MonitorControls::~MonitorControls() {
    for (const auto& [displayID, task] : dumpTasks_) {
        task.cancel();
    }
}

DisplayStoreState& MonitorControls::state() const {
    return store_.publishedState();
}

// Null when the store's controller does not implement the connection-aware interface. Callers take
// null to mean that connections cannot be named. The returned pointer shares ownership, so the
// controller lives as long as a caller or a closure holds it.
std::shared_ptr<DDCConnectionAwareWriting> MonitorControls::connectionAwareDDCController() const {
    return std::dynamic_pointer_cast<DDCConnectionAwareWriting>(store_.dependencies().ddcController);
}

DDCConnectionTokenCurrentness MonitorControls::ddcTokenCurrentness(
    const std::shared_ptr<DDCConnectionAwareWriting>& controller) {
    if (!controller) {
        return {};
    }
    // Captured by value, so the check keeps the controller alive for as long as the check itself
    // exists.
    return [controller](const DDCConnectionToken& token) { return controller->isConnectionTokenCurrent(token); };
}

// The result is resolved on each path: at once with nothing when there is no controller or the
// executor refuses the work, otherwise from the background thread. The closure and the caller hold
// copies of the same pending result.
PendingResult<std::optional<DDCConnectionToken>> MonitorControls::resolveDDCConnectionToken(
    const std::shared_ptr<DDCConnectionAwareWriting>& controller, DisplayID displayID) const {
    PendingResult<std::optional<DDCConnectionToken>> token;
    if (!controller) {
        token.resolve(std::nullopt);
        return token;
    }
    // Naming the connection blocks (a helper process in production): never on the main thread.
    const bool started = store_.dependencies().backgroundExecutor->execute(
        [controller, displayID, token] { token.resolve(controller->currentConnectionToken(displayID)); });
    // A refused closure never runs, so without this the caller would wait for an answer that
    // cannot come.
    if (!started) {
        token.resolve(std::nullopt);
    }
    return token;
}

// Returns a copy, so the caller's snapshot stays valid when the published list is replaced.
std::optional<DisplaySnapshot> MonitorControls::ddcDisplaySnapshot(DisplayID displayID) const {
    for (const auto& display : state().displays.value()) {
        if (display.id == displayID) {
            return display;
        }
    }
    return std::nullopt;
}

void MonitorControls::recordDDCProbeCompletion(DisplayID displayID, const DDCSnapshot& snapshot, Date checkedAt,
                                               bool timedOut) {
    // Stays empty when no start was recorded for the display; the probe is then summarised without
    // a duration. A start 1.25 seconds before checkedAt gives 1250.
    std::optional<std::int64_t> duration;
    if (const auto start = evidence_.ddcProbeStartDates.find(displayID); start != evidence_.ddcProbeStartDates.end()) {
        duration = elapsedMilliseconds(start->second, checkedAt);
        // Each start serves one completion. Left in place, it would give a later completion
        // without its own start a far too long duration.
        evidence_.ddcProbeStartDates.erase(start);
    }
    auto summaries = state().ddcReliabilitySummaries.value();
    // Creates a default summary for a display that has none yet.
    auto& summary = summaries[displayID];
    summary.completeProbe(snapshot, duration, timedOut);
    // Copied before the map is moved away on the next line, because the reference would then point
    // into a map this method no longer owns. The flight event below reads the copy.
    const auto recorded = summary;
    store_.publishIfChanged(state().ddcReliabilitySummaries, std::move(summaries));
    appendDDCFlightEvent(DisplayFlightRecorderEvent::ddc(checkedAt, DisplayFlightRecorderDDCKind::probe,
                                                         displayFlightRecorderDDCOutcome(recorded.probeStatus),
                                                         std::nullopt, recorded.probeDurationBucket()));
}

void MonitorControls::saveDDCCapabilityCache() {
    // A failed save keeps the merged cache in memory; the next probe saves it all again.
    (void)store_.dependencies().ddcCapabilityCacheStore->save(state().ddcCapabilityCache.value());
}

std::optional<DDCCapabilityEntry> MonitorControls::ddcCapabilityEntry(DisplayID displayID) const {
    const auto display = ddcDisplaySnapshot(displayID);
    if (!display) {
        return std::nullopt;
    }
    if (auto entry = currentSessionDDCCapabilityEntry(*display)) {
        return entry;
    }
    const auto& saved = state().ddcCapabilityCache.value().entriesByDisplayIdentity;
    // Searched by identity, not display number, so an entry is still found after its monitor gets
    // another number. Its age is not judged here; the badge resolver does that.
    if (const auto found = saved.find(DisplayIdentity::of(*display).rawValue); found != saved.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::optional<DDCCapabilityEntry> MonitorControls::currentSessionDDCCapabilityEntry(
    const DisplaySnapshot& display) const {
    if (!hasCurrentSessionDDCProbeEvidence(display)) {
        return std::nullopt;
    }
    // The entry carries its own key and is checked separately from the probe evidence: a probe can
    // be on record with no entry beside it, or with an entry read over another connection.
    const auto found = evidence_.currentSessionDDCCapabilityEntriesByDisplayID.find(display.id);
    if (found == evidence_.currentSessionDDCCapabilityEntriesByDisplayID.end() ||
        !found->second.key.isSameMonitorConnection(DDCEvidenceRules::displayKey(display))) {
        return std::nullopt;
    }
    return found->second;
}

bool MonitorControls::hasCurrentSessionDDCProbeEvidence(const DisplaySnapshot& display) const {
    // Without a probe of this run there is nothing to hold the display's key against: asked for
    // every display whenever the media keys' snapshot is renewed, working the key out first had
    // cost more than the rest of the question.
    if (!evidence_.currentSessionDDCProbeKeysByDisplayID.contains(display.id)) return false;
    // Turns a missing map entry into an empty optional, which the rule takes as input. The decay
    // is needed because the parameter's type is a const reference, which has no mapped_type.
    const auto lookup = [&display](const auto& map) {
        using Value = typename std::decay_t<decltype(map)>::mapped_type;
        const auto found = map.find(display.id);
        return found == map.end() ? std::optional<Value>() : std::optional<Value>(found->second);
    };
    // Fetched once, so that the flag saying tokens can be had and the check of those tokens speak
    // of the same controller.
    const auto controller = connectionAwareDDCController();
    return DDCEvidenceRules::hasCurrentSessionEvidence(
        lookup(evidence_.currentSessionDDCProbeKeysByDisplayID), DDCEvidenceRules::displayKey(display),
        controller != nullptr, lookup(evidence_.currentSessionDDCConnectionTokensByDisplayID),
        lookup(evidence_.hardwareConnectionTokensByDisplayID), ddcTokenCurrentness(controller));
}

void MonitorControls::appendDDCFlightEvent(const DisplayFlightRecorderEvent& event) {
    // DDC events are kept even while the recording of display events is off.
    store_.appendFlightEvent(event);
}

bool MonitorControls::hasDDCProbePhysicalLease(DisplayID displayID) const {
    return state().ddcProbePhysicalLeaseRequestIDs.value().contains(displayID);
}

bool MonitorControls::hasDDCWritePhysicalLease(DisplayID displayID) const {
    return state().ddcWritePhysicalLeaseRequestIDs.value().contains(displayID);
}

// Statuses are keyed by DDCWriteKey, not by display, so all of them are scanned: a display with
// one finished and one pending write is busy.
bool MonitorControls::isDDCDisplayWriteBusy(DisplayID displayID) const {
    for (const auto& [key, status] : state().ddcWriteStatuses.value()) {
        if (key.displayID == displayID && status.phase == DDCWriteStatusPhase::pending) {
            return true;
        }
    }
    return false;
}

bool MonitorControls::isDDCProbeActivityBusy(DisplayID displayID) const {
    return state().ddcProbeBusyDisplayIDs.value().contains(displayID) ||
           state().ddcProbeSettlingDisplayIDs.value().contains(displayID) || hasDDCProbePhysicalLease(displayID);
}

// Decided from published state alone. The request ids in evidence_ and the dump maps are not
// consulted, so code that starts or ends traffic must keep the published sets in step.
bool MonitorControls::isDDCBusy(DisplayID displayID) const {
    return isDDCProbeActivityBusy(displayID) || isDDCDisplayWriteBusy(displayID) ||
           hasDDCWritePhysicalLease(displayID) || state().ddcVCPDumpBusyDisplayIDs.value().contains(displayID) ||
           state().ddcVCPDumpSettlingDisplayIDs.value().contains(displayID);
}

DDCCapabilityBadge MonitorControls::resolveDDCCapabilityBadge(DisplayID displayID, bool isBusy) const {
    const auto display = ddcDisplaySnapshot(displayID);
    if (!display) {
        return DDCCapabilityBadge{DDCCapabilityBadgeKind::unchecked, "아직 확인하지 않음",
                                  "확인 전에는 모니터 자체 설정 항목을 숨깁니다.", "questionmark.circle",
                                  DDCCapabilityBadgeTone::secondary};
    }
    return monitorControlsBadge(*display, isBusy, SystemClock().now());
}

// Works in three steps whose order matters: the entry gives a first badge, a check of this run
// that went unanswered may change it, and an access failure of this run has the last word. The
// entry is looked up by number in the published display list, so a display absent from that list
// is judged without one.
DDCCapabilityBadge MonitorControls::monitorControlsBadge(const DisplaySnapshot& display, bool isBusy, Date now) const {
    std::optional<DDCSnapshot> session;
    if (const auto found = state().ddcSnapshots.value().find(display.id); found != state().ddcSnapshots.value().end()) {
        session = found->second;
    }
    const bool probedNow = hasCurrentSessionDDCProbeEvidence(display);
    const auto entry = ddcCapabilityEntry(display.id);
    auto badge = DDCCapabilityBadgeResolver::badge(display, entry, isBusy, probedNow, now,
                                                   DDCCapabilityBadgeResolver::defaultStaleInterval, store_.language());
    badge =
        DDCCapabilityBadgeResolver::afterUnansweredSessionCheck(std::move(badge), entry, session, store_.language());
    return DDCCapabilityBadgeResolver::withSessionAccessFailure(badge, session, store_.language());
}

void MonitorControls::rereadMonitorsVouchedBySavedCheck() {
    // A copy of the list and a single time for the whole pass: starting a probe can change
    // published state during the loop, and all displays should be judged at the same moment.
    const auto displays = state().displays.value();
    const auto now = store_.now();
    for (const auto& display : displays) {
        // A monitor with a snapshot from this run is skipped, so repeated refreshes do not probe
        // it again once its reading is published.
        if (display.isBuiltin || isDDCBusy(display.id) || state().ddcSnapshots.value().contains(display.id)) continue;
        // Busy displays were skipped above, so false is accurate here.
        const auto kind = monitorControlsBadge(display, false, now).kind;
        if (kind != DDCCapabilityBadgeKind::confirmed && kind != DDCCapabilityBadgeKind::unstable) continue;
        // The request id is not needed.
        static_cast<void>(startDDCProbe(display, DDCProbePurpose::full));
    }
}

std::optional<DDCSnapshot> MonitorControls::monitorControlEvidence(DisplayID displayID) const {
    std::optional<DDCSnapshot> session;
    if (const auto found = state().ddcSnapshots.value().find(displayID); found != state().ddcSnapshots.value().end()) {
        session = found->second;
    }
    // The badge is asked for as if the display were idle, so a probe or write under way does not
    // by itself change which readings are shown.
    return MonitorControlEvidence::effectiveSnapshot(displayID, session, ddcCapabilityEntry(displayID),
                                                     resolveDDCCapabilityBadge(displayID, false).kind);
}

} // namespace ulvo
