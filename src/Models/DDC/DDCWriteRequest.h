#pragma once

#include <cstdint>
#include <optional>

#include "Models/DDC/DDCConnectionToken.h"
#include "Models/DDC/DDCWriteKey.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/UUID.h"

namespace ulvo {

// One write handed to the write queue.
struct DDCWriteRequest {
    UUID id;
    DDCWriteKey key;
    // The value to write.
    std::uint16_t rawValue = 0;
    DDCWriteRequestKind kind = DDCWriteRequestKind::sliderFinalValue;
    // The physical connection the caller saw when it decided to write; absent means whatever
    // connection is current.
    std::optional<DDCConnectionToken> connectionToken;

    bool operator==(const DDCWriteRequest&) const = default;
};

} // namespace ulvo
