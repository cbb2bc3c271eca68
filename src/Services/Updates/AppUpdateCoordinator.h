#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Published.h"
#include "Models/Updates/AppUpdateModels.h"
#include "Services/Network/HTTPTransporting.h"
#include "Services/Updates/UpdateDownloadRecording.h"
#include "Services/Updates/UpdaterAdapter.h"

namespace ulvo {

// An update the updater found or downloaded, as it describes it.
struct UpdateFeedItem {
    // The version the user sees.
    std::string displayVersionString;
    // The build.
    std::string versionString;

    bool operator==(const UpdateFeedItem&) const = default;
};

// Decides whether the application updates itself, follows the updater's cycles through its
// callbacks, publishes the update state the main window shows, brings the application forward
// when an update the user asked for is ready, and counts each downloaded version once per cycle
// of its own. One per run. Main thread only: the updater's callbacks arrive there too.
class AppUpdateCoordinator {
public:
    struct Configuration {
        std::shared_ptr<UpdaterAdapter> adapter = std::make_shared<DisabledUpdaterAdapter>();
        std::optional<AppVersion> currentVersion;
        std::shared_ptr<UpdateDownloadRecording> recorder = std::make_shared<NoopUpdateDownloadRecorder>();
        // Brings the application's windows to the front; nothing when empty.
        std::function<void()> presentUserRequestedWindow;
        bool enabled = false;
        AppUpdateState initialState = AppUpdateState::of(AppUpdateState::Case::unsupported);
    };

    explicit AppUpdateCoordinator(Configuration configuration);
    AppUpdateCoordinator(const AppUpdateCoordinator&) = delete;
    AppUpdateCoordinator& operator=(const AppUpdateCoordinator&) = delete;

    // The coordinator for the run. A build that is sandboxed (or cannot tell) or not directly
    // distributed is `unsupported`; one without a complete update configuration or running
    // version is `unavailable`; neither creates an updater. Otherwise it is enabled, creates its
    // updater with `makeAdapter`, given the new coordinator to report its state changes to (the
    // disabled updater when that is empty or gives nothing), asks for one information check and
    // starts the updater. The download count goes through `transport` when the bundle names a
    // count server, and is off otherwise.
    static std::unique_ptr<AppUpdateCoordinator> production(
        const nlohmann::json& bundleInformation, SandboxEntitlement entitlement,
        const std::function<std::shared_ptr<UpdaterAdapter>(AppUpdateCoordinator&)>& makeAdapter,
        std::shared_ptr<HTTPTransporting> transport, std::function<void()> presentUserRequestedWindow);

    const Published<AppUpdateState>& state() const { return state_; }
    bool isEnabled() const { return enabled_; }

    // Starts the updater once: marks the coordinator started, starts the adapter and begins the
    // information check when one is wanted. Does nothing unless enabled, or when already started.
    void start();
    // Asks for the one silent information check of the run; it begins as soon as the updater can
    // check and is not busy.
    void requestInformationProbe();
    // The user's request to check now; the updater shows its own windows.
    void checkForUpdates();
    // The adapter's report that whether it can check, or whether it is busy, changed.
    void adapterStateDidChange();

    // The updater's callbacks. Found, not found and aborted do not say which cycle they belong to
    // and go to the cycle under way (or the only one pending); the others say what they finish.
    void didFindUpdate(const UpdateFeedItem& item);
    void didNotFindUpdate(std::optional<UpdaterError> error);
    void didAbort(UpdaterError error);
    void didFinishCycle(UpdateCheck check, std::optional<UpdaterError> error);
    void didDownloadUpdate(const UpdateFeedItem& item);
    void didExtractUpdate(const UpdateFeedItem& item);

    // The updater's numbering of its checks: 0 the user's, 2 the information check, any other a
    // background check.
    static UpdateCheck checkFromUpdaterKind(long long kind);

private:
    struct CycleOutcome {
        std::optional<AppVersion> foundVersion;
        bool didNotFind = false;
        std::optional<UpdaterError> error;
    };

    void beginCycle(UpdateCheck check);
    void beginInformationProbeIfPossible();
    void finishInformationProbe(const CycleOutcome& outcome);
    // The outcome an untagged callback belongs to; nothing when it cannot be told.
    CycleOutcome* outcomeForUntaggedCallback();

    Published<AppUpdateState> state_;
    std::shared_ptr<UpdaterAdapter> adapter_;
    std::optional<AppVersion> currentVersion_;
    std::shared_ptr<UpdateDownloadRecording> recorder_;
    std::function<void()> presentUserRequestedWindow_;
    bool enabled_ = false;
    bool started_ = false;
    bool wantsInformationProbe_ = false;
    bool informationProbeInProgress_ = false;
    bool informationProbeCompleted_ = false;
    bool userRequestedUpdatePresentation_ = false;
    std::optional<UpdateCheck> activeUntypedCallbackCheck_;
    std::map<UpdateCheck, CycleOutcome> cycleOutcomes_;
    std::set<std::string> recordedDownloadsInCycle_;
};

} // namespace ulvo
