#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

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
//
// With "colorTablesEndWithProcess" set in the world (`ulvo-sim color-tables end-with-process`),
// the world behaves as a Wayland compositor does: a write records the process that loaded the
// tables (under "gamma", "loadedByProcess"), and once that process has ended its tables count as
// given back, so reads find the neutral ramp again.
class SimulatedGammaPlatform final : public GammaPlatform {
public:
    explicit SimulatedGammaPlatform(SimulatedWorldFile world = SimulatedWorldFile());

    std::uint32_t gammaTableCapacity(DisplayID display) override;
    std::int32_t setTransferTables(DisplayID display, std::span<const float> red, std::span<const float> green,
                                   std::span<const float> blue) override;
    GammaReadResult getTransferTables(DisplayID display, std::uint32_t capacity) override;
    void restoreCalibratedColour() override;
    // After a write that could not take the world's lock: the words that name the lock file and
    // the process holding it. Nothing otherwise.
    std::string unavailableReason(DisplayID display) override;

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

// Whether the world's colour tables last only while the process that loaded them runs.
bool simulatedColorTablesEndWithProcess(const nlohmann::json& world);
void setSimulatedColorTablesEndWithProcess(nlohmann::json& world, bool endWithProcess);
// Whether a display's stored gamma object holds tables that still count: loaded, and, where
// tables end with their process, loaded by a process that still runs.
bool simulatedGammaTablesInForce(const nlohmann::json& world, const nlohmann::json& gamma);

} // namespace ulvo::platform::sim
