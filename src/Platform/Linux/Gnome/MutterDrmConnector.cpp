/*
 * Finds the kernel connector behind a monitor on GNOME's list: the name is translated first, then
 * EDID vendors decide if several connectors share it. The result is a copy, independent of the
 * list passed in.
 */
#include "Platform/Linux/Gnome/MutterDrmConnector.h"

#include "Platform/Shared/Edid.h"

namespace ulvo::platform {

std::string kernelConnectorNameForMutter(std::string_view mutterConnector) {
    const auto renamed = [&](std::string_view gnomeKind, std::string_view kernelKind) -> std::optional<std::string> {
        // The length check guards the index that follows and demands something after the hyphen,
        // so "HDMI-" is not renamed.
        if (mutterConnector.size() <= gnomeKind.size() + 1 ||
            mutterConnector.substr(0, gnomeKind.size()) != gnomeKind || mutterConnector[gnomeKind.size()] != '-')
            return std::nullopt;
        const auto number = mutterConnector.substr(gnomeKind.size() + 1);
        // Only a plain number is renamed: "HDMI-2" becomes "HDMI-A-2", while "HDMI-A-2" leaves
        // "A-2" here and passes through unchanged.
        if (number.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        return std::string(kernelKind) + "-" + std::string(number);
    };
    if (auto name = renamed("HDMI", "HDMI-A")) return *name;
    if (auto name = renamed("None", "Unknown")) return *name;
    return std::string(mutterConnector);
}

std::optional<DrmConnector> drmConnectorForMutterMonitor(const MutterMonitorSpec& spec,
                                                         const std::vector<DrmConnector>& connectors) {
    const auto kernelName = kernelConnectorNameForMutter(spec.connector);
    std::vector<const DrmConnector*> named;
    for (const auto& connector : connectors)
        if (connector.connectorName == kernelName) named.push_back(&connector);
    // A sole holder of the name is taken even if it is disconnected or its EDID is unreadable.
    if (named.size() == 1) return *named.front();
    // One name on several cards: the connected one that shows this vendor's monitor.
    const DrmConnector* chosen = nullptr;
    for (const auto* connector : named) {
        if (!connector->connected) continue;
        const auto edid = parseEdid(connector->edid);
        if (!edid || edid->manufacturerID != spec.vendor) continue;
        // A second match means the vendor cannot tell the cards apart, so nothing is returned
        // instead of a guess.
        if (chosen) return std::nullopt;
        chosen = connector;
    }
    if (!chosen) return std::nullopt;
    return *chosen;
}

} // namespace ulvo::platform
