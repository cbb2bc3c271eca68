#include "Platform/Simulated/SimulatedDesktopRow.h"

#include <exception>
#include <memory>
#include <string>

#include "Platform/Desktop.h"
#include "Platform/DesktopOpening.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Platform/Simulated/SimulatedI2CPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform::sim {

namespace {

// The world file ULVO_SIMULATION names, else the default one.
SimulatedWorldFile chosenSimulatedWorld(const EnvironmentLookup& environment) {
    const auto worldPath = backendChoice::absolutePath(environment("ULVO_SIMULATION"));
    return SimulatedWorldFile(worldPath ? *worldPath : SimulatedWorldFile::defaultPath());
}

backendChoice::OpenedDesktop openSimulatedDesktop(const EnvironmentLookup& environment,
                                                  backendChoice::ProductionBackendChoice&) {
    backendChoice::OpenedDesktop opened;
    const auto world = chosenSimulatedWorld(environment);
    // A damaged world must end the process's work with its own message, not read as a world
    // without displays. Reading it here costs nothing later: the process keeps the world it
    // parsed until the file changes.
    try {
        opened.worldColorTablesEndWithProcess = simulatedColorTablesEndWithProcess(*world.snapshot());
    } catch (const std::exception& error) {
        opened.problem = std::string(error.what());
        return opened;
    }
    opened.world = std::make_shared<const SimulatedWorldFile>(world);
    opened.displays = std::make_shared<SimulatedDisplayPlatform>(world);
    opened.i2c = std::make_shared<SimulatedI2CPlatform>(world);
    return opened;
}

} // namespace

// Only a world the user named is taken where no desktop answers: made-up displays are never
// passed off as the machine's.
const Desktop& simulatedDesktopRow() {
    static constexpr Desktop row{
        .backend = PlatformBackend::simulated,
        .name = "simulated",
        .session = DesktopSession::other,
        .takenWhenUnset = [](DesktopProbes& probes) { return probes.simulatedWorldNamed(); },
        .open = openSimulatedDesktop,
        .colorTables = DesktopColorTables::simulatedWorld,
        .colorTablesEndWithProcess = false,
        .keys = DesktopKeys::simulatedWorld,
        .sharedServices = DesktopSharedServices::simulatedWorld,
        .keysHolder = DesktopKeysHolder::ulvo,
    };
    return row;
}

} // namespace ulvo::platform::sim
