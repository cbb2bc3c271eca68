/*
 * Follows a Wayland compositor's outputs, turns them into snapshots, and sends configurations and
 * colour tables back. The registry listener binds the managers and outputs; their listeners then
 * fill records held in the connection's State, and read() settles pending events before it builds
 * heads from those records. With an output manager the heads come from it, completed from the
 * shown outputs; without one they are made from the shown outputs alone and cannot be configured.
 * Events run inside dispatches and round trips and may remove records, so code that has waited
 * looks its output up again by name. Listeners hold raw pointers to records, which is why these
 * live in lists.
 */
#include "Platform/Linux/Wayland/WaylandOutputConnection.h"

#include <algorithm>
#include <cerrno>
#include <list>
#include <utility>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

#include "Platform/Linux/Wayland/WaylandClientConnection.h"
#include "Platform/Linux/Wayland/WaylandClientLibrary.h"
#include "Platform/Linux/Wayland/WaylandLayout.h"
#include "Platform/Shared/GammaTableValidation.h"

#include "wlr-gamma-control-unstable-v1-client.h"
#include "wlr-output-management-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace ulvo::platform {

// The records behind the compositor's objects; each object's listener gets its record.
struct WaylandHeadRecord;

// The record's address is the data of its proxy's listener, so it must not move while the proxy
// lives. The std::list holding it keeps addresses fixed as others come and go.
struct WaylandModeRecord {
    WaylandHeadRecord* head = nullptr;
    zwlr_output_mode_v1* proxy = nullptr;
    WaylandMode mode;
};

struct WaylandHeadRecord {
    WaylandOutputConnection::State* owner = nullptr;
    zwlr_output_head_v1* proxy = nullptr;
    WaylandHead head; // every field but the modes and the current mode
    std::list<WaylandModeRecord> modes;
    // Kept as a proxy, not an index: modes can finish one by one and shift the positions.
    // waylandHeadOfRecord turns it into an index for the snapshot.
    zwlr_output_mode_v1* currentMode = nullptr;
};

// An output the compositor shows, as wl_output and xdg-output describe it.
struct WaylandShownOutput {
    WaylandOutputConnection::State* owner = nullptr;
    // The registry's number for the output, by which its removal is announced; it also makes the
    // fallback name.
    std::uint32_t globalName = 0;
    wl_output* proxy = nullptr;
    // Null until both the output and the xdg-output manager are known.
    zxdg_output_v1* xdgOutput = nullptr;
    std::string name;
    std::string description;
    std::string make;
    std::string model;
    std::int32_t physicalWidth = 0;
    std::int32_t physicalHeight = 0;
    std::int32_t transform = 0;
    std::int32_t integerScale = 1;
    std::vector<WaylandMode> modes;
    // An index into `modes`, which only grows, so it stays valid.
    std::optional<std::size_t> currentMode;
    // Empty until xdg-output has told a position; a head then keeps the place it has from
    // elsewhere.
    std::optional<std::pair<std::int32_t, std::int32_t>> logicalPosition;
    std::optional<std::pair<std::int32_t, std::int32_t>> logicalSize;
    // The colour-table control this connection holds for the output, while it holds one.
    zwlr_gamma_control_v1* gammaControl = nullptr;
    // Arrives as the answer to a new control and is cleared with it.
    std::optional<std::uint32_t> gammaSize;
    bool gammaFailed = false;
    // The tables last set through the held control, red, green and blue in one array; empty when
    // none were set.
    std::vector<std::uint16_t> gammaLoaded;
};

namespace {
// Globals are bound at the lower of the offered version and these. Raising one may bring events
// that the listener tables below have no entry for, so the tables must grow with it.
constexpr std::uint32_t wantedOutputManagerVersion = 2;
constexpr std::uint32_t wantedOutputVersion = 4;
constexpr std::uint32_t wantedXdgOutputManagerVersion = 3;
constexpr std::uint32_t wantedGammaControlManagerVersion = 1;
// wl_output's release request (a destructor) came with version 3; before it the proxy is only forgotten.
constexpr std::uint32_t waylandOutputReleaseVersion = 3;

// The name a shown output goes by: its own, else one made from its global's number.
std::string waylandShownOutputName(const WaylandShownOutput& output) {
    // A nameless output with global number 41 is called "output-41".
    return output.name.empty() ? "output-" + std::to_string(output.globalName) : output.name;
}
} // namespace

struct WaylandOutputConnection::State {
    // First, so that it goes last: the objects below are forgotten before it disconnects.
    std::unique_ptr<WaylandClientConnection> client;
    // Borrowed from `client`, like `display`, and usable as long as it lives.
    const WaylandClientLibrary* library = nullptr;
    wl_display* display = nullptr;
    zwlr_output_manager_v1* manager = nullptr;
    std::uint32_t managerGlobal = 0;
    // The serial of the manager's last `done`. A configuration carries it, so the compositor can
    // tell whether it was made from the current state.
    std::uint32_t serial = 0;
    zxdg_output_manager_v1* xdgManager = nullptr;
    zwlr_gamma_control_manager_v1* gammaManager = nullptr;
    std::list<WaylandHeadRecord> heads;
    std::list<WaylandShownOutput> outputs;
    // Grows with finished batches of output events, with a removed global and when the output
    // manager ends; changeCount() hands it out.
    std::uint64_t changes = 0;
    // Set when objects were made whose first events have not been read yet.
    bool madeObjects = false;
    // Set when opening has just read the outputs, until the next read.
    bool readOnOpening = false;

