#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Linux/Wayland/CompositorOutput.h"

namespace ulvo::platform {

// KDE's output devices as its compositor (KWin) describes them to a client: the records the
// connection reads and the configurations it sends. Plain values.

// One mode of an output device.
struct KdeOutputMode {
    std::int32_t width = 0;             // pixels
    std::int32_t height = 0;            // pixels
    std::int32_t refreshMillihertz = 0; // 0 when KDE gives none
    bool preferred = false;
    bool operator==(const KdeOutputMode&) const = default;
};

// One output device (kde_output_device_v2) at one moment; the name is the connector's, as the
// desktop's order names it, and the place is in KDE's layout.
struct KdeOutputDevice : CompositorOutput {
    std::string eisaId;
    // KDE's own identifier of the device; empty when it gives none.
    std::string uuid;
    // The monitor's EDID as KDE gives it (decoded); empty when it gives none.
    std::vector<std::uint8_t> edid;
    std::vector<KdeOutputMode> modes;
    bool operator==(const KdeOutputDevice&) const = default;
};

// Every device, in the order KDE announced them, and the desktop's order of outputs.
struct KdeOutputSnapshot {
    std::vector<KdeOutputDevice> devices;
    // The desktop's order (kde_output_order_v1), by device name: the first is KDE's primary
    // output. Empty where KDE gives no order.
    std::vector<std::string> order;
    // The version of KDE's output management (kde_output_management_v2) the connection uses; 0
    // where KDE does not offer it, so that nothing can be changed.
    std::uint32_t managementVersion = 0;
    bool operator==(const KdeOutputSnapshot&) const = default;
};

// What one device shall be in a configuration. A configuration names every device.
struct KdeOutputSetting {
    std::string name;
    bool enabled = false;
    // For an enabled device: the index of one of its modes.
    std::size_t mode = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t transform = 0;
    double scale = 1;
    bool operator==(const KdeOutputSetting&) const = default;
};

// One configuration to send as a whole.
struct KdeConfiguration {
    std::vector<KdeOutputSetting> outputs;
    // The desktop's new order of the enabled devices, by name, where it changes: sent as their
    // priorities (1 first) to a KDE that takes them, else as its primary output. Nothing: the
    // order stays as it is.
    std::optional<std::vector<std::string>> order;
    bool operator==(const KdeConfiguration&) const = default;
};

// How KDE answered a configuration.
enum class KdeConfigurationOutcome {
    applied,
    // KDE refused it or could not apply it.
    failed,
    // A device the configuration names, or one of its modes, is gone, or a device appeared that it
    // does not name: nothing was sent.
    outputsChanged,
    // KDE offers no output management, or no order of outputs where the configuration changes it.
    notOffered,
    // The connection to the compositor is gone.
    connectionLost,
};

} // namespace ulvo::platform
