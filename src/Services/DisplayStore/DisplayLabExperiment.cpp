// The display lab's colour-profile experiment: a low-saturation profile made current on one display and
// the profile from before put back later, both only on the connection the user started on.

#include "Services/DisplayStore/DisplayLab.h"

#include <exception>
#include <utility>
#include <variant>

#include "Foundation/Executor.h"
#include "Foundation/PendingResult.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Services/ProfileExperiment/ColorPathLabCancellationToken.h"
#include "Services/ProfileExperiment/ColorProfileExperimentExecutor.h"
#include "Services/DisplayStore/DisplayStoreColorProfileOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

using ExperimentLabScope = ColorPathLabStatus::Scope;
using ExperimentLabKind = ColorPathLabStatus::Kind;

// Runs `step` on `executor` and answers with its outcome; a step that throws, or an executor that
// no longer takes work, answers with a failure instead of leaving the request busy for ever.
template <typename Outcome>
PendingResult<Outcome> runColorProfileExperimentStep(Executor& executor, std::function<Outcome()> step) {
    // One copy of `answer` goes into the queued closure and another to the caller. The code relies
    // on the copies sharing one outcome, so resolving either completes the wait.
    PendingResult<Outcome> answer;
    const bool queued = executor.execute([step = std::move(step), answer] {
        try {
            answer.resolve(step());
        } catch (const std::exception& error) {
            // `Outcome` must be constructible from ColorProfileExperimentFailure, which both
            // experiment outcomes are. A new kind of step needs that alternative as well.
            answer.resolve(ColorProfileExperimentFailure{ColorProfileError::writeFailed(error.what())});
        } catch (...) {
            // Something thrown that is not a `std::exception` carries no readable text, so the
            // failure is reported with an empty detail. Letting it escape would leave `answer`
            // unresolved.
            answer.resolve(ColorProfileExperimentFailure{ColorProfileError::writeFailed("")});
        }
    });
    // A refused closure never runs, so this is the only place that resolves `answer` in that case.
    // The caller's normal completion then clears the busy mark and shows the cancellation text.
    if (!queued) {
        answer.resolve(ColorProfileExperimentFailure{ColorProfileExperimentCancellationError{}});
    }
    return answer;
}

bool isLabIdentityUncertain(const std::optional<DisplayIdentityDescriptor>& descriptor) {
    // A display without a descriptor is treated like a look-alike, because nothing then shows
    // which monitor would be changed. Every confidence other than `ambiguous` passes.
    return !descriptor || descriptor->confidence == DisplayIdentityConfidence::ambiguous;
}

} // namespace

std::optional<ColorProfileExperimentTarget> DisplayLab::privateDisplayLabColorProfileTarget(DisplayID displayID) const {
    const DisplaySnapshot* display = facets_.directory.displaySnapshot(displayID);
    if (display == nullptr || isLabIdentityUncertain(store_.identityDescriptor(displayID))) {
        return std::nullopt;
    }
    const auto& states = state().colorProfileStates.value();
    const auto state = states.find(displayID);
    // The device UUID is what the experiment later passes on to name the device, so a profile
    // state without one cannot give a target.
    if (state == states.end() || !state->second.displayUUID) {
        return std::nullopt;
    }
    // The target freezes number, identity, UUID and generation together. One kept across a system
    // display event is refused by currentDisplay, and a new one has to be asked for.
    return ColorProfileExperimentTarget{displayID, DisplayIdentity::of(*display).rawValue, *state->second.displayUUID,
                                        connectionGeneration_};
}

bool DisplayLab::hasActivePrivateDisplayLabColorProfileExperiment(DisplayID displayID) const {
    const DisplaySnapshot* display = facets_.directory.displaySnapshot(displayID);
    if (display == nullptr) {
        return false;
    }
    const auto& sessions = state().privateDisplayLabColorProfileSessions.value();
    const auto session = sessions.find(displayID);
    // cancelInFlightRequests leaves the sessions in place, so a record from before a display event
    // can still be in the map. The generation check makes it count as inactive even when the same
    // monitor returns under the same number.
    return session != sessions.end() && session->second.displayInstanceKey == labInstanceKey(*display) &&
           session->second.target.connectionGeneration == connectionGeneration_;
}

