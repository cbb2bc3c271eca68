#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayID.h"
#include "Platform/AccessProblem.h"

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
    // Set when the failure is this computer's access to the monitor's bus (no permission on
    // /dev/i2c-N, no i2c-dev module, a missing device file, a kernel driver holding the address):
    // which file, why and what to do. `lastError` then holds its words, and no code counts as
    // unsupported, since the monitor was never asked. Set where the failure is found, never guessed
    // from the text.
    std::optional<platform::AccessProblem> hardwareAccessProblem = std::nullopt;

    bool lastErrorIsHardwareAccess() const { return hardwareAccessProblem.has_value(); }

    // The labels of the answering codes in code order joined with ", "; without any, the probe's
    // error or "응답한 모니터 설정 항목 없음".
    std::string supportedSummary() const;

    bool operator==(const DDCSnapshot&) const = default;
};

} // namespace ulvo
