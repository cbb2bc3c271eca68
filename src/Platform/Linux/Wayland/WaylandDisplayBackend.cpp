/*
 * Turns a compositor's outputs into display snapshots and sends wanted layouts back to it.
 * WaylandDisplayPlatform::open makes the connection, wraps it for sharing and builds the backend
 * on it. Readings and changes each borrow that connection through use() and report it with
 * dropLost() when it fails. The watcher opens a connection of its own from the same socket path
 * and only signals that something changed.
 */
#include "Platform/Linux/Wayland/WaylandDisplayBackend.h"

#include <algorithm>

#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Linux/Wayland/WaylandChangeWatcher.h"
#include "Platform/Linux/Wayland/WaylandClientConnection.h"
#include "Platform/Linux/Wayland/WaylandClientLibrary.h"
#include "Platform/Linux/Wayland/WaylandCompositorProbe.h"
#include "Platform/Linux/Wayland/WaylandLayout.h"
#include "Platform/Linux/Wayland/WaylandOutputConnection.h"
#include "Platform/Linux/Wayland/WaylandProblemTexts.h"
#include "Platform/Linux/Wayland/WaylandSharedConnection.h"
#include "Platform/PlatformErrors.h"

#include "wlr-output-management-unstable-v1-client.h"

namespace ulvo::platform {

// The watch: a thread with its own connection that wakes on the compositor's change events.
class WaylandDisplayBackend::Watcher : public WaylandChangeWatcher<WaylandOutputConnection> {
public:
    // The path is moved into the lambda, so the watcher can open its connection without touching
    // the backend's shared one.
    Watcher(std::string socketPath, std::function<void()> onChange)
        : WaylandChangeWatcher(
              [socketPath = std::move(socketPath)]() -> std::shared_ptr<WaylandOutputConnection> {
                  return WaylandOutputConnection::open(socketPath, nullptr);
              },
              std::move(onChange)) {}
};

bool WaylandDisplayPlatform::clientLibraryLoads(std::string* error) {
    return WaylandClientLibrary::shared(error) != nullptr;
}

const char* WaylandDisplayPlatform::outputManagementInterface() {
    return zwlr_output_manager_v1_interface.name;
}

std::shared_ptr<WaylandDisplayPlatform> WaylandDisplayPlatform::open(const std::string& socketPath,
                                                                     std::filesystem::path sysfsRoot,
                                                                     std::string* error,
                                                                     WaylandCompositorProbe* probe) {
    // The probe's connection counts only when it was made to this very socket. take() may also
    // give nothing, when no connection was made or it was already taken; both cases fall through
    // to a fresh open.
    auto made = probe && probe->socketPath() == socketPath ? probe->take() : nullptr;
    auto opened = made ? WaylandOutputConnection::adopt(std::move(made), error)
                       : WaylandOutputConnection::open(socketPath, error);
    if (!opened) return nullptr;
    const auto connection = std::make_shared<WaylandSharedConnection>(socketPath, std::move(opened));
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<WaylandDisplayPlatform>(
        new WaylandDisplayPlatform(std::make_shared<WaylandDisplayBackend>(std::move(sysfsRoot), connection)));
}

// The base gets a copy of the pointer and is initialised first, so moving `backend` into the
// member afterwards is sound. Both then share one backend.
WaylandDisplayPlatform::WaylandDisplayPlatform(std::shared_ptr<WaylandDisplayBackend> backend)
    : SnapshotDisplayPlatform(backend), backend_(std::move(backend)) {}

std::optional<WaylandOutputSnapshot> WaylandDisplayPlatform::snapshot() {
    return backend_->heads();
}

// The path is read from the member connection_, because the parameter has been moved from by then.
// This relies on connection_ being declared before watcher_.
WaylandDisplayBackend::WaylandDisplayBackend(std::filesystem::path sysfsRoot,
                                             std::shared_ptr<WaylandSharedConnection> connection)
    : sysfsRoot_(std::move(sysfsRoot)), connection_(std::move(connection)),
      watcher_(std::make_unique<Watcher>(connection_->socketPath(), [this] { changed_.call(); })) {}

WaylandDisplayBackend::~WaylandDisplayBackend() {
    // The watcher's callback reaches changed_ through `this`, so the watch is stopped before any
    // member is destroyed.
    watcher_->stop();
}

std::optional<WaylandOutputSnapshot> WaylandDisplayBackend::heads() {
    auto use = connection_->use();
    auto* connection = use.connection();
    if (!connection) return std::nullopt;
    auto state = connection->read();
    // A failed reading means the connection is lost; dropping it lets the next reading make a new
    // one.
    if (!state) use.dropLost();
    return state;
}

// Gives the EDID of the first connector whose name equals the head's, and empty bytes when none
// does. The connector list is a temporary of this call, so its bytes can be moved out.
std::vector<std::uint8_t> WaylandDisplayBackend::edidOf(const std::string& headName) const {
    // Only the kernel's connector of the same name speaks for the monitor; a virtual or nested
    // output has none.
    for (auto& connector : readDrmConnectors(sysfsRoot_ / "class" / "drm"))
        if (connector.connectorName == headName) return std::move(connector.edid);
    return {};
}

DisplaySnapshotReading WaylandDisplayBackend::readSnapshot() {
    const auto state = heads();
    if (!state)
        return {DisplayErrorCode::invalidConnection, {}, std::string(WaylandProblemTexts::compositorConnectionLost)};
    return {DisplayErrorCode::success,
            waylandConfigurationSnapshot(*state, [this](const std::string& name) { return edidOf(name); }),
            {}};
}

// Reads the current heads, plans the change against them and sends the plan. One use spans all of
// it, so the plan goes out on the same connection its heads were read from.
DisplayApplyResult WaylandDisplayBackend::apply(const DesiredDisplayConfiguration& desired) {
    auto use = connection_->use();
    auto* connection = use.connection();
    const auto state = connection ? connection->read() : std::nullopt;
    if (!state) {
        use.dropLost();
        return {DisplayErrorCode::invalidConnection, std::string(WaylandProblemTexts::compositorConnectionLost), false};
    }
    const auto plan = planWaylandConfiguration(*state, desired);
    // The plan holds either an error code or the head settings. With an error nothing is sent, and
    // only notImplemented gets words of its own.
    if (const auto* error = std::get_if<std::int32_t>(&plan)) {
        if (*error == DisplayErrorCode::notImplemented)
            return {*error, std::string(WaylandProblemTexts::compositorRefusesOutputChanges), false};
        return {*error, {}, false};
    }
    switch (connection->configure(std::get<std::vector<WaylandHeadSetting>>(plan), false)) {
    case WaylandConfigurationOutcome::succeeded: return {};
    case WaylandConfigurationOutcome::failed:
        return {DisplayErrorCode::failure, std::string(WaylandProblemTexts::compositorRefusedConfiguration), false};
    case WaylandConfigurationOutcome::connectionLost:
        use.dropLost();
        return {DisplayErrorCode::invalidConnection, std::string(WaylandProblemTexts::compositorLostBeforeAnswer),
                false};
    // Leaves the switch for the return below, the one result whose last field is true: the change
    // was overtaken, not refused.
    case WaylandConfigurationOutcome::cancelled: break;
    }
    // Made from outputs that changed meanwhile: the compositor cancelled it.
    return {DisplayErrorCode::cannotComplete, std::string(WaylandProblemTexts::outputsChangedMeanwhile), true};
}

bool WaylandDisplayBackend::startWatching(std::function<void()> changed) {
    // The callback is set before the watch starts, so that the first change event already finds
    // it.
    changed_.set(std::move(changed));
    return watcher_->start();
}

void WaylandDisplayBackend::stopWatching() {
    watcher_->stop();
}

} // namespace ulvo::platform
