// The display lab's ColorSync experiment: a low-saturation profile made current on one display and
// the profile from before put back later, both only on the connection the user started on.

#include <exception>
#include <utility>
#include <variant>

#include "Foundation/Executor.h"
#include "Foundation/PendingResult.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/ProfileExperiment/QuillaneColorProfileExperimentExecutor.h"

namespace ulvo {

namespace {

using ExperimentLabScope = QuillaneColorPathLabStatus::Scope;
using ExperimentLabKind = QuillaneColorPathLabStatus::Kind;

// Runs `step` on `executor` and answers with its outcome; a step that throws, or an executor that
// no longer takes work, answers with a failure instead of leaving the request busy for ever.
template <typename Outcome>
PendingResult<Outcome> runColorProfileExperimentStep(Executor& executor, std::function<Outcome()> step) {
    PendingResult<Outcome> answer;
    // The queued work and the caller hold copies of the same pending answer, so resolving it on
    // the executor's side is what the caller's completion sees.
    const bool queued = executor.execute([step = std::move(step), answer] {
        try {
            // When `step()` throws, `resolve` has not been reached yet, so the handlers below give
            // the first answer.
            answer.resolve(step());
        } catch (const std::exception& error) {
            answer.resolve(QuillaneColorProfileExperimentFailure{ColorProfileError::writeFailed(error.what())});
        } catch (...) {
            // Something thrown that is not a `std::exception` has no text to pass on, so the
            // failure carries an empty detail.
            answer.resolve(QuillaneColorProfileExperimentFailure{ColorProfileError::writeFailed("")});
        }
    });
    // Refused work never runs, so nobody else will answer. Without this the completion would not
    // be called and the display would stay marked busy.
    if (!queued) {
        answer.resolve(QuillaneColorProfileExperimentFailure{ColorProfileExperimentCancellationError{}});
    }
    return answer;
}

// A missing descriptor is treated like an ambiguous one: in both cases the experiment could hit
// the wrong one of several look-alike monitors.
bool isLabIdentityUncertain(const std::optional<DisplayIdentityDescriptor>& descriptor) {
    return !descriptor || descriptor->confidence == DisplayIdentityConfidence::ambiguous;
}

} // namespace

// Builds the ticket that start and restore take. It fixes the display id, identity, display UUID
// and connection generation of this moment, so a later call can be checked against what the user
// was looking at. Nothing is returned while the identity is uncertain or the colour-profile state
// has no UUID for the display.
std::optional<QuillaneColorProfileExperimentTarget> DisplayStore::privateDisplayLabColorProfileTarget(
    DisplayID displayID) const {
    const DisplaySnapshot* display = displaySnapshot(displayID);
    if (display == nullptr || isLabIdentityUncertain(identityDescriptor(displayID))) {
        return std::nullopt;
    }
    const auto& states = state_.colorProfileStates.value();
    const auto state = states.find(displayID);
    if (state == states.end() || !state->second.displayUUID) {
        return std::nullopt;
    }
    return QuillaneColorProfileExperimentTarget{displayID, DisplayIdentity::of(*display).rawValue,
                                                *state->second.displayUUID,
                                                internals_.colorPathLabConnectionGeneration};
}

// A session record can outlive its connection, so its presence alone is not enough. A record made
// at generation 4 no longer counts as active once the counter is 5, even for the same monitor.
bool DisplayStore::hasActivePrivateDisplayLabColorProfileExperiment(DisplayID displayID) const {
    const DisplaySnapshot* display = displaySnapshot(displayID);
    if (display == nullptr) {
        return false;
    }
    const auto& sessions = state_.privateDisplayLabColorProfileSessions.value();
    const auto session = sessions.find(displayID);
    return session != sessions.end() && session->second.displayInstanceKey == colorPathLabInstanceKey(*display) &&
           session->second.target.connectionGeneration == internals_.colorPathLabConnectionGeneration;
}

// Turns a target back into the display it was made for, or nothing when the connection generation
// or the identity behind the display id has changed. It returns a copy, so the background step can
// own it while the store's list changes.
std::optional<DisplaySnapshot> DisplayStore::currentDisplay(const QuillaneColorProfileExperimentTarget& target) const {
    if (target.connectionGeneration != internals_.colorPathLabConnectionGeneration) {
        return std::nullopt;
    }
    const DisplaySnapshot* display = displaySnapshot(target.displayID);
    if (display == nullptr || DisplayIdentity::of(*display).rawValue != target.displayIdentityRawValue) {
        return std::nullopt;
    }
    return *display;
}

// Takes over the profile state that an experiment step read back, so the store shows the resulting
// profile without waiting for a refresh.
void DisplayStore::acceptPrivateDisplayLabProfileState(const DisplayColorProfileState& state) {
    rememberDiagnosticPrivacyTokens(state);
    adoptColorProfileState(state);
}

// Checks the target, opens a request, runs the profile change on the background executor and
// finishes in the completion below on the main thread. All checks come before the request is
// opened, so an early return leaves no busy mark behind.
void DisplayStore::applyPrivateDisplayLabColorProfileExperiment(const QuillaneColorProfileExperimentTarget& target) {
    const DisplayID displayID = target.displayID;
    const auto display = currentDisplay(target);
    if (!display) {
        reportColorPathLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
                                 "확인하는 동안 화면 연결이 바뀌어 색상 프로파일 실험을 실행하지 않았습니다");
        return;
    }
    // Checked again although the target was only handed out for a certain identity: a look-alike
    // monitor may have made it ambiguous since then.
    if (isLabIdentityUncertain(identityDescriptor(displayID))) {
        reportColorPathLabStatus(
            displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
            "동일하게 보이는 모니터가 여러 대라 색상 프로파일 실험 대상을 확실히 고를 수 없습니다");
        return;
    }
    // Silent on purpose of order: the busy mark is shared with the transfer-table check and with
    // restore, so only one lab request per display is started at a time and its status stays on
    // show.
    if (state_.colorPathLabBusyDisplayIDs.value().contains(displayID)) {
        return;
    }

