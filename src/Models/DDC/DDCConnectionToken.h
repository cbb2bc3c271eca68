#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ulvo {

// One physical connection at one hot-plug epoch: the registry entry identifier of the service
// that carries the monitor's I2C, and the application's epoch when the connection was named.
// A token whose epoch is no longer current names nothing.
struct DDCConnectionToken {
    std::uint64_t connectorIdentity = 0;
    std::uint64_t hotplugEpoch = 0;

    bool operator==(const DDCConnectionToken&) const = default;
};

} // namespace ulvo

template <>
struct std::hash<ulvo::DDCConnectionToken> {
    std::size_t operator()(const ulvo::DDCConnectionToken& token) const noexcept;
};
