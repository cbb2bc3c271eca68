#pragma once

#include <cstdint>

#include "Platform/GammaPlatform.h"
#include "Platform/Shared/GammaTableValidation.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform::sim {

// Gamma tables over the simulated world: loaded tables are stored with the
// display (under "gamma"), so another process reads back what this one wrote.
// A read-back resamples the stored tables to the requested number of entries
// (at most the display's capacity), as hardware with its own table size does.
//
// Scripted faults, per display under "faults" in the world:
//   "gammaSetError"              setTransferTables fails with this code;
//   "gammaReadError"             getTransferTables fails with this code;
//   "gammaReadSampleLimit"       a read-back returns at most this many entries;
//   "gammaReadBackPerturbation"  a lossy read-back: entries come back moved by
//                                this much, alternately up and down.
class SimulatedGammaPlatform final : public GammaPlatform {
public:
    explicit SimulatedGammaPlatform(SimulatedWorldFile world = SimulatedWorldFile());

    std::uint32_t gammaTableCapacity(DisplayID display) override;
    std::int32_t setTransferTables(DisplayID display, std::span<const float> red, std::span<const float> green,
                                   std::span<const float> blue) override;
    GammaReadResult getTransferTables(DisplayID display, std::uint32_t capacity) override;
    void restoreColorSyncSettings() override;

    // --- The simulated hardware, for tests and demonstrations ---------------

    struct GammaFaults {
        std::int32_t setError = 0;
        std::int32_t readError = 0;
        std::uint32_t readSampleLimit = 0; // 0: no limit
        double readBackPerturbation = 0;
        bool operator==(const GammaFaults&) const = default;
    };
    // Scripts the display's gamma faults; false when the display does not
    // exist or a value is not finite.
    bool setGammaFaults(DisplayID display, const GammaFaults& faults);
    // Sets the display's hardware table size; false when the display does not exist.
    bool setGammaTableCapacity(DisplayID display, std::uint32_t capacity);

    // Largest table a write may load.
    static constexpr std::size_t maximumTableSize = maximumGammaTableSize;

private:
    SimulatedWorldFile world_;
};

} // namespace ulvo::platform::sim
