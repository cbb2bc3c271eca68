/*
 * Runs the updater through an adapter and turns its callbacks into a published update state. A
 * cycle begun here opens an outcome record for its kind of check; the found, not found and abort
 * callbacks fill that record, and didFinishCycle takes it out and evaluates it. Only the
 * information check, which completes once per coordinator, changes the published state at its
 * finish; a check the user asked for instead sets a flag that lets didExtractUpdate bring the
 * windows forward. Because the adapter may report changes at any point, flags are set before the
 * adapter is called.
 */
#include "Services/Updates/AppUpdateCoordinator.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace ulvo {

namespace {

using UpdateStateCase = AppUpdateState::Case;

} // namespace

// A null adapter or recorder is replaced by one that does nothing, so the methods below call both
// without checking. The window function may stay empty and is tested before use.
AppUpdateCoordinator::AppUpdateCoordinator(Configuration configuration)
    : state_(configuration.initialState),
      adapter_(configuration.adapter ? std::move(configuration.adapter) : std::make_shared<DisabledUpdaterAdapter>()),
      currentVersion_(std::move(configuration.currentVersion)),
      recorder_(configuration.recorder ? std::move(configuration.recorder)
                                       : std::make_shared<NoopUpdateDownloadRecorder>()),
      presentUserRequestedWindow_(std::move(configuration.presentUserRequestedWindow)),
      enabled_(configuration.enabled) {}

std::unique_ptr<AppUpdateCoordinator> AppUpdateCoordinator::production(
    const nlohmann::json& bundleInformation, SandboxEntitlement entitlement,
    const std::function<std::shared_ptr<UpdaterAdapter>(AppUpdateCoordinator&)>& makeAdapter,
    std::shared_ptr<HTTPTransporting> transport, std::function<void()> presentUserRequestedWindow) {
    Configuration configuration;
    if (!DistributionRuntime::currentSupportsDirectDistributionUpdates(bundleInformation, entitlement)) {
        configuration.initialState = AppUpdateState::of(UpdateStateCase::unsupported);
        return std::make_unique<AppUpdateCoordinator>(std::move(configuration));
    }
    const auto updateConfiguration = AppUpdateConfiguration::load(bundleInformation);
    auto running = bundleVersion(bundleInformation);
    if (!updateConfiguration || !running) {
        configuration.initialState = AppUpdateState::of(UpdateStateCase::unavailable);
        return std::make_unique<AppUpdateCoordinator>(std::move(configuration));
    }
    // Counting needs both a server address and a transport; lacking either, the do-nothing
    // recorder from the configuration's defaults stays.
    if (const auto server = UpdateDownloadCountRecorder::serverAddress(bundleInformation); server && transport) {
        configuration.recorder = std::make_shared<UpdateDownloadCountRecorder>(*server, std::move(transport));
    }
    configuration.presentUserRequestedWindow = std::move(presentUserRequestedWindow);
    configuration.currentVersion = std::move(running);
    configuration.enabled = true;
    configuration.initialState = AppUpdateState::of(UpdateStateCase::checking);
    // The coordinator has to exist before its adapter, since makeAdapter receives a reference to
    // it. Until the adapter is replaced below it holds the disabled one, which also remains when
    // makeAdapter gives nothing.
    auto coordinator = std::make_unique<AppUpdateCoordinator>(std::move(configuration));
    if (makeAdapter) {
        if (auto adapter = makeAdapter(*coordinator)) {
            coordinator->adapter_ = std::move(adapter);
        }
    }
    // The update indicator has nothing to show until one silent check has run.
    coordinator->requestInformationProbe();
    // The request above was only noted, because nothing begins before the start; start now
    // launches the adapter and then begins the check if the updater is ready.
    coordinator->start();
    return coordinator;
}

UpdateCheck AppUpdateCoordinator::checkFromUpdaterKind(long long kind) {
    if (kind == 0) {
        return UpdateCheck::updates;
    }
    if (kind == 2) {
        return UpdateCheck::updateInformation;
    }
    return UpdateCheck::updatesInBackground;
}

void AppUpdateCoordinator::start() {
    if (!enabled_ || started_) {
        return;
    }
    // Set before the adapter starts, so that an adapter reporting a change from within its own
    // start can already begin the check. The call after it then finds the check under way and does
    // nothing.
    started_ = true;
    adapter_->start();
    beginInformationProbeIfPossible();
}

void AppUpdateCoordinator::requestInformationProbe() {
    if (informationProbeCompleted_ || informationProbeInProgress_) {
        return;
    }
    wantsInformationProbe_ = true;
    beginInformationProbeIfPossible();
}

void AppUpdateCoordinator::checkForUpdates() {
    if (!enabled_ || !adapter_->canCheckForUpdates()) {
        return;
    }
    userRequestedUpdatePresentation_ = true;
    // With a session already running, its outcome record and the list of counted downloads are
    // left alone; the request is still passed on to the adapter.
    if (!adapter_->sessionInProgress()) {
        beginCycle(UpdateCheck::updates);
    }
    adapter_->checkForUpdates();
}

void AppUpdateCoordinator::adapterStateDidChange() {
    beginInformationProbeIfPossible();
}

void AppUpdateCoordinator::beginCycle(UpdateCheck check) {
    activeUntypedCallbackCheck_ = check;
    // Replaces any leftover record of the same kind, so results of an earlier cycle cannot leak
    // into this one. Records of other kinds stay until they finish.
    cycleOutcomes_[check] = CycleOutcome{};
    recordedDownloadsInCycle_.clear();
}

