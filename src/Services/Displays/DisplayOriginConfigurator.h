#pragma once

#include <memory>

#include "Platform/DisplayPlatform.h"
#include "Services/Displays/DisplayOriginConfiguring.h"

namespace ulvo {

// Moves displays through the display platform's configuration calls: begin, configure every
// origin (cancelled when one is refused), complete for the session. Holds nothing but the
// platform.
class DisplayOriginConfigurator final : public DisplayOriginConfiguring {
public:
    explicit DisplayOriginConfigurator(std::shared_ptr<platform::DisplayPlatform> platform);

    DisplayOrigins currentDisplayOrigins() override;
    [[nodiscard]] std::optional<DisplayControlError> moveDisplayOrigins(const DisplayOrigins& origins) override;

private:
    std::shared_ptr<platform::DisplayPlatform> platform_;
};

} // namespace ulvo
