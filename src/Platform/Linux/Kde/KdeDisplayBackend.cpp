/*
 * Turns the display code's reads and orders into calls on one KDE connection and puts their
 * outcomes into error codes and sentences. readSnapshot() and apply() both begin with a fresh read
 * of KDE's devices; KdeLayout's functions then make the display list or the plan from that copy,
 * and only a plan that holds a configuration reaches configure(). mutex_ guards connection_ alone.
 * The watcher works beside it on a second connection and reports through changed_, so waiting for
 * events does not hold up reads or configurations.
 */
#include "Platform/Linux/Kde/KdeDisplayBackend.h"

#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Linux/Kde/KdeLayout.h"
#include "Platform/Linux/Kde/KdeOutputConnection.h"
#include "Platform/Linux/Kde/KdeProblemTexts.h"
#include "Platform/Linux/Wayland/WaylandChangeWatcher.h"
#include "Platform/Linux/Wayland/WaylandClientConnection.h"
#include "Platform/Linux/Wayland/WaylandCompositorProbe.h"

#include "kde-output-management-v2-client.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

// The watch: a thread with its own connection that wakes on KDE's change events.
class KdeDisplayBackend::Watcher : public WaylandChangeWatcher<KdeOutputConnection> {
public:
    // The factory keeps its own copy of the path and passes no place for an error text: a failed
    // opening shows only as a null connection.
    Watcher(std::string socketPath, std::function<void()> onChange)
        : WaylandChangeWatcher(
              [socketPath = std::move(socketPath)]() -> std::shared_ptr<KdeOutputConnection> {
                  return KdeOutputConnection::open(socketPath, nullptr);
              },
              std::move(onChange)) {}
};

// The watcher is given the member socketPath_, because the parameter of nearly the same name has
// been moved from by then. This relies on socketPath_ and changed_ being declared before watcher_
// in the class.
KdeDisplayBackend::KdeDisplayBackend(std::string socketPath, std::filesystem::path sysfsRoot,
                                     std::unique_ptr<KdeOutputConnection> connection)
    : socketPath_(std::move(socketPath)), sysfsRoot_(std::move(sysfsRoot)), connection_(std::move(connection)),
      watcher_(std::make_unique<Watcher>(socketPath_, [this] { changed_.call(); })) {}

KdeDisplayBackend::~KdeDisplayBackend() {
    // The watcher's callback captures `this`, so the watch is stopped while changed_ still exists.
    watcher_->stop();
}

std::shared_ptr<KdeDisplayBackend> KdeDisplayBackend::open(const std::string& socketPath,
                                                           std::filesystem::path sysfsRoot, std::string* error,
                                                           WaylandCompositorProbe* probe) {
    // A probe for another socket path keeps its connection. Without a probe, or when take() gives
    // nothing, a new connection is opened.
    auto made = probe && probe->socketPath() == socketPath ? probe->take() : nullptr;
    auto connection =
        made ? KdeOutputConnection::adopt(std::move(made), error) : KdeOutputConnection::open(socketPath, error);
    if (!connection) return nullptr;
    return std::make_shared<KdeDisplayBackend>(socketPath, std::move(sysfsRoot), std::move(connection));
}

const char* KdeDisplayBackend::outputManagementInterface() {
    return kde_output_management_v2_interface.name;
}

std::optional<KdeOutputSnapshot> KdeDisplayBackend::devices() {
    // Reading handles events that rewrite the connection's records, so it must not overlap with
    // apply() on the same connection.
    std::lock_guard lock(mutex_);
    return connection_->read();
}

std::vector<std::uint8_t> KdeDisplayBackend::edidOf(const std::string& name) const {
    // Only the kernel's connector of the same name speaks for the monitor; a virtual output has none.
    for (auto& connector : readDrmConnectors(sysfsRoot_ / "class" / "drm"))
        if (connector.connectorName == name) return std::move(connector.edid);
    return {};
}

DisplaySnapshotReading KdeDisplayBackend::readSnapshot() {
    // devices() has released the lock when it returns; the slower look into sysfs for EDIDs works
    // on the copy.
    const auto state = devices();
    if (!state) return {DisplayErrorCode::invalidConnection, {}, std::string(KdeProblemTexts::connectionLost)};
    return {DisplayErrorCode::success,
            kdeConfigurationSnapshot(*state, [this](const std::string& name) { return edidOf(name); }),
            {}};
}

DisplayApplyResult KdeDisplayBackend::apply(const DesiredDisplayConfiguration& desired) {
    // Held from the read to the answer: the plan names modes by their place in the lists just
    // read, and another read in between could change those lists.
    std::lock_guard lock(mutex_);
    const auto state = connection_->read();
    if (!state) return {DisplayErrorCode::invalidConnection, std::string(KdeProblemTexts::connectionLost), false};
    auto plan = planKdeConfiguration(*state, desired);
    if (plan.error != DisplayErrorCode::success) return {plan.error, std::move(plan.problem), false};
    // What KDE shows already is not sent again.
    if (!plan.configuration) return {};
    switch (connection_->configure(*plan.configuration)) {
    case KdeConfigurationOutcome::applied: return {};
    case KdeConfigurationOutcome::failed:
        return {DisplayErrorCode::failure, std::string(KdeProblemTexts::configurationRefused), false};
    case KdeConfigurationOutcome::notOffered:
        return {DisplayErrorCode::notImplemented,
                std::string(state->managementVersion == 0 ? KdeProblemTexts::managementNotOffered
                                                          : KdeProblemTexts::orderNotOffered),
                false};
    case KdeConfigurationOutcome::connectionLost:
        return {DisplayErrorCode::invalidConnection, std::string(KdeProblemTexts::lostBeforeAnswer), false};
    case KdeConfigurationOutcome::outputsChanged: break;
    }
    // Made from devices that changed meanwhile: nothing was sent.
    return {DisplayErrorCode::cannotComplete, std::string(KdeProblemTexts::outputsChangedMeanwhile), true};
}

bool KdeDisplayBackend::startWatching(std::function<void()> changed) {
    // The callback is stored before the thread starts, so the first change already finds it.
    changed_.set(std::move(changed));
    return watcher_->start();
}

void KdeDisplayBackend::stopWatching() {
    watcher_->stop();
}

} // namespace ulvo::platform
