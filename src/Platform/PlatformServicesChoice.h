#pragma once

#include <optional>
#include <string>

#include "Platform/DesktopOpening.h"
#include "Platform/PlatformServices.h"

// What PlatformServices::production() and productionDDCTransaction() share: the choice of the
// backend by ULVO_PLATFORM and the session's probes, and the environment's values they both read.
// Each desktop's row opens its own displays (DesktopOpening.h). For those two alone; nothing else
// includes this header.

namespace ulvo::platform {

struct X11ConnectionLimits;

namespace backendChoice {

// Chooses as choosePlatformBackend does, with probes that ask the machine the environment
// describes, each at most once.
ProductionBackendChoice chooseProductionBackend(const PlatformServices::EnvironmentLookup& environment);

// Whether the session is a Wayland one (isWaylandSession), a compositor's answer asked over the
// choice's connection to it, so that asking again connects no second time.
bool isWaylandSession(const PlatformServices::EnvironmentLookup& environment, const ProductionBackendChoice& choice);

// The connect bound from ULVO_X11_TIMEOUT_MS (1 to 60000 milliseconds); anything else keeps the
// default.
X11ConnectionLimits x11Limits(const PlatformServices::EnvironmentLookup& environment);

// The session bus as the environment given names it: DBUS_SESSION_BUS_ADDRESS, else the
// per-user bus in XDG_RUNTIME_DIR; nothing when neither is given (sd-bus would read the
// process's own environment instead).
std::optional<std::string> sessionBusAddress(const PlatformServices::EnvironmentLookup& environment);

// The process's own environment.
std::optional<std::string> processEnvironmentValue(const char* name);

} // namespace backendChoice
} // namespace ulvo::platform