    // Objects made from a manager go before the manager itself. `library` still works here because
    // members are destroyed only after this body has run.
    ~State() {
        for (auto& output : outputs) forgetOutput(output);
        for (auto& head : heads) forgetHead(head);
        if (manager) library->forget(manager);
        if (gammaManager)
            library->send(reinterpret_cast<wl_proxy*>(gammaManager), ZWLR_GAMMA_CONTROL_MANAGER_V1_DESTROY, {},
                          WL_MARSHAL_FLAG_DESTROY);
        if (xdgManager)
            library->send(reinterpret_cast<wl_proxy*>(xdgManager), ZXDG_OUTPUT_MANAGER_V1_DESTROY, {},
                          WL_MARSHAL_FLAG_DESTROY);
    }

    void watchXdgOutput(WaylandShownOutput& output);
    WaylandShownOutput* shownOutputNamed(const std::string& name);
    // Makes a colour-table control for `name`'s output and reads the compositor's first answer;
    // the output afterwards (it may have gone meanwhile), or nothing when the connection is lost.
    std::optional<WaylandShownOutput*> makeGammaControl(const std::string& name);
    // The output shown as `name` with a colour-table control of known size, the control made now
    // when the output had none; else why the output cannot take tables.
    struct GammaControlledOutput {
        WaylandGammaStatus status;
        WaylandShownOutput* output = nullptr;
        // Tells gamma() that the control was made just for its question and should be given up
        // again.
        bool madeNow = false;
    };
    GammaControlledOutput gammaControlledOutput(const std::string& name);

    // Destroys the output's colour-table control: the compositor gives the output its own tables back.
    void dropGammaControl(WaylandShownOutput& output) const {
        if (output.gammaControl)
            library->send(reinterpret_cast<wl_proxy*>(output.gammaControl), ZWLR_GAMMA_CONTROL_V1_DESTROY, {},
                          WL_MARSHAL_FLAG_DESTROY);
        // With the pointer cleared, a second call sends nothing. The size and the tables belonged
        // to this control, so they go with it.
        output.gammaControl = nullptr;
        output.gammaSize.reset();
        output.gammaLoaded.clear();
    }

    // The objects that depend on the wl_output go first. The xdg-output and output pointers are
    // not cleared, so the record must be dropped afterwards and not passed here twice.
    void forgetOutput(WaylandShownOutput& output) const {
        dropGammaControl(output);
        if (output.xdgOutput)
            library->send(reinterpret_cast<wl_proxy*>(output.xdgOutput), ZXDG_OUTPUT_V1_DESTROY, {},
                          WL_MARSHAL_FLAG_DESTROY);
        if (output.proxy) {
            auto* proxy = reinterpret_cast<wl_proxy*>(output.proxy);
            if (library->wl_proxy_get_version(proxy) >= waylandOutputReleaseVersion)
                library->send(proxy, WL_OUTPUT_RELEASE, {}, WL_MARSHAL_FLAG_DESTROY);
            else
                library->forget(output.proxy);
        }
    }
    // Drops the proxies of the head and its modes but leaves the record as it is; the caller
    // removes it. A mode that finished earlier has left the list, so its proxy is not forgotten
    // twice.
    void forgetHead(WaylandHeadRecord& head) const {
        for (auto& mode : head.modes) library->forget(mode.proxy);
        library->forget(head.proxy);
    }
};

