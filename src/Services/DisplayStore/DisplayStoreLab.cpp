// The display lab's transfer-table check, the user's visual answer, and the request bookkeeping
// every lab experiment of a display runs through.

#include <utility>
#include <variant>

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Services/Diagnostics/QuillanePrivateDisplayLabModeGate.h"
#include "Services/Diagnostics/QuillanePrivateDisplayLabReporter.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/Gamma/GammaIOExecutor.h"

namespace ulvo {

namespace {

using ColorPathLabScope = QuillaneColorPathLabStatus::Scope;
using ColorPathLabKind = QuillaneColorPathLabStatus::Kind;

} // namespace

// Nothing when the display is not known to the store or when no reporter was supplied, so the
// reporter is an optional dependency.
std::optional<QuillanePrivateDisplayLabReport> DisplayStore::privateDisplayLabReport(DisplayID displayID) const {
    const DisplaySnapshot* display = displaySnapshot(displayID);
    if (display == nullptr || !dependencies_.privateDisplayLabReporter) {
        return std::nullopt;
    }
    return dependencies_.privateDisplayLabReporter->report(*display);
}

// Joins the monitor's identity with its display id. A display id taken over by another monitor
// gives a different key, which is how results recorded for the earlier one are recognised as
// stale.
std::string DisplayStore::colorPathLabInstanceKey(const DisplaySnapshot& display) {
    return displayInstanceKey(DisplayIdentity::of(display).rawValue, display.id);
}

// Returns an observation only when it was made on the instance now behind this display id. A stale
// entry is hidden here, not erased; the next successful check overwrites it.
std::optional<QuillaneColorPathLabObservation> DisplayStore::colorPathLabObservation(DisplayID displayID) const {
    const DisplaySnapshot* display = displaySnapshot(displayID);
    if (display == nullptr) {
        return std::nullopt;
    }
    const auto& observations = state_.colorPathLabObservations.value();
    const auto found = observations.find(displayID);
    if (found == observations.end() || found->second.displayInstanceKey != colorPathLabInstanceKey(*display)) {
        return std::nullopt;
    }
    return found->second;
}

// Opens a request and makes it the display's current one: the previous task is cancelled, a new id
// and token are stored, and the display is marked busy. The returned id must come back through
// `finishColorPathLabRequest`, which is what clears the busy mark. Callers register their own task
// after this call, because the old entry is erased here.
UUID DisplayStore::beginColorPathLabRequest(DisplayID displayID, QuillaneColorPathLabStatus::Scope scope,
                                            std::string_view message) {
    if (const auto task = internals_.colorPathLabTasks.find(displayID); task != internals_.colorPathLabTasks.end()) {
        task->second.cancel();
        internals_.colorPathLabTasks.erase(task);
    }
    const UUID requestID = makeRequestID();
    internals_.colorPathLabRequestIDs[displayID] = requestID;
    // The replaced request's token stays as it is: that request is dropped by its id.
    internals_.colorPathLabCancellationTokens[displayID] = std::make_shared<QuillaneColorPathLabCancellationToken>();
    auto busy = state_.colorPathLabBusyDisplayIDs.value();
    busy.insert(displayID);
    publishIfChanged(state_.colorPathLabBusyDisplayIDs, std::move(busy));
    // Starting a colour-profile request discards the display's transfer-table observation. A
    // transfer-table request keeps the earlier one until its own result replaces it, so a failed
    // check leaves the last answer readable.
    if (scope == ColorPathLabScope::colorProfile) {
        auto observations = state_.colorPathLabObservations.value();
        if (observations.erase(displayID) > 0) {
            publishIfChanged(state_.colorPathLabObservations, std::move(observations));
        }
    }
    reportColorPathLabStatus(displayID, scope, ColorPathLabKind::working, std::string(message));
    return requestID;
}

// True only for the request that is still current, and only once. If request A was replaced by B,
// A's late completion finds B's id, gets false and must stop; B's token, task and busy mark stay
// untouched. After B finishes there is no id left, so a second call for B is false as well.
bool DisplayStore::finishColorPathLabRequest(const UUID& requestID, DisplayID displayID) {
    const auto current = internals_.colorPathLabRequestIDs.find(displayID);
    if (current == internals_.colorPathLabRequestIDs.end() || current->second != requestID) {
        return false;
    }
    internals_.colorPathLabRequestIDs.erase(current);
    internals_.colorPathLabCancellationTokens.erase(displayID);
    internals_.colorPathLabTasks.erase(displayID);
    auto busy = state_.colorPathLabBusyDisplayIDs.value();
    busy.erase(displayID);
    publishIfChanged(state_.colorPathLabBusyDisplayIDs, std::move(busy));
    return true;
}

// Records the status per display for the lab and also sends the same text to the store's general
// status message, so callers need not report it twice.
void DisplayStore::reportColorPathLabStatus(DisplayID displayID, QuillaneColorPathLabStatus::Scope scope,
                                            QuillaneColorPathLabStatus::Kind kind, const std::string& korean) {
    auto statuses = state_.colorPathLabStatuses.value();
    statuses[displayID] = QuillaneColorPathLabStatus{scope, kind, korean};
    publishIfChanged(state_.colorPathLabStatuses, std::move(statuses));
    reportStatus(korean);
}

// Sends the display's saved colour adjustment to the gamma lane with a read-back and leaves the
// rest to the completion below. The preconditions run before a request is opened, so a refusal
// here never leaves the display busy.
void DisplayStore::runPrivateDisplayLabTransferTableExperiment(DisplayID displayID) {
    const auto display = visibleDisplayOrReportNotFound(displayID);
    if (!display) {
        return;
    }
    if (!state_.softwareColorCorrectionEnabled.value()) {
        reportColorPathLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::failure,
                                 "조정한 색감 적용을 켠 뒤 전송 테이블을 확인하세요");
        return;
    }
    const ColorAdjustment adjustment = colorAdjustment(displayID);
    // With the default adjustment there would be no visible difference for the user to judge, so
    // the check asks for a changed one first.
    if (adjustment == ColorAdjustment()) {
        reportColorPathLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::failure,
                                 "먼저 이 화면의 Ulvo 색상값을 기본값과 다르게 조절하세요");
        return;
    }
    // Returns without a message: the running request's own status stays on show and is not
    // cancelled by a second press.
    if (state_.colorPathLabBusyDisplayIDs.value().contains(displayID)) {
        return;
    }

    // The key and the connection generation are taken before the write is queued. The completion
    // compares them with the values of that later moment to tell whether the result still belongs
    // to this connection.
    const std::string instanceKey = colorPathLabInstanceKey(*display);
    const UUID requestID =
        beginColorPathLabRequest(displayID, ColorPathLabScope::transferTable, "전송 테이블을 확인하는 중입니다…");
    const std::uint64_t connectionGeneration = internals_.colorPathLabConnectionGeneration;
    // A display event, recovery or ColorSync restore after this point makes the lane refuse the
    // write instead of loading tables that are no longer wanted.
    const std::uint64_t gateGeneration = dependencies_.gammaController->currentOperationGeneration();

    const CancellationToken task;
    internals_.colorPathLabTasks[displayID] = task;
    const auto pending = dependencies_.gammaIOExecutor->applyWithReadBack(adjustment, displayID, gateGeneration);
    // Everything the completion needs is captured by value, and the store arrives as a parameter
    // instead of a captured `this`.
    completeOnMain<GammaVerifiedWriteResult>(
        pending, [requestID, displayID, connectionGeneration, instanceKey,
                  adjustment](DisplayStore& store, const GammaVerifiedWriteResult& result) {
            store.completePrivateDisplayLabTransferTableExperiment(requestID, displayID, connectionGeneration,
                                                                   instanceKey, adjustment, result);
        });
}

