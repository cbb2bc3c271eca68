/*
 * Keeps a live copy of KDE's output devices, modes and output order, and sends configurations back
 * over the same Wayland connection. Registry events bind the globals; listeners then write
 * straight into the records held by State, and read() turns these into a plain snapshot without
 * proxies. configure() goes the other way: it matches names and mode numbers to the records, sends
 * one configuration object and handles events until the answer comes. Handling events changes the
 * records, and nothing here locks, so calls on one connection must not overlap.
 */
#include "Platform/Linux/Kde/KdeOutputConnection.h"

#include <algorithm>
#include <list>
#include <utility>

#include <wayland-client.h>

#include "Platform/Linux/Kde/KdeLayout.h"
#include "Platform/Linux/Wayland/WaylandClientConnection.h"
#include "Platform/Linux/Wayland/WaylandClientLibrary.h"

#include "kde-output-device-v2-client.h"
#include "kde-output-management-v2-client.h"
#include "kde-output-order-v1-client.h"

namespace ulvo::platform {

// The records behind KDE's objects; each object's listener gets its record.
struct KdeDeviceRecord;

// The listener data of one mode. The pointer back to the device lets a removed mode clean up after
// itself.
struct KdeModeRecord {
    KdeDeviceRecord* device = nullptr;
    kde_output_device_mode_v2* proxy = nullptr;
    KdeOutputMode mode;
};

struct KdeDeviceRecord {
    KdeOutputConnection::State* owner = nullptr;
    std::uint32_t globalName = 0;
    kde_output_device_v2* proxy = nullptr;
    KdeOutputDevice device; // every field but the modes and the current mode
    // A list and not a vector: the listeners hold the address of each record, which must stay the
    // same while other records come and go.
    std::list<KdeModeRecord> modes;
    // Kept as a proxy and not as an index, because removing an earlier mode would shift the
    // indexes. kdeDeviceOfRecord() turns it into a place in the list.
    kde_output_device_mode_v2* currentMode = nullptr;
};

namespace {
// set_priority came with version 3 of the management, set_primary_output with version 2.
constexpr std::uint32_t wantedKdeManagementVersion = 3;
constexpr std::uint32_t kdeManagementPriorityVersion = 3;
constexpr std::uint32_t kdeManagementPrimaryVersion = 2;
// Raising this lets the compositor send newer events, and each of those needs its entry in
// kdeDeviceListener.
constexpr std::uint32_t wantedKdeDeviceVersion = 2;
constexpr std::uint32_t wantedKdeOrderVersion = 1;
} // namespace

// The registry and order listeners hold a plain pointer to this state, so it has to stay at one
// address for as long as the connection lives.
struct KdeOutputConnection::State {
    // First, so that it goes last: the objects below are forgotten before it disconnects.
    std::unique_ptr<WaylandClientConnection> client;
    const WaylandClientLibrary* library = nullptr;
    kde_output_management_v2* management = nullptr;
    // The version actually bound, which is the lower of KDE's and ours. configure() chooses its
    // requests by it.
    std::uint32_t managementVersion = 0;
    kde_output_order_v1* order = nullptr;
    std::vector<std::string> orderNames;
    // The order being announced, until its `done`.
    std::vector<std::string> pendingOrder;
    // A list for the same reason as the modes: device listeners and mode records point at its
    // entries.
    std::list<KdeDeviceRecord> devices;
    // Goes up with each finished announcement and each removed device; it is never reset.
    std::uint64_t changes = 0;
    // Set when objects were made whose first events have not been read yet.
    bool madeObjects = false;
    // Set when opening has just read the devices, until the next read.
    bool readOnOpening = false;

    // The body runs before any member is destroyed, so the client and its library can still be
    // used for the proxies here.
    ~State() {
        for (auto& device : devices) forgetDevice(device);
        if (order)
            library->send(reinterpret_cast<wl_proxy*>(order), KDE_OUTPUT_ORDER_V1_DESTROY, {}, WL_MARSHAL_FLAG_DESTROY);
        // The management has no destructor request: it is only forgotten.
        if (management) library->forget(management);
    }

