#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Linux/Gnome/MutterDisplayState.h"

namespace ulvo::platform {

// Where GNOME runs on DRM, its monitors are the kernel's connectors: their EDID (for the same
// identity rules as on the other backends) and their DDC/CI bus come from /sys/class/drm. GNOME
// names a connector as the kernel does, except HDMI type A ("HDMI-1" for the kernel's
// "HDMI-A-1") and the unknown kind ("None-1" for "Unknown-1").
std::string kernelConnectorNameForMutter(std::string_view mutterConnector);

// The connector that shows the monitor GNOME lists as `spec`, among `connectors`
// (readDrmConnectors). With several graphics cards the same name can appear once per card: then
// the connected one whose EDID names GNOME's vendor is taken. Nothing when no connector has the
// name (a virtual monitor, GNOME not on DRM) or the choice stays open.
std::optional<DrmConnector> drmConnectorForMutterMonitor(const MutterMonitorSpec& spec,
                                                         const std::vector<DrmConnector>& connectors);

} // namespace ulvo::platform
