#include "Platform/Linux/X11/RandRDisplayPlatform.h"

#include <poll.h>

#include "Platform/Shared/DescriptorWatchThread.h"
#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Linux/Edid.h"
#include "Platform/Linux/X11/RandRScreenAccess.h"
#include "Platform/Linux/StableDisplayUUID.h"
#include "Platform/Linux/X11/X11Library.h"

namespace ulvo::platform {

// A thread with its own connection that calls `onChange` after every batch of
// RandR change events.
class RandRDisplayPlatform::Watcher {
public:
    Watcher(std::shared_ptr<X11Connection> connection, std::function<void()> onChange)
        : connection_(std::move(connection)), onChange_(std::move(onChange)) {}

    bool start() {
        return thread_.start([this]() -> std::optional<DescriptorWatchThread::Watch> {
            auto separate = connection_->openSeparate();
            if (!separate) return std::nullopt;
            Display* display = reinterpret_cast<Display*>(separate->display);
            const X11Library& xlib = *separate->library;
            const bool answered = connection_->withinBound(*separate, [&] {
                // Output property events too: a kernel driver that reads another monitor's EDID
                // on a port that stays on changes only the "EDID" property.
                xlib.XRRSelectInput(display, separate->rootWindow,
                                    RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask |
                                        RROutputPropertyNotifyMask);
                xlib.XSync(display, False);
            });
            if (!answered || separate->lost->load()) {
                X11Connection::closeSeparate(*separate);
                return std::nullopt;
            }
            // The thread keeps copies: it may outlive this watcher when
            // stopped from inside onChange.
            return DescriptorWatchThread::Watch{
                ConnectionNumber(display),
                [separate = *separate, onChange = onChange_](short events) {
                    return readEvents(separate, events, onChange);
                },
                // Events may already wait in Xlib's queue.
                [display, library = separate->library] { return library->XPending(display) > 0; },
                [separate = *separate]() mutable { X11Connection::closeSeparate(separate); }};
        });
    }

    void stop() { thread_.stop(); }

private:
    static bool readEvents(const X11Connection::Separate& separate, short events,
                           const std::function<void()>& onChange) {
        Display* display = reinterpret_cast<Display*>(separate.display);
        const X11Library& xlib = *separate.library;
        const int randrEvent = separate.randrEventBase;
        if (separate.lost->load()) return false;
        bool changed = false;
        while (!separate.lost->load() && xlib.XPending(display) > 0) {
            XEvent event;
            xlib.XNextEvent(display, &event);
            if (event.type == randrEvent + RRScreenChangeNotify) {
                xlib.XRRUpdateConfiguration(&event);
                changed = true;
            } else if (event.type == randrEvent + RRNotify) {
                changed = true;
            }
        }
        if (separate.lost->load() || (events & (POLLHUP | POLLERR))) return false;
        if (changed) onChange();
        return true;
    }

    std::shared_ptr<X11Connection> connection_;
    std::function<void()> onChange_;
    DescriptorWatchThread thread_;
};

RandRDisplayPlatform::RandRDisplayPlatform(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)),
      watcher_(std::make_unique<Watcher>(connection_, [this] { checkForReconfiguration(); })) {}

RandRDisplayPlatform::~RandRDisplayPlatform() {
    watcher_->stop();
}

std::optional<RandRScreenState> RandRDisplayPlatform::readState(bool withEdid) {
    std::optional<RandRScreenState> state;
    // A configuration that changes under the read makes the server report an
    // error; the next read sees the new one.
    for (int attempt = 0; attempt < 3 && !state; ++attempt)
        if (!connection_->use(
                [&](X11Connection::Session& session) { state = readRandRScreenState(session, withEdid); }))
            return std::nullopt;
    return state;
}

std::optional<RandRDisplayPlatform::ActiveOutput> RandRDisplayPlatform::activeOutput(DisplayID display, bool withEdid) {
    auto state = readState(withEdid);
    if (!state || !crtcOfActiveOutput(*state, display)) return std::nullopt;
    ActiveOutput result{std::move(*state), nullptr};
    result.output = result.state.output(display);
    return result;
}

DisplayListResult RandRDisplayPlatform::activeDisplayList() {
    const auto state = readState(false);
    if (!state) return {DisplayErrorCode::invalidConnection, {}};
    return {DisplayErrorCode::success, activeOutputs(*state)};
}

namespace {
std::optional<EdidInfo> edidOf(const RandROutput& output) {
    return parseEdid(output.edid);
}
} // namespace

