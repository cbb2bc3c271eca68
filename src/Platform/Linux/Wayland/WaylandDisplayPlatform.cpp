/*
 * Answers display queries and applies mode and origin changes over one compositor connection, with
 * the display queries working from a snapshot taken for the call. A mutex guards that connection
 * and the last problem text; it must be free before arrangements are compared, because that
 * comparison takes a new snapshot. Origin moves gather in a configuration table and are sent on
 * completion, along the same planning path as a mode switch. A watcher thread with its own
 * connection notices changes made elsewhere and runs the same comparison that follows a successful
 * change made here.
 */
#include "Platform/Linux/Wayland/WaylandDisplayPlatform.h"

#include <algorithm>

#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Linux/Edid.h"
#include "Platform/Linux/StableDisplayUUID.h"
#include "Platform/Linux/Wayland/WaylandClientLibrary.h"
#include "Platform/Linux/Wayland/WaylandLayout.h"
#include "Platform/Linux/Wayland/WaylandOutputConnection.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/DescriptorWatchThread.h"

namespace ulvo::platform {

// A thread with its own connection that calls `onChange` after every set of changes the
// compositor finishes.
class WaylandDisplayPlatform::Watcher {
public:
    // Only stores its arguments; no connection is opened and no thread runs until start().
    Watcher(std::string socketPath, std::function<void()> onChange)
        : socketPath_(std::move(socketPath)), onChange_(std::move(onChange)) {}

    bool start() {
        return thread_.start([this]() -> std::optional<DescriptorWatchThread::Watch> {
            // Held as a shared_ptr because the callbacks below all capture the same connection. No
            // error text is requested, so a failed open shows only as an empty result.
            std::shared_ptr<WaylandOutputConnection> connection = WaylandOutputConnection::open(socketPath_, nullptr);
            if (!connection) return std::nullopt;
            // The thread keeps copies: it may outlive this watcher when stopped from inside onChange.
            return DescriptorWatchThread::Watch{
                connection->descriptor(),
                [connection, onChange = onChange_, seen = connection->changeCount()](short) mutable {
                    // A failed dispatch returns before the counts are compared, so a broken
                    // connection does not itself trigger onChange.
                    if (!connection->dispatch()) return false;
                    // Comparing counts merges everything one dispatch handled into a single call:
                    // if the count goes from 3 to 6, onChange runs once. Events that finish no set
                    // of changes leave the count alone and cause no call.
                    if (connection->changeCount() != seen) {
                        // Updated before onChange runs, so the same count is not reported again on
                        // the next wake-up.
                        seen = connection->changeCount();
                        onChange();
                    }
                    return true;
                },
                [connection] { return connection->hasQueuedEvents(); }, [connection]() mutable { connection.reset(); }};
        });
    }

