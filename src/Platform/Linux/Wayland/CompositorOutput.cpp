/*
 * Copies the fields that Wayland outputs share into a snapshot output, leaving its modes empty for
 * the caller to fill.
 */
#include "Platform/Linux/Wayland/CompositorOutput.h"

#include <utility>

#include "Platform/Linux/DrmConnectors.h"

namespace ulvo::platform {

SnapshotOutput compositorSnapshotOutput(const CompositorOutput& output, DisplayID display,
                                        std::vector<std::uint8_t> edid) {
    SnapshotOutput snapshot;
    snapshot.display = display;
    snapshot.connector = output.name;
    snapshot.identity.vendor = output.make;
    snapshot.identity.product = output.model;
    snapshot.identity.serial = output.serialNumber;
    // `edid` comes by value, so a caller that moves its bytes in pays for no copy.
    snapshot.identity.edid = std::move(edid);
    // Judged from the connector's name alone; the record carries no flag for it.
    snapshot.builtin = isBuiltinConnectorName(output.name);
    snapshot.enabled = output.enabled;
    snapshot.x = output.x;
    snapshot.y = output.y;
    snapshot.scale = output.scale;
    snapshot.transform = output.transform;
    return snapshot;
}

} // namespace ulvo::platform
