#pragma once

#include <memory>

#include "Platform/DesktopOpening.h"

// What every Linux desktop's row opens beside its displays.

namespace ulvo::platform::backendChoice {

// The displays a Linux desktop's row opened, with DDC/CI over the connectors' own buses: the
// display backend says which connector a display is on.
OpenedDesktop openedLinuxDesktop(const EnvironmentLookup& environment,
                                 std::shared_ptr<SnapshotDisplayPlatform> displays);

} // namespace ulvo::platform::backendChoice