std::optional<DisplaySnapshot> DisplayLab::currentDisplay(const ColorProfileExperimentTarget& target) const {
    // The generation is compared first because a reconnected monitor can match in number and
    // identity. The identity check below then catches a number that now belongs to another
    // monitor.
    if (target.connectionGeneration != connectionGeneration_) {
        return std::nullopt;
    }
    const DisplaySnapshot* display = facets_.directory.displaySnapshot(target.displayID);
    if (display == nullptr || DisplayIdentity::of(*display).rawValue != target.displayIdentityRawValue) {
        return std::nullopt;
    }
    // A copy is returned because the snapshot pointer is valid only until the displays are
    // published again, and the callers hand the display to a background step.
    return *display;
}

std::optional<DisplaySnapshot> DisplayLab::colorProfileExperimentDisplay(const ColorProfileExperimentTarget& target,
                                                                         std::string_view changedKorean) {
    auto display = currentDisplay(target);
    // The failure is already reported when nothing comes back, so callers just return and add no
    // message of their own.
    if (!display) {
        reportLabStatus(target.displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
                        std::string(changedKorean));
    }
    return display;
}

UUID DisplayLab::beginColorProfileExperimentRequest(DisplayID displayID, std::string_view progressKorean) {
    const UUID requestID = beginRequest(displayID, ExperimentLabScope::colorProfile, progressKorean);
    // The new task goes in after beginRequest, which removes the entry of the request it replaces;
    // finishRequest and cancelInFlightRequests remove it again.
    tasks_[displayID] = CancellationToken();
    return requestID;
}

bool DisplayLab::finishColorProfileExperimentRequest(const UUID& requestID, DisplayID displayID, bool hasResult,
                                                     const std::string& failure) {
    // The request is ended before `hasResult` is looked at, so a failed step frees the display
    // too. For an outdated request even the failure text is withheld, since the line belongs to
    // whatever came after it.
    if (!finishRequest(requestID, displayID)) {
        return false;
    }
    if (!hasResult) {
        reportLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure, failure);
    }
    return hasResult;
}

void DisplayLab::acceptProfileState(const DisplayColorProfileState& state) {
    // Profile states from both the experiment and its restore pass through here, so the
    // diagnostics and the colour-profile owner are given the same one.
    facets_.diagnostics->rememberDiagnosticPrivacyTokens(state);
    facets_.colorProfiles.adoptColorProfileState(state);
}

void DisplayLab::applyPrivateDisplayLabColorProfileExperiment(const ColorProfileExperimentTarget& target) {
    const DisplayID displayID = target.displayID;
    const auto display = colorProfileExperimentDisplay(
        target, "확인하는 동안 화면 연결이 바뀌어 색상 프로파일 실험을 실행하지 않았습니다");
    if (!display) {
        return;
    }
    // This has to come before beginColorProfileExperimentRequest, which would otherwise replace a
    // request still running on the display. Nothing has been changed up to here, so returning
    // needs no tidying up.
    if (colorProfileExperimentHeldBack(
            displayID, "동일하게 보이는 모니터가 여러 대라 색상 프로파일 실험 대상을 확실히 고를 수 없습니다")) {
        return;
    }

    const std::string instanceKey = labInstanceKey(*display);
    // An experiment still showing on this connection hands on the profile from before it, so a
    // second start does not take the test profile for the user's own.
    std::optional<DisplayColorProfile> preservedPreviousProfile;
    std::optional<DisplayColorProfile> existingExperimentProfile;
    const auto& sessions = state().privateDisplayLabColorProfileSessions.value();
    // Suppose the user's profile is P and the first start made E current. A second start on the
    // same connection passes on P and E, so P remains the one to restore. A record from an older
    // generation is ignored and both values stay empty.
    if (const auto earlier = sessions.find(displayID);
        earlier != sessions.end() && earlier->second.target.connectionGeneration == target.connectionGeneration) {
        preservedPreviousProfile = earlier->second.previousProfile;
        existingExperimentProfile = earlier->second.experimentProfile;
    }

    const UUID requestID =
        beginColorProfileExperimentRequest(displayID, "저채도 색상 프로파일 실험을 준비하는 중입니다…");
    // beginRequest has just stored a new token for this display, so `at` finds it; fetched any
    // earlier, it would be the token of the replaced request. The shared pointer keeps it alive
    // for the background step after the map entry is erased.
    const auto token = cancellationTokens_.at(displayID);
    // The language is read here, on the main thread, and passed by value, because the step runs
    // elsewhere.
    const Language interfaceLanguage = store_.language();

    auto experiment = store_.dependencies().colorProfileExperimentExecutor;
    // The closure holds copies and neither `this` nor the store, so the background step touches no
    // main-thread state and can outlast the request. Cancelling reaches it only through the shared
    // token.
    const auto pending = runColorProfileExperimentStep<ColorProfileExperimentApplyOutcome>(
        *store_.dependencies().backgroundExecutor, [experiment, display = *display, target, interfaceLanguage,
                                                    preservedPreviousProfile, existingExperimentProfile, token] {
            return experiment->apply(display, target.displayUUID, interfaceLanguage, preservedPreviousProfile,
                                     existingExperimentProfile, *token);
        });
    store_.completeOnMain<ColorProfileExperimentApplyOutcome>(
        pending, [this, requestID, target, instanceKey](const ColorProfileExperimentApplyOutcome& outcome) {
            // The outcome holds one alternative, so either `failure` or the result pointer passed
            // below is null. The completion takes a null result as failure and reads the text only
            // then.
            const auto* failure = std::get_if<ColorProfileExperimentFailure>(&outcome);
            completeColorProfileExperiment(requestID, target, instanceKey,
                                           std::get_if<ColorProfileExperimentApplyResult>(&outcome),
                                           failure ? failure->errorDescription() : std::string());
        });
}