namespace {
// A null string becomes an empty one, since std::string must not be built from null.
std::string waylandText(const char* text) {
    return text ? std::string(text) : std::string();
}

// --- Output manager ---------------------------------------------------------------------------

void waylandModeSize(void* data, zwlr_output_mode_v1*, int32_t width, int32_t height) {
    auto* mode = static_cast<WaylandModeRecord*>(data);
    mode->mode.width = width;
    mode->mode.height = height;
}
void waylandModeRefresh(void* data, zwlr_output_mode_v1*, int32_t refresh) {
    static_cast<WaylandModeRecord*>(data)->mode.refreshMillihertz = refresh;
}
void waylandModePreferred(void* data, zwlr_output_mode_v1*) {
    static_cast<WaylandModeRecord*>(data)->mode.preferred = true;
}
void waylandModeFinished(void* data, zwlr_output_mode_v1* proxy) {
    auto* mode = static_cast<WaylandModeRecord*>(data);
    // Copied out first, because removing the mode's record below also ends `mode`.
    auto* head = mode->head;
    // Cleared before the proxy goes, so that a later proxy at the same address is not taken for
    // the current mode.
    if (head->currentMode == proxy) head->currentMode = nullptr;
    head->owner->library->forget(proxy);
    // This destroys the record that `data` points to; nothing may use `mode` after it.
    head->modes.remove_if([proxy](const WaylandModeRecord& entry) { return entry.proxy == proxy; });
}
// The entries stand in the protocol's event order, as libwayland calls them by position.
const zwlr_output_mode_v1_listener waylandModeListener = {waylandModeSize, waylandModeRefresh, waylandModePreferred,
                                                          waylandModeFinished};

void waylandHeadName(void* data, zwlr_output_head_v1*, const char* name) {
    static_cast<WaylandHeadRecord*>(data)->head.name = waylandText(name);
}
void waylandHeadDescription(void* data, zwlr_output_head_v1*, const char* description) {
    static_cast<WaylandHeadRecord*>(data)->head.description = waylandText(description);
}
void waylandHeadPhysicalSize(void* data, zwlr_output_head_v1*, int32_t width, int32_t height) {
    auto* head = static_cast<WaylandHeadRecord*>(data);
    head->head.physicalWidthMillimetres = width;
    head->head.physicalHeightMillimetres = height;
}
// The compositor made the mode object itself and announces it here. Its record is filled and
// listened to at once, so that the size and refresh events that follow find it.
void waylandHeadMode(void* data, zwlr_output_head_v1*, zwlr_output_mode_v1* proxy) {
    auto* head = static_cast<WaylandHeadRecord*>(data);
    auto& mode = head->modes.emplace_back();
    mode.head = head;
    mode.proxy = proxy;
    head->owner->library->listen(proxy, &waylandModeListener, &mode);
}
void waylandHeadEnabled(void* data, zwlr_output_head_v1*, int32_t enabled) {
    auto* head = static_cast<WaylandHeadRecord*>(data);
    head->head.enabled = enabled != 0;
    // A head that is off shows no mode, so the old one must not linger in the next snapshot.
    if (!enabled) head->currentMode = nullptr;
}
void waylandHeadCurrentMode(void* data, zwlr_output_head_v1*, zwlr_output_mode_v1* mode) {
    static_cast<WaylandHeadRecord*>(data)->currentMode = mode;
}
void waylandHeadPosition(void* data, zwlr_output_head_v1*, int32_t x, int32_t y) {
    auto* head = static_cast<WaylandHeadRecord*>(data);
    head->head.x = x;
    head->head.y = y;
}
void waylandHeadTransform(void* data, zwlr_output_head_v1*, int32_t transform) {
    static_cast<WaylandHeadRecord*>(data)->head.transform = transform;
}
void waylandHeadScale(void* data, zwlr_output_head_v1*, wl_fixed_t scale) {
    // The scale comes as a fixed-point number in 256ths: 384 means 1.5.
    static_cast<WaylandHeadRecord*>(data)->head.scale = wl_fixed_to_double(scale);
}
void waylandHeadFinished(void* data, zwlr_output_head_v1* proxy) {
    auto* head = static_cast<WaylandHeadRecord*>(data);
    // The owner is read before the removal below destroys the record that holds it.
    auto* owner = head->owner;
    owner->forgetHead(*head);
    // The match is by proxy address only; the proxy itself is already forgotten.
    owner->heads.remove_if([proxy](const WaylandHeadRecord& entry) { return entry.proxy == proxy; });
}
void waylandHeadMake(void* data, zwlr_output_head_v1*, const char* make) {
    static_cast<WaylandHeadRecord*>(data)->head.make = waylandText(make);
}
void waylandHeadModel(void* data, zwlr_output_head_v1*, const char* model) {
    static_cast<WaylandHeadRecord*>(data)->head.model = waylandText(model);
}
void waylandHeadSerialNumber(void* data, zwlr_output_head_v1*, const char* serial) {
    static_cast<WaylandHeadRecord*>(data)->head.serialNumber = waylandText(serial);
}
const zwlr_output_head_v1_listener waylandHeadListener = {
    waylandHeadName,        waylandHeadDescription, waylandHeadPhysicalSize, waylandHeadMode,  waylandHeadEnabled,
    waylandHeadCurrentMode, waylandHeadPosition,    waylandHeadTransform,    waylandHeadScale, waylandHeadFinished,
    waylandHeadMake,        waylandHeadModel,       waylandHeadSerialNumber};

void waylandManagerHead(void* data, zwlr_output_manager_v1*, zwlr_output_head_v1* proxy) {
    // The State sits on the heap and does not move, so its address can serve as listener data for
    // the whole connection.
    auto* state = static_cast<WaylandOutputConnection::State*>(data);
    auto& head = state->heads.emplace_back();
    head.owner = state;
    head.proxy = proxy;
    state->library->listen(proxy, &waylandHeadListener, &head);
}
// Ends a batch of head and mode events: what the records hold now belongs to this serial.
void waylandManagerDone(void* data, zwlr_output_manager_v1*, uint32_t serial) {
    auto* state = static_cast<WaylandOutputConnection::State*>(data);
    state->serial = serial;
    ++state->changes;
}
void waylandManagerFinished(void* data, zwlr_output_manager_v1* proxy) {
    auto* state = static_cast<WaylandOutputConnection::State*>(data);
    state->library->forget(proxy);
    // From now on read() builds its heads from the shown outputs, configure() refuses, and a
    // configure() that is waiting for an answer stops waiting. The change count rises so that a
    // follower notices.
    state->manager = nullptr;
    ++state->changes;
}
const zwlr_output_manager_v1_listener waylandManagerListener = {waylandManagerHead, waylandManagerDone,
                                                                waylandManagerFinished};

// --- wl_output and xdg-output -----------------------------------------------------------------

void waylandOutputGeometry(void* data, wl_output*, int32_t, int32_t, int32_t physicalWidth, int32_t physicalHeight,
                           int32_t, const char* make, const char* model, int32_t transform) {
    // The unnamed arguments are the output's position and its subpixel layout. The position is
    // taken from xdg-output instead, which gives it in logical pixels.
    auto* output = static_cast<WaylandShownOutput*>(data);
    output->physicalWidth = physicalWidth;
    output->physicalHeight = physicalHeight;
    output->make = waylandText(make);
    output->model = waylandText(model);
    output->transform = transform;
}
void waylandOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t refresh) {
    auto* output = static_cast<WaylandShownOutput*>(data);
    WaylandMode mode{width, height, refresh, (flags & WL_OUTPUT_MODE_PREFERRED) != 0, false};
    // A mode announced again is found instead of added. With 1920x1080 at index 0 and 1280x720
    // current at index 1, a new event marking 1920x1080 as current just sets the index back to 0.
    auto found = std::find_if(output->modes.begin(), output->modes.end(), [&](const WaylandMode& entry) {
        return entry.width == width && entry.height == height && entry.refreshMillihertz == refresh;
    });
    // Inserting may move the vector's storage, so `found` is taken anew from insert before the
    // index is worked out.
    if (found == output->modes.end()) found = output->modes.insert(output->modes.end(), mode);
    // An event without the current flag leaves the current mode alone.
    if (flags & WL_OUTPUT_MODE_CURRENT) output->currentMode = static_cast<std::size_t>(found - output->modes.begin());
}
void waylandOutputDone(void* data, wl_output*) {
    ++static_cast<WaylandShownOutput*>(data)->owner->changes;
}
void waylandOutputScale(void* data, wl_output*, int32_t factor) {
    static_cast<WaylandShownOutput*>(data)->integerScale = factor;
}
void waylandOutputName(void* data, wl_output*, const char* name) {
    auto* output = static_cast<WaylandShownOutput*>(data);
    // The name xdg-output gives replaces one from here but not the other way round, so the result
    // does not depend on which event comes first.
    if (output->name.empty()) output->name = waylandText(name);
}
void waylandOutputDescription(void* data, wl_output*, const char* description) {
    static_cast<WaylandShownOutput*>(data)->description = waylandText(description);
}
const wl_output_listener waylandOutputListener = {waylandOutputGeometry, waylandOutputMode, waylandOutputDone,
                                                  waylandOutputScale,    waylandOutputName, waylandOutputDescription};

void waylandXdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    static_cast<WaylandShownOutput*>(data)->logicalPosition = std::pair{x, y};
}
void waylandXdgSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    static_cast<WaylandShownOutput*>(data)->logicalSize = std::pair{width, height};
}
void waylandXdgDone(void* data, zxdg_output_v1*) {
    ++static_cast<WaylandShownOutput*>(data)->owner->changes;
}
void waylandXdgName(void* data, zxdg_output_v1*, const char* name) {
    // Overwrites a name wl_output gave. Names match outputs to the manager's heads, so one source
    // has to win.
    static_cast<WaylandShownOutput*>(data)->name = waylandText(name);
}
void waylandXdgDescription(void* data, zxdg_output_v1*, const char* description) {
    auto* output = static_cast<WaylandShownOutput*>(data);
    // The reverse of the name: wl_output's description wins and this one only fills a gap.
    if (output->description.empty()) output->description = waylandText(description);
}
const zxdg_output_v1_listener waylandXdgOutputListener = {waylandXdgPosition, waylandXdgSize, waylandXdgDone,
                                                          waylandXdgName, waylandXdgDescription};

// --- Colour-table controls --------------------------------------------------------------------

void waylandGammaSize(void* data, zwlr_gamma_control_v1*, uint32_t size) {
    // makeGammaControl waits for this event and judges the size; nothing is made of that size
    // before then.
    static_cast<WaylandShownOutput*>(data)->gammaSize = size;
}
void waylandGammaFailed(void* data, zwlr_gamma_control_v1*) {
    // The control is no longer valid (an output without gamma, another program's control, or
    // tables the compositor refused): it is destroyed, as the compositor asks.
    auto* output = static_cast<WaylandShownOutput*>(data);
    // The cleared control pointer is how makeGammaControl and setGamma see the refusal after their
    // round trip.
    output->owner->dropGammaControl(*output);
    output->gammaFailed = true;
}
const zwlr_gamma_control_v1_listener waylandGammaControlListener = {waylandGammaSize, waylandGammaFailed};

// --- Registry ---------------------------------------------------------------------------------

void waylandGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
    auto* state = static_cast<WaylandOutputConnection::State*>(data);
    const auto& library = *state->library;
    const std::string_view kind(interface);
    // The first manager of a kind is bound and a further one ignored while it is held.
    if (kind == zwlr_output_manager_v1_interface.name && !state->manager) {
        // Binding above the version the compositor offers is a protocol error, hence the minimum.
        state->manager = state->client->bind<zwlr_output_manager_v1>(name, zwlr_output_manager_v1_interface,
                                                                     std::min(version, wantedOutputManagerVersion));
        state->managerGlobal = name;
        library.listen(state->manager, &waylandManagerListener, state);
        state->madeObjects = true;
    } else if (kind == zxdg_output_manager_v1_interface.name && !state->xdgManager) {
        state->xdgManager = state->client->bind<zxdg_output_manager_v1>(
            name, zxdg_output_manager_v1_interface, std::min(version, wantedXdgOutputManagerVersion));
        // Outputs announced before this manager get their xdg-output now, later ones in the
        // wl_output branch below, so the order of the globals does not matter.
        for (auto& output : state->outputs) state->watchXdgOutput(output);
    } else if (kind == zwlr_gamma_control_manager_v1_interface.name && !state->gammaManager) {
        // This manager sends no events, so it needs no listener and gives nothing further to read.
        state->gammaManager = state->client->bind<zwlr_gamma_control_manager_v1>(
            name, zwlr_gamma_control_manager_v1_interface, std::min(version, wantedGammaControlManagerVersion));
    } else if (kind == wl_output_interface.name) {
        // The record's list address becomes the listener's data; a vector would move it when the
        // next output arrives.
        auto& output = state->outputs.emplace_back();
        output.owner = state;
        output.globalName = name;
        output.proxy =
            state->client->bind<wl_output>(name, wl_output_interface, std::min(version, wantedOutputVersion));
        library.listen(output.proxy, &waylandOutputListener, &output);
        // Does nothing while the xdg-output manager is unknown; its own branch above catches up.
        state->watchXdgOutput(output);
        state->madeObjects = true;
    }
}

void waylandGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* state = static_cast<WaylandOutputConnection::State*>(data);
    // The proxies are given up inside the predicate, just before the list erases the record their
    // listeners point to.
    state->outputs.remove_if([state, name](WaylandShownOutput& output) {
        if (output.globalName != name) return false;
        state->forgetOutput(output);
        return true;
    });
    // Counted for any removed global, even when its number belonged to no output.
    ++state->changes;
}
const wl_registry_listener waylandRegistryListener = {waylandGlobal, waylandGlobalRemove};

// --- Configurations ---------------------------------------------------------------------------

void waylandConfigurationSucceeded(void* data, zwlr_output_configuration_v1*) {
    *static_cast<std::optional<WaylandConfigurationOutcome>*>(data) = WaylandConfigurationOutcome::succeeded;
}
void waylandConfigurationFailed(void* data, zwlr_output_configuration_v1*) {
    *static_cast<std::optional<WaylandConfigurationOutcome>*>(data) = WaylandConfigurationOutcome::failed;
}
void waylandConfigurationCancelled(void* data, zwlr_output_configuration_v1*) {
    *static_cast<std::optional<WaylandConfigurationOutcome>*>(data) = WaylandConfigurationOutcome::cancelled;
}
// The data of these handlers is a local variable in configure(), so the configuration has to be
// destroyed before that variable goes out of scope.
const zwlr_output_configuration_v1_listener waylandConfigurationListener = {
    waylandConfigurationSucceeded, waylandConfigurationFailed, waylandConfigurationCancelled};

// The head as the output manager reports it, completed from the output the compositor shows
// under the same name when the manager reports it off or without a size.
WaylandHead waylandHeadOfRecord(const WaylandHeadRecord& record, const std::list<WaylandShownOutput>& outputs) {
    WaylandHead head = record.head;
    for (const auto& mode : record.modes) {
        // The index is taken before the mode is added, so it is the place the mode gets on the
        // next line.
        if (mode.proxy == record.currentMode) head.currentMode = head.modes.size();
        head.modes.push_back(mode.mode);
    }
    // The manager's own report is enough for a head that shows a mode of non-zero size; the rest
    // tries to complete one that does not.
    if (isActiveWaylandHead(head)) return head;
    const auto shown = std::find_if(outputs.begin(), outputs.end(), [&](const WaylandShownOutput& output) {
        return !output.name.empty() && output.name == head.name && output.currentMode;
    });
    if (shown == outputs.end()) return head;
    const auto& mode = shown->modes[*shown->currentMode];
    // A shown output without a size cannot help either; the head stays as the manager reported it.
    if (mode.width <= 0 || mode.height <= 0) return head;
    // Found among the head's own modes, the shown mode can later be asked for as a listed one.
    const auto listed = std::find_if(head.modes.begin(), head.modes.end(), [&](const WaylandMode& entry) {
        return entry.width == mode.width && entry.height == mode.height &&
               entry.refreshMillihertz == mode.refreshMillihertz;
    });
    if (listed != head.modes.end()) {
        head.currentMode = static_cast<std::size_t>(listed - head.modes.begin());
    } else {
        // Added at the end, so the listed modes keep the indexes they have in the record's list,
        // which configure() relies on. A head with two modes gets this one at index 2.
        head.currentMode = head.modes.size();
        auto unlisted = mode;
        // Marks a mode without a proxy, so that currentWaylandSettings leaves the listed index
        // empty and configure() sends size and rate.
        unlisted.listed = false;
        head.modes.push_back(unlisted);
    }
    head.enabled = true;
    // Only the place is taken over; transform and scale stay as the manager gave them.
    if (shown->logicalPosition) std::tie(head.x, head.y) = *shown->logicalPosition;
    return head;
}

// A head made from an output the compositor shows, where there is no output manager.
WaylandHead waylandHeadOfShownOutput(const WaylandShownOutput& output) {
    WaylandHead head;
    head.name = waylandShownOutputName(output);
    head.description = output.description;
    head.make = output.make;
    head.model = output.model;
    head.physicalWidthMillimetres = output.physicalWidth;
    head.physicalHeightMillimetres = output.physicalHeight;
    head.modes = output.modes;
    // The mode list is copied whole and in order, so the index still fits.
    head.currentMode = output.currentMode;
    head.transform = output.transform;
    // The fallback scale, used when no logical size allows a better one below; zero or less
    // becomes 1.
    head.scale = output.integerScale > 0 ? output.integerScale : 1;
    head.enabled = true;
    if (output.logicalPosition) std::tie(head.x, head.y) = *output.logicalPosition;
    // xdg-output's logical size tells a fractional scale that wl_output's whole number cannot.
    if (output.logicalSize && output.currentMode && output.logicalSize->first > 0) {
        const auto& mode = output.modes[*output.currentMode];
        // Odd transforms turn the picture by a quarter, so the mode's height becomes the logical
        // width's counterpart.
        const int width = (head.transform % 2) != 0 ? mode.height : mode.width;
        // A 3840x2160 mode with transform 1 and a logical width of 1440 gives 2160 / 1440 = 1.5.
        // Unturned, 2560 pixels shown as 2048 give 1.25.
        head.scale = static_cast<double>(width) / output.logicalSize->first;
    }
    return head;
}
} // namespace

