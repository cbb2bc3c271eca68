#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ulvo {

// A universally unique identifier (random, version 4).
struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    static UUID random();

    // The canonical upper-case text, e.g. "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string uuidString() const;

    bool operator==(const UUID&) const = default;
};

} // namespace ulvo

template <>
struct std::hash<ulvo::UUID> {
    std::size_t operator()(const ulvo::UUID& uuid) const noexcept;
};