    void stop() { thread_.stop(); }

private:
    std::string socketPath_;
    std::function<void()> onChange_;
    DescriptorWatchThread thread_;
};

bool WaylandDisplayPlatform::clientLibraryLoads(std::string* error) {
    return WaylandClientLibrary::shared(error) != nullptr;
}

std::shared_ptr<WaylandDisplayPlatform> WaylandDisplayPlatform::open(const std::string& socketPath,
                                                                     std::filesystem::path sysfsRoot,
                                                                     std::string* error) {
    auto connection = WaylandOutputConnection::open(socketPath, error);
    if (!connection) return nullptr;
    // The constructor is private, so std::make_shared cannot reach it and the object is created
    // with new.
    return std::shared_ptr<WaylandDisplayPlatform>(
        new WaylandDisplayPlatform(socketPath, std::move(sysfsRoot), std::move(connection)));
}

// The watcher's initializer reads the member socketPath_, not the parameter, which has been moved
// from by then. This relies on socketPath_ being declared before watcher_ in the class, since
// members are initialized in declaration order. The watcher is only built here;
// startReconfigurationWatcher() starts it.
WaylandDisplayPlatform::WaylandDisplayPlatform(std::string socketPath, std::filesystem::path sysfsRoot,
                                               std::unique_ptr<WaylandOutputConnection> connection)
    : socketPath_(std::move(socketPath)), sysfsRoot_(std::move(sysfsRoot)), connection_(std::move(connection)),
      watcher_(std::make_unique<Watcher>(socketPath_, [this] { checkForReconfiguration(); })) {}

WaylandDisplayPlatform::~WaylandDisplayPlatform() {
    // The watcher's callback holds a plain pointer to this object, so the thread is told to stop
    // before any member is destroyed.
    watcher_->stop();
}

std::optional<WaylandOutputSnapshot> WaylandDisplayPlatform::snapshot() {
    // Needed because the watcher thread also gets here, through checkForReconfiguration(), while
    // other threads may be querying. The mutex is not recursive: code that already holds it must
    // call connection_->read() directly, as applyPlan() does. The snapshot is returned by value,
    // so callers examine it without the lock.
    std::lock_guard lock(mutex_);
    return connection_->read();
}

std::string WaylandDisplayPlatform::lastConfigurationProblem() const {
    std::lock_guard lock(mutex_);
    return lastProblem_;
}

// Reads the connectors afresh on each call and needs no lock, since it uses nothing but the
// constant sysfs path. With a root of /sys it looks in /sys/class/drm. The first connector with
// the name wins, and an empty result means that none matched or that the match had no EDID bytes.
std::vector<std::uint8_t> WaylandDisplayPlatform::edidOf(const std::string& headName) const {
    // Only the kernel's connector of the same name speaks for the monitor; a virtual or nested
    // output has none.
    for (auto& connector : readDrmConnectors(sysfsRoot_ / "class" / "drm"))
        if (connector.connectorName == headName) return std::move(connector.edid);
    return {};
}

DisplayListResult WaylandDisplayPlatform::activeDisplayList() {
    const auto state = snapshot();
    // A lost connection gives an error with an empty list, which keeps it distinct from a
    // successful answer that happens to list no displays.
    if (!state) return {DisplayErrorCode::invalidConnection, {}};
    return {DisplayErrorCode::success, waylandActiveDisplays(*state)};
}

// Goes through connection(), so each call takes a new snapshot and reads the EDID again. A lost
// connection and an inactive display both give 0, and callers cannot tell them apart by the
// number. The model and serial number work the same way.
std::uint32_t WaylandDisplayPlatform::vendorNumber(DisplayID display) {
    const auto found = connection(display);
    return found ? found->identity.vendorNumber : 0;
}

std::uint32_t WaylandDisplayPlatform::modelNumber(DisplayID display) {
    const auto found = connection(display);
    return found ? found->identity.modelNumber : 0;
}

std::uint32_t WaylandDisplayPlatform::serialNumber(DisplayID display) {
    const auto found = connection(display);
    return found ? found->identity.serialNumber : 0;
}

bool WaylandDisplayPlatform::isMain(DisplayID display) {
    const auto state = snapshot();
    // The snapshot is tested first, so a lost connection makes no display the main one.
    return state && waylandMainDisplay(*state) == display;
}

bool WaylandDisplayPlatform::isBuiltin(DisplayID display) {
    const auto state = snapshot();
    // The head is looked up in the local snapshot, which therefore has to stay in scope for as
    // long as the pointer is used.
    const auto* head = state ? activeWaylandHead(*state, display) : nullptr;
    return head && isBuiltinConnectorName(head->name);
}

PlatformRect WaylandDisplayPlatform::bounds(DisplayID display) {
    const auto state = snapshot();
    return state ? waylandGlobalBounds(*state, display) : PlatformRect{};
}

std::optional<std::string> WaylandDisplayPlatform::displayUUID(DisplayID display) {
    const auto found = connection(display);
    if (!found) return std::nullopt;
    // The connector name goes along with the EDID because the EDID may be empty, as it is for an
    // output without a kernel connector.
    return stableDisplayUUID(found->edid, found->outputName);
}

std::optional<std::string> WaylandDisplayPlatform::colorSpaceName(DisplayID display) {
    const auto state = snapshot();
    // The name is fixed, but the display is still looked up so that an inactive one gets nothing
    // instead of a colour space.
    if (!state || !activeWaylandHead(*state, display)) return std::nullopt;
    return std::string("sRGB");
}

std::optional<std::string> WaylandDisplayPlatform::connectorName(DisplayID display) {
    const auto state = snapshot();
    const auto* head = state ? activeWaylandHead(*state, display) : nullptr;
    if (!head) return std::nullopt;
    return head->name;
}

std::optional<DisplayMode> WaylandDisplayPlatform::currentMode(DisplayID display) {
    const auto state = snapshot();
    return state ? waylandCurrentDisplayMode(*state, display) : std::nullopt;
}

std::optional<std::vector<DisplayMode>> WaylandDisplayPlatform::allModes(DisplayID display, bool) {
    // Compositors list no low-resolution duplicates of HiDPI modes: scaling is the head's own.
    const auto state = snapshot();
    return state ? waylandDisplayModes(*state, display) : std::nullopt;
}

// Runs one change from start to finish: read the outputs, let makePlan turn them into head
// settings or an error code, send the settings and translate the outcome. makePlan runs under the
// mutex, so it must not call snapshot() or anything that does. It can run twice, so it has to
// derive its plan from the state it is given each time and not from an earlier one.
std::int32_t WaylandDisplayPlatform::applyPlan(
    const std::function<std::variant<std::vector<WaylandHeadSetting>, std::int32_t>(const WaylandOutputSnapshot&)>&
        makePlan) {
    std::int32_t result = DisplayErrorCode::failure;
    {
        std::lock_guard lock(mutex_);
        // Cleared up front so that a failure without a text of its own, such as most planning
        // errors, does not leave the sentence of an earlier call behind.
        lastProblem_.clear();
        // A configuration made from outputs that changed meanwhile is cancelled by the compositor;
        // it is made once more from the fresh state before that counts as a failure.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Read again on each attempt, because a plan made from the state that was just
            // overtaken would be out of date. The lock stays held from here through configure(),
            // so no other call on this object comes between the two.
            const auto state = connection_->read();
            if (!state) {
                lastProblem_ =
                    "the connection to the Wayland compositor is lost; start Ulvo again in the running session";
                return DisplayErrorCode::invalidConnection;
            }
            const auto plan = makePlan(*state);
            // A planning error ends the call before anything is sent, and a second attempt is not
            // made.
            if (const auto* error = std::get_if<std::int32_t>(&plan)) {
                if (*error == DisplayErrorCode::notImplemented)
                    lastProblem_ = "the Wayland compositor does not let other programs change its outputs "
                                   "(it offers no wlr-output-management); use the desktop's own display settings";
                return *error;
            }
            const auto outcome = connection_->configure(std::get<std::vector<WaylandHeadSetting>>(plan), false);
            if (outcome == WaylandConfigurationOutcome::succeeded) {
                result = DisplayErrorCode::success;
                break;
            }
            if (outcome == WaylandConfigurationOutcome::failed) {
                lastProblem_ =
                    "the Wayland compositor refused the new output configuration, so nothing was changed; choose "
                    "a mode or position that the compositor's own output settings accept";
                return DisplayErrorCode::failure;
            }
            if (outcome == WaylandConfigurationOutcome::connectionLost) {
                lastProblem_ =
                    "the connection to the Wayland compositor was lost before it answered; check the displays, "
                    "then start Ulvo again in the running session";
                return DisplayErrorCode::invalidConnection;
            }
            // Reached only when the configuration was overtaken by another change. The text and
            // code are set on both attempts, but they count only if the loop runs out: overtaken
            // then succeeded returns success, while overtaken twice returns cannotComplete.
            lastProblem_ =
                "the outputs changed while the new configuration was sent, so nothing was changed; try again "
                "once the displays have settled";
            result = DisplayErrorCode::cannotComplete;
        }
        if (result != DisplayErrorCode::success) return result;
        // Removes the sentence left by a first attempt that was overtaken when the second one
        // succeeded.
        lastProblem_.clear();
    }
    // Must stay outside the block above: the check calls snapshot(), which locks the same mutex
    // and would deadlock. Checking here means a change made through this object is compared right
    // away, even when no watcher is running.
    checkForReconfiguration();
    return DisplayErrorCode::success;
}