void DisplayLab::completeColorProfileExperiment(const UUID& requestID, const ColorProfileExperimentTarget& target,
                                                const std::string& instanceKey,
                                                const ColorProfileExperimentApplyResult* result,
                                                const std::string& failure) {
    const DisplayID displayID = target.displayID;
    // Past this point `result` is not null and the display is no longer busy.
    if (!finishColorProfileExperimentRequest(requestID, displayID, result != nullptr, failure)) {
        return;
    }
    // The profile may already have been changed, but it can no longer be tied to the present
    // connection. No profile state or session is recorded, and the user is told to check which
    // profile is current.
    if (!currentDisplay(target)) {
        reportLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::warning,
                        "실험 중 화면 연결이 바뀌었습니다. 색상 프로파일 영역에서 현재 프로파일을 확인하세요");
        return;
    }
    acceptProfileState(result->profileState);
    auto sessions = state().privateDisplayLabColorProfileSessions.value();
    // The session is stored before the verification result is considered, so a profile that was
    // requested but not confirmed can still be restored. A repeated start overwrites the earlier
    // record.
    sessions[displayID] =
        PrivateDisplayLabColorProfileSession{instanceKey, target, result->previousProfile, result->experimentProfile};
    store_.publishIfChanged(state().privateDisplayLabColorProfileSessions, std::move(sessions));
    // Even the confirmed case is shown as a warning, because the test profile stays on the display
    // until it is restored.
    if (result->isVerifiedCurrent) {
        reportLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::warning,
                        "저채도 실험용 색상 프로파일 적용 중 · 화면을 확인한 뒤 실험 전 프로파일로 복원하세요");
    } else {
        reportLabStatus(
            displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
            "실험용 색상 프로파일을 요청했지만 현재 프로파일로 확인하지 못했습니다 · 복원을 먼저 시도하세요");
    }
}