    const std::string instanceKey = colorPathLabInstanceKey(*display);
    // An experiment still showing on this connection hands on the profile from before it, so a
    // second start does not take the test profile for the user's own.
    std::optional<DisplayColorProfile> preservedPreviousProfile;
    std::optional<DisplayColorProfile> existingExperimentProfile;
    // Say the user's profile is P and the first start made T current: the session holds P and T,
    // and a second start passes both to the executor. A session from another generation is
    // ignored, and both values stay empty.
    const auto& sessions = state_.privateDisplayLabColorProfileSessions.value();
    if (const auto earlier = sessions.find(displayID);
        earlier != sessions.end() && earlier->second.target.connectionGeneration == target.connectionGeneration) {
        preservedPreviousProfile = earlier->second.previousProfile;
        existingExperimentProfile = earlier->second.experimentProfile;
    }

    const UUID requestID = beginColorPathLabRequest(displayID, ExperimentLabScope::colorProfile,
                                                    "저채도 색상 프로파일 실험을 준비하는 중입니다…");
    // Must follow `beginColorPathLabRequest`, which creates the token; `at` throws when there is
    // none. The shared pointer keeps the token alive for the background step even after the
    // request's entry has been erased.
    const auto token = internals_.colorPathLabCancellationTokens.at(displayID);
    // Read here on the main thread, because the background step may not ask the store.
    const QuillaneLanguage interfaceLanguage = language();
    const CancellationToken task;
    internals_.colorPathLabTasks[displayID] = task;

