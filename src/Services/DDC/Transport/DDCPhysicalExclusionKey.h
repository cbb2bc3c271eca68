#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>

namespace ulvo {

// The physical connection behind a display: the registry entry identifier of
// the service that carries its I2C. Displays reached through the same entry
// share one bus, so at most one transaction may be on it at a time.
struct DDCPhysicalConnection {
    std::uint64_t hardwareIdentity = 0;

    bool operator==(const DDCPhysicalConnection&) const = default;
};

// What serialises DDC traffic: one lane per key. Its only case today is the
// physical connection.
using DDCPhysicalExclusionKey = std::variant<DDCPhysicalConnection>;

} // namespace ulvo

template <>
struct std::hash<ulvo::DDCPhysicalConnection> {
    std::size_t operator()(const ulvo::DDCPhysicalConnection& connection) const noexcept {
        return std::hash<std::uint64_t>{}(connection.hardwareIdentity);
    }
};