std::int32_t WaylandDisplayPlatform::setMode(DisplayID display, const DisplayMode& mode) {
    // The lambda may capture by reference because applyPlan() calls it before returning and does
    // not keep it.
    return applyPlan([&](const WaylandOutputSnapshot& state) { return planWaylandModeSwitch(state, display, mode); });
}

std::int32_t WaylandDisplayPlatform::beginConfiguration(DisplayConfigurationRef* configuration) {
    return configurations_.begin(configuration);
}

std::int32_t WaylandDisplayPlatform::configureOrigin(DisplayConfigurationRef configuration, DisplayID display,
                                                     std::int32_t x, std::int32_t y) {
    // Checked first, so an unknown reference is refused without asking the compositor.
    if (!configurations_.contains(configuration)) return DisplayErrorCode::illegalArgument;
    const auto state = snapshot();
    if (!state) return DisplayErrorCode::invalidConnection;
    if (!activeWaylandHead(*state, display)) return DisplayErrorCode::illegalArgument;
    // Only records the move; nothing is sent yet. The outputs may change before completion, so the
    // plan is made from a new snapshot then, and the check above is no promise that the display
    // will still be active.
    return configurations_.configureOrigin(configuration, {display, x, y});
}

std::int32_t WaylandDisplayPlatform::completeConfiguration(DisplayConfigurationRef configuration,
                                                           DisplayConfigureOption option) {
    const auto moves = configurations_.take(configuration);
    if (!moves) return DisplayErrorCode::illegalArgument;
    // Casting to unsigned lets one comparison reject both ends of the range: a value of -1 becomes
    // 4294967295, which is above the last option. Past this check the option has no influence on
    // what is sent.
    if (static_cast<std::uint32_t>(option) > static_cast<std::uint32_t>(DisplayConfigureOption::permanently))
        return DisplayErrorCode::illegalArgument;
    // With no moves there is nothing to plan, so this succeeds without contacting the compositor
    // and leaves the last problem text as it was.
    if (moves->empty()) return DisplayErrorCode::success;
    return applyPlan([&](const WaylandOutputSnapshot& state) { return planWaylandOriginMoves(state, *moves); });
}

