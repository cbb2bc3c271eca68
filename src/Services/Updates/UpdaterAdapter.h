#pragma once

namespace ulvo {

// The software updater as the update coordinator sees it. Main thread. An implementation over a
// real updater tells the coordinator about every change of `canCheckForUpdates` and
// `sessionInProgress`, and once after `start`, through the coordinator's
// `adapterStateDidChange`.
class UpdaterAdapter {
public:
    virtual ~UpdaterAdapter() = default;

    virtual bool canCheckForUpdates() const = 0;
    virtual bool sessionInProgress() const = 0;
    virtual void start() = 0;
    // A silent check that only gathers what is offered.
    virtual void checkForUpdateInformation() = 0;
    // A check the user asked for; the updater shows its own windows.
    virtual void checkForUpdates() = 0;
};

// No updater: it can never check and is never busy; every operation does nothing.
class DisabledUpdaterAdapter final : public UpdaterAdapter {
public:
    bool canCheckForUpdates() const override { return false; }
    bool sessionInProgress() const override { return false; }
    void start() override {}
    void checkForUpdateInformation() override {}
    void checkForUpdates() override {}
};

} // namespace ulvo
