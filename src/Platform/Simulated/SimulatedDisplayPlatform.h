#pragma once

#include <cstdint>

#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform::sim {

// The display services over the simulated world: the shared display list
// (SnapshotDisplayPlatform) over the world's displays (SimulatedDisplayBackend.h, which says
// what is read from the world and how its reconfiguration log becomes notices), and the
// simulated hardware's own controls.
//
// Scripted faults, per display under "faults" in the world:
//   "setModeError"                 setMode fails with this code;
//   "configureOriginError"         configureOrigin fails with this code;
//   "completeConfigurationError"   completing a configuration that moves this
//                                  display fails with this code.
class SimulatedDisplayPlatform final : public SnapshotDisplayPlatform {
public:
    explicit SimulatedDisplayPlatform(SimulatedWorldFile world = SimulatedWorldFile());

    std::int32_t configureOrigin(DisplayConfigurationRef configuration, DisplayID display, std::int32_t x,
                                 std::int32_t y) override;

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
    SimulatedWorldFile world_;
};

} // namespace ulvo::platform::sim
