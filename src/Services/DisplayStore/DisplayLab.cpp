// The display lab's transfer-table check, the user's visual answer, and the request bookkeeping
// every lab experiment of a display runs through.

#include "Services/DisplayStore/DisplayLab.h"

#include <utility>
#include <variant>

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Services/Diagnostics/PrivateDisplayLabModeGate.h"
#include "Services/Diagnostics/PrivateDisplayLabReporter.h"
#include "Services/Gamma/GammaIOExecutor.h"
#include "Services/ProfileExperiment/ColorPathLabCancellationToken.h"
#include "Services/DisplayStore/DisplayStoreColorEffectOperations.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

using ColorPathLabScope = ColorPathLabStatus::Scope;
using ColorPathLabKind = ColorPathLabStatus::Kind;

} // namespace

// Construction only stores the references and calls no operation of the store or of the other
// owners. Each later call goes straight through those references, so the owners named in `facets`
// must stay alive for as long as the lab is used.
DisplayLab::DisplayLab(DisplayStoreCore& store, DisplayLabFacets facets) : store_(store), facets_(facets) {}

DisplayLab::~DisplayLab() {
    for (const auto& [displayID, task] : tasks_) {
        task.cancel();
    }
}

DisplayStoreState& DisplayLab::state() const {
    return store_.publishedState();
}

std::optional<PrivateDisplayLabReport> DisplayLab::privateDisplayLabReport(DisplayID displayID) const {
    const DisplaySnapshot* display = facets_.directory.displaySnapshot(displayID);
    // The reporter is an optional dependency. Without one the caller gets the same empty answer as
    // for a display that is not visible.
    if (display == nullptr || !store_.dependencies().privateDisplayLabReporter) {
        return std::nullopt;
    }
    return store_.dependencies().privateDisplayLabReporter->report(*display);
}

std::string DisplayLab::labInstanceKey(const DisplaySnapshot& display) {
    // Both parts are needed: the number tells two monitors with equal identities apart, and the
    // identity tells apart two monitors that were given the same number one after the other.
    return displayInstanceKey(DisplayIdentity::of(display).rawValue, display.id);
}

std::optional<ColorPathLabObservation> DisplayLab::colorPathLabObservation(DisplayID displayID) const {
    const DisplaySnapshot* display = facets_.directory.displaySnapshot(displayID);
    if (display == nullptr) {
        return std::nullopt;
    }
    const auto& observations = state().colorPathLabObservations.value();
    const auto found = observations.find(displayID);
    // Observations are filed by number but valid by key. If number 3 now belongs to a monitor with
    // another identity, the stored key no longer matches and the old record reads as absent,
    // although it is still in the published map.
    if (found == observations.end() || found->second.displayInstanceKey != labInstanceKey(*display)) {
        return std::nullopt;
    }
    return found->second;
}

UUID DisplayLab::beginRequest(DisplayID displayID, ColorPathLabStatus::Scope scope, std::string_view message) {
    if (const auto task = tasks_.find(displayID); task != tasks_.end()) {
        task->second.cancel();
        tasks_.erase(task);
    }
    const UUID requestID = UUID::random();
    // Overwriting the id is what retires an earlier request: when its result arrives,
    // finishRequest compares the old id with this one and drops it.
    requestIDs_[displayID] = requestID;
    // The replaced request's token stays as it is: that request is dropped by its id.
    cancellationTokens_[displayID] = std::make_shared<ColorPathLabCancellationToken>();
    // Published values are copied, changed and handed back whole through publishIfChanged, the
    // pattern used for every published map and set in this class. If the display was already busy,
    // the insert leaves the set as it was.
    auto busy = state().colorPathLabBusyDisplayIDs.value();
    busy.insert(displayID);
    store_.publishIfChanged(state().colorPathLabBusyDisplayIDs, std::move(busy));
    // A profile request makes the earlier transfer-table check void, so
    // recordPrivateDisplayLabVisualResult asks for a new check afterwards. A transfer-table
    // request keeps the old observation until its own result replaces it.
    if (scope == ColorPathLabScope::colorProfile) {
        auto observations = state().colorPathLabObservations.value();
        if (observations.erase(displayID) > 0) {
            store_.publishIfChanged(state().colorPathLabObservations, std::move(observations));
        }
    }
    reportLabStatus(displayID, scope, ColorPathLabKind::working, std::string(message));
    return requestID;
}

