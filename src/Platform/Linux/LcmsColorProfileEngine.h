#pragma once

#include "Platform/ColorProfileEngine.h"

namespace ulvo::platform {

// Little CMS as the colour-management engine. Each opened profile has a context of its own that
// collects the library's complaints, so nothing is shared between threads. Without the library,
// nothing opens.
class LcmsColorProfileEngine final : public ColorProfileEngine {
public:
    std::unique_ptr<OpenedColorProfile> open(std::span<const std::uint8_t> bytes) const override;
};

} // namespace ulvo::platform
