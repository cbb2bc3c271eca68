/*
 * Runs a small in-process Wayland compositor with made-up heads, so that client code can be tested
 * against wlroots and KDE output management, wl_output and gamma control. The constructor opens a
 * socket, creates the chosen globals and starts a thread that dispatches client requests. Request
 * handlers find their state through each resource's user data, collect what a client asks for, and
 * pass a finished configuration to Server, which records it, picks an answer and tells clients the
 * new state. The public methods run on the caller's thread and share that state under one mutex.
 */
#include "Platform/Linux/Wayland/WaylandTestCompositor.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <string_view>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <wayland-server.h>

#include "kde-output-device-v2-server.h"
#include "kde-output-management-v2-server.h"
#include "kde-output-order-v1-server.h"
#include "wlr-gamma-control-unstable-v1-server.h"
#include "wlr-output-management-unstable-v1-server.h"

namespace ulvo::test {

namespace {
// One client's binding of the output manager, with the objects it was given for the heads and
// their modes (in the compositor's order).
struct CompositorBinding {
    // Lets a request handler that only receives a resource reach the shared compositor state.
    WaylandTestCompositor::Server* server = nullptr;
    wl_resource* manager = nullptr;
    std::vector<wl_resource*> heads;
    std::vector<std::vector<wl_resource*>> modes;
    // Cleared when the manager resource goes away. The binding itself stays in its list, so
    // broadcast must check this flag before it sends through the manager pointer.
    bool alive = true;
};

// A wlroots configuration while its client is still filling it in. It keeps the binding it was
// made from, because the head and mode objects a client passes can only be resolved through the
// binding that handed them out.
struct CompositorConfiguration {
    WaylandTestCompositor::Server* server = nullptr;
    CompositorBinding* binding = nullptr;
    // The serial the client passed when it created the configuration. answer() compares it with
    // the server's current serial to tell whether the client worked from outdated state.
    std::uint32_t serial = 0;
    std::list<WaylandTestCompositor::HeadRequest> heads;
};

// User data of one enabled head's configuration object. It points straight at the entry in the
// configuration's list, so the setters can write there without a search; the list never moves its
// elements, which keeps the pointer valid.
struct CompositorConfigurationHead {
    CompositorConfiguration* configuration = nullptr;
    WaylandTestCompositor::HeadRequest* request = nullptr;
};

// A head's wl_output global.
struct CompositorOutputGlobal {
    WaylandTestCompositor::Server* server = nullptr;
    std::size_t head = 0;
};

// One client's kde_output_device_v2 of a head, with its modes (in the head's order).
struct CompositorKdeDevice {
    WaylandTestCompositor::Server* server = nullptr;
    std::size_t head = 0;
    wl_resource* resource = nullptr;
    std::vector<wl_resource*> modes;
    bool alive = true;
};

// A head's kde_output_device_v2 global.
struct CompositorKdeDeviceGlobal {
    WaylandTestCompositor::Server* server = nullptr;
    std::size_t head = 0;
};

// One client's kde_output_order_v1.
struct CompositorKdeOrder {
    wl_resource* resource = nullptr;
    bool alive = true;
};

// A KDE configuration being filled in. Unlike the wlroots one it needs neither binding nor serial:
// device resources carry their own head index, and the request that creates it passes no serial.
struct CompositorKdeConfiguration {
    WaylandTestCompositor::Server* server = nullptr;
    WaylandTestCompositor::KdeRequest request;
};

// One colour-table control a client made.
struct CompositorGammaControl {
    WaylandTestCompositor::Server* server = nullptr;
    std::size_t head = 0;
    // False once it failed: a failed control holds nothing.
    bool live = false;
};
} // namespace

// State shared by the compositor thread and the test's thread. The protocol callbacks run inside
// wl_event_loop_dispatch, where run() already holds the mutex, so they and the methods they call
// must not lock it again: std::mutex is not recursive. The constructor fills it without the lock
// because the thread does not exist yet.
struct WaylandTestCompositor::Server {
    mutable std::mutex mutex;
    wl_display* display = nullptr;
    wl_event_loop* loop = nullptr;
    // An eventfd that wakes the poll in run() and ends the thread; -1 until the constructor has
    // got as far as starting it.
    int stopSignal = -1;
    std::thread thread;
    // Globals, bindings and controls refer to heads by index. After construction this vector is
    // only replaced by an altered copy of itself with the same length and order, so those indices
    // stay valid.
    std::vector<Head> heads;
    // Raised by every broadcast. Clients get it with the manager's done event and hand it back
    // when they create a configuration.
    std::uint32_t serial = 1;
    // Scripted answers, used first in, first out. The wlroots and KDE paths draw from the same
    // queue, and a wlroots test request uses one up just as an apply does.
    std::deque<Answer> answers;
    std::vector<Request> requests;
    // Kept for the compositor's life, so that no object's user data ever dangles.
    std::list<CompositorBinding> bindings;
    // These are lists and not vectors because resources keep raw pointers to the elements as user
    // data, and appending to a list leaves earlier elements where they are.
    std::list<CompositorConfiguration> configurations;
    std::list<CompositorConfigurationHead> configurationHeads;
    std::list<CompositorOutputGlobal> outputGlobals;
    std::list<CompositorGammaControl> gammaControls;
    std::vector<GammaEvent> gammaEvents;
    mutable std::condition_variable gammaRecorded;
    std::list<CompositorKdeDeviceGlobal> kdeDeviceGlobals;
    std::list<CompositorKdeDevice> kdeDevices;
    std::list<CompositorKdeOrder> kdeOrders;
    std::list<CompositorKdeConfiguration> kdeConfigurations;
    std::vector<KdeRequest> kdeRequests;
    // Head names from first to last, as sent to KDE order clients. It starts in the order of the
    // heads and changes through applied KDE configurations or setKdeOrder.
    std::vector<std::string> kdeOrder;
    std::size_t connections = 0;
    std::size_t roundTrips = 0;
    // libwayland's hook for new clients. The callback works out the Server's address from the
    // address of this member, so the Server must not move while the listener is registered.
    wl_listener clientCreated{};
    wl_protocol_logger* logger = nullptr;