std::uint32_t RandRDisplayPlatform::vendorNumber(DisplayID display) {
    const auto active = activeOutput(display, true);
    const auto edid = active ? edidOf(*active->output) : std::nullopt;
    return edid ? edid->vendorNumber : 0;
}

std::uint32_t RandRDisplayPlatform::modelNumber(DisplayID display) {
    const auto active = activeOutput(display, true);
    const auto edid = active ? edidOf(*active->output) : std::nullopt;
    return edid ? edid->productCode : 0;
}

std::uint32_t RandRDisplayPlatform::serialNumber(DisplayID display) {
    const auto active = activeOutput(display, true);
    const auto edid = active ? edidOf(*active->output) : std::nullopt;
    return edid ? edid->identitySerialNumber() : 0;
}

bool RandRDisplayPlatform::isMain(DisplayID display) {
    const auto state = readState(false);
    return state && mainOutput(*state) == display;
}

bool RandRDisplayPlatform::isBuiltin(DisplayID display) {
    const auto active = activeOutput(display, false);
    return active && isBuiltinConnectorName(active->output->name);
}

PlatformRect RandRDisplayPlatform::bounds(DisplayID display) {
    const auto state = readState(false);
    return state ? globalBounds(*state, display) : PlatformRect{};
}

std::optional<std::string> RandRDisplayPlatform::displayUUID(DisplayID display) {
    const auto active = activeOutput(display, true);
    if (!active) return std::nullopt;
    return stableDisplayUUID(active->output->edid, active->output->name);
}

std::optional<std::string> RandRDisplayPlatform::colorSpaceName(DisplayID display) {
    const auto state = readState(false);
    if (!state || !crtcOfActiveOutput(*state, display)) return std::nullopt;
    return std::string("sRGB");
}

std::optional<std::string> RandRDisplayPlatform::connectorName(DisplayID display) {
    const auto active = activeOutput(display, false);
    if (!active) return std::nullopt;
    return active->output->name;
}

std::optional<DisplayMode> RandRDisplayPlatform::currentMode(DisplayID display) {
    const auto state = readState(false);
    return state ? currentDisplayMode(*state, display) : std::nullopt;
}

std::optional<std::vector<DisplayMode>> RandRDisplayPlatform::allModes(DisplayID display, bool) {
    // X has no low-resolution duplicates of HiDPI modes to leave out.
    const auto state = readState(false);
    return state ? displayModes(*state, display) : std::nullopt;
}

std::int32_t RandRDisplayPlatform::applyPlan(const std::function<RandRPlanResult(const RandRScreenState&)>& makePlan) {
    std::int32_t result = DisplayErrorCode::invalidConnection;
    bool changed = false;
    const bool connected = connection_->use([&](X11Connection::Session& session) {
        const auto state = readRandRScreenState(session, false);
        if (!state) {
            result = DisplayErrorCode::failure;
            return;
        }
        const auto plan = makePlan(*state);
        if (const auto* error = std::get_if<std::int32_t>(&plan)) {
            result = *error;
            return;
        }
        const auto& layout = std::get<RandRLayoutPlan>(plan);
        changed = !layout.placements.empty();
        result = applyRandRPlan(session, *state, layout);
    });
    if (!connected) return DisplayErrorCode::invalidConnection;
    if (result == DisplayErrorCode::success && changed) checkForReconfiguration();
    return result;
}

std::int32_t RandRDisplayPlatform::setMode(DisplayID display, const DisplayMode& mode) {
    return applyPlan([&](const RandRScreenState& state) -> RandRPlanResult {
        const auto modes = displayModes(state, display);
        if (!modes) return DisplayErrorCode::illegalArgument;
        if (std::find(modes->begin(), modes->end(), mode) == modes->end()) return DisplayErrorCode::illegalArgument;
        return planModeSwitch(state, display, static_cast<std::uint32_t>(mode.ioDisplayModeID));
    });
}

std::int32_t RandRDisplayPlatform::beginConfiguration(DisplayConfigurationRef* configuration) {
    return configurations_.begin(configuration);
}

std::int32_t RandRDisplayPlatform::configureOrigin(DisplayConfigurationRef configuration, DisplayID display,
                                                   std::int32_t x, std::int32_t y) {
    if (!configurations_.contains(configuration)) return DisplayErrorCode::illegalArgument;
    const auto state = readState(false);
    if (!state) return DisplayErrorCode::invalidConnection;
    if (!crtcOfActiveOutput(*state, display)) return DisplayErrorCode::illegalArgument;
    return configurations_.configureOrigin(configuration, {display, x, y});
}