    void forgetDevice(KdeDeviceRecord& device) const {
        // Modes hang on their device, so their proxies go first.
        for (auto& mode : device.modes) library->forget(mode.proxy);
        // Version 2 of the device has no destructor request either.
        library->forget(device.proxy);
    }
};

namespace {
// A null string from an event becomes an empty one; building a std::string from null is not
// allowed.
std::string kdeText(const char* text) {
    return text ? std::string(text) : std::string();
}

// --- Modes ------------------------------------------------------------------------------------

void kdeModeSize(void* data, kde_output_device_mode_v2*, int32_t width, int32_t height) {
    auto* mode = static_cast<KdeModeRecord*>(data);
    mode->mode.width = width;
    mode->mode.height = height;
}
void kdeModeRefresh(void* data, kde_output_device_mode_v2*, int32_t refresh) {
    static_cast<KdeModeRecord*>(data)->mode.refreshMillihertz = refresh;
}
void kdeModePreferred(void* data, kde_output_device_mode_v2*) {
    static_cast<KdeModeRecord*>(data)->mode.preferred = true;
}
void kdeModeRemoved(void* data, kde_output_device_mode_v2* proxy) {
    auto* mode = static_cast<KdeModeRecord*>(data);
    auto* device = mode->device;
    // Cleared before the proxy is forgotten, or the device would go on pointing at a mode that is
    // gone.
    if (device->currentMode == proxy) device->currentMode = nullptr;
    device->owner->library->forget(proxy);
    // This frees the record that `mode` points to, so nothing may use `mode` after it. The lambda
    // therefore compares with its own copy of the proxy.
    device->modes.remove_if([proxy](const KdeModeRecord& entry) { return entry.proxy == proxy; });
}
const kde_output_device_mode_v2_listener kdeModeListener = {kdeModeSize, kdeModeRefresh, kdeModePreferred,
                                                            kdeModeRemoved};

// --- Devices ----------------------------------------------------------------------------------

KdeDeviceRecord* kdeDevice(void* data) {
    return static_cast<KdeDeviceRecord*>(data);
}
void kdeDeviceGeometry(void* data, kde_output_device_v2*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                       const char* make, const char* model, int32_t transform) {
    auto& device = kdeDevice(data)->device;
    device.x = x;
    device.y = y;
    device.make = kdeText(make);
    device.model = kdeText(model);
    device.transform = transform;
}
void kdeDeviceCurrentMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* mode) {
    kdeDevice(data)->currentMode = mode;
}
void kdeDeviceMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* proxy) {
    auto* device = kdeDevice(data);
    // The record is put into the list first, so that the address given to the listener is its
    // final one.
    auto& mode = device->modes.emplace_back();
    mode.device = device;
    mode.proxy = proxy;
    device->owner->library->listen(proxy, &kdeModeListener, &mode);
}
void kdeDeviceDone(void* data, kde_output_device_v2*) {
    // The device's fields were already written as their events came in; `done` only marks the
    // group as complete and counts it.
    ++kdeDevice(data)->owner->changes;
}
void kdeDeviceScale(void* data, kde_output_device_v2*, wl_fixed_t factor) {
    // Wayland's fixed numbers count in steps of 1/256: 320 stands for 1.25.
    kdeDevice(data)->device.scale = wl_fixed_to_double(factor);
}
void kdeDeviceEdid(void* data, kde_output_device_v2*, const char* raw) {
    // Malformed text gives an empty EDID, the same as none at all, so the reader of the snapshot
    // falls back to its other source.
    kdeDevice(data)->device.edid = kdeEdidFromBase64(kdeText(raw));
}
void kdeDeviceEnabled(void* data, kde_output_device_v2*, int32_t enabled) {
    auto* device = kdeDevice(data);
    device->device.enabled = enabled != 0;
    // Without this, a device that is off would still report the mode it had while it was on.
    if (!enabled) device->currentMode = nullptr;
}
void kdeDeviceUuid(void* data, kde_output_device_v2*, const char* uuid) {
    kdeDevice(data)->device.uuid = kdeText(uuid);
}
void kdeDeviceSerialNumber(void* data, kde_output_device_v2*, const char* serial) {
    kdeDevice(data)->device.serialNumber = kdeText(serial);
}
void kdeDeviceEisaId(void* data, kde_output_device_v2*, const char* eisaId) {
    kdeDevice(data)->device.eisaId = kdeText(eisaId);
}
// These events are not used, but they need a handler: libwayland aborts when an event arrives for
// an empty place in the listener.
void kdeDeviceCapabilities(void*, kde_output_device_v2*, uint32_t) {}
void kdeDeviceOverscan(void*, kde_output_device_v2*, uint32_t) {}
void kdeDeviceVrrPolicy(void*, kde_output_device_v2*, uint32_t) {}
void kdeDeviceRgbRange(void*, kde_output_device_v2*, uint32_t) {}
void kdeDeviceName(void* data, kde_output_device_v2*, const char* name) {
    // An empty name leaves the one made up in kdeGlobal(), because settings are matched to devices
    // by name.
    if (name && *name) kdeDevice(data)->device.name = name;
}
// The places are matched to the protocol's events by position, so the handlers must stay in the
// order the protocol declares them.
const kde_output_device_v2_listener kdeDeviceListener = {
    kdeDeviceGeometry,     kdeDeviceCurrentMode, kdeDeviceMode,      kdeDeviceDone,         kdeDeviceScale,
    kdeDeviceEdid,         kdeDeviceEnabled,     kdeDeviceUuid,      kdeDeviceSerialNumber, kdeDeviceEisaId,
    kdeDeviceCapabilities, kdeDeviceOverscan,    kdeDeviceVrrPolicy, kdeDeviceRgbRange,     kdeDeviceName};