void WaylandOutputConnection::State::watchXdgOutput(WaylandShownOutput& output) {
    // Makes the call harmless when the manager is not there yet or the output is already watched,
    // so both registry branches can call it freely.
    if (!xdgManager || output.xdgOutput) return;
    auto* manager = reinterpret_cast<wl_proxy*>(xdgManager);
    output.xdgOutput = reinterpret_cast<zxdg_output_v1*>(
        library->make(manager, ZXDG_OUTPUT_MANAGER_V1_GET_XDG_OUTPUT, &zxdg_output_v1_interface,
                      library->wl_proxy_get_version(manager), {waylandNewObject(), waylandObject(output.proxy)}));
    library->listen(output.xdgOutput, &waylandXdgOutputListener, &output);
    // The new object's first events are still to come; the flag makes read() wait for them too.
    madeObjects = true;
}

// Compares the names a snapshot shows, made-up ones included, so a nameless output can be found by
// "output-" and its number. The pointer is good until the output is removed, which any dispatch
// can do.
WaylandShownOutput* WaylandOutputConnection::State::shownOutputNamed(const std::string& name) {
    const auto found = std::find_if(outputs.begin(), outputs.end(),
                                    [&](const WaylandShownOutput& output) { return waylandShownOutputName(output) == name; });
    return found == outputs.end() ? nullptr : &*found;
}

// Three results must be kept apart: nothing for a lost connection, a null pointer for an output
// that is gone, and an output whose control may still be null when the compositor refused it or
// its size was unusable.
std::optional<WaylandShownOutput*> WaylandOutputConnection::State::makeGammaControl(const std::string& name) {
    auto* output = shownOutputNamed(name);
    if (!output || !gammaManager) return output;
    // The compositor grants one control per output, so an old one still held would make the new
    // one fail.
    dropGammaControl(*output);
    output->gammaFailed = false;
    auto* manager = reinterpret_cast<wl_proxy*>(gammaManager);
    output->gammaControl = reinterpret_cast<zwlr_gamma_control_v1*>(
        library->make(manager, ZWLR_GAMMA_CONTROL_MANAGER_V1_GET_GAMMA_CONTROL, &zwlr_gamma_control_v1_interface,
                      library->wl_proxy_get_version(manager), {waylandNewObject(), waylandObject(output->proxy)}));
    if (!output->gammaControl) return std::nullopt;
    library->listen(output->gammaControl, &waylandGammaControlListener, output);
    // The compositor answers a new control at once with its size or `failed`. The output may go
    // while waiting (its record with it), so it is looked up again.
    if (library->wl_display_roundtrip(display) < 0) return std::nullopt;
    // From here on the earlier pointer must not be used; the round trip may have removed its
    // record.
    output = shownOutputNamed(name);
    // A control that told no usable size cannot take tables: none, or more entries than any
    // display's tables have (the size is the compositor's to say, and tables of it are made here).
    if (output && output->gammaControl &&
        (output->gammaSize.value_or(0) == 0 || *output->gammaSize > maximumGammaTableSize)) {
        dropGammaControl(*output);
        output->gammaFailed = true;
        // Sent now: a control the compositor still counts keeps other programs from the output.
        library->wl_display_flush(display);
    }
    return output;
}

WaylandOutputConnection::State::GammaControlledOutput
WaylandOutputConnection::State::gammaControlledOutput(const std::string& name) {
    auto* output = shownOutputNamed(name);
    if (!output) return {WaylandGammaStatus::noOutput};
    if (!gammaManager) return {WaylandGammaStatus::noManager};
    // A held control with a known size is reused without asking the compositor, which also keeps
    // the tables set through it.
    if (output->gammaControl && output->gammaSize) return {WaylandGammaStatus::available, output};
    const auto made = makeGammaControl(name);
    if (!made) return {WaylandGammaStatus::connectionLost};
    // Replaces the pointer from before the round trip, which may lead to a removed record.
    output = *made;
    if (!output) return {WaylandGammaStatus::noOutput};
    // The control was refused, or it told no usable size and was dropped again.
    if (!output->gammaControl) return {WaylandGammaStatus::outputFailed};
    return {WaylandGammaStatus::available, output, true};
}