std::int32_t RandRDisplayPlatform::completeConfiguration(DisplayConfigurationRef configuration,
                                                         DisplayConfigureOption option) {
    const auto moves = configurations_.take(configuration);
    if (!moves) return DisplayErrorCode::illegalArgument;
    if (static_cast<std::uint32_t>(option) > static_cast<std::uint32_t>(DisplayConfigureOption::permanently))
        return DisplayErrorCode::illegalArgument;
    if (moves->empty()) return DisplayErrorCode::success;
    return applyPlan([&](const RandRScreenState& state) { return planOriginMoves(state, *moves); });
}

std::int32_t RandRDisplayPlatform::cancelConfiguration(DisplayConfigurationRef configuration) {
    return configurations_.cancel(configuration);
}

std::vector<ScreenDescription> RandRDisplayPlatform::screens() {
    std::vector<ScreenDescription> result;
    const auto state = readState(true);
    if (!state) return result;
    for (const auto output : activeOutputs(*state)) {
        const auto* entry = state->output(output);
        ScreenDescription screen;
        screen.screenNumber = output;
        const auto edid = edidOf(*entry);
        if (edid)
            screen.localizedName = edid->displayName();
        else
            screen.localizedName = isBuiltinConnectorName(entry->name) ? "Built-in Display" : entry->name;
        screen.frame = globalBounds(*state, output);
        screen.maximumExtendedDynamicRangeColorComponentValue = 1.0;
        result.push_back(std::move(screen));
    }
    return result;
}

std::optional<PlatformPoint> RandRDisplayPlatform::cursorLocation() {
    std::optional<PlatformPoint> location;
    connection_->use([&](X11Connection::Session& session) {
        Display* display = reinterpret_cast<Display*>(session.display());
        const X11Library& xlib = session.library();
        const auto state = readRandRScreenState(session, false);
        const auto main = state ? mainOutput(*state) : std::nullopt;
        const auto* mainCrtc = main ? crtcOfActiveOutput(*state, *main) : nullptr;
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        session.clearErrors();
        const Bool sameScreen = xlib.XQueryPointer(display, session.rootWindow(), &root, &child, &rootX, &rootY,
                                                   &windowX, &windowY, &buttons);
        if (session.syncAndTakeError() != 0 || !sameScreen) return;
        const double originX = mainCrtc ? mainCrtc->x : 0;
        const double originY = mainCrtc ? mainCrtc->y : 0;
        location = PlatformPoint{rootX - originX, rootY - originY};
    });
    return location;
}

std::optional<LinuxDisplayConnection> RandRDisplayPlatform::connection(DisplayID display) {
    const auto active = activeOutput(display, true);
    if (!active) return std::nullopt;
    LinuxDisplayConnection result;
    result.identity.displayID = display;
    result.identity.builtin = isBuiltinConnectorName(active->output->name);
    if (const auto edid = edidOf(*active->output)) {
        result.identity.vendorNumber = edid->vendorNumber;
        result.identity.modelNumber = edid->productCode;
        result.identity.serialNumber = edid->identitySerialNumber();
    }
    result.edid = active->output->edid;
    result.outputName = active->output->name;
    return result;
}

std::optional<std::vector<DisplayArrangement>> RandRDisplayPlatform::currentArrangement() {
    const auto state = readState(true);
    if (!state) return std::nullopt;
    return displayArrangement(*state);
}

ReconfigurationRegistration RandRDisplayPlatform::registerReconfigurationCallback(ReconfigurationCallback callback) {
    if (!callback) return {DisplayErrorCode::illegalArgument, 0};
    auto current = currentArrangement();
    return notices_.add(std::move(callback), std::move(current));
}

std::int32_t RandRDisplayPlatform::removeReconfigurationCallback(ReconfigurationCallbackToken token) {
    return notices_.remove(token);
}

void RandRDisplayPlatform::checkForReconfiguration() {
    notices_.deliverChanges([this] { return currentArrangement(); });
}

bool RandRDisplayPlatform::startReconfigurationWatcher() {
    notices_.startFrom(currentArrangement());
    return watcher_->start();
}

void RandRDisplayPlatform::stopReconfigurationWatcher() {
    watcher_->stop();
}

} // namespace ulvo::platform