    auto experiment = dependencies_.colorProfileExperimentExecutor;
    // The step captures copies and its own hold on the executor, never the store, so it touches no
    // main-thread state while it runs.
    const auto pending = runColorProfileExperimentStep<QuillaneColorProfileExperimentApplyOutcome>(
        *dependencies_.backgroundExecutor, [experiment, display = *display, target, interfaceLanguage,
                                            preservedPreviousProfile, existingExperimentProfile, token] {
            return experiment->apply(display, target.displayUUID, interfaceLanguage, preservedPreviousProfile,
                                     existingExperimentProfile, *token);
        });
    // Exactly one of the two is set: a result pointer on success, or a null pointer with the
    // failure text. The pointer leads into `outcome`, so the completion must use it during the
    // call and not keep it.
    completeOnMain<QuillaneColorProfileExperimentApplyOutcome>(
        pending, [requestID, target, instanceKey](DisplayStore& store,
                                                  const QuillaneColorProfileExperimentApplyOutcome& outcome) {
            const auto* failure = std::get_if<QuillaneColorProfileExperimentFailure>(&outcome);
            store.completePrivateDisplayLabColorProfileExperiment(
                requestID, target, instanceKey, std::get_if<QuillaneColorProfileExperimentApplyResult>(&outcome),
                failure ? failure->errorDescription() : std::string());
        });
}

// Closes the request, then decides between failure, changed connection and success. Only the last
// adopts the profile state and records a session.
void DisplayStore::completePrivateDisplayLabColorProfileExperiment(
    const UUID& requestID, const QuillaneColorProfileExperimentTarget& target, const std::string& instanceKey,
    const QuillaneColorProfileExperimentApplyResult* result, const std::string& failure) {
    const DisplayID displayID = target.displayID;
    if (!finishColorPathLabRequest(requestID, displayID)) {
        return;
    }
    if (result == nullptr) {
        reportColorPathLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure, failure);
        return;
    }
    // The step itself succeeded, so a profile may have been changed, but the target no longer
    // describes what is connected. No session is recorded, and the user is asked to look at the
    // current profile instead.
    if (!currentDisplay(target)) {
        reportColorPathLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::warning,
                                 "실험 중 화면 연결이 바뀌었습니다. 색상 프로파일 영역에서 현재 프로파일을 확인하세요");
        return;
    }
    acceptPrivateDisplayLabProfileState(result->profileState);
    auto sessions = state_.privateDisplayLabColorProfileSessions.value();
    // Recorded even when the new profile could not be verified as current, because restoring needs
    // the earlier profile from this record. The second message below relies on it when it asks the
    // user to restore first.
    sessions[displayID] =
        PrivateDisplayLabColorProfileSession{instanceKey, target, result->previousProfile, result->experimentProfile};
    publishIfChanged(state_.privateDisplayLabColorProfileSessions, std::move(sessions));
    if (result->isVerifiedCurrent) {
        reportColorPathLabStatus(
            displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::warning,
            "저채도 실험용 색상 프로파일 적용 중 · 화면을 확인한 뒤 실험 전 프로파일로 복원하세요");
    } else {
        reportColorPathLabStatus(
            displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
            "실험용 색상 프로파일을 요청했지만 현재 프로파일로 확인하지 못했습니다 · 복원을 먼저 시도하세요");
    }
}