namespace {
// Writes `ramps` into a new sealed memory file for the compositor to read; -1 when that fails.
int waylandGammaTableFile(const std::vector<std::uint16_t>& ramps) {
    // Seals can be added later only if the file is created with MFD_ALLOW_SEALING.
    const int fd = ::memfd_create("ulvo-gamma-tables", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    const auto* bytes = reinterpret_cast<const char*>(ramps.data());
    // Counted in bytes: tables of 256 entries hold 3 * 256 values of 2 bytes, so 1536 bytes.
    std::size_t left = ramps.size() * sizeof(std::uint16_t);
    while (left > 0) {
        const auto written = ::write(fd, bytes, left);
        // An interrupted write wrote nothing and is tried again.
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, otherwise the loop could run forever without progress.
        if (written <= 0) {
            ::close(fd);
            return -1;
        }
        // A write may take only part of the data; the next round goes on where it stopped.
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    // Whoever maps it sees exactly these tables: the file can no longer change size or content.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    ::lseek(fd, 0, SEEK_SET);
    // The offset is back at 0, for a compositor that reads the file instead of mapping it. The
    // caller owns the descriptor and closes it.
    return fd;
}
} // namespace

WaylandOutputConnection::WaylandOutputConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because destroying the unique_ptr needs the complete State, which only this source
// file has.
WaylandOutputConnection::~WaylandOutputConnection() = default;

std::unique_ptr<WaylandOutputConnection> WaylandOutputConnection::open(const std::string& socketPath,
                                                                       std::string* error,
                                                                       const WaylandClientLibraryLoader& loadLibrary) {
    auto client = WaylandClientConnection::open(socketPath, error, loadLibrary);
    if (!client) return nullptr;
    auto connection = adopt(std::move(client), error);
    // Replaces the general message from adopt() with one that names the socket.
    if (!connection && error) *error = "the compositor at " + socketPath + " closed the connection";
    return connection;
}

std::unique_ptr<WaylandOutputConnection> WaylandOutputConnection::adopt(std::unique_ptr<WaylandClientConnection> client,
                                                                        std::string* error) {
    if (!client) return nullptr;
    auto state = std::make_unique<State>();
    state->client = std::move(client);
    // The library and display must be set before the globals are followed, since the registry
    // listener and the records' listeners use them.
    state->library = &state->client->library();
    state->display = state->client->display();
    // The State moves into the connection below, but only its owner changes, not its address, so
    // this pointer stays right as listener data.
    auto* followed = state.get();
    std::unique_ptr<WaylandOutputConnection> connection(new WaylandOutputConnection(std::move(state)));
    followed->client->followGlobals(&waylandRegistryListener, followed);
    // The first read brings in the globals and the objects made from them. On failure the
    // connection is destroyed here and its State gives up what it had bound.
    if (!connection->read()) {
        if (error) *error = "the compositor closed the connection";
        return nullptr;
    }
    // Set only after the read above has succeeded, so that it speaks for the read that follows.
    connection->state_->readOnOpening = true;
    return connection;
}

std::optional<WaylandOutputSnapshot> WaylandOutputConnection::read() {
    // Objects made while reading (outputs, their xdg-output, the manager's heads) are read in the
    // same call.
    if (!state_->client->readSettled(state_->readOnOpening, state_->madeObjects)) return std::nullopt;
    WaylandOutputSnapshot snapshot;
    // Without an output manager the heads only describe themselves, and planWaylandConfiguration
    // refuses to plan changes for them.
    snapshot.configurable = state_->manager != nullptr;
    if (state_->manager) {
        for (const auto& record : state_->heads) snapshot.heads.push_back(waylandHeadOfRecord(record, state_->outputs));
    } else {
        for (const auto& output : state_->outputs) snapshot.heads.push_back(waylandHeadOfShownOutput(output));
    }
    return snapshot;
}

// Sends the settings as a test first and applies them only if the test succeeds and more than a
// test is wanted. Waiting for the answers dispatches other events too, so records can change
// during the call.
WaylandConfigurationOutcome WaylandOutputConnection::configure(const std::vector<WaylandHeadSetting>& settings,
                                                               bool testOnly) {
    if (!state_->manager) return WaylandConfigurationOutcome::connectionLost;
    // Every head must be named: one the settings do not know appeared since they were made.
    for (const auto& record : state_->heads) {
        const bool named = std::any_of(settings.begin(), settings.end(), [&](const WaylandHeadSetting& setting) {
            return setting.name == record.head.name;
        });
        // The same outcome as when the compositor finds the serial outdated: the settings were
        // made from an older state.
        if (!named) return WaylandConfigurationOutcome::cancelled;
    }
    const auto& library = *state_->library;
    // A configuration object can be tested or applied once, so each pass builds a new one with the
    // latest serial and looks the heads up anew.
    const auto send = [&](bool apply) -> WaylandConfigurationOutcome {
        // Filled by the listener; while it is empty the compositor has not answered.
        std::optional<WaylandConfigurationOutcome> outcome;
        auto* manager = reinterpret_cast<wl_proxy*>(state_->manager);
        auto* configuration =
            library.make(manager, ZWLR_OUTPUT_MANAGER_V1_CREATE_CONFIGURATION, &zwlr_output_configuration_v1_interface,
                         library.wl_proxy_get_version(manager), {waylandNewObject(), waylandUint(state_->serial)});
        library.listen(configuration, &waylandConfigurationListener, &outcome);
        const auto destroyConfiguration = [&] {
            library.send(configuration, ZWLR_OUTPUT_CONFIGURATION_V1_DESTROY, {}, WL_MARSHAL_FLAG_DESTROY);
        };
        for (const auto& setting : settings) {
            const auto record =
                std::find_if(state_->heads.begin(), state_->heads.end(),
                             [&](const WaylandHeadRecord& entry) { return entry.head.name == setting.name; });
            // The head has gone since the settings were made. The half-built configuration is
            // destroyed without being sent for test or use.
            if (record == state_->heads.end()) {
                destroyConfiguration();
                return WaylandConfigurationOutcome::cancelled;
            }
            if (!setting.enabled) {
                // A head that is switched off takes no mode, position, transform or scale.
                library.send(configuration, ZWLR_OUTPUT_CONFIGURATION_V1_DISABLE_HEAD, {waylandObject(record->proxy)});
                continue;
            }
            auto* head = library.make(
                configuration, ZWLR_OUTPUT_CONFIGURATION_V1_ENABLE_HEAD, &zwlr_output_configuration_head_v1_interface,
                library.wl_proxy_get_version(configuration), {waylandNewObject(), waylandObject(record->proxy)});
            zwlr_output_mode_v1* listed = nullptr;
            // The index counts in the record's own mode list. If modes have finished and it now
            // lies beyond the end, the mode is asked for by its size and rate.
            if (setting.listedMode && *setting.listedMode < record->modes.size())
                listed = std::next(record->modes.begin(), static_cast<std::ptrdiff_t>(*setting.listedMode))->proxy;
            if (listed)
                library.send(head, ZWLR_OUTPUT_CONFIGURATION_HEAD_V1_SET_MODE, {waylandObject(listed)});
            else
                library.send(head, ZWLR_OUTPUT_CONFIGURATION_HEAD_V1_SET_CUSTOM_MODE,
                             {waylandInt(setting.mode.width), waylandInt(setting.mode.height),
                              waylandInt(setting.mode.refreshMillihertz)});
            library.send(head, ZWLR_OUTPUT_CONFIGURATION_HEAD_V1_SET_POSITION,
                         {waylandInt(setting.x), waylandInt(setting.y)});
            library.send(head, ZWLR_OUTPUT_CONFIGURATION_HEAD_V1_SET_TRANSFORM, {waylandInt(setting.transform)});
            // Sent as fixed point in 256ths: 1.25 goes out as 320.
            library.send(head, ZWLR_OUTPUT_CONFIGURATION_HEAD_V1_SET_SCALE,
                         {waylandFixed(wl_fixed_from_double(setting.scale))});
            // The configuration head lives as long as its configuration; nothing more is sent on it.
            library.forget(head);
        }
        library.send(configuration, apply ? ZWLR_OUTPUT_CONFIGURATION_V1_APPLY : ZWLR_OUTPUT_CONFIGURATION_V1_TEST, {});
        // Ends with the answer, when the output manager finishes, or when the connection fails.
        // The last two leave the outcome empty, which becomes connectionLost.
        while (!outcome && state_->manager)
            if (library.wl_display_dispatch(state_->display) < 0) break;
        // Must come before `outcome` goes out of scope, since the listener writes to it.
        destroyConfiguration();
        return outcome.value_or(WaylandConfigurationOutcome::connectionLost);
    };
    const auto tested = send(false);
    // A refused test is returned as it is, so nothing on the screens changes.
    if (tested != WaylandConfigurationOutcome::succeeded || testOnly) return tested;
    return send(true);
}

int WaylandOutputConnection::descriptor() const {
    return state_->client->descriptor();
}

bool WaylandOutputConnection::dispatch() {
    return state_->client->dispatch();
}

bool WaylandOutputConnection::hasQueuedEvents() {
    return state_->client->hasQueuedEvents();
}

// Compare with an earlier value to learn whether a new read() is worthwhile; the number itself has
// no meaning.
std::uint64_t WaylandOutputConnection::changeCount() const {
    return state_->changes;
}

bool WaylandOutputConnection::offersOutputManagement() const {
    return state_->manager != nullptr;
}

// Tells the table size and the tables this connection has set. When it holds no control, one is
// made for the question and given up again, so the tables come back empty.
WaylandGammaState WaylandOutputConnection::gamma(const std::string& headName) {
    const auto controlled = state_->gammaControlledOutput(headName);
    if (controlled.status != WaylandGammaStatus::available) return {controlled.status, 0, {}};
    auto& output = *controlled.output;
    if (!controlled.madeNow) return {WaylandGammaStatus::available, *output.gammaSize, output.gammaLoaded};
    // Copied first, because dropping the control clears the size.
    const std::uint32_t size = *output.gammaSize;
    // Only a control that set tables is kept: holding one would keep other programs from the output.
    state_->dropGammaControl(output);
    // Sends the destroy request now instead of with some later request.
    state_->library->wl_display_flush(state_->display);
    return {WaylandGammaStatus::available, size, {}};
}

// Loads tables made for the output's size and keeps the control, because the compositor restores
// its own tables once that is destroyed.
WaylandGammaState WaylandOutputConnection::setGamma(
    const std::string& headName, const std::function<std::vector<std::uint16_t>(std::uint32_t size)>& makeRamps) {
    const auto controlled = state_->gammaControlledOutput(headName);
    if (controlled.status != WaylandGammaStatus::available) return {controlled.status, 0, {}};
    auto* output = controlled.output;
    const std::uint32_t size = *output->gammaSize;
    auto ramps = makeRamps(size);
    // Three tables of equal length, one after the other: a size of 256 needs 768 entries. The
    // compositor would refuse any other amount.
    if (ramps.size() != 3 * static_cast<std::size_t>(size)) return {WaylandGammaStatus::outputFailed, 0, {}};
    const int fd = waylandGammaTableFile(ramps);
    if (fd < 0) return {WaylandGammaStatus::outputFailed, size, output->gammaLoaded};
    // libwayland duplicates the descriptor when it queues the request, so ours can be closed right
    // after.
    state_->library->send(reinterpret_cast<wl_proxy*>(output->gammaControl), ZWLR_GAMMA_CONTROL_V1_SET_GAMMA,
                          {waylandFd(fd)});
    ::close(fd);
    // A compositor that cannot use the tables says `failed` (and gives the output its own back).
    if (state_->library->wl_display_roundtrip(state_->display) < 0) return {WaylandGammaStatus::connectionLost, 0, {}};
    output = state_->shownOutputNamed(headName);
    if (!output) return {WaylandGammaStatus::noOutput, 0, {}};
    // waylandGammaFailed ran during the round trip and dropped the control: the tables were
    // refused.
    if (!output->gammaControl) return {WaylandGammaStatus::outputFailed, 0, {}};
    // Remembered only now that the control has outlived the round trip, so gamma() does not report
    // refused tables.
    output->gammaLoaded = std::move(ramps);
    return {WaylandGammaStatus::available, size, output->gammaLoaded};
}

// Gives up the held controls and names the outputs concerned. One round trip at the end serves
// them together, and without a held control nothing is sent or waited for.
std::vector<std::string> WaylandOutputConnection::releaseGammaControls() {
    std::vector<std::string> released;
    for (auto& output : state_->outputs) {
        if (!output.gammaControl) continue;
        released.push_back(waylandShownOutputName(output));
        state_->dropGammaControl(output);
    }
    // The compositor has given the tables back once it answers.
    if (!released.empty()) state_->library->wl_display_roundtrip(state_->display);
    return released;
}

} // namespace ulvo::platform
