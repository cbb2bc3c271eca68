#pragma once

#include <memory>

#include "Platform/DisplayPlatform.h"
#include "Services/Displays/DisplayOriginConfiguring.h"

namespace ulvo {

// Moves displays through the display platform's configuration calls: begin, configure the one
// origin (cancelled when refused), complete for the session. Holds nothing but the platform.
class DisplayOriginConfigurator final : public DisplayOriginConfiguring {
public:
    explicit DisplayOriginConfigurator(std::shared_ptr<platform::DisplayPlatform> platform);

    [[nodiscard]] std::optional<DisplayControlError> moveDisplayOrigin(DisplayID displayID,
                                                                       DisplayLayoutPoint origin) override;

private:
    std::shared_ptr<platform::DisplayPlatform> platform_;
};

} // namespace ulvo
