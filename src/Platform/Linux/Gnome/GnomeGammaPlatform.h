#pragma once

#include <string_view>

#include "Platform/DisplayProblemTexts.h"
#include "Platform/GammaPlatform.h"

namespace ulvo::platform {

// Colour tables in a GNOME session: none. GNOME lets other programs load tables (SetCrtcGamma),
// but its own night light writes through the same call, nothing gives the tables back when Ulvo
// ends, and a compositor that ends itself on the call takes a Wayland session with it. So no
// display offers tables (capacity 0), a load is refused with the reason, and nothing is ever sent.
class GnomeGammaPlatform final : public GammaPlatform {
public:
    static constexpr std::string_view unavailableText = DisplayProblemTexts::colourTablesWithheldByGnome;

    std::uint32_t gammaTableCapacity(DisplayID display) override;
    std::int32_t setTransferTables(DisplayID display, std::span<const float> red, std::span<const float> green,
                                   std::span<const float> blue) override;
    GammaReadResult getTransferTables(DisplayID display, std::uint32_t capacity) override;
    // Nothing was loaded, so nothing is given back.
    void restoreCalibratedColour() override;
    std::string unavailableReason(DisplayID display) override;
};

} // namespace ulvo::platform
