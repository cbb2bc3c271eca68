#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "Models/DDC/DDCConnectionToken.h"
#include "Models/DDC/DDCWriteKey.h"
#include "Models/DisplayID.h"

namespace ulvo {

// One lane of the write queue: a display over one physical connection. Requests without a token
// form a lane of their own beside every tokened lane of the same display.
struct DDCWriteLaneKey {
    DisplayID displayID = 0;
    std::optional<DDCConnectionToken> connectionToken;

    bool operator==(const DDCWriteLaneKey&) const = default;
};

// Where a write waits: at most one per lane and control.
struct DDCWritePendingKey {
    DDCWriteLaneKey lane;
    DDCWriteKey writeKey;

    bool operator==(const DDCWritePendingKey&) const = default;
};

} // namespace ulvo

template <>
struct std::hash<ulvo::DDCWriteLaneKey> {
    std::size_t operator()(const ulvo::DDCWriteLaneKey& key) const noexcept;
};

template <>
struct std::hash<ulvo::DDCWritePendingKey> {
    std::size_t operator()(const ulvo::DDCWritePendingKey& key) const noexcept;
};