// --- The desktop's order ----------------------------------------------------------------------

void kdeOrderOutput(void* data, kde_output_order_v1*, const char* name) {
    static_cast<KdeOutputConnection::State*>(data)->pendingOrder.push_back(kdeText(name));
}
void kdeOrderDone(void* data, kde_output_order_v1*) {
    auto* state = static_cast<KdeOutputConnection::State*>(data);
    // The new order replaces the old one in one step, so a read between two announcements' events
    // never sees half a list. A moved-from vector has no promised content, hence the clear.
    state->orderNames = std::move(state->pendingOrder);
    state->pendingOrder.clear();
    ++state->changes;
}
const kde_output_order_v1_listener kdeOrderListener = {kdeOrderOutput, kdeOrderDone};

// --- Registry ---------------------------------------------------------------------------------

void kdeGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
    auto* state = static_cast<KdeOutputConnection::State*>(data);
    const auto& library = *state->library;
    const std::string_view kind(interface);
    // Only the first management and the first order are bound, while each device global gets a
    // record of its own.
    if (kind == kde_output_management_v2_interface.name && !state->management) {
        // Binding a higher version than the compositor offers is a protocol error that ends the
        // connection. An offer of 5 is bound as 3, an offer of 1 as 1.
        state->managementVersion = std::min(version, wantedKdeManagementVersion);
        state->management = state->client->bind<kde_output_management_v2>(name, kde_output_management_v2_interface,
                                                                          state->managementVersion);
    } else if (kind == kde_output_order_v1_interface.name && !state->order) {
        state->order = state->client->bind<kde_output_order_v1>(name, kde_output_order_v1_interface,
                                                                std::min(version, wantedKdeOrderVersion));
        library.listen(state->order, &kdeOrderListener, state);
        // The new object's first events come only after the bind has reached the compositor, so
        // read() has to be told that there is more to wait for.
        state->madeObjects = true;
    } else if (kind == kde_output_device_v2_interface.name) {
        auto& device = state->devices.emplace_back();
        device.owner = state;
        device.globalName = name;
        device.device.name = "output-" + std::to_string(name);
        device.proxy = state->client->bind<kde_output_device_v2>(name, kde_output_device_v2_interface,
                                                                 std::min(version, wantedKdeDeviceVersion));
        library.listen(device.proxy, &kdeDeviceListener, &device);
        state->madeObjects = true;
    }
}

void kdeGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* state = static_cast<KdeOutputConnection::State*>(data);
    // Names of globals without a device record match nothing here. A device that is gone sends no
    // `done`, so its removal is counted at once.
    state->devices.remove_if([state, name](KdeDeviceRecord& device) {
        if (device.globalName != name) return false;
        state->forgetDevice(device);
        ++state->changes;
        return true;
    });
}
const wl_registry_listener kdeRegistryListener = {kdeGlobal, kdeGlobalRemove};

// --- Configurations ---------------------------------------------------------------------------

void kdeConfigurationApplied(void* data, kde_output_configuration_v2*) {
    *static_cast<std::optional<KdeConfigurationOutcome>*>(data) = KdeConfigurationOutcome::applied;
}
void kdeConfigurationFailed(void* data, kde_output_configuration_v2*) {
    *static_cast<std::optional<KdeConfigurationOutcome>*>(data) = KdeConfigurationOutcome::failed;
}
// The listener data is the optional on configure()'s stack, so the configuration object must be
// destroyed before that call returns.
const kde_output_configuration_v2_listener kdeConfigurationListener = {kdeConfigurationApplied, kdeConfigurationFailed};

KdeOutputDevice kdeDeviceOfRecord(const KdeDeviceRecord& record) {
    KdeOutputDevice device = record.device;
    for (const auto& mode : record.modes) {
        // The size before the push is the place this mode is about to take: for the third mode it
        // is 2. If no proxy matches, the current mode stays unset.
        if (mode.proxy == record.currentMode) device.currentMode = device.modes.size();
        device.modes.push_back(mode.mode);
    }
    return device;
}
} // namespace

KdeOutputConnection::KdeOutputConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}
KdeOutputConnection::~KdeOutputConnection() = default;

std::unique_ptr<KdeOutputConnection> KdeOutputConnection::open(const std::string& socketPath, std::string* error,
                                                               const LibraryLoader& loadLibrary) {
    auto client = WaylandClientConnection::open(socketPath, error, loadLibrary);
    if (!client) return nullptr;
    auto connection = adopt(std::move(client), error);
    // Replaces the shorter sentence from adopt() with one that names the socket, which adopt()
    // does not know.
    if (!connection && error) *error = "the compositor at " + socketPath + " closed the connection";
    return connection;
}

std::unique_ptr<KdeOutputConnection> KdeOutputConnection::adopt(std::unique_ptr<WaylandClientConnection> client,
                                                                std::string* error) {
    if (!client) return nullptr;
    auto state = std::make_unique<State>();
    state->client = std::move(client);
    state->library = &state->client->library();
    // Moving the unique_ptr below does not move the State itself, so this pointer stays valid and
    // can serve as listener data.
    auto* followed = state.get();
    std::unique_ptr<KdeOutputConnection> connection(new KdeOutputConnection(std::move(state)));
    followed->client->followGlobals(&kdeRegistryListener, followed);
    // The globals arrive during this first read. If it fails, `connection` goes out of scope and
    // takes the state and the client with it.
    if (!connection->read()) {
        if (error) *error = "the compositor closed the connection";
        return nullptr;
    }
    // Set only after the first read has succeeded; the next read() passes it on to readSettled().
    connection->state_->readOnOpening = true;
    return connection;
}

