/*
 * Answers display identity, connector and monitor bus queries from a snapshot of the world file,
 * and runs I2C transfers against the monitors stored there. A transfer happens inside one locked
 * change of the world: the stored state is loaded into a SimulatedMonitor, written to and read
 * from, and stored again only if it differs. Waits are recorded during that change and slept
 * afterwards. Exceptions from a malformed or unreadable world come back as platformFailure.
 */
#include "Platform/Simulated/SimulatedI2CPlatform.h"

#include <cmath>
#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedMonitor.h"
#include "Platform/Simulated/SimulatedMonitors.h"

namespace ulvo::platform::sim {

namespace {

// A missing or null key reads as an empty list, while any other type throws and fails the caller's
// whole request. The empty array is static because a reference to it is returned.
const nlohmann::json& arrayAt(const nlohmann::json& world, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    auto found = world.find(key);
    if (found == world.end() || found->is_null()) return empty;
    if (!found->is_array()) throw std::invalid_argument(std::string("world: \"") + key + "\" must be an array");
    return *found;
}

bool onlineUnlessMarkedOffline(const nlohmann::json& display) {
    return display.value("online", true);
}

// The first display with the number decides: if it is offline the answer is null, and no later
// entry is tried. The pointer leads into the world passed in.
const nlohmann::json* onlineDisplayWithNumber(const nlohmann::json& world, std::uint32_t number) {
    for (const auto& display : arrayAt(world, "displays"))
        if (display.at("number").get<std::uint32_t>() == number)
            return onlineUnlessMarkedOffline(display) ? &display : nullptr;
    return nullptr;
}

// A UUID that no display has counts as offline, so a monitor tied to it cannot be reached.
bool displayIsOnline(const nlohmann::json& world, const std::string& uuid) {
    for (const auto& display : arrayAt(world, "displays"))
        if (display.at("uuid").get<std::string>() == uuid) return onlineUnlessMarkedOffline(display);
    return false;
}

std::vector<SimulatedMonitorEntry> monitorsOf(const nlohmann::json& world) {
    std::vector<SimulatedMonitorEntry> monitors;
    for (const auto& entry : arrayAt(world, "monitors")) monitors.push_back(entry.get<SimulatedMonitorEntry>());
    return monitors;
}

// The bus count separates the two kinds of address. A monitor with 2 connector buses answers on
// bus 0 and 1 of its connector and never as a monitor bus; one with 0 answers only as a monitor
// bus.
bool reachableAs(const SimulatedMonitorEntry& monitor, const I2CTarget& target) {
    if (const auto* bus = std::get_if<I2CBusAddress>(&target))
        return monitor.hardwareIdentity == bus->connectorIdentity && bus->bus < monitor.connectorBusCount;
    const auto& monitorBus = std::get<I2CMonitorBusAddress>(target);
    return monitor.hardwareIdentity == monitorBus.hardwareIdentity && monitor.connectorBusCount == 0;
}

// A missing write or read is fine, and so is an empty write, but a read must ask for at least one
// byte.
bool validTransfer(const I2CTransfer& transfer) {
    if (transfer.write && transfer.write->bytes.size() > maximumI2CTransferLength) return false;
    if (transfer.read && (transfer.read->length == 0 || transfer.read->length > maximumI2CTransferLength)) return false;
    return true;
}

// Keeps the keys of a stored entry that this side does not know about.
void storeState(nlohmann::json& stored, const SimulatedMonitorEntry& entry) {
    // The whole entry is turned into JSON, but only the parts a transfer can change are copied
    // over the stored one.
    nlohmann::json fresh = entry;
    for (const auto& key : {"vcp", "unsupportedCodes", "faults"}) stored[key] = fresh[key];
    if (entry.state.pendingReply.empty())
        stored.erase("pendingReply");
    else
        stored["pendingReply"] = fresh["pendingReply"];
}

// Thrown out of a world change that changed nothing, so that the file is not
// rewritten: every rewrite wakes whoever watches the world.
struct NothingChanged {};

// Takes a transaction's waits while the world is locked, so they can be
// waited out after the lock is given back.
class WaitRecorder final : public Sleeper {
public:
    std::vector<double> seconds;

protected:
    // Reports the wait as over at once, so the simulated monitor carries on without holding the
    // world's lock for that time.
    SleepResult sleepFor(double duration, const CancellationToken&) override {
        seconds.push_back(duration);
        return SleepResult::elapsed;
    }
};

constexpr std::int32_t platformFailure = rawValue(I2CResultCode::platformFailure);
constexpr std::int32_t noDevice = rawValue(I2CResultCode::noDevice);

} // namespace

// The sleeper may be null; transfers then return without waiting.
SimulatedI2CPlatform::SimulatedI2CPlatform(SimulatedWorldFile world, std::shared_ptr<Sleeper> sleeper)
    : world_(std::move(world)), sleeper_(std::move(sleeper)) {}

I2CDisplayIdentityResult SimulatedI2CPlatform::displayIdentity(std::uint32_t displayID) {
    try {
        const auto snapshot = world_.snapshot();
        const auto& world = *snapshot;
        const auto* display = onlineDisplayWithNumber(world, displayID);
        // An offline display is answered like an unknown one, with noDevice. A display that lacks
        // its vendor, model or serial number throws instead and gives platformFailure.
        if (!display) return {noDevice, {}};
        I2CDisplayIdentity identity;
        identity.displayID = displayID;
        identity.builtin = display->value("builtin", false);
        identity.vendorNumber = display->at("vendor").get<std::uint32_t>();
        identity.modelNumber = display->at("model").get<std::uint32_t>();
        identity.serialNumber = display->at("serial").get<std::uint32_t>();
        return {rawValue(I2CResultCode::success), identity};
    } catch (const std::exception&) {
        return {platformFailure, {}};
    }
}

I2CConnectorResult SimulatedI2CPlatform::connector(std::uint32_t displayID) {
    try {
        const auto snapshot = world_.snapshot();
        const auto& world = *snapshot;
        const auto* display = onlineDisplayWithNumber(world, displayID);
        if (!display) return {noDevice, {}};
        const auto uuid = display->at("uuid").get<std::string>();
        // Monitors without connector buses are passed over here and listed by monitorBuses()
        // instead. If several monitors belong to the display, the first with buses is returned.
        for (const auto& monitor : monitorsOf(world))
            if (monitor.displayUUID == uuid && monitor.connectorBusCount > 0)
                return {rawValue(I2CResultCode::success), {monitor.hardwareIdentity, monitor.connectorBusCount}};
        return {noDevice, {}};
    } catch (const std::exception&) {
        return {platformFailure, {}};
    }
}

I2CMonitorBusesResult SimulatedI2CPlatform::monitorBuses() {
    try {
        const auto snapshot = world_.snapshot();
        const auto& world = *snapshot;
        I2CMonitorBusesResult result;
        // No match is still a successful answer with an empty list.
        for (const auto& monitor : monitorsOf(world))
            if (monitor.connectorBusCount == 0 && displayIsOnline(world, monitor.displayUUID))
                result.monitorBuses.push_back({monitor.hardwareIdentity, monitor.edid});
        return result;
    } catch (const std::exception&) {
        return {platformFailure, {}};
    }
}

I2CTransferResult SimulatedI2CPlatform::transfer(const I2CTarget& target, const I2CTransfer& transfer) {
    if (!validTransfer(transfer)) return {rawValue(I2CResultCode::invalidArgument), 0, {}};

    // Waits are collected under the lock and taken after it is released.
    WaitRecorder waits;

    I2CTransferResult result;
    try {
        // Even a transfer that only reads goes through a change, since reading can alter the
        // monitor's state, such as a pending reply.
        world_.modify([&](nlohmann::json& world) {
            // Starting from noDevice gives the right answer for each early exit below: no
            // monitors, none at this address, or one whose display is offline.
            result = {noDevice, 0, {}};
            auto monitors = world.find("monitors");
            if (monitors == world.end() || monitors->is_null()) throw NothingChanged{};
            if (!monitors->is_array()) throw std::invalid_argument("world: \"monitors\" must be an array");
            // Every entry is decoded first, so a malformed world fails every
            // transaction alike instead of only those that reach the bad entry.
            auto entries = monitorsOf(world);
            for (std::size_t index = 0; index < entries.size(); ++index) {
                auto& entry = entries[index];
                if (!reachableAs(entry, target)) continue;
                if (!displayIsOnline(world, entry.displayUUID)) throw NothingChanged{};

                // Copied before the state is moved into the monitor, to be compared with what the
                // transfer leaves behind.
                const auto before = entry.state;
                SimulatedMonitor monitor(std::move(entry.state), waits);
                // A transfer without a write counts as a successful one, so that the read below
                // still runs.
                result.writeCode = transfer.write ? monitor.write(*transfer.write) : 0;
                // After a failed write nothing is read, and the result carries the write's code
                // with no bytes.
                if (result.writeCode == 0 && transfer.read) {
                    // The reply delay joins the monitor's own waits in the recorder, in the order
                    // they occur. Negative, zero and non-finite delays are left out.
                    if (std::isfinite(transfer.replyDelaySeconds) && transfer.replyDelaySeconds > 0)
                        waits.sleep(transfer.replyDelaySeconds);
                    auto read = monitor.read(*transfer.read);
                    result.readCode = read.code;
                    result.bytes = std::move(read.bytes);
                }
                // Leaving by this exception does not lose the answer: result lives outside the
                // change and already holds the codes and bytes.
                if (monitor.state() == before) throw NothingChanged{};
                entry.state = monitor.state();
                storeState((*monitors)[index], entry);
                return;
            }
            throw NothingChanged{};
        });
    } catch (const NothingChanged&) {
    } catch (const std::exception&) {
        return {platformFailure, 0, {}};
    }
    // Reached after a change and after NothingChanged alike, so an unchanged monitor costs the
    // same time. A platformFailure has returned before this and waits for nothing.
    for (double seconds : waits.seconds)
        if (sleeper_) sleeper_->sleep(seconds);
    return result;
}

} // namespace ulvo::platform::sim