bool DisplayLab::finishRequest(const UUID& requestID, DisplayID displayID) {
    const auto current = requestIDs_.find(displayID);
    // With request A replaced by B, A's late result finds B's id here and returns false, leaving
    // B's busy mark and token untouched. After cancelInFlightRequests no id is found at all, which
    // ends the same way, as does finishing one request twice.
    if (current == requestIDs_.end() || current->second != requestID) {
        return false;
    }
    // The three maps are cleared before the busy set is published, so whoever reacts to the
    // display becoming free finds no leftover request.
    requestIDs_.erase(current);
    cancellationTokens_.erase(displayID);
    tasks_.erase(displayID);
    auto busy = state().colorPathLabBusyDisplayIDs.value();
    busy.erase(displayID);
    store_.publishIfChanged(state().colorPathLabBusyDisplayIDs, std::move(busy));
    return true;
}

void DisplayLab::reportLabStatus(DisplayID displayID, ColorPathLabStatus::Scope scope, ColorPathLabStatus::Kind kind,
                                 const std::string& korean) {
    auto statuses = state().colorPathLabStatuses.value();
    // A display has one lab line for both scopes, so a newer transfer-table message replaces a
    // colour-profile one and the other way round.
    statuses[displayID] = ColorPathLabStatus{scope, kind, korean};
    store_.publishIfChanged(state().colorPathLabStatuses, std::move(statuses));
    store_.reportStatus(korean);
}

void DisplayLab::runPrivateDisplayLabTransferTableExperiment(DisplayID displayID) {
    // The checks below run before beginRequest, so a refused run leaves no busy mark and needs no
    // finishRequest. The display is a copy and stays usable if the displays are published again.
    const auto display = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!display) {
        return;
    }
    if (!state().softwareColorCorrectionEnabled.value()) {
        reportLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::failure,
                        "조정한 색감 적용을 켠 뒤 전송 테이블을 확인하세요");
        return;
    }
    const ColorAdjustment adjustment = facets_.softwareColor.colorAdjustment(displayID);
    // A default-constructed adjustment stands for neutral colour, which gives the user nothing to
    // judge by eye.
    if (adjustment == ColorAdjustment()) {
        reportLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::failure,
                        "먼저 이 화면의 Ulvo 색상값을 기본값과 다르게 조절하세요");
        return;
    }
    // Without this check beginRequest would replace the request in flight, whose result would then
    // be dropped.
    if (state().colorPathLabBusyDisplayIDs.value().contains(displayID)) {
        return;
    }

    // The key is taken before the write starts, so the completion can compare against the
    // connection the user started on and not the one present when the answer arrives.
    const std::string instanceKey = labInstanceKey(*display);
    const UUID requestID =
        beginRequest(displayID, ColorPathLabScope::transferTable, "전송 테이블을 확인하는 중입니다…");
    // If 4 is kept here and a system display event advances the counter to 5 during the write, the
    // completion sees the difference and records nothing.
    const std::uint64_t connectionGeneration = connectionGeneration_;
    // A display event, recovery or restore of the calibrated colour after this point makes the lane refuse the
    // write instead of loading tables that are no longer wanted.
    const std::uint64_t gateGeneration = store_.dependencies().gammaController->currentOperationGeneration();

    const CancellationToken task;
    // This must follow beginRequest, which cancels and erases the task entry it finds for the
    // display.
    tasks_[displayID] = task;
    const auto pending =
        store_.dependencies().gammaIOExecutor->applyWithReadBack(adjustment, displayID, gateGeneration);
    // The callback runs after this method has returned, so it holds copies. The captured
    // adjustment is the one that was sent, even if the user has moved the colour values since, and
    // the signature recorded at the end describes that one.
    store_.completeOnMain<GammaVerifiedWriteResult>(pending, [this, requestID, displayID, connectionGeneration,
                                                              instanceKey,
                                                              adjustment](const GammaVerifiedWriteResult& result) {
        completeTransferTableExperiment(requestID, displayID, connectionGeneration, instanceKey, adjustment, result);
    });
}