std::optional<KdeOutputSnapshot> KdeOutputConnection::read() {
    // Objects made while reading (the devices, the order) are read in the same call.
    if (!state_->client->readSettled(state_->readOnOpening, state_->madeObjects)) return std::nullopt;
    KdeOutputSnapshot snapshot;
    // Version 0 is how the snapshot says that there is no output management; the display list then
    // becomes read-only.
    snapshot.managementVersion = state_->management ? state_->managementVersion : 0;
    snapshot.order = state_->orderNames;
    for (const auto& record : state_->devices) snapshot.devices.push_back(kdeDeviceOfRecord(record));
    return snapshot;
}

KdeConfigurationOutcome KdeOutputConnection::configure(const KdeConfiguration& configuration) {
    // The checks up to the creation of the configuration object send nothing, so notOffered and
    // outputsChanged leave KDE as it was.
    if (!state_->management) return KdeConfigurationOutcome::notOffered;
    // A KDE that takes no order keeps its own: only a change of its primary cannot be made there.
    if (configuration.order && state_->managementVersion < kdeManagementPrimaryVersion &&
        !configuration.order->empty() &&
        (state_->orderNames.empty() || state_->orderNames.front() != configuration.order->front()))
        return KdeConfigurationOutcome::notOffered;
    // Every device must be named, and every name must still be a device with the mode asked for.
    struct Target {
        // Points into the caller's configuration and the device records. These pointers hold only
        // until events are handled again, so the targets are used up before the wait for the
        // answer.
        const KdeOutputSetting* setting;
        KdeDeviceRecord* record;
        kde_output_device_mode_v2* mode;
    };
    std::vector<Target> targets;
    for (const auto& setting : configuration.outputs) {
        const auto record =
            std::find_if(state_->devices.begin(), state_->devices.end(),
                         [&](const KdeDeviceRecord& entry) { return entry.device.name == setting.name; });
        if (record == state_->devices.end()) return KdeConfigurationOutcome::outputsChanged;
        kde_output_device_mode_v2* mode = nullptr;
        if (setting.enabled) {
            // The number comes from an earlier snapshot, and the mode list may have become shorter
            // since. A device that is off needs no mode and skips this check.
            if (setting.mode >= record->modes.size()) return KdeConfigurationOutcome::outputsChanged;
            mode = std::next(record->modes.begin(), static_cast<std::ptrdiff_t>(setting.mode))->proxy;
        }
        targets.push_back({&setting, &*record, mode});
    }
    // Each setting has found its device by now, so a different count means that the plan does not
    // cover the present devices: two settings against three devices, for example, when one was
    // just plugged in.
    if (targets.size() != state_->devices.size()) return KdeConfigurationOutcome::outputsChanged;

    const auto& library = *state_->library;
    std::optional<KdeConfigurationOutcome> outcome;
    auto* management = reinterpret_cast<wl_proxy*>(state_->management);
    // The new object takes the version of the management it comes from, as Wayland requires for
    // objects made by a request.
    auto* made =
        library.make(management, KDE_OUTPUT_MANAGEMENT_V2_CREATE_CONFIGURATION, &kde_output_configuration_v2_interface,
                     library.wl_proxy_get_version(management), {waylandNewObject()});
    if (!made) return KdeConfigurationOutcome::connectionLost;
    // The listener is in place before `apply` is sent, so the answer cannot arrive unheard.
    library.listen(made, &kdeConfigurationListener, &outcome);
    for (const auto& target : targets) {
        const auto device = waylandObject(target.record->proxy);
        const auto& setting = *target.setting;
        library.send(made, KDE_OUTPUT_CONFIGURATION_V2_ENABLE, {device, waylandInt(setting.enabled ? 1 : 0)});
        // A device that is off gets nothing but enable 0; its target also has no mode proxy to
        // send.
        if (!setting.enabled) continue;
        library.send(made, KDE_OUTPUT_CONFIGURATION_V2_MODE, {device, waylandObject(target.mode)});
        library.send(made, KDE_OUTPUT_CONFIGURATION_V2_TRANSFORM, {device, waylandInt(setting.transform)});
        library.send(made, KDE_OUTPUT_CONFIGURATION_V2_POSITION,
                     {device, waylandInt(setting.x), waylandInt(setting.y)});
        // Rounded to steps of 1/256: 1.25 is sent as 320 and arrives exactly, 1.1 arrives as
        // 282/256, about 1.102.
        library.send(made, KDE_OUTPUT_CONFIGURATION_V2_SCALE,
                     {device, waylandFixed(wl_fixed_from_double(setting.scale))});
    }
    if (configuration.order) {
        if (state_->managementVersion >= kdeManagementPriorityVersion) {
            // 1-based for the devices that are on, 0 for those that are off.
            for (const auto& target : targets) {
                const auto& order = *configuration.order;
                const auto place = std::find(order.begin(), order.end(), target.setting->name);
                // With the order B, A and C switched off, B gets 1, A gets 2 and C gets 0. An
                // enabled device missing from the order also gets 0.
                const std::uint32_t priority = target.setting->enabled && place != order.end()
                                                   ? static_cast<std::uint32_t>(place - order.begin()) + 1
                                                   : 0;
                library.send(made, KDE_OUTPUT_CONFIGURATION_V2_SET_PRIORITY,
                             {waylandObject(target.record->proxy), waylandUint(priority)});
            }
        } else if (state_->managementVersion >= kdeManagementPrimaryVersion && !configuration.order->empty()) {
            // Version 2 can name only the primary, so the first name of the order is sent and the
            // rest of it is left out.
            const auto primary = std::find_if(targets.begin(), targets.end(), [&](const Target& target) {
                return target.setting->name == configuration.order->front();
            });
            if (primary != targets.end())
                library.send(made, KDE_OUTPUT_CONFIGURATION_V2_SET_PRIMARY_OUTPUT,
                             {waylandObject(primary->record->proxy)});
        }
    }
    // The requests before this one only fill the configuration object; KDE acts on them together
    // from here.
    library.send(made, KDE_OUTPUT_CONFIGURATION_V2_APPLY, {});
    // Handling events here also runs the device, order and registry listeners, which may remove
    // records that `targets` points to. A failed dispatch ends the wait with `outcome` still
    // empty, which becomes connectionLost below.
    while (!outcome)
        if (!state_->client->dispatch()) break;
    // Sent whatever the outcome was, and before `outcome` goes out of scope, since the listener
    // writes into it.
    library.send(made, KDE_OUTPUT_CONFIGURATION_V2_DESTROY, {}, WL_MARSHAL_FLAG_DESTROY);
    if (outcome == KdeConfigurationOutcome::applied) {
        // KDE has updated its devices before it said `applied`; the order follows in its own
        // events: read them, so that the next read() shows the configuration as it now is.
        state_->client->roundtrip();
    } else {
        // There is nothing to wait for, but the destroy request is still in the buffer and has to
        // be written out.
        state_->client->flush();
    }
    return outcome.value_or(KdeConfigurationOutcome::connectionLost);
}

bool KdeOutputConnection::offersOutputManagement() const {
    // True for any bound version, even one too old to take an order.
    return state_->management != nullptr;
}

int KdeOutputConnection::descriptor() const {
    // For waiting in poll. Since the client reads from it, a caller should wait on it but not read
    // it.
    return state_->client->descriptor();
}

bool KdeOutputConnection::dispatch() {
    return state_->client->dispatch();
}

bool KdeOutputConnection::hasQueuedEvents() {
    // Events already taken off the socket do not make the descriptor readable again, so a caller
    // that waits on it has to ask here first or may sleep over them.
    return state_->client->hasQueuedEvents();
}

std::uint64_t KdeOutputConnection::changeCount() const {
    // Meant for comparing two readings: a different value says that something was announced or
    // removed in between, not what it was or whether a value really differs.
    return state_->changes;
}

} // namespace ulvo::platform
