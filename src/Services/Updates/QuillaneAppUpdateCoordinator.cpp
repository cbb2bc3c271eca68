/*
 * Turns an updater's callbacks into one state for the update indicator, by way of a single silent
 * check. Every path to that check ends in beginInformationProbeIfPossible, which waits until the
 * coordinator is started and the adapter is free. Callbacks that do not name their check are
 * gathered in an outcome per check, which didFinishCycle takes out and reads. Of the checks that
 * finish, only the silent one changes the state; the others share with it the download count and
 * the flag for a user's request.
 */
#include "Services/Updates/QuillaneAppUpdateCoordinator.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace ulvo {

namespace {

using UpdateStateCase = QuillaneAppUpdateState::Case;

} // namespace

// A missing adapter or recorder is replaced by a disabled or no-op one, so the other methods call
// both without a null check. The window callback may stay empty and is tested where it is used.
QuillaneAppUpdateCoordinator::QuillaneAppUpdateCoordinator(Configuration configuration)
    : state_(configuration.initialState),
      adapter_(configuration.adapter ? std::move(configuration.adapter)
                                     : std::make_shared<QuillaneDisabledUpdaterAdapter>()),
      currentVersion_(std::move(configuration.currentVersion)),
      recorder_(configuration.recorder ? std::move(configuration.recorder)
                                       : std::make_shared<QuillaneNoopUpdateDownloadRecorder>()),
      presentUserRequestedWindow_(std::move(configuration.presentUserRequestedWindow)),
      enabled_(configuration.enabled) {}

// Both early returns fix the state, unsupported or unavailable, and skip start, so no check runs
// on its own there.
std::unique_ptr<QuillaneAppUpdateCoordinator> QuillaneAppUpdateCoordinator::production(
    const nlohmann::json& bundleInformation, QuillaneSandboxEntitlement entitlement,
    const std::function<std::shared_ptr<QuillaneUpdaterAdapter>(QuillaneAppUpdateCoordinator&)>& makeAdapter,
    std::shared_ptr<HTTPTransporting> transport, std::function<void()> presentUserRequestedWindow) {
    Configuration configuration;
    if (!QuillaneDistributionRuntime::currentSupportsDirectDistributionUpdates(bundleInformation, entitlement)) {
        configuration.initialState = QuillaneAppUpdateState::of(UpdateStateCase::unsupported);
        return std::make_unique<QuillaneAppUpdateCoordinator>(std::move(configuration));
    }
    const auto updateConfiguration = QuillaneAppUpdateConfiguration::load(bundleInformation);
    auto running = quillaneBundleVersion(bundleInformation);
    if (!updateConfiguration || !running) {
        configuration.initialState = QuillaneAppUpdateState::of(UpdateStateCase::unavailable);
        return std::make_unique<QuillaneAppUpdateCoordinator>(std::move(configuration));
    }
    if (const auto server = QuillaneUpdateDownloadCountRecorder::serverAddress(bundleInformation);
        server && transport) {
        configuration.recorder = std::make_shared<QuillaneUpdateDownloadCountRecorder>(*server, std::move(transport));
    }
    configuration.presentUserRequestedWindow = std::move(presentUserRequestedWindow);
    configuration.currentVersion = std::move(running);
    configuration.enabled = true;
    configuration.initialState = QuillaneAppUpdateState::of(UpdateStateCase::checking);
    auto coordinator = std::make_unique<QuillaneAppUpdateCoordinator>(std::move(configuration));
    // The adapter reports to a coordinator, so the coordinator is built first and holds the
    // disabled adapter until the real one replaces it. The swap must precede start, which reaches
    // only the adapter held at that moment. If makeAdapter returns null, start finds an updater
    // that cannot check and turns checking into unavailable.
    if (makeAdapter) {
        if (auto adapter = makeAdapter(*coordinator)) {
            coordinator->adapter_ = std::move(adapter);
        }
    }
    // The update indicator has nothing to show until one silent check has run.
    coordinator->requestInformationProbe();
    // Comes after the request: start then finds the probe wanted. The other way round it would
    // find nothing to wait for and switch the state to unavailable first.
    coordinator->start();
    return coordinator;
}