void DisplayLab::completeTransferTableExperiment(const UUID& requestID, DisplayID displayID,
                                                 std::uint64_t connectionGeneration, const std::string& instanceKey,
                                                 const ColorAdjustment& adjustment,
                                                 const GammaVerifiedWriteResult& result) {
    // This comes before the result is looked at, so a failed write frees the display just as a
    // good one does, and an outdated result of either sort stays silent.
    if (!finishRequest(requestID, displayID)) {
        return;
    }
    if (const auto* refused = std::get_if<DisplayControlError>(&result)) {
        reportLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::failure, refused->description());
        return;
    }
    // The gate refused the write because a display event, a recovery or a restore of the calibrated colour
    // overtook it; the request is still current, so the user hears why nothing was checked.
    if (const auto* cancelled = std::get_if<GammaCancellationError>(&result)) {
        reportLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::failure,
                        cancelled->errorDescription());
        return;
    }
    // Both error alternatives have returned above, so `std::get` cannot throw here. An alternative
    // added to the result type would need its own branch before this line.
    const auto status = std::get<GammaTransferTableEvidence>(result).readBackStatus;

    bool displayStillConnected = false;
    for (const auto& display : state().displays.value()) {
        displayStillConnected = displayStillConnected || labInstanceKey(display) == instanceKey;
    }
    // The two checks cover different cases. A monitor unplugged and plugged in again can have the
    // same key, which only the generation reveals; the key search catches a display that is
    // missing from the published list.
    if (connectionGeneration != connectionGeneration_ || !displayStillConnected) {
        reportLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::warning,
                        "확인하는 동안 화면 연결이 바뀌어 결과를 기록하지 않았습니다");
        return;
    }
    auto observations = state().colorPathLabObservations.value();
    // The whole record is replaced, so an answer the user gave for an earlier check is discarded
    // and has to be given again for this one.
    observations[displayID] =
        ColorPathLabObservation{instanceKey, status, ColorPathLabObservation::VisualStatus::awaitingConfirmation};
    store_.publishIfChanged(state().colorPathLabObservations, std::move(observations));
    // The tables on the screen are now this adjustment's, as after an ordinary colour write, so the
    // automatic re-apply after a refresh may skip it.
    facets_.colorEffects.recordAppliedSignature(instanceKey, stableApplySignature(adjustment));
    reportLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::information,
                    colorPathLabTransferTableResultText(status));
}

void DisplayLab::recordPrivateDisplayLabVisualResult(DisplayID displayID, bool changed) {
    // Going through the getter means an answer is accepted only for the present connection. It
    // also ensures that the `[]` lookup below finds an existing entry instead of creating an empty
    // one. A repeated answer overwrites the previous one.
    const auto observation = colorPathLabObservation(displayID);
    if (!observation) {
        store_.reportStatus("먼저 현재 색상값 전송·확인을 실행하세요");
        return;
    }
    auto observations = state().colorPathLabObservations.value();
    observations[displayID].visualStatus =
        changed ? ColorPathLabObservation::VisualStatus::visible : ColorPathLabObservation::VisualStatus::ignored;
    store_.publishIfChanged(state().colorPathLabObservations, std::move(observations));
    if (changed) {
        reportLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::success,
                        "현재 화면 연결에서 저장한 Ulvo 색감이 보이는 것으로 기록했습니다");
    } else {
        reportLabStatus(displayID, ColorPathLabScope::transferTable, ColorPathLabKind::warning,
                        "현재 화면 연결에서는 저장한 Ulvo 색감이 보이지 않습니다");
    }
}

void DisplayLab::cancelInFlightRequests() {
    // This copy must be taken before the busy set is emptied below, because it decides which
    // status lines are removed at the end.
    const auto busy = state().colorPathLabBusyDisplayIDs.value();
    for (const auto& entry : cancellationTokens_) {
        // Waits for a profile change already under way: that experiment finishes and its result
        // is dropped below by its request id.
        entry.second->cancel();
    }
    for (const auto& entry : tasks_) {
        entry.second.cancel();
    }
    // Once the ids are gone, finishRequest returns false for every result still on its way, so
    // none can touch the state published from here on.
    requestIDs_.clear();
    cancellationTokens_.clear();
    tasks_.clear();
    store_.publishIfChanged(state().colorPathLabBusyDisplayIDs, {});
    auto statuses = state().colorPathLabStatuses.value();
    // Both conditions must hold. With display 2 busy and working and display 3 showing an earlier
    // success, only the line of display 2 goes; finished results remain readable.
    if (std::erase_if(statuses, [&](const auto& entry) {
            return busy.contains(entry.first) && entry.second.kind == ColorPathLabStatus::Kind::working;
        }) > 0) {
        store_.publishIfChanged(state().colorPathLabStatuses, std::move(statuses));
    }
}

} // namespace ulvo
