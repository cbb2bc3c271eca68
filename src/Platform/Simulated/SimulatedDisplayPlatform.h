#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Shared/DisplayConfigurationTable.h"
#include "Platform/DisplayPlatform.h"
#include "Platform/Shared/NoticeRegistry.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Platform/Simulated/SimulatedWorldWatcher.h"

namespace ulvo::platform::sim {

// The display services over the simulated world. Every call looks at the world
// file afresh (SimulatedWorldFile parses it again only when it changed), so
// changes made by other processes are seen at once.
//
// Scripted faults, per display under "faults" in the world:
//   "setModeError"                 setMode fails with this code;
//   "configureOriginError"         configureOrigin fails with this code;
//   "completeConfigurationError"   completing a configuration that moves this
//                                  display fails with this code.
//
// Reconfiguration notices: every change of the arrangement advances the
// world's "reconfigurationCount" and is remembered in "reconfigurationLog".
// checkForReconfiguration() compares the count with the last one this object
// saw and delivers the begin and end notices of each newer reconfiguration;
// when the log no longer holds them all (or the world was reset) it delivers
// one reconfiguration touching every display.
class SimulatedDisplayPlatform final : public DisplayPlatform {
public:
    explicit SimulatedDisplayPlatform(SimulatedWorldFile world = SimulatedWorldFile());
    ~SimulatedDisplayPlatform() override;

    DisplayListResult activeDisplayList() override;
    std::uint32_t vendorNumber(DisplayID display) override;
    std::uint32_t modelNumber(DisplayID display) override;
    std::uint32_t serialNumber(DisplayID display) override;
    bool isMain(DisplayID display) override;
    bool isBuiltin(DisplayID display) override;
    PlatformRect bounds(DisplayID display) override;
    std::optional<std::string> displayUUID(DisplayID display) override;
    std::optional<std::string> colorSpaceName(DisplayID display) override;
    // The display's "connector" in the world; the built-in world names none, as the platform it
    // stands for named no ports.
    std::optional<std::string> connectorName(DisplayID display) override;

    std::optional<DisplayMode> currentMode(DisplayID display) override;
    std::optional<std::vector<DisplayMode>> allModes(DisplayID display,
                                                     bool includeDuplicateLowResolutionModes) override;
    std::int32_t setMode(DisplayID display, const DisplayMode& mode) override;

    std::int32_t beginConfiguration(DisplayConfigurationRef* configuration) override;
    std::int32_t configureOrigin(DisplayConfigurationRef configuration, DisplayID display, std::int32_t x,
                                 std::int32_t y) override;
    std::int32_t completeConfiguration(DisplayConfigurationRef configuration, DisplayConfigureOption option) override;
    std::int32_t cancelConfiguration(DisplayConfigurationRef configuration) override;

    std::vector<ScreenDescription> screens() override;
    std::optional<PlatformPoint> cursorLocation() override;

    ReconfigurationRegistration registerReconfigurationCallback(ReconfigurationCallback callback) override;
    std::int32_t removeReconfigurationCallback(ReconfigurationCallbackToken token) override;
    void checkForReconfiguration() override;
    bool startReconfigurationWatcher() override;
    void stopReconfigurationWatcher() override;

    // --- The simulated hardware, for tests and demonstrations ---------------

    // Moves the simulated pointer, as a user would. Returns false for a
    // position that is not finite or a world that cannot be written.
    bool moveCursor(PlatformPoint location);

    struct DisplayFaults {
        std::int32_t setModeError = 0;
        std::int32_t configureOriginError = 0;
        std::int32_t completeConfigurationError = 0;
        bool operator==(const DisplayFaults&) const = default;
    };
    // Scripts the display's faults; false when the display does not exist.
    bool setDisplayFaults(DisplayID display, const DisplayFaults& faults);

    const SimulatedWorldFile& worldFile() const { return world_; }

private:
    // One display's entry, inside the snapshot that keeps it alive.
    struct DisplayEntry {
        SimulatedWorldFile::Snapshot world;
        const nlohmann::json* entry = nullptr;
        explicit operator bool() const { return entry != nullptr; }
        const nlohmann::json& operator*() const { return *entry; }
    };

    // Nothing when the world cannot be read.
    SimulatedWorldFile::Snapshot readWorld() const;
    DisplayEntry onlineDisplay(DisplayID display) const;
    std::optional<std::uint64_t> currentReconfigurationCount() const;

    SimulatedWorldFile world_;

    DisplayConfigurationTable configurations_;

    // Compares with the world's reconfiguration count last seen.
    NoticeRegistry<ReconfigurationCallback, std::uint64_t> callbacks_;

    std::unique_ptr<SimulatedWorldWatcher> watcher_;
};

} // namespace ulvo::platform::sim