QuillaneUpdateCheck QuillaneAppUpdateCoordinator::checkFromUpdaterKind(long long kind) {
    if (kind == 0) {
        return QuillaneUpdateCheck::updates;
    }
    if (kind == 2) {
        return QuillaneUpdateCheck::updateInformation;
    }
    // Any other value, 1 or a negative one alike, counts as a background check, so didFinishCycle
    // does not take it for the end of the silent probe.
    return QuillaneUpdateCheck::updatesInBackground;
}

void QuillaneAppUpdateCoordinator::start() {
    if (!enabled_ || started_) {
        return;
    }
    // Set before the adapter starts, so that a state change reported from within its start can
    // already begin the probe.
    started_ = true;
    adapter_->start();
    beginInformationProbeIfPossible();
}

// A request made too early or while the updater is busy is remembered, and start or
// adapterStateDidChange tries it again. Once a probe has finished, even with an error, further
// requests are ignored.
void QuillaneAppUpdateCoordinator::requestInformationProbe() {
    if (informationProbeCompleted_ || informationProbeInProgress_) {
        return;
    }
    wantsInformationProbe_ = true;
    beginInformationProbeIfPossible();
}

void QuillaneAppUpdateCoordinator::checkForUpdates() {
    if (!enabled_ || !adapter_->canCheckForUpdates()) {
        return;
    }
    userRequestedUpdatePresentation_ = true;
    // A session already running, such as the silent probe, keeps its outcome: a new cycle here
    // would credit its untagged callbacks to the user's check.
    if (!adapter_->sessionInProgress()) {
        beginCycle(QuillaneUpdateCheck::updates);
    }
    adapter_->checkForUpdates();
}

void QuillaneAppUpdateCoordinator::adapterStateDidChange() {
    beginInformationProbeIfPossible();
}

void QuillaneAppUpdateCoordinator::beginCycle(QuillaneUpdateCheck check) {
    activeUntypedCallbackCheck_ = check;
    cycleOutcomes_[check] = CycleOutcome{};
    recordedDownloadsInCycle_.clear();
}

void QuillaneAppUpdateCoordinator::beginInformationProbeIfPossible() {
    if (wantsInformationProbe_ && started_ && !informationProbeInProgress_ && !informationProbeCompleted_ &&
        adapter_->canCheckForUpdates() && !adapter_->sessionInProgress()) {
        // The flags change before the adapter is called, so a state change reported during the
        // call cannot begin a second probe.
        wantsInformationProbe_ = false;
        informationProbeInProgress_ = true;
        state_ = QuillaneAppUpdateState::of(UpdateStateCase::checking);
        beginCycle(QuillaneUpdateCheck::updateInformation);
        adapter_->checkForUpdateInformation();
        return;
    }
    // "Checking" is only true while a check runs or is about to: an updater that cannot check and
    // is not busy (the disabled one never can) would otherwise leave the indicator checking for
    // the whole run. It moves back to checking when the updater can check after all.
    if (!started_ || state_.value().kind != UpdateStateCase::checking || informationProbeInProgress_) {
        return;
    }
    // A busy updater still counts as a chance, because the end of its session is reported too.
    // Giving up changes only the state; the request stays set for a later try.
    const bool probeCanStillBegin = wantsInformationProbe_ && !informationProbeCompleted_ &&
                                    (adapter_->canCheckForUpdates() || adapter_->sessionInProgress());
    if (!probeCanStillBegin) {
        state_ = QuillaneAppUpdateState::of(UpdateStateCase::unavailable);
    }
}