    // Needs the mutex held, as it is in the protocol callbacks. The notification wakes
    // waitForGammaEvents, which then counts the events again once it gets the lock.
    void recordGamma(GammaEvent event) {
        gammaEvents.push_back(std::move(event));
        gammaRecorded.notify_all();
    }

    void announce(CompositorBinding& binding, std::size_t index) const;
    void sendState(CompositorBinding& binding, std::size_t index) const;
    void answer(CompositorConfiguration& configuration, wl_resource* resource, bool apply);
    void answerKde(CompositorKdeConfiguration& configuration, wl_resource* resource);
    // Tells every client the heads' state (and KDE's clients the order) after a change.
    void broadcast();
    void sendKdeDevice(CompositorKdeDevice& device, bool first) const;
    void sendKdeOrder(wl_resource* resource) const;
    std::optional<std::size_t> headOf(const CompositorBinding& binding, wl_resource* head) const;

    // Body of the compositor thread. It waits without the lock, so the test's thread can read or
    // change state while the clients are idle, and takes the lock only for one round of
    // dispatching and flushing.
    void run() {
        pollfd descriptors[2] = {{wl_event_loop_get_fd(loop), POLLIN, 0}, {stopSignal, POLLIN, 0}};
        for (;;) {
            // A failed poll, such as one interrupted by a signal, is simply tried again; the
            // revents fields are not looked at in that case.
            if (::poll(descriptors, 2, -1) < 0) continue;
            // The stop signal is checked before the client events, so shutdown does not wait for
            // pending requests to be handled.
            if (descriptors[1].revents) return;
            std::lock_guard lock(mutex);
            // The timeout of 0 handles what is ready and returns. A blocking dispatch would keep
            // the mutex and stall every accessor on the test's thread.
            wl_event_loop_dispatch(loop, 0);
            // Events are only buffered per client while the handlers run; without this flush the
            // clients would not see the answers before the next round.
            wl_display_flush_clients(display);
        }
    }
};

namespace {
using CompositorServer = WaylandTestCompositor::Server;

// Shared by the protocols' destroy and release requests. Destroying the resource also runs the
// destructor callback given when its implementation was set, and that is where the alive and live
// flags are cleared; the state object stays in the Server's lists.
void compositorDestroyResource(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

// --- Configuration heads ------------------------------------------------------------------------

WaylandTestCompositor::HeadRequest* compositorHeadRequest(wl_resource* resource) {
    auto* head = static_cast<CompositorConfigurationHead*>(wl_resource_get_user_data(resource));
    return head ? head->request : nullptr;
}
// Turns the client's mode object into an index. announce() creates the mode objects in the order
// of the head's modes, so the position in the binding's list is also the position in Head::modes.
// An object that is not found leaves the request without a mode, which keeps the head's current
// one.
void compositorSetMode(wl_client*, wl_resource* resource, wl_resource* mode) {
    auto* head = static_cast<CompositorConfigurationHead*>(wl_resource_get_user_data(resource));
    const auto& binding = *head->configuration->binding;
    for (const auto& modes : binding.modes) {
        const auto found = std::find(modes.begin(), modes.end(), mode);
        if (found != modes.end()) head->request->mode = static_cast<std::size_t>(found - modes.begin());
    }
}
// Stored as asked, without a check here. answer() later looks for a listed mode with the same
// width, height and refresh.
void compositorSetCustomMode(wl_client*, wl_resource* resource, int32_t width, int32_t height, int32_t refresh) {
    compositorHeadRequest(resource)->customMode = WaylandTestCompositor::Mode{width, height, refresh, false};
}
void compositorSetPosition(wl_client*, wl_resource* resource, int32_t x, int32_t y) {
    compositorHeadRequest(resource)->position = std::pair{x, y};
}
void compositorSetTransform(wl_client*, wl_resource* resource, int32_t transform) {
    compositorHeadRequest(resource)->transform = transform;
}
// The wire format counts in steps of 1/256, so a value of 320 is stored as 1.25. Scales that are
// not a multiple of 1/256 come back slightly different from what the client meant.
void compositorSetScale(wl_client*, wl_resource* resource, wl_fixed_t scale) {
    compositorHeadRequest(resource)->scale = wl_fixed_to_double(scale);
}
// The entries are matched by position, so they must follow the order of the requests in the
// protocol; the same holds for the other implementation tables.
const struct zwlr_output_configuration_head_v1_interface compositorConfigurationHeadImplementation = {
    compositorSetMode, compositorSetCustomMode, compositorSetPosition, compositorSetTransform, compositorSetScale};

// --- Configurations -----------------------------------------------------------------------------

CompositorConfiguration& compositorConfiguration(wl_resource* resource) {
    return *static_cast<CompositorConfiguration*>(wl_resource_get_user_data(resource));
}
// Adds an entry for the head and makes the object through which the client sets its mode,
// position, transform and scale. Properties the client does not set stay empty, and answer()
// leaves the head's current values in place for them.
void compositorEnableHead(wl_client* client, wl_resource* resource, uint32_t id, wl_resource* head) {
    auto& configuration = compositorConfiguration(resource);
    auto* server = configuration.server;
    auto& request = configuration.heads.emplace_back();
    // The client's head object is turned into a name, which is what answer() matches on. For an
    // object that is not in this binding the name keeps its default.
    if (const auto index = server->headOf(*configuration.binding, head)) request.name = server->heads[*index].name;
    request.enabled = true;
    auto& entry = server->configurationHeads.emplace_back(CompositorConfigurationHead{&configuration, &request});
    auto* made =
        wl_resource_create(client, &zwlr_output_configuration_head_v1_interface, wl_resource_get_version(resource), id);
    wl_resource_set_implementation(made, &compositorConfigurationHeadImplementation, &entry, nullptr);
}
// Records the head without setting enabled, relying on that field's default. No object is made for
// the client, since a head being switched off has no properties to set.
void compositorDisableHead(wl_client*, wl_resource* resource, wl_resource* head) {
    auto& configuration = compositorConfiguration(resource);
    auto& request = configuration.heads.emplace_back();
    if (const auto index = configuration.server->headOf(*configuration.binding, head))
        request.name = configuration.server->heads[*index].name;
}
// Apply and test share answer() and differ only in the flag: both are recorded and answered, but
// only a successful apply changes the heads.
void compositorApply(wl_client*, wl_resource* resource) {
    auto& configuration = compositorConfiguration(resource);
    configuration.server->answer(configuration, resource, true);
}
void compositorTest(wl_client*, wl_resource* resource) {
    auto& configuration = compositorConfiguration(resource);
    configuration.server->answer(configuration, resource, false);
}
const struct zwlr_output_configuration_v1_interface compositorConfigurationImplementation = {
    compositorEnableHead, compositorDisableHead, compositorApply, compositorTest, compositorDestroyResource};

// --- The manager --------------------------------------------------------------------------------

void compositorCreateConfiguration(wl_client* client, wl_resource* resource, uint32_t id, uint32_t serial) {
    auto* binding = static_cast<CompositorBinding*>(wl_resource_get_user_data(resource));
    auto& configuration = binding->server->configurations.emplace_back();
    configuration.server = binding->server;
    configuration.binding = binding;
    configuration.serial = serial;
    auto* made =
        wl_resource_create(client, &zwlr_output_configuration_v1_interface, wl_resource_get_version(resource), id);
    wl_resource_set_implementation(made, &compositorConfigurationImplementation, &configuration, nullptr);
}
// The finished event has to go out before the resource is destroyed, as it is sent through that
// resource. Clearing the flag keeps later broadcasts away from it.
void compositorStop(wl_client*, wl_resource* resource) {
    auto* binding = static_cast<CompositorBinding*>(wl_resource_get_user_data(resource));
    binding->alive = false;
    zwlr_output_manager_v1_send_finished(resource);
    wl_resource_destroy(resource);
}
const struct zwlr_output_manager_v1_interface compositorManagerImplementation = {compositorCreateConfiguration,
                                                                                 compositorStop};

// Also runs when the client disconnects, since libwayland then destroys all of its resources.
// Without it broadcast would send through a freed manager.
void compositorManagerGone(wl_resource* resource) {
    static_cast<CompositorBinding*>(wl_resource_get_user_data(resource))->alive = false;
}

// Describes every head to a new client and closes the description with done and the current
// serial. The heads must be announced from index 0 upwards, because announce() appends to the
// binding and the positions there have to match the server's heads.
void compositorBindManager(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* server = static_cast<CompositorServer*>(data);
    auto& binding = server->bindings.emplace_back();
    binding.server = server;
    binding.manager = wl_resource_create(client, &zwlr_output_manager_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(binding.manager, &compositorManagerImplementation, &binding, compositorManagerGone);
    for (std::size_t index = 0; index < server->heads.size(); ++index) server->announce(binding, index);
    zwlr_output_manager_v1_send_done(binding.manager, server->serial);
}
} // namespace

namespace {
// --- wl_output ----------------------------------------------------------------------------------

const struct wl_output_interface compositorOutputImplementation = {compositorDestroyResource};

// Sends the head's state as it is at the time of binding, as one batch that ends with done. Name
// and done are sent only to clients that bound a version which knows these events: 4 and 2.
void compositorBindOutput(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* global = static_cast<CompositorOutputGlobal*>(data);
    const auto& head = global->server->heads[global->head];
    auto* resource = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    // The global is the resource's user data because compositorGetGammaControl reads the head
    // index from the wl_output a client passes in.
    wl_resource_set_implementation(resource, &compositorOutputImplementation, global, nullptr);
    wl_output_send_geometry(resource, head.x, head.y, head.physicalWidthMillimetres, head.physicalHeightMillimetres,
                            WL_OUTPUT_SUBPIXEL_UNKNOWN, head.make.c_str(), head.model.c_str(), head.transform);
    // With a current mode outside the list no mode event is sent, rather than reading past the
    // end.
    if (head.currentMode < head.modes.size()) {
        const auto& mode = head.modes[head.currentMode];
        wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, mode.width, mode.height, mode.refreshMillihertz);
    }
    if (version >= 4) wl_output_send_name(resource, head.name.c_str());
    if (version >= 2) wl_output_send_done(resource);
}

// --- Colour-table controls ----------------------------------------------------------------------

void compositorGammaControlGone(wl_resource* resource) {
    auto* control = static_cast<CompositorGammaControl*>(wl_resource_get_user_data(resource));
    if (!control->live) return;
    control->live = false;
    control->server->recordGamma(
        {control->server->heads[control->head].name, WaylandTestCompositor::GammaEvent::Kind::controlDestroyed, {}});
}

// Reads the tables a client sends as a file and records them. The handler owns the descriptor, so
// each way out has to close it, including the early one for a control that has failed.
void compositorSetGamma(wl_client*, wl_resource* resource, int32_t fd) {
    auto* control = static_cast<CompositorGammaControl*>(wl_resource_get_user_data(resource));
    auto* server = control->server;
    const auto& head = server->heads[control->head];
    if (!control->live) {
        ::close(fd);
        return;
    }
    // As a compositor does: the file must hold exactly three ramps of the announced size.
    const std::size_t expected = 3 * static_cast<std::size_t>(head.gammaSize);
    struct stat status {};
    // Room for the red, green and blue ramps with 16 bits per entry. A gamma size of 256 gives 768
    // entries, so the file must be 1536 bytes long.
    std::vector<std::uint16_t> ramps(expected);
    const bool sized = ::fstat(fd, &status) == 0 && static_cast<std::size_t>(status.st_size) == expected * 2;
    // pread from offset 0 ignores the file position, which the client may have left at the end
    // after writing. A short read counts as invalid, just like a wrong size.
    const bool read = sized && ::pread(fd, ramps.data(), expected * 2, 0) == static_cast<ssize_t>(expected * 2);
    ::close(fd);
    if (!read) {
        server->recordGamma({head.name, WaylandTestCompositor::GammaEvent::Kind::invalidTables, {}});
        // This is a protocol error and ends the client's connection. The control is still live at
        // this point, so its destruction afterwards records controlDestroyed behind the
        // invalidTables event.
        wl_resource_post_error(resource, ZWLR_GAMMA_CONTROL_V1_ERROR_INVALID_GAMMA, "gamma tables of the wrong size");
        return;
    }
    server->recordGamma({head.name, WaylandTestCompositor::GammaEvent::Kind::tablesSet, std::move(ramps)});
}
const struct zwlr_gamma_control_v1_interface compositorGammaControlImplementation = {compositorSetGamma,
                                                                                   compositorDestroyResource};

// Creates the control and then decides whether it may work. A refused client still gets a valid
// object, which receives the failed event and remains until the client destroys it.
void compositorGetGammaControl(wl_client* client, wl_resource* resource, uint32_t id, wl_resource* output) {
    auto* server = static_cast<CompositorServer*>(wl_resource_get_user_data(resource));
    const auto head = static_cast<CompositorOutputGlobal*>(wl_resource_get_user_data(output))->head;
    // Added with live set to false, so that the search below does not take the new control itself
    // for the one holding the output.
    auto& control = server->gammaControls.emplace_back(CompositorGammaControl{server, head, false});
    auto* made = wl_resource_create(client, &zwlr_gamma_control_v1_interface, wl_resource_get_version(resource), id);
    wl_resource_set_implementation(made, &compositorGammaControlImplementation, &control, compositorGammaControlGone);
    // One control per output at a time, as compositors allow.
    const bool taken = std::any_of(server->gammaControls.begin(), server->gammaControls.end(),
                                   [&](const CompositorGammaControl& other) { return other.live && other.head == head; });
    if (server->heads[head].gammaFails || taken) {
        zwlr_gamma_control_v1_send_failed(made);
        return;
    }
    // From here on the control holds the output: another one for the same head is refused until
    // this one is destroyed.
    control.live = true;
    zwlr_gamma_control_v1_send_gamma_size(made, server->heads[head].gammaSize);
}
const struct zwlr_gamma_control_manager_v1_interface compositorGammaManagerImplementation = {
    compositorGetGammaControl, compositorDestroyResource};

// Passes the server on as the manager's user data, which is where compositorGetGammaControl picks
// it up.
void compositorBindGammaManager(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* resource =
        wl_resource_create(client, &zwlr_gamma_control_manager_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &compositorGammaManagerImplementation, data, nullptr);
}
} // namespace

namespace {
// --- KDE's output devices, order and management -------------------------------------------------

std::string compositorBase64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t index = 0; index < bytes.size(); index += 3) {
        std::uint32_t chunk = static_cast<std::uint32_t>(bytes[index]) << 16;
        if (index + 1 < bytes.size()) chunk |= static_cast<std::uint32_t>(bytes[index + 1]) << 8;
        if (index + 2 < bytes.size()) chunk |= bytes[index + 2];
        text += alphabet[(chunk >> 18) & 63];
        text += alphabet[(chunk >> 12) & 63];
        text += index + 1 < bytes.size() ? alphabet[(chunk >> 6) & 63] : '=';
        text += index + 2 < bytes.size() ? alphabet[chunk & 63] : '=';
    }
    return text;
}

void compositorKdeDeviceGone(wl_resource* resource) {
    static_cast<CompositorKdeDevice*>(wl_resource_get_user_data(resource))->alive = false;
}

// Registers the device before describing it, because sendKdeDevice stores the mode objects it
// creates in the entry. The entry is also the resource's user data, from which the configuration
// requests learn the head.
void compositorBindKdeDevice(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* global = static_cast<CompositorKdeDeviceGlobal*>(data);
    auto* server = global->server;
    auto& device = server->kdeDevices.emplace_back();
    device.server = server;
    device.head = global->head;
    device.resource = wl_resource_create(client, &kde_output_device_v2_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(device.resource, nullptr, &device, compositorKdeDeviceGone);
    server->sendKdeDevice(device, true);
}

void compositorKdeOrderGone(wl_resource* resource) {
    static_cast<CompositorKdeOrder*>(wl_resource_get_user_data(resource))->alive = false;
}
const struct kde_output_order_v1_interface compositorKdeOrderImplementation = {compositorDestroyResource};

// Sends the order at once, so a client knows it from the moment it binds and does not have to wait
// for a change.
void compositorBindKdeOrder(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* server = static_cast<CompositorServer*>(data);
    auto& order = server->kdeOrders.emplace_back();
    order.resource = wl_resource_create(client, &kde_output_order_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(order.resource, &compositorKdeOrderImplementation, &order, compositorKdeOrderGone);
    server->sendKdeOrder(order.resource);
}

CompositorKdeConfiguration& compositorKdeConfiguration(wl_resource* resource) {
    return *static_cast<CompositorKdeConfiguration*>(wl_resource_get_user_data(resource));
}
// The request's entry for the head of `deviceResource`, made on first use.
WaylandTestCompositor::KdeHeadRequest& compositorKdeHeadRequest(wl_resource* resource, wl_resource* deviceResource) {
    auto& configuration = compositorKdeConfiguration(resource);
    const auto* device = static_cast<CompositorKdeDevice*>(wl_resource_get_user_data(deviceResource));
    const auto& name = configuration.server->heads[device->head].name;
    auto& heads = configuration.request.heads;
    // Several requests about the same device end up in one entry, so a scale and a position set
    // separately are applied together.
    const auto found = std::find_if(heads.begin(), heads.end(), [&](const auto& entry) { return entry.name == name; });
    if (found != heads.end()) return *found;
    auto& made = heads.emplace_back();
    made.name = name;
    return made;
}
// Setting the optional even for a plain 0 matters: an empty value means that the client said
// nothing and the head keeps its state.
void compositorKdeEnable(wl_client*, wl_resource* resource, wl_resource* device, int32_t enable) {
    compositorKdeHeadRequest(resource, device).enabled = enable != 0;
}
// The mode object is identified by its address among those this client's device was given;
// sendKdeDevice creates them in the order of the head's modes, so the position serves as the mode
// index.
void compositorKdeMode(wl_client*, wl_resource* resource, wl_resource* deviceResource, wl_resource* mode) {
    const auto* device = static_cast<CompositorKdeDevice*>(wl_resource_get_user_data(deviceResource));
    const auto found = std::find(device->modes.begin(), device->modes.end(), mode);
    // A mode of another device: an index no head has, which the compositor refuses.
    compositorKdeHeadRequest(resource, deviceResource).mode =
        found != device->modes.end() ? static_cast<std::size_t>(found - device->modes.begin()) : SIZE_MAX;
}
void compositorKdeTransform(wl_client*, wl_resource* resource, wl_resource* device, int32_t transform) {
    compositorKdeHeadRequest(resource, device).transform = transform;
}
void compositorKdePosition(wl_client*, wl_resource* resource, wl_resource* device, int32_t x, int32_t y) {
    compositorKdeHeadRequest(resource, device).position = std::pair{x, y};
}
void compositorKdeScale(wl_client*, wl_resource* resource, wl_resource* device, wl_fixed_t scale) {
    compositorKdeHeadRequest(resource, device).scale = wl_fixed_to_double(scale);
}
// Nothing is changed until this request: the setters before it only fill in the request that
// answerKde now evaluates.
void compositorKdeApply(wl_client*, wl_resource* resource) {
    auto& configuration = compositorKdeConfiguration(resource);
    configuration.server->answerKde(configuration, resource);
}
// Accepted and ignored, as the heads have no such settings. The functions must exist nonetheless,
// since libwayland calls the table's entry for whichever request arrives.
void compositorKdeOverscan(wl_client*, wl_resource*, wl_resource*, uint32_t) {}
void compositorKdeVrrPolicy(wl_client*, wl_resource*, wl_resource*, uint32_t) {}
void compositorKdeRgbRange(wl_client*, wl_resource*, wl_resource*, uint32_t) {}
// Kept for the request as a whole and not per head, so a later call replaces an earlier one.
// answerKde moves the named head to the front of the order.
void compositorKdePrimary(wl_client*, wl_resource* resource, wl_resource* deviceResource) {
    auto& configuration = compositorKdeConfiguration(resource);
    const auto* device = static_cast<CompositorKdeDevice*>(wl_resource_get_user_data(deviceResource));
    configuration.request.primary = configuration.server->heads[device->head].name;
}
void compositorKdePriority(wl_client*, wl_resource* resource, wl_resource* device, uint32_t priority) {
    compositorKdeHeadRequest(resource, device).priority = priority;
}
const struct kde_output_configuration_v2_interface compositorKdeConfigurationImplementation = {
    compositorKdeEnable,    compositorKdeMode,     compositorKdeTransform,    compositorKdePosition,
    compositorKdeScale,     compositorKdeApply,    compositorDestroyResource, compositorKdeOverscan,
    compositorKdeVrrPolicy, compositorKdeRgbRange, compositorKdePrimary,      compositorKdePriority};

void compositorKdeCreateConfiguration(wl_client* client, wl_resource* resource, uint32_t id) {
    auto* server = static_cast<CompositorServer*>(wl_resource_get_user_data(resource));
    auto& configuration = server->kdeConfigurations.emplace_back();
    configuration.server = server;
    auto* made =
        wl_resource_create(client, &kde_output_configuration_v2_interface, wl_resource_get_version(resource), id);
    wl_resource_set_implementation(made, &compositorKdeConfigurationImplementation, &configuration, nullptr);
}
const struct kde_output_management_v2_interface compositorKdeManagementImplementation = {
    compositorKdeCreateConfiguration};

// Hands the server through as user data for compositorKdeCreateConfiguration.
void compositorBindKdeManagement(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* resource = wl_resource_create(client, &kde_output_management_v2_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &compositorKdeManagementImplementation, data, nullptr);
}
} // namespace

void WaylandTestCompositor::Server::sendKdeDevice(CompositorKdeDevice& device, bool first) const {
    const auto& head = heads[device.head];
    auto* resource = device.resource;
    kde_output_device_v2_send_geometry(resource, head.x, head.y, head.physicalWidthMillimetres,
                                       head.physicalHeightMillimetres, 0, head.make.c_str(), head.model.c_str(),
                                       head.transform);
    if (first) {
        auto* client = wl_resource_get_client(resource);
        for (const auto& mode : head.modes) {
            // Id 0 makes libwayland choose an id on the server's side, as the compositor and not
            // the client creates this object. The client learns of it through the mode event,
            // which must therefore come before the mode's own events.
            auto* made = wl_resource_create(client, &kde_output_device_mode_v2_interface, 1, 0);
            wl_resource_set_implementation(made, nullptr, nullptr, nullptr);
            device.modes.push_back(made);
            kde_output_device_v2_send_mode(resource, made);
            kde_output_device_mode_v2_send_size(made, mode.width, mode.height);
            if (mode.refreshMillihertz > 0) kde_output_device_mode_v2_send_refresh(made, mode.refreshMillihertz);
            if (mode.preferred) kde_output_device_mode_v2_send_preferred(made);
        }
    }
    // The current mode is sent as one of this client's mode objects, so it has to follow the loop
    // that creates them. A disabled head reports none.
    if (head.enabled && head.currentMode < device.modes.size())
        kde_output_device_v2_send_current_mode(resource, device.modes[head.currentMode]);
    kde_output_device_v2_send_scale(resource, wl_fixed_from_double(head.scale));
    kde_output_device_v2_send_enabled(resource, head.enabled ? 1 : 0);
    if (first) {
        kde_output_device_v2_send_edid(resource, compositorBase64(head.edid).c_str());
        // Built from the head's name, so DP-1 always gets uuid-DP-1 and heads with different names
        // get different ids.
        kde_output_device_v2_send_uuid(resource, ("uuid-" + head.name).c_str());
        kde_output_device_v2_send_serial_number(resource, head.serialNumber.c_str());
        kde_output_device_v2_send_eisa_id(resource, "");
        kde_output_device_v2_send_capabilities(resource, 0);
        kde_output_device_v2_send_overscan(resource, 0);
        kde_output_device_v2_send_vrr_policy(resource, 0);
        kde_output_device_v2_send_rgb_range(resource, 0);
        if (wl_resource_get_version(resource) >= 2) kde_output_device_v2_send_name(resource, head.name.c_str());
    }
    // Marks the end of the batch; until then a client should treat the values as incomplete.
    kde_output_device_v2_send_done(resource);
}

// Sends the complete list every time, one event per name from first to last, and closes it with
// done. A client replaces its old list and does not merge.
void WaylandTestCompositor::Server::sendKdeOrder(wl_resource* resource) const {
    for (const auto& name : kdeOrder) kde_output_order_v1_send_output(resource, name.c_str());
    kde_output_order_v1_send_done(resource);
}

// Must run after heads and kdeOrder have their new values, since it sends what they hold. It runs
// while the caller holds the mutex, and the events leave with the next flush.
void WaylandTestCompositor::Server::broadcast() {
    // Raised before sending, so that clients receive the new number. Configurations created with
    // the old one are from now on cancelled by answer(), unless a scripted answer says otherwise.
    ++serial;
    for (auto& binding : bindings) {
        if (!binding.alive) continue;
        for (std::size_t index = 0; index < heads.size(); ++index) sendState(binding, index);
        zwlr_output_manager_v1_send_done(binding.manager, serial);
    }
    for (auto& device : kdeDevices)
        if (device.alive) sendKdeDevice(device, false);
    for (auto& order : kdeOrders)
        if (order.alive) sendKdeOrder(order.resource);
}

// Decides on a KDE configuration and carries it out. The request is recorded first, so the test
// sees refused ones too. Without a scripted answer it succeeds, unless a mode is out of range.
void WaylandTestCompositor::Server::answerKde(CompositorKdeConfiguration& configuration, wl_resource* resource) {
    const auto& request = configuration.request;
    kdeRequests.push_back(request);
    Answer given = Answer::succeeded;
    if (!answers.empty()) {
        given = answers.front();
        answers.pop_front();
    }
    // The changes go into a copy, so a failure found at a later head leaves none of the earlier
    // heads altered.
    auto changed = heads;
    std::vector<std::pair<std::uint32_t, std::string>> priorities;
    for (const auto& entry : request.heads) {
        const auto head =
            std::find_if(changed.begin(), changed.end(), [&](const Head& h) { return h.name == entry.name; });
        if (head == changed.end()) continue;
        if (entry.enabled) head->enabled = *entry.enabled;
        if (entry.mode) {
            // A mode the head does not list cannot be shown.
            if (*entry.mode >= head->modes.size())
                given = Answer::failed;
            else
                head->currentMode = *entry.mode;
        }
        if (entry.position) std::tie(head->x, head->y) = *entry.position;
        if (entry.transform) head->transform = *entry.transform;
        if (entry.scale) head->scale = *entry.scale;
        // Priority 0 gives the head no place in the order; only numbers from 1 upwards take part.
        if (entry.priority && *entry.priority > 0) priorities.emplace_back(*entry.priority, entry.name);
    }
    if (given != Answer::succeeded) {
        kde_output_configuration_v2_send_failed(resource);
        return;
    }
    heads = std::move(changed);
    if (!priorities.empty()) {
        // Sorts by number and, for equal numbers, by name. Priorities of 2 for A and 1 for B give
        // the order B, A. The old order is replaced completely, so a head without a priority in
        // this request is no longer in it.
        std::sort(priorities.begin(), priorities.end());
        kdeOrder.clear();
        for (const auto& entry : priorities) kdeOrder.push_back(entry.second);
    }
    if (request.primary) {
        // Removing the name before inserting it keeps it from appearing twice. As this comes after
        // the priorities, the primary head ends up first whatever its number: with the order B, A
        // and A as primary the result is A, B.
        kdeOrder.erase(std::remove(kdeOrder.begin(), kdeOrder.end(), *request.primary), kdeOrder.end());
        kdeOrder.insert(kdeOrder.begin(), *request.primary);
    }
    // As KDE does: the devices tell their new state before the configuration is answered.
    broadcast();
    kde_output_configuration_v2_send_applied(resource);
}

// Introduces one head to a newly bound wlroots client. It appends to binding.heads and
// binding.modes, so it must run once per head and in the order of the heads; sendState, headOf and
// compositorSetMode all rely on those positions. The caller sends done once all heads are
// announced.
void WaylandTestCompositor::Server::announce(CompositorBinding& binding, std::size_t index) const {
    const auto& head = heads[index];
    auto* client = wl_resource_get_client(binding.manager);
    const int version = wl_resource_get_version(binding.manager);
    auto* resource = wl_resource_create(client, &zwlr_output_head_v1_interface, version, 0);
    wl_resource_set_implementation(resource, nullptr, nullptr, nullptr);
    binding.heads.push_back(resource);
    // Tells the client about the new object; events on the head itself make sense to it only after
    // this one.
    zwlr_output_manager_v1_send_head(binding.manager, resource);
    zwlr_output_head_v1_send_name(resource, head.name.c_str());
    zwlr_output_head_v1_send_description(resource, head.description.c_str());
    zwlr_output_head_v1_send_physical_size(resource, head.physicalWidthMillimetres, head.physicalHeightMillimetres);
    auto& modes = binding.modes.emplace_back();
    for (const auto& mode : head.modes) {
        auto* made = wl_resource_create(client, &zwlr_output_mode_v1_interface, version, 0);
        wl_resource_set_implementation(made, nullptr, nullptr, nullptr);
        modes.push_back(made);
        zwlr_output_head_v1_send_mode(resource, made);
        zwlr_output_mode_v1_send_size(made, mode.width, mode.height);
        if (mode.refreshMillihertz > 0) zwlr_output_mode_v1_send_refresh(made, mode.refreshMillihertz);
        if (mode.preferred) zwlr_output_mode_v1_send_preferred(made);
    }
    // These events came with version 2 of the protocol, and a client bound to version 1 could not
    // decode them.
    if (version >= 2) {
        zwlr_output_head_v1_send_make(resource, head.make.c_str());
        zwlr_output_head_v1_send_model(resource, head.model.c_str());
        zwlr_output_head_v1_send_serial_number(resource, head.serialNumber.c_str());
    }
    sendState(binding, index);
}

// Sends the part of a head that can change, both at the first announcement and on each broadcast.
// It needs the binding to have been filled for this index, because the mode is sent as the object
// this client knows.
void WaylandTestCompositor::Server::sendState(CompositorBinding& binding, std::size_t index) const {
    const auto& head = heads[index];
    auto* resource = binding.heads[index];
    zwlr_output_head_v1_send_enabled(resource, head.enabled ? 1 : 0);
    // A disabled head has no mode, position, transform or scale to show, so its state ends here.
    if (!head.enabled) return;
    zwlr_output_head_v1_send_current_mode(resource, binding.modes[index][head.currentMode]);
    zwlr_output_head_v1_send_position(resource, head.x, head.y);
    zwlr_output_head_v1_send_transform(resource, head.transform);
    zwlr_output_head_v1_send_scale(resource, wl_fixed_from_double(head.scale));
}

// Compares addresses within one binding, as each client has head objects of its own. The position
// found is also the index into the server's heads.
std::optional<std::size_t> WaylandTestCompositor::Server::headOf(const CompositorBinding& binding,
                                                                 wl_resource* head) const {
    const auto found = std::find(binding.heads.begin(), binding.heads.end(), head);
    if (found == binding.heads.end()) return std::nullopt;
    return static_cast<std::size_t>(found - binding.heads.begin());
}

// Answers a wlroots apply or test. It works out the resulting heads in a copy for both, so that a
// test fails for the same reasons as an apply, and stores the copy only for an apply that
// succeeds.
void WaylandTestCompositor::Server::answer(CompositorConfiguration& configuration, wl_resource* resource, bool apply) {
    requests.push_back({apply, {configuration.heads.begin(), configuration.heads.end()}});
    // A configuration made from outdated state is cancelled by default. If it was created with
    // serial 1 and a broadcast has since raised the server's to 2, the two differ and the client
    // has to start again.
    Answer given = configuration.serial == serial ? Answer::succeeded : Answer::cancelled;
    if (!answers.empty()) {
        // A scripted answer replaces the serial check, so a test can get any outcome regardless of
        // how current the configuration is.
        given = answers.front();
        answers.pop_front();
    }
    // What the heads would become; a custom mode this compositor does not list cannot be shown.
    auto changed = heads;
    for (const auto& request : configuration.heads) {
        const auto head =
            std::find_if(changed.begin(), changed.end(), [&](const Head& h) { return h.name == request.name; });
        if (head == changed.end()) continue;
        head->enabled = request.enabled;
        // For a head being switched off the remaining values stay as they were, ready for when it
        // is enabled again.
        if (!request.enabled) continue;
        if (request.mode) head->currentMode = *request.mode;
        if (request.customMode) {
            const auto listed = std::find_if(head->modes.begin(), head->modes.end(), [&](const Mode& mode) {
                return mode.width == request.customMode->width && mode.height == request.customMode->height &&
                       mode.refreshMillihertz == request.customMode->refreshMillihertz;
            });
            // Only a success is turned into a failure; a scripted or serial-based cancellation
            // keeps its own answer.
            if (listed == head->modes.end() && given == Answer::succeeded) given = Answer::failed;
            if (listed != head->modes.end()) head->currentMode = static_cast<std::size_t>(listed - head->modes.begin());
        }
        if (request.position) std::tie(head->x, head->y) = *request.position;
        if (request.transform) head->transform = *request.transform;
        if (request.scale) head->scale = *request.scale;
    }
    switch (given) {
    case Answer::succeeded: zwlr_output_configuration_v1_send_succeeded(resource); break;
    case Answer::failed: zwlr_output_configuration_v1_send_failed(resource); break;
    case Answer::cancelled: zwlr_output_configuration_v1_send_cancelled(resource); break;
    }
    // A test ends here, as does any refused apply: heads, serial and the other clients stay
    // untouched.
    if (!apply || given != Answer::succeeded) return;
    // The client already has its answer queued at this point, so it sees succeeded before the new
    // state. answerKde does it the other way round.
    heads = std::move(changed);
    broadcast();
}

// Sets everything up before the thread starts, which is why no lock is taken. If the socket cannot
// be opened, it returns before creating globals or the thread; listening() then reports false and
// the destructor still cleans up the display.
WaylandTestCompositor::WaylandTestCompositor(const std::filesystem::path& socketPath, std::vector<Head> heads,
                                             Features features)
    : server_(std::make_unique<Server>()) {
    server_->heads = std::move(heads);
    server_->display = wl_display_create();
    server_->loop = wl_display_get_event_loop(server_->display);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the copy stops one byte short of the field, so the path is
    // terminated in any case.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0 || wl_display_add_socket_fd(server_->display, listener) != 0) {
        // Once wl_display_add_socket_fd succeeds the display owns the descriptor and closes it
        // itself, so it is closed here only when one of the steps failed.
        if (listener >= 0) ::close(listener);
        return;
    }
    if (features.wlrootsOutputManagement)
        wl_global_create(server_->display, &zwlr_output_manager_v1_interface, 2, server_.get(), compositorBindManager);
    if (features.kdeOutputs) {
        // One global per head, each with its own index as data. The loop also gives kdeOrder its
        // first value, so an untouched compositor reports the heads in the order they were passed
        // in.
        for (std::size_t index = 0; index < server_->heads.size(); ++index) {
            server_->kdeOrder.push_back(server_->heads[index].name);
            auto& global = server_->kdeDeviceGlobals.emplace_back(CompositorKdeDeviceGlobal{server_.get(), index});
            wl_global_create(server_->display, &kde_output_device_v2_interface, 2, &global, compositorBindKdeDevice);
        }
        wl_global_create(server_->display, &kde_output_order_v1_interface, 1, server_.get(), compositorBindKdeOrder);
        if (features.kdeManagementVersion > 0)
            wl_global_create(server_->display, &kde_output_management_v2_interface,
                             static_cast<int>(features.kdeManagementVersion), server_.get(),
                             compositorBindKdeManagement);
    }
    if (features.outputs) {
        for (std::size_t index = 0; index < server_->heads.size(); ++index) {
            auto& global = server_->outputGlobals.emplace_back(CompositorOutputGlobal{server_.get(), index});
            wl_global_create(server_->display, &wl_output_interface, 4, &global, compositorBindOutput);
        }
    }
    if (features.gammaControl)
        wl_global_create(server_->display, &zwlr_gamma_control_manager_v1_interface, 1, server_.get(),
                         compositorBindGammaManager);
    // Every client that connects, and every round trip it makes (wl_display.sync asks for one).
    // Both are told while the loop dispatches, under the lock.
    server_->clientCreated.notify = [](wl_listener* listener, void*) {
        // The listener is a member of Server, so its address leads back to the Server. The macro
        // uses the variable on the left only for its type, which is why it can appear in its own
        // initialiser.
        Server* server = wl_container_of(listener, server, clientCreated);
        ++server->connections;
    };
    wl_display_add_client_created_listener(server_->display, &server_->clientCreated);
    server_->logger = wl_display_add_protocol_logger(
        server_->display,
        [](void* data, wl_protocol_logger_type type, const wl_protocol_logger_message* message) {
            if (type != WL_PROTOCOL_LOGGER_REQUEST || std::string_view(message->message->name) != "sync") return;
            // Request names are unique only within an interface, so the class is checked as well
            // before the request counts as a round trip.
            if (std::string_view(wl_resource_get_class(message->resource)) != "wl_display") return;
            ++static_cast<Server*>(data)->roundTrips;
        },
        server_.get());
    server_->stopSignal = ::eventfd(0, EFD_CLOEXEC);
    server_->thread = std::thread([server = server_.get()] { server->run(); });
}

// The thread is stopped and joined first, so from then on nothing else touches the display and no
// lock is needed. After a failed construction there is no thread, and only the display is left to
// destroy.
WaylandTestCompositor::~WaylandTestCompositor() {
    if (server_->thread.joinable()) {
        const std::uint64_t one = 1;
        // An eventfd takes an 8-byte number; any value above zero makes it readable, which ends
        // the wait in run().
        [[maybe_unused]] const auto written = ::write(server_->stopSignal, &one, sizeof one);
        server_->thread.join();
    }
    if (server_->stopSignal >= 0) ::close(server_->stopSignal);
    // Destroying the clients runs the destructor callbacks of their resources, which write to the
    // Server's lists and may record gamma events. That works because server_ itself is freed only
    // after this body.
    wl_display_destroy_clients(server_->display);
    if (server_->logger) wl_protocol_logger_destroy(server_->logger);
    wl_display_destroy(server_->display);
}

// The thread is started as the last step of a complete construction, so its existence shows that
// the socket was opened.
bool WaylandTestCompositor::listening() const {
    return server_->thread.joinable();
}

std::size_t WaylandTestCompositor::connections() const {
    std::lock_guard lock(server_->mutex);
    return server_->connections;
}

std::size_t WaylandTestCompositor::roundTrips() const {
    std::lock_guard lock(server_->mutex);
    return server_->roundTrips;
}

// Queues an answer behind those already waiting. It applies to the next configuration that is
// applied or tested, not to one that has been answered.
void WaylandTestCompositor::answerNext(Answer answer) {
    std::lock_guard lock(server_->mutex);
    server_->answers.push_back(answer);
}

// Returns a copy made under the lock, so the caller can inspect it while the compositor thread
// goes on; later changes do not show in it. The other accessors work the same way.
std::vector<WaylandTestCompositor::Head> WaylandTestCompositor::heads() const {
    std::lock_guard lock(server_->mutex);
    return server_->heads;
}

std::vector<WaylandTestCompositor::Request> WaylandTestCompositor::requests() const {
    std::lock_guard lock(server_->mutex);
    return server_->requests;
}

std::vector<WaylandTestCompositor::KdeRequest> WaylandTestCompositor::kdeRequests() const {
    std::lock_guard lock(server_->mutex);
    return server_->kdeRequests;
}

std::vector<std::string> WaylandTestCompositor::kdeOrder() const {
    std::lock_guard lock(server_->mutex);
    return server_->kdeOrder;
}

// Changes the order as if the user had done so, without a client's request. Only order clients are
// told; the serial stays the same, so pending wlroots configurations remain current.
void WaylandTestCompositor::setKdeOrder(std::vector<std::string> order) {
    std::lock_guard lock(server_->mutex);
    server_->kdeOrder = std::move(order);
    for (auto& entry : server_->kdeOrders)
        if (entry.alive) server_->sendKdeOrder(entry.resource);
    // Called from the test's thread while the compositor thread may be asleep in poll, so the
    // events have to be flushed here; otherwise they would wait until some client sends something.
    wl_display_flush_clients(server_->display);
}

std::vector<WaylandTestCompositor::GammaEvent> WaylandTestCompositor::gammaEvents() const {
    std::lock_guard lock(server_->mutex);
    return server_->gammaEvents;
}

// Waits for the total number of events since construction, not for that many new ones; if they are
// already there it returns at once. Waiting releases the mutex, which lets the compositor thread
// record events meanwhile. The result is false if the count is not reached within five seconds.
bool WaylandTestCompositor::waitForGammaEvents(std::size_t count) const {
    std::unique_lock lock(server_->mutex);
    return server_->gammaRecorded.wait_for(lock, std::chrono::seconds(5),
                                           [&] { return server_->gammaEvents.size() >= count; });
}

// The list also keeps controls that were refused or destroyed, so its size says nothing; only
// those still marked live count.
std::size_t WaylandTestCompositor::liveGammaControls() const {
    std::lock_guard lock(server_->mutex);
    return static_cast<std::size_t>(std::count_if(server_->gammaControls.begin(), server_->gammaControls.end(),
                                                  [](const CompositorGammaControl& control) { return control.live; }));
}

} // namespace ulvo::test
