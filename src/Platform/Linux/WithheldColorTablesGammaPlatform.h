#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "Platform/GammaPlatform.h"

namespace ulvo::platform {

// Colour tables on a desktop that gives clients none: no display offers tables (capacity 0), a
// load is refused with `reason`, and nothing is ever sent. KDE's KWin gives none at all; GNOME lets
// other programs load tables (SetCrtcGamma), but its own night light writes through the same call,
// nothing gives the tables back when Ulvo ends, and a compositor that ends itself on the call takes
// a Wayland session with it.
class WithheldColorTablesGammaPlatform final : public GammaPlatform {
public:
    explicit WithheldColorTablesGammaPlatform(std::string reason) : reason_(std::move(reason)) {}

    std::uint32_t gammaTableCapacity(DisplayID display) override;
    std::int32_t setTransferTables(DisplayID display, std::span<const float> red, std::span<const float> green,
                                   std::span<const float> blue) override;
    GammaReadResult getTransferTables(DisplayID display, std::uint32_t capacity) override;
    // Nothing was loaded, so nothing is given back.
    void restoreCalibratedColour() override;
    std::string unavailableReason(DisplayID display) override;

private:
    std::string reason_;
};

} // namespace ulvo::platform
