/*
 * Answers device-profile registry queries from the "colorProfiles" object of a JSON world file,
 * and writes custom defaults and scripted faults back to it. Queries work on one snapshot from
 * readWorld and turn an unreadable world into an empty or fallback answer. Writes run as callbacks
 * inside world_.modify, where a throw makes the calling method return false. Setting a custom
 * default advances a change count, from which registryState and noticesBetween work out how many
 * notices are due. The watcher asks for that check when it reports the world file, and
 * setCustomProfiles asks for it right after its own write.
 */
#include "Platform/Simulated/SimulatedColorProfilePlatform.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Shared/IccProfileDescription.h"
#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {

namespace {
const char* key(ProfileRegistryConstant constant) {
    return profileRegistryConstantValue(constant);
}

std::string normalPath(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// The pointer leads into the given world, so the caller must keep its snapshot alive while using
// it. A missing entry and one that is not an object both give null.
const nlohmann::json* registryOf(const nlohmann::json& world) {
    auto found = world.find("colorProfiles");
    return found != world.end() && found->is_object() ? &*found : nullptr;
}

// Drops entries without a displayUUID, which is what lets deviceEntries dereference that field
// unchecked. The pointers lead into the registry passed in.
std::vector<const nlohmann::json*> devicesOf(const nlohmann::json& registry) {
    std::vector<const nlohmann::json*> result;
    auto devices = registry.find("devices");
    if (devices == registry.end() || !devices->is_array()) return result;
    for (const auto& device : *devices)
        if (device.is_object() && stringField(device, "displayUUID")) result.push_back(&device);
    return result;
}

// A missing or negative count reads as 0; without the sign check the cast would turn -1 into a
// huge unsigned number.
std::uint64_t changeCount(const nlohmann::json& world) {
    const auto* registry = registryOf(world);
    if (!registry) return 0;
    auto count = integerField(*registry, "changeCount");
    return count && *count > 0 ? static_cast<std::uint64_t>(*count) : 0;
}

// Keeps the JSON type of the id, because sameID compares by type as well as by value.
std::optional<ProfileRegistryValue> profileIDValue(const nlohmann::json& profile) {
    auto found = profile.find("profileID");
    if (found == profile.end()) return std::nullopt;
    if (found->is_string()) return ProfileRegistryValue(found->get<std::string>());
    if (found->is_number_integer()) return ProfileRegistryValue(found->get<std::int64_t>());
    if (found->is_number_float()) return ProfileRegistryValue(found->get<double>());
    return std::nullopt;
}

// Text matches only text and integers only integers: "1" equals "1" but not 1. A floating-point id
// matches nothing, so such a profile is not reported as the factory one.
bool sameID(const std::optional<ProfileRegistryValue>& id, const nlohmann::json& device) {
    auto factory = device.find("factoryProfileID");
    if (!id || factory == device.end()) return false;
    if (const auto* text = std::get_if<std::string>(&*id))
        return factory->is_string() && factory->get<std::string>() == *text;
    if (const auto* number = std::get_if<std::int64_t>(&*id))
        return factory->is_number_integer() && factory->get<std::int64_t>() == *number;
    return false;
}

// The info dictionaries of one device, in registry order.
std::vector<ProfileRegistryDictionary> deviceEntries(const nlohmann::json& device) {
    // Relies on devicesOf having filtered the devices; one without a displayUUID must not get
    // here.
    const ProfileRegistryUUID uuid(*stringField(device, "displayUUID"));
    const auto customURL = stringField(device, "customDefaultURL");
    std::vector<ProfileRegistryDictionary> entries;
    bool customIsRegistered = false;
    auto profiles = device.find("profiles");
    if (profiles != device.end() && profiles->is_array())
        for (const auto& profile : *profiles) {
            if (!profile.is_object()) continue;
            ProfileRegistryDictionary info;
            info[key(ProfileRegistryConstant::deviceClass)] =
                std::string(key(ProfileRegistryConstant::displayDeviceClass));
            info[key(ProfileRegistryConstant::deviceID)] = uuid;
            const auto id = profileIDValue(profile);
            if (id) info[key(ProfileRegistryConstant::deviceProfileID)] = *id;
            const auto url = stringField(profile, "url");
            if (url) info[key(ProfileRegistryConstant::deviceProfileURL)] = ProfileRegistryFilePath{*url};
            if (auto mode = stringField(profile, "modeDescription"))
                info[key(ProfileRegistryConstant::deviceModeDescription)] = *mode;
            // The factory mark depends on the id alone and stays on the factory profile even while
            // a custom default is in force.
            const bool isFactory = sameID(id, device);
            // Paths are compared in normal form, so "/x/../b.icc" matches "/b.icc". This is
            // textual only; symbolic links are not followed.
            const bool isCustom = customURL && url && normalPath(*url) == normalPath(*customURL);
            customIsRegistered = customIsRegistered || isCustom;
            // A custom default displaces the factory profile completely. With factory "1" at
            // /a.icc, "2" at /b.icc and customDefaultURL /b.icc, "1" is factory but not default,
            // and "2" is default but not factory. With no custom default, "1" is both.
            const bool isDefault = customURL ? isCustom : isFactory;
            info[key(ProfileRegistryConstant::deviceProfileIsFactory)] = isFactory;
            info[key(ProfileRegistryConstant::deviceProfileIsDefault)] = isDefault;
            info[key(ProfileRegistryConstant::deviceProfileIsCurrent)] = isDefault;
            entries.push_back(std::move(info));
        }
    // No registered profile has the custom file, so the loop marked none as default. The extra
    // entry supplies the device's default and current profile, placed after the registered ones.
    if (customURL && !customIsRegistered) {
        ProfileRegistryDictionary info;
        info[key(ProfileRegistryConstant::deviceClass)] = std::string(key(ProfileRegistryConstant::displayDeviceClass));
        info[key(ProfileRegistryConstant::deviceID)] = uuid;
        info[key(ProfileRegistryConstant::deviceProfileID)] =
            std::string(SimulatedColorProfilePlatform::customProfileID);
        info[key(ProfileRegistryConstant::deviceProfileURL)] = ProfileRegistryFilePath{*customURL};
        info[key(ProfileRegistryConstant::deviceProfileIsFactory)] = false;
        info[key(ProfileRegistryConstant::deviceProfileIsDefault)] = true;
        info[key(ProfileRegistryConstant::deviceProfileIsCurrent)] = true;
        entries.push_back(std::move(info));
    }
    return entries;
}
} // namespace

// The watcher is built from world_.path(), so world_ must stay declared before watcher_ in the
// class: members are initialised in declaration order.
SimulatedColorProfilePlatform::SimulatedColorProfilePlatform(SimulatedWorldFile world)
    : world_(std::move(world)),
      watcher_(std::make_unique<SimulatedWorldWatcher>(world_.path(), [this] { checkForProfileChanges(); })) {}

SimulatedColorProfilePlatform::~SimulatedColorProfilePlatform() {
    // The watcher's callback uses this object, so it is stopped before the members and the base
    // class are destroyed.
    watcher_->stop();
}

// Turns a read failure into null, which callers must test before dereferencing.
SimulatedWorldFile::Snapshot SimulatedColorProfilePlatform::readWorld() const {
    try {
        return world_.snapshot();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The world lists missing constants by name, while the result is the constant's value. An
// unreadable world lists nothing as missing, so the value is still returned.
std::optional<std::string> SimulatedColorProfilePlatform::constant(ProfileRegistryConstant which) {
    auto world = readWorld();
    if (world)
        if (const auto* registry = registryOf(*world))
            if (auto missing = registry->find("missingConstants"); missing != registry->end() && missing->is_array())
                for (const auto& name : *missing)
                    if (name.is_string() && name.get<std::string>() == profileRegistryConstantName(which))
                        return std::nullopt;
    return std::string(profileRegistryConstantValue(which));
}

void SimulatedColorProfilePlatform::iterateDeviceProfiles(
    const std::function<bool(const ProfileRegistryDictionary& info)>& visit) {
    if (!visit) return;
    auto world = readWorld();
    if (!world) return;
    // Entries are copied out before the first visit, so the visitor sees one state of the registry
    // even if it changes the registry itself.
    std::vector<ProfileRegistryDictionary> entries;
    if (const auto* registry = registryOf(*world))
        for (const auto* device : devicesOf(*registry))
            for (auto& entry : deviceEntries(*device)) entries.push_back(std::move(entry));
    for (const auto& entry : entries)
        if (!visit(entry)) break;
}

bool SimulatedColorProfilePlatform::setCustomProfiles(const std::string& deviceClass,
                                                      const ProfileRegistryUUID& deviceID,
                                                      const ProfileRegistryDictionary& profiles) {
    if (deviceClass != key(ProfileRegistryConstant::displayDeviceClass)) return false;
    auto entry = profiles.find(key(ProfileRegistryConstant::deviceDefaultProfileID));
    if (entry == profiles.end()) return false;
    // Starts as JSON null and stays so for ProfileRegistryNull, which clears the custom default
    // and lets the factory profile become the default again.
    nlohmann::json newDefault;
    if (const auto* url = std::get_if<ProfileRegistryFilePath>(&entry->second)) {
        if (!std::filesystem::path(url->path).is_absolute()) return false;
        newDefault = url->path;
    } else if (!std::holds_alternative<ProfileRegistryNull>(entry->second)) {
        return false;
    }
    const bool written = changeRegistry([&](nlohmann::json& registry) {
        auto devices = registry.find("devices");
        if (devices != registry.end() && devices->is_array())
            for (auto& device : *devices) {
                auto uuid = stringField(device, "displayUUID");
                if (!uuid || ProfileRegistryUUID(*uuid) != deviceID) continue;
                // Throwing before the assignment leaves the device as it was and also keeps
                // changeRegistry from advancing the count.
                if (boolField(device, "failsWrites").value_or(false)) throw std::runtime_error("refused");
                device["customDefaultURL"] = newDefault;
                // Ends only the callback; changeRegistry then advances the count, even when the
                // new default equals the old one.
                return;
            }
        throw std::runtime_error("unknown device");
    });
    // Runs after the write has finished, so the check reads the new count and need not wait for
    // the watcher.
    if (written) checkForProfileChanges();
    return written;
}

std::optional<std::string> SimulatedColorProfilePlatform::profileDescription(const ProfileRegistryFilePath& url) {
    if (url.path.empty()) return std::nullopt;
    if (auto world = readWorld())
        if (const auto* registry = registryOf(*world))
            for (const auto* device : devicesOf(*registry)) {
                auto profiles = device->find("profiles");
                if (profiles == device->end() || !profiles->is_array()) continue;
                for (const auto& profile : *profiles) {
                    auto path = stringField(profile, "url");
                    // A profile without a "description" key is passed over and the search goes on,
                    // ending at the ICC file itself. A key holding null counts as an answer: the
                    // result is empty and the file is not tried.
                    if (!path || normalPath(*path) != normalPath(url.path) || !profile.contains("description"))
                        continue;
                    // The registry stands in for files that do not exist here.
                    return stringField(profile, "description");
                }
            }
    return iccProfileFileDescription(url.path);
}

bool SimulatedColorProfilePlatform::changeRegistry(const std::function<void(nlohmann::json& registry)>& change) {
    try {
        world_.modify([&](nlohmann::json& world) {
            auto& registry = world["colorProfiles"];
            if (!registry.is_object()) registry = {{"devices", nlohmann::json::array()}};
            // The change runs before the count is advanced, so a throw from it skips the count. A
            // registry at 4 goes to 5, and a newly created one goes to 1.
            change(registry);
            registry["changeCount"] = changeCount(world) + 1;
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SimulatedColorProfilePlatform::setDeviceFailsWrites(const ProfileRegistryUUID& deviceID, bool fails) {
    // Scripting a fault is not a change of anyone's profiles, so it does not
    // count as one.
    try {
        // Calls world_.modify directly because changeRegistry would advance the count.
        world_.modify([&](nlohmann::json& world) {
            auto& registry = world["colorProfiles"];
            if (registry.is_object() && registry.contains("devices") && registry["devices"].is_array())
                for (auto& device : registry["devices"]) {
                    auto uuid = stringField(device, "displayUUID");
                    if (uuid && ProfileRegistryUUID(*uuid) == deviceID) {
                        device["failsWrites"] = fails;
                        return;
                    }
                }
            throw std::runtime_error("unknown device");
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SimulatedColorProfilePlatform::setConstantMissing(ProfileRegistryConstant which, bool missing) {
    try {
        world_.modify([&](nlohmann::json& world) {
            auto& registry = world["colorProfiles"];
            if (!registry.is_object()) registry = {{"devices", nlohmann::json::array()}};
            auto& list = registry["missingConstants"];
            if (!list.is_array()) list = nlohmann::json::array();
            const std::string name = profileRegistryConstantName(which);
            // Removing the name first keeps it from being listed twice when set missing
            // repeatedly, and is all that is needed to make the constant available again.
            list.erase(std::remove(list.begin(), list.end(), nlohmann::json(name)), list.end());
            if (missing) list.push_back(name);
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// An unreadable world gives no state at all, which differs from a readable one without a count,
// whose state is 0.
std::optional<std::uint64_t> SimulatedColorProfilePlatform::registryState() const {
    const auto world = readWorld();
    if (!world) return std::nullopt;
    return changeCount(*world);
}

std::uint64_t SimulatedColorProfilePlatform::noticesBetween(const std::uint64_t& before,
                                                             const std::uint64_t& now) const {
    if (before == now) return 0;
    // A count that went down means the world was replaced: one notice.
    return now > before ? std::min<std::uint64_t>(now - before, 64) : 1;
}

bool SimulatedColorProfilePlatform::startWatching() {
    return watcher_->start();
}

void SimulatedColorProfilePlatform::stopWatching() {
    watcher_->stop();
}

} // namespace ulvo::platform::sim
