#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayID.h"

namespace ulvo {

// The result of one capability probe of one display.
struct DDCSnapshot {
    DisplayID displayID = 0;
    // The number of I2C buses found for the display.
    std::uint32_t busCount = 0;
    // The codes that answered, in ascending code order.
    std::map<DDCVCPCode, DDCControlValue> values;
    // The codes that were asked and did not answer, each with the transport's message.
    std::map<DDCVCPCode, std::string> unsupported;
    // Set when the probe as a whole failed (no transport, or no code answered).
    std::optional<std::string> lastError;
    // The failure is this user's access to the monitor's bus (no permission on /dev/i2c-N, no
    // i2c-dev module, a kernel driver holding the address): `lastError` then holds the words that
    // name the file, the cause and what to do. Set where the failure is found, never guessed from
    // the text.
    bool lastErrorIsHardwareAccess = false;

    // The labels of the answering codes in code order joined with ", "; without any, the probe's
    // error or "응답한 모니터 설정 항목 없음".
    std::string supportedSummary() const;

    bool operator==(const DDCSnapshot&) const = default;
};

} // namespace ulvo