void AppUpdateCoordinator::beginInformationProbeIfPossible() {
    if (wantsInformationProbe_ && started_ && !informationProbeInProgress_ && !informationProbeCompleted_ &&
        adapter_->canCheckForUpdates() && !adapter_->sessionInProgress()) {
        // The flags and the outcome record are in place before the adapter is called: a callback
        // arriving during that call finds its record, and a reported state change does not begin a
        // second check.
        wantsInformationProbe_ = false;
        informationProbeInProgress_ = true;
        state_ = AppUpdateState::of(UpdateStateCase::checking);
        beginCycle(UpdateCheck::updateInformation);
        adapter_->checkForUpdateInformation();
        return;
    }
    // "Checking" is only true while a check runs or is about to: an updater that cannot check and
    // is not busy (the disabled one never can) would otherwise leave the indicator checking for
    // the whole run. It moves back to checking when the updater can check after all.
    if (!started_ || state_.value().kind != UpdateStateCase::checking || informationProbeInProgress_) {
        return;
    }
    // A busy updater still counts as able, since adapterStateDidChange will try again once it is
    // free. When the state falls to unavailable the wish is kept, so a later report that checking
    // is possible still begins the check.
    const bool probeCanStillBegin = wantsInformationProbe_ && !informationProbeCompleted_ &&
                                    (adapter_->canCheckForUpdates() || adapter_->sessionInProgress());
    if (!probeCanStillBegin) {
        state_ = AppUpdateState::of(UpdateStateCase::unavailable);
    }
}

AppUpdateCoordinator::CycleOutcome* AppUpdateCoordinator::outcomeForUntaggedCallback() {
    std::optional<UpdateCheck> check = activeUntypedCallbackCheck_;
    // With no cycle marked active, a single pending record is unambiguous. With none or several
    // the callback is dropped, as happens when the updater runs a background cycle of its own and
    // nothing is pending.
    if (!check && cycleOutcomes_.size() == 1) {
        check = cycleOutcomes_.begin()->first;
    }
    if (!check) {
        return nullptr;
    }
    return &cycleOutcomes_[*check];
}

void AppUpdateCoordinator::didFindUpdate(const UpdateFeedItem& item) {
    if (auto* outcome = outcomeForUntaggedCallback()) {
        outcome->foundVersion = AppVersion{updateTrimmed(item.displayVersionString), updateTrimmed(item.versionString)};
    }
}

void AppUpdateCoordinator::didNotFindUpdate(std::optional<UpdaterError> error) {
    if (auto* outcome = outcomeForUntaggedCallback()) {
        outcome->didNotFind = true;
        // A missing error leaves one recorded earlier in the cycle in place.
        if (error) {
            outcome->error = std::move(error);
        }
    }
}

void AppUpdateCoordinator::didAbort(UpdaterError error) {
    if (auto* outcome = outcomeForUntaggedCallback()) {
        outcome->error = std::move(error);
    }
}

void AppUpdateCoordinator::didFinishCycle(UpdateCheck check, std::optional<UpdaterError> error) {
    CycleOutcome outcome;
    // The record is removed before it is evaluated, so the cycle is no longer pending. A cycle
    // that was not begun here has no record and is judged by an empty outcome plus the error
    // passed in.
    if (const auto found = cycleOutcomes_.find(check); found != cycleOutcomes_.end()) {
        outcome = std::move(found->second);
        cycleOutcomes_.erase(found);
    }
    // The error given at the finish outranks one recorded during the cycle.
    if (error) {
        outcome.error = std::move(error);
    }
    if (check == UpdateCheck::updateInformation) {
        finishInformationProbe(outcome);
    } else {
        userRequestedUpdatePresentation_ = false;
    }
    // Cleared only if the finished cycle is the active one; when another kind began in the
    // meantime, its untagged callbacks must still find their record.
    if (activeUntypedCallbackCheck_ == check) {
        activeUntypedCallbackCheck_.reset();
    }
}

void AppUpdateCoordinator::finishInformationProbe(const CycleOutcome& outcome) {
    informationProbeInProgress_ = false;
    // Set whatever the result, so a failed check also uses up the single attempt.
    informationProbeCompleted_ = true;
    userRequestedUpdatePresentation_ = false;
    if (!outcome.error && outcome.foundVersion && currentVersion_) {
        state_ = AppUpdateState::updateAvailable(*currentVersion_, *outcome.foundVersion);
        return;
    }
    // "No update" can arrive as an error or as a plain callback. An error decides alone: the
    // no-update error means the running version is current, while any other error gives
    // unavailable even if didNotFind is true.
    const bool noUpdate = outcome.error ? *outcome.error == FrameworkUpdateError::noUpdate() : outcome.didNotFind;
    if (noUpdate) {
        state_ = currentVersion_ ? AppUpdateState::currentState(*currentVersion_)
                                 : AppUpdateState::of(UpdateStateCase::unavailable);
        return;
    }
    state_ = AppUpdateState::of(UpdateStateCase::unavailable);
}

void AppUpdateCoordinator::didDownloadUpdate(const UpdateFeedItem& item) {
    // Counted once per version until this coordinator begins its next cycle, so the updater's own
    // background cycles downloading the same version again are not counted again.
    if (recordedDownloadsInCycle_.insert(item.versionString).second) {
        recorder_->recordSuccessfulUpdateDownload();
    }
}

void AppUpdateCoordinator::didExtractUpdate(const UpdateFeedItem&) {
    // Updates extracted without a pending user request leave the windows where they are.
    if (userRequestedUpdatePresentation_ && presentUserRequestedWindow_) {
        presentUserRequestedWindow_();
    }
}

} // namespace ulvo