void DisplayLab::restorePrivateDisplayLabColorProfileExperiment(const ColorProfileExperimentTarget& target) {
    const DisplayID displayID = target.displayID;
    const auto display = colorProfileExperimentDisplay(
        target, "확인하는 동안 화면 연결이 바뀌어 색상 프로파일 실험 복원을 실행하지 않았습니다");
    if (!display) {
        return;
    }
    const auto& sessions = state().privateDisplayLabColorProfileSessions.value();
    const auto session = sessions.find(displayID);
    // The number alone is not enough: the key ties the record to this monitor, and the full target
    // comparison also covers the device UUID and the generation. Without a match there is no
    // earlier profile to put back.
    if (session == sessions.end() || session->second.displayInstanceKey != labInstanceKey(*display) ||
        !(session->second.target == target)) {
        reportLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
                        "현재 화면 연결에서 복원할 색상 프로파일 실험 기록이 없습니다");
        return;
    }
    if (colorProfileExperimentHeldBack(
            displayID, "동일하게 보이는 모니터가 여러 대라 색상 프로파일 실험 복원 대상을 확실히 고를 수 없습니다")) {
        return;
    }

    // Both profiles are copied because `session` points into the published map, which may be
    // replaced before the background step runs.
    const DisplayColorProfile previousProfile = session->second.previousProfile;
    const DisplayColorProfile experimentProfile = session->second.experimentProfile;
    const UUID requestID = beginColorProfileExperimentRequest(displayID, "실험 전 색상 프로파일로 복원하는 중입니다…");
    const auto token = cancellationTokens_.at(displayID);

    auto experiment = store_.dependencies().colorProfileExperimentExecutor;
    // The experiment profile goes along with the previous one, since the restore has to tell
    // whether the test profile is still current or the user has chosen another, which comes back
    // as CurrentProfileChanged.
    const auto pending = runColorProfileExperimentStep<ColorProfileExperimentRestoreOutcome>(
        *store_.dependencies().backgroundExecutor,
        [experiment, display = *display, target, previousProfile, experimentProfile, token] {
            return experiment->restore(display, target.displayUUID, previousProfile, experimentProfile, *token);
        });
    store_.completeOnMain<ColorProfileExperimentRestoreOutcome>(
        pending, [this, requestID, target](const ColorProfileExperimentRestoreOutcome& outcome) {
            const auto* failure = std::get_if<ColorProfileExperimentFailure>(&outcome);
            completeColorProfileRestore(requestID, target, std::get_if<ColorProfileExperimentRestoreResult>(&outcome),
                                        failure ? failure->errorDescription() : std::string());
        });
}

void DisplayLab::completeColorProfileRestore(const UUID& requestID, const ColorProfileExperimentTarget& target,
                                             const ColorProfileExperimentRestoreResult* result,
                                             const std::string& failure) {
    using Restore = ColorProfileExperimentRestoreResult;
    const DisplayID displayID = target.displayID;
    // Without a result the record stays, so the restore can be tried again.
    if (!finishColorProfileExperimentRequest(requestID, displayID, result != nullptr, failure)) {
        return;
    }
    // Only the two outcomes that end the experiment call this. Once the record is gone,
    // hasActivePrivateDisplayLabColorProfileExperiment returns false and a second restore is
    // refused for lack of a record.
    const auto forgetSession = [this, displayID] {
        auto sessions = state().privateDisplayLabColorProfileSessions.value();
        if (sessions.erase(displayID) > 0) {
            store_.publishIfChanged(state().privateDisplayLabColorProfileSessions, std::move(sessions));
        }
    };
    if (const auto* restored = std::get_if<Restore::Restored>(&result->value)) {
        acceptProfileState(restored->state);
        forgetSession();
        reportLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::success,
                        "실험 전 색상 프로파일로 복원했습니다");
    } else if (const auto* changed = std::get_if<Restore::CurrentProfileChanged>(&result->value)) {
        acceptProfileState(changed->state);
        // The record goes although nothing was put back: keeping it would let a later restore be
        // tried against the profile the user has chosen since.
        forgetSession();
        reportLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::information,
                        "현재 프로파일이 실험 후 바뀌어 사용자의 선택을 덮어쓰지 않았습니다");
    } else {
        // This is the last alternative, and `std::get` throws if another is ever added without a
        // branch. The session is kept, so the experiment still counts as active and the restore
        // can be repeated.
        acceptProfileState(std::get<Restore::VerificationFailed>(result->value).state);
        reportLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
                        "실험 전 프로파일 복원을 요청했지만 현재 프로파일로 확인하지 못했습니다");
    }
}

bool DisplayLab::colorProfileExperimentHeldBack(DisplayID displayID, std::string_view uncertainKorean) {
    if (isLabIdentityUncertain(store_.identityDescriptor(displayID))) {
        reportLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
                        std::string(uncertainKorean));
        return true;
    }
    // True here means held back without a message, as the running request already shows its own
    // working line. Callers treat both kinds of true alike and simply return.
    return state().colorPathLabBusyDisplayIDs.value().contains(displayID);
}

} // namespace ulvo
