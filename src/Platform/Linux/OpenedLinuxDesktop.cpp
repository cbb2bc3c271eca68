/*
 * Bundles an opened display backend with an I2C platform that asks that same backend for each
 * display's connection.
 */
#include "Platform/Linux/OpenedLinuxDesktop.h"

#include <cstdint>

#include "Foundation/Sleeper.h"
#include "Platform/Linux/I2CBusAccess.h"
#include "Platform/Linux/LinuxI2CPlatform.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"

namespace ulvo::platform::backendChoice {

OpenedDesktop openedLinuxDesktop(const EnvironmentLookup& environment,
                                 std::shared_ptr<SnapshotDisplayPlatform> displays) {
    OpenedDesktop opened;
    opened.i2c =
        std::make_shared<LinuxI2CPlatform>([displays](std::uint32_t display) { return displays->connection(display); },
                                           std::make_shared<DevI2CBusAccess>(), std::make_shared<SystemSleeper>(),
                                           LinuxI2CPlatform::Folders{sysfsRoot(environment), "/dev"});
    // Moved only after the lookup above has captured its own copy of the pointer, which keeps the
    // backend alive for as long as the lookup exists.
    opened.displays = std::move(displays);
    return opened;
}

} // namespace ulvo::platform::backendChoice
