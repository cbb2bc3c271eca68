#pragma once

#include <memory>

#include "Platform/GammaPlatform.h"
#include "Platform/Linux/ColorTableKeeper.h"
#include "Platform/Shared/GammaTableValidation.h"
#include "Platform/Linux/X11/RandRConnection.h"

namespace ulvo::platform {

// Gamma tables through RandR's CRTC gamma ramps. A display's tables are those
// of the CRTC that shows it (mirrored displays share one). Tables of any
// length are resampled to the CRTC's ramp size and stored as 16-bit entries;
// a read-back converts the ramp to floats, resampled to at most the asked-for
// number of entries. Restoring loads the identity ramp into every CRTC, which
// is what X shows without any colour adjustment.
//
// With a keeper, every load is first reported to it (by output name, as the ramps the CRTC is
// given), so that what the display showed before can be given back; a load the keeper refuses
// (its tables were given back) fails with cannotComplete and changes nothing.
class RandRGammaPlatform final : public GammaPlatform {
public:
    explicit RandRGammaPlatform(std::shared_ptr<RandRConnection> connection,
                                std::shared_ptr<ColorTableKeeper> keeper = nullptr);

    std::uint32_t gammaTableCapacity(DisplayID display) override;
    std::int32_t setTransferTables(DisplayID display, std::span<const float> red, std::span<const float> green,
                                   std::span<const float> blue) override;
    GammaReadResult getTransferTables(DisplayID display, std::uint32_t capacity) override;
    void restoreCalibratedColour() override;

    // Largest table a write may load.
    static constexpr std::size_t maximumTableSize = maximumGammaTableSize;

private:
    std::shared_ptr<RandRConnection> connection_;
    std::shared_ptr<ColorTableKeeper> keeper_;
};

} // namespace ulvo::platform