QuillaneAppUpdateCoordinator::CycleOutcome* QuillaneAppUpdateCoordinator::outcomeForUntaggedCallback() {
    std::optional<QuillaneUpdateCheck> check = activeUntypedCallbackCheck_;
    // With no active check, a sole open outcome must be the one meant: if a user's check began and
    // ended while the probe's outcome was open, the probe's is left. With none or several open,
    // the callback is dropped.
    if (!check && cycleOutcomes_.size() == 1) {
        check = cycleOutcomes_.begin()->first;
    }
    if (!check) {
        return nullptr;
    }
    return &cycleOutcomes_[*check];
}

void QuillaneAppUpdateCoordinator::didFindUpdate(const QuillaneUpdateFeedItem& item) {
    if (auto* outcome = outcomeForUntaggedCallback()) {
        outcome->foundVersion = QuillaneAppVersion{quillaneUpdateTrimmed(item.displayVersionString),
                                                   quillaneUpdateTrimmed(item.versionString)};
    }
}

void QuillaneAppUpdateCoordinator::didNotFindUpdate(std::optional<QuillaneUpdaterError> error) {
    if (auto* outcome = outcomeForUntaggedCallback()) {
        outcome->didNotFind = true;
        // Without an error here, one stored earlier in the cycle stays.
        if (error) {
            outcome->error = std::move(error);
        }
    }
}

void QuillaneAppUpdateCoordinator::didAbort(QuillaneUpdaterError error) {
    if (auto* outcome = outcomeForUntaggedCallback()) {
        outcome->error = std::move(error);
    }
}

void QuillaneAppUpdateCoordinator::didFinishCycle(QuillaneUpdateCheck check,
                                                  std::optional<QuillaneUpdaterError> error) {
    CycleOutcome outcome;
    // Taking the outcome out keeps later callbacks from adding to a finished check. A cycle the
    // updater began itself may have no entry and then starts from an empty outcome.
    if (const auto found = cycleOutcomes_.find(check); found != cycleOutcomes_.end()) {
        outcome = std::move(found->second);
        cycleOutcomes_.erase(found);
    }
    if (error) {
        outcome.error = std::move(error);
    }
    if (check == QuillaneUpdateCheck::updateInformation) {
        finishInformationProbe(outcome);
    } else {
        userRequestedUpdatePresentation_ = false;
    }
    // The end of a different check, say a background one, must leave the active check in place.
    if (activeUntypedCallbackCheck_ == check) {
        activeUntypedCallbackCheck_.reset();
    }
}

void QuillaneAppUpdateCoordinator::finishInformationProbe(const CycleOutcome& outcome) {
    informationProbeInProgress_ = false;
    informationProbeCompleted_ = true;
    userRequestedUpdatePresentation_ = false;
    if (!outcome.error && outcome.foundVersion && currentVersion_) {
        state_ = QuillaneAppUpdateState::updateAvailable(*currentVersion_, *outcome.foundVersion);
        return;
    }
    // An error outranks the other findings: the "no update" error means current even if a version
    // was found, and any other means unavailable even if didNotFind is set.
    const bool noUpdate =
        outcome.error ? *outcome.error == QuillaneFrameworkUpdateError::noUpdate() : outcome.didNotFind;
    if (noUpdate) {
        state_ = currentVersion_ ? QuillaneAppUpdateState::currentState(*currentVersion_)
                                 : QuillaneAppUpdateState::of(UpdateStateCase::unavailable);
        return;
    }
    state_ = QuillaneAppUpdateState::of(UpdateStateCase::unavailable);
}

void QuillaneAppUpdateCoordinator::didDownloadUpdate(const QuillaneUpdateFeedItem& item) {
    // Counted once per version until this coordinator begins its next cycle, so the updater's own
    // background cycles downloading the same version again are not counted again.
    if (recordedDownloadsInCycle_.insert(item.versionString).second) {
        recorder_->recordSuccessfulUpdateDownload();
    }
}

void QuillaneAppUpdateCoordinator::didExtractUpdate(const QuillaneUpdateFeedItem&) {
    // Each finished cycle clears the flag, so a later silent download opens no window unless the
    // user asks again.
    if (userRequestedUpdatePresentation_ && presentUserRequestedWindow_) {
        presentUserRequestedWindow_();
    }
}

} // namespace ulvo
