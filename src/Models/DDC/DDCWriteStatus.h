#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Models/DDC/DDCWriteKey.h"
#include "Models/RawValue.h"
#include "Models/UUID.h"

namespace ulvo {

enum class DDCWriteStatusPhase {
    pending,
    succeeded,
    failed,
};

inline constexpr std::array<DDCWriteStatusPhase, 3> ddcWriteStatusPhaseAllCases{
    DDCWriteStatusPhase::pending,
    DDCWriteStatusPhase::succeeded,
    DDCWriteStatusPhase::failed,
};

std::string rawValue(DDCWriteStatusPhase phase);
template <>
std::optional<DDCWriteStatusPhase> fromRawValue<DDCWriteStatusPhase>(std::string_view rawValue);

// What the interface shows about one write. The message is the Korean source text: it is shown
// through the localization call in the language shown then, so it follows a change of language.
struct DDCWriteStatus {
    UUID requestID;
    DDCWriteKey key;
    DDCWriteStatusPhase phase = DDCWriteStatusPhase::pending;
    std::uint16_t requestedRawValue = 0;
    std::optional<std::string> message;

    bool operator==(const DDCWriteStatus&) const = default;
};

} // namespace ulvo