// Puts back the profile kept in the session. Unlike a start it also needs a record for exactly
// this target; the steps after that mirror a start, with the same request and busy handling.
void DisplayStore::restorePrivateDisplayLabColorProfileExperiment(const QuillaneColorProfileExperimentTarget& target) {
    const DisplayID displayID = target.displayID;
    const auto display = currentDisplay(target);
    if (!display) {
        reportColorPathLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
                                 "확인하는 동안 화면 연결이 바뀌어 색상 프로파일 실험 복원을 실행하지 않았습니다");
        return;
    }
    const auto& sessions = state_.privateDisplayLabColorProfileSessions.value();
    const auto session = sessions.find(displayID);
    // The whole target is compared, including the display UUID and the generation, as well as the
    // instance key. A record from an earlier connection therefore never puts its old profile on
    // the display now using that id.
    if (session == sessions.end() || session->second.displayInstanceKey != colorPathLabInstanceKey(*display) ||
        !(session->second.target == target)) {
        reportColorPathLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
                                 "현재 화면 연결에서 복원할 색상 프로파일 실험 기록이 없습니다");
        return;
    }
    if (isLabIdentityUncertain(identityDescriptor(displayID))) {
        reportColorPathLabStatus(
            displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
            "동일하게 보이는 모니터가 여러 대라 색상 프로파일 실험 복원 대상을 확실히 고를 수 없습니다");
        return;
    }
    if (state_.colorPathLabBusyDisplayIDs.value().contains(displayID)) {
        return;
    }

    // Copied out of the session because the background step runs later, when the published map may
    // have been replaced.
    const DisplayColorProfile previousProfile = session->second.previousProfile;
    const DisplayColorProfile experimentProfile = session->second.experimentProfile;
    const UUID requestID = beginColorPathLabRequest(displayID, ExperimentLabScope::colorProfile,
                                                    "실험 전 색상 프로파일로 복원하는 중입니다…");
    const auto token = internals_.colorPathLabCancellationTokens.at(displayID);
    // Stored after the request was opened, since opening it erases the display's earlier task
    // entry.
    const CancellationToken task;
    internals_.colorPathLabTasks[displayID] = task;

    auto experiment = dependencies_.colorProfileExperimentExecutor;
    // Both profiles are passed: the earlier one to put back, and the experiment's own so that a
    // profile chosen since then can be told apart from it. That case comes back as
    // `CurrentProfileChanged`.
    const auto pending = runColorProfileExperimentStep<QuillaneColorProfileExperimentRestoreOutcome>(
        *dependencies_.backgroundExecutor,
        [experiment, display = *display, target, previousProfile, experimentProfile, token] {
            return experiment->restore(display, target.displayUUID, previousProfile, experimentProfile, *token);
        });
    completeOnMain<QuillaneColorProfileExperimentRestoreOutcome>(
        pending, [requestID, target](DisplayStore& store, const QuillaneColorProfileExperimentRestoreOutcome& outcome) {
            const auto* failure = std::get_if<QuillaneColorProfileExperimentFailure>(&outcome);
            store.completePrivateDisplayLabColorProfileRestore(
                requestID, target, std::get_if<QuillaneColorProfileExperimentRestoreResult>(&outcome),
                failure ? failure->errorDescription() : std::string());
        });
}

// Of the outcomes below, a completed restore and a profile changed by someone else end the
// session. A failed step or an unverified restore keeps it.
void DisplayStore::completePrivateDisplayLabColorProfileRestore(
    const UUID& requestID, const QuillaneColorProfileExperimentTarget& target,
    const QuillaneColorProfileExperimentRestoreResult* result, const std::string& failure) {
    using Restore = QuillaneColorProfileExperimentRestoreResult;
    const DisplayID displayID = target.displayID;
    if (!finishColorPathLabRequest(requestID, displayID)) {
        return;
    }
    if (result == nullptr) {
        // The record stays, so the restore can be tried again.
        reportColorPathLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure, failure);
        return;
    }
    // Publishes only when a record was really removed, so a session that is already gone causes no
    // change notice.
    const auto forgetSession = [this, displayID] {
        auto sessions = state_.privateDisplayLabColorProfileSessions.value();
        if (sessions.erase(displayID) > 0) {
            publishIfChanged(state_.privateDisplayLabColorProfileSessions, std::move(sessions));
        }
    };
    if (const auto* restored = std::get_if<Restore::Restored>(&result->value)) {
        acceptPrivateDisplayLabProfileState(restored->state);
        forgetSession();
        reportColorPathLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::success,
                                 "실험 전 색상 프로파일로 복원했습니다");
    } else if (const auto* changed = std::get_if<Restore::CurrentProfileChanged>(&result->value)) {
        acceptPrivateDisplayLabProfileState(changed->state);
        forgetSession();
        reportColorPathLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::information,
                                 "현재 프로파일이 실험 후 바뀌어 사용자의 선택을 덮어쓰지 않았습니다");
    } else {
        // The state that was read back is adopted, but the session stays, so
        // `restorePrivateDisplayLabColorProfileExperiment` can be called again with the same
        // target while the connection lasts.
        acceptPrivateDisplayLabProfileState(std::get<Restore::VerificationFailed>(result->value).state);
        reportColorPathLabStatus(displayID, ExperimentLabScope::colorProfile, ExperimentLabKind::failure,
                                 "실험 전 프로파일 복원을 요청했지만 현재 프로파일로 확인하지 못했습니다");
    }
}

} // namespace ulvo