std::int32_t WaylandDisplayPlatform::cancelConfiguration(DisplayConfigurationRef configuration) {
    return configurations_.cancel(configuration);
}

std::vector<ScreenDescription> WaylandDisplayPlatform::screens() {
    std::vector<ScreenDescription> result;
    // One snapshot serves the whole list, so the frames of all screens belong to the same layout.
    const auto state = snapshot();
    if (!state) return result;
    for (const auto display : waylandActiveDisplays(*state)) {
        // Not checked for null, because the display number comes from the active displays of this
        // same snapshot.
        const auto* head = activeWaylandHead(*state, display);
        ScreenDescription screen;
        screen.screenNumber = display;
        // A missing or unreadable EDID falls back to a fixed name for built-in panels and the
        // connector name for others.
        if (const auto edid = parseEdid(edidOf(head->name)))
            screen.localizedName = edid->displayName();
        else
            screen.localizedName = isBuiltinConnectorName(head->name) ? "Built-in Display" : head->name;
        screen.frame = waylandGlobalBounds(*state, display);
        // The same value for each screen; it is not read from the compositor or the EDID.
        screen.maximumExtendedDynamicRangeColorComponentValue = 1.0;
        result.push_back(std::move(screen));
    }
    return result;
}

std::optional<PlatformPoint> WaylandDisplayPlatform::cursorLocation() {
    return std::nullopt;
}

// Joins two sources: the compositor's snapshot says whether the display is active and what its
// head is called, and the kernel's connector of that name supplies the EDID. Nothing is returned
// only when the connection is lost or the display is not active; a missing EDID still gives a
// result.
std::optional<LinuxDisplayConnection> WaylandDisplayPlatform::connection(DisplayID display) {
    const auto state = snapshot();
    const auto* head = state ? activeWaylandHead(*state, display) : nullptr;
    if (!head) return std::nullopt;
    LinuxDisplayConnection result;
    result.identity.displayID = display;
    result.identity.builtin = isBuiltinConnectorName(head->name);
    // The raw bytes are kept even when they do not parse; in that case the three numbers below
    // keep their defaults.
    result.edid = edidOf(head->name);
    if (const auto edid = parseEdid(result.edid)) {
        result.identity.vendorNumber = edid->vendorNumber;
        result.identity.modelNumber = edid->productCode;
        result.identity.serialNumber = edid->identitySerialNumber();
    }
    result.outputName = head->name;
    return result;
}

std::optional<std::vector<DisplayArrangement>> WaylandDisplayPlatform::currentArrangement() {
    const auto state = snapshot();
    // Nothing means the outputs could not be read, which differs from an arrangement that was read
    // and is empty.
    if (!state) return std::nullopt;
    return waylandDisplayArrangement(*state);
}

ReconfigurationRegistration WaylandDisplayPlatform::registerReconfigurationCallback(ReconfigurationCallback callback) {
    if (!callback) return {DisplayErrorCode::illegalArgument, 0};
    // Taken at registration and handed over with the callback. It may be nothing when the
    // connection is lost, and the callback is still passed on.
    auto current = currentArrangement();
    return notices_.add(std::move(callback), std::move(current));
}

std::int32_t WaylandDisplayPlatform::removeReconfigurationCallback(ReconfigurationCallbackToken token) {
    return notices_.remove(token);
}

// Called by the watcher thread, by applyPlan() and by outside callers, so it must be entered
// without mutex_ held. It hands over a function instead of a finished arrangement, leaving the
// moment of reading to the notices.
void WaylandDisplayPlatform::checkForReconfiguration() {
    notices_.deliverChanges([this] { return currentArrangement(); });
}

bool WaylandDisplayPlatform::startReconfigurationWatcher() {
    // The starting arrangement is set before the thread runs; in the other order, the watcher
    // could report a change before there was a baseline to compare it with.
    notices_.startFrom(currentArrangement());
    return watcher_->start();
}

void WaylandDisplayPlatform::stopReconfigurationWatcher() {
    watcher_->stop();
}

} // namespace ulvo::platform
