/*
 * Refuses bad gamma tables in a fixed order, lengths first and values last, so the first rule
 * broken decides the code.
 */
#include "Platform/Shared/GammaTableValidation.h"

#include <cmath>

#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

std::int32_t validateGammaTransferTables(std::span<const float> red, std::span<const float> green,
                                         std::span<const float> blue) {
    if (red.size() != green.size() || red.size() != blue.size() || red.size() < 2)
        return DisplayErrorCode::illegalArgument;
    // The lengths are equal by now, so red stands for all three; an oversized table is refused
    // before its values are scanned.
    if (red.size() > maximumGammaTableSize) return DisplayErrorCode::rangeCheck;
    for (auto table : {red, green, blue})
        for (float value : table)
            if (!std::isfinite(value)) return DisplayErrorCode::illegalArgument;
    return DisplayErrorCode::success;
}

} // namespace ulvo::platform