void DisplayStore::completePrivateDisplayLabTransferTableExperiment(const UUID& requestID, DisplayID displayID,
                                                                    std::uint64_t connectionGeneration,
                                                                    const std::string& instanceKey,
                                                                    const ColorAdjustment& adjustment,
                                                                    const GammaVerifiedWriteResult& result) {
    // Comes first so that each outcome below, failures included, leaves the display free for a new
    // request. A replaced request ends here without touching the newer one's status.
    if (!finishColorPathLabRequest(requestID, displayID)) {
        return;
    }
    if (const auto* refused = std::get_if<DisplayControlError>(&result)) {
        reportColorPathLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::failure,
                                 refused->description());
        return;
    }
    // The gate refused the write because a display event, a recovery or a ColorSync restore
    // overtook it; the request is still current, so the user hears why nothing was checked.
    if (const auto* cancelled = std::get_if<GammaCancellationError>(&result)) {
        reportColorPathLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::failure,
                                 cancelled->errorDescription());
        return;
    }
    // Both refusals have returned by now, so the variant is expected to hold the evidence;
    // `std::get` would throw on anything else.
    const auto status = std::get<GammaTransferTableEvidence>(result).readBackStatus;

    // Searches by instance key, not by display id, so a different monitor that received the same
    // id does not count as still connected.
    bool displayStillConnected = false;
    for (const auto& display : state_.displays.value()) {
        displayStillConnected = displayStillConnected || colorPathLabInstanceKey(display) == instanceKey;
    }
    // Both conditions are needed. A monitor unplugged and plugged back in can produce the same
    // key, and then only a changed generation shows the interruption. For example, a check started
    // at generation 7 is not recorded once the counter reads 8.
    if (connectionGeneration != internals_.colorPathLabConnectionGeneration || !displayStillConnected) {
        reportColorPathLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::warning,
                                 "확인하는 동안 화면 연결이 바뀌어 결과를 기록하지 않았습니다");
        return;
    }
    auto observations = state_.colorPathLabObservations.value();
    // Replaces any earlier observation, including the user's visual answer, because that answer
    // was given for an earlier write.
    observations[displayID] = QuillaneColorPathLabObservation{
        instanceKey, status, QuillaneColorPathLabObservation::VisualStatus::awaitingConfirmation};
    publishIfChanged(state_.colorPathLabObservations, std::move(observations));
    // The tables on the screen are now this adjustment's, as after an ordinary colour write, so the
    // automatic re-apply after a refresh may skip it.
    internals_.autoApplyTracker.appliedSignatures[instanceKey] = stableApplySignature(adjustment);
    reportColorPathLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::information,
                             colorPathLabTransferTableResultText(status));
}

// Stores whether the user saw the colour change. It needs a valid observation from a completed
// check on the current connection; without one there is nothing the answer could refer to.
void DisplayStore::recordPrivateDisplayLabVisualResult(DisplayID displayID, bool changed) {
    const auto observation = colorPathLabObservation(displayID);
    if (!observation) {
        reportStatus("먼저 현재 색상값 전송·확인을 실행하세요");
        return;
    }
    auto observations = state_.colorPathLabObservations.value();
    // The check above proved that an entry exists, so `operator[]` changes that entry and does not
    // create an empty one. Only the visual answer changes; the key and the read-back status stay.
    observations[displayID].visualStatus = changed ? QuillaneColorPathLabObservation::VisualStatus::visible
                                                   : QuillaneColorPathLabObservation::VisualStatus::ignored;
    publishIfChanged(state_.colorPathLabObservations, std::move(observations));
    if (changed) {
        reportColorPathLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::success,
                                 "현재 화면 연결에서 저장한 Ulvo 색감이 보이는 것으로 기록했습니다");
    } else {
        reportColorPathLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::warning,
                                 "현재 화면 연결에서는 저장한 Ulvo 색감이 보이지 않습니다");
    }
}

} // namespace ulvo
