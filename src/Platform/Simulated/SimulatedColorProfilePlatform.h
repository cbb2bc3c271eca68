#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Shared/NoticingColorProfilePlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Platform/Simulated/SimulatedWorldWatcher.h"

namespace ulvo::platform::sim {

// The device-profile registry over the simulated world, under "colorProfiles":
//   {"changeCount": 0, "missingConstants": ["deviceProfileURL", ...],
//    "devices": [{"displayUUID": "...", "factoryProfileID": "1",
//                 "customDefaultURL": null or "/path/profile.icc",
//                 "failsWrites": false,
//                 "profiles": [{"profileID": "1" (text or number),
//                               "url": "/path/profile.icc" or null,
//                               "description": "..." (null: the file cannot be opened),
//                               "modeDescription": "..." or null}]}]}
// Without a custom default the factory profile is the default and current
// one; with one, the registered profile with that file is (or, when none has
// it, an extra entry with the id "CustomProfile"). A profile's description
// comes from its registry entry when that has one, else from the ICC file
// itself. Every change advances "changeCount", which is how other processes
// notice it.
class SimulatedColorProfilePlatform final : public NoticingColorProfilePlatform<std::uint64_t> {
public:
    explicit SimulatedColorProfilePlatform(SimulatedWorldFile world = SimulatedWorldFile());
    ~SimulatedColorProfilePlatform() override;

    std::optional<std::string> constant(ProfileRegistryConstant which) override;
    void iterateDeviceProfiles(const std::function<bool(const ProfileRegistryDictionary& info)>& visit) override;
    bool setCustomProfiles(const std::string& deviceClass, const ProfileRegistryUUID& deviceID,
                           const ProfileRegistryDictionary& profiles) override;
    std::optional<std::string> profileDescription(const ProfileRegistryFilePath& url) override;

    // --- The simulated registry, for tests and demonstrations ---------------

    // Makes the service refuse (or accept again) writes for one device.
    bool setDeviceFailsWrites(const ProfileRegistryUUID& deviceID, bool fails);
    // Makes the platform lack (or have again) a constant at run time.
    bool setConstantMissing(ProfileRegistryConstant which, bool missing);

    // The id given to a custom default whose file is not registered.
    static constexpr const char* customProfileID = "CustomProfile";

private:
    // Nothing when the world cannot be read.
    SimulatedWorldFile::Snapshot readWorld() const;
    bool changeRegistry(const std::function<void(nlohmann::json& registry)>& change);
    // The registry's change count.
    std::optional<std::uint64_t> registryState() const override;
    std::uint64_t noticesBetween(const std::uint64_t& before, const std::uint64_t& now) const override;
    bool startWatching() override;
    void stopWatching() override;

    SimulatedWorldFile world_;
    std::unique_ptr<SimulatedWorldWatcher> watcher_;
};

} // namespace ulvo::platform::sim
