#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "Services/Gamma/GammaCancellationError.h"

namespace ulvo {

// The one passage for every gamma operation of the process: a lock that serialises table writes,
// verified writes with their read-back and restore of the calibrated colours, and a generation that lets a
// display event cancel the verified writes queued before it. Ordinary writes pass without a
// generation and are never cancelled. Thread-safe; shared by every copy of the controller.
class GammaOperationGate {
public:
    GammaOperationGate() = default;
    // A gate whose generation starts at `generation` rather than 0.
    explicit GammaOperationGate(std::uint64_t generation) : generation_(generation) {}
    GammaOperationGate(const GammaOperationGate&) = delete;
    GammaOperationGate& operator=(const GammaOperationGate&) = delete;

    // Runs `operation` under the lock and returns its result. When `expectedGeneration` is given
    // and is no longer the gate's generation, answers the cancellation instead, without running
    // the operation. The lock is released on every path, an exception included.
    template <typename Operation>
    std::variant<std::invoke_result_t<Operation&>, GammaCancellationError> perform(
        std::optional<std::uint64_t> expectedGeneration, Operation&& operation) {
        std::lock_guard lock(mutex_);
        if (expectedGeneration && *expectedGeneration != generation_) return GammaCancellationError{};
        return operation();
    }

    // The generation, read under the lock.
    std::uint64_t currentGeneration() const;

    // Advances the generation by one, from the largest value to 0, so that every verified write
    // that captured an older one and has not yet passed the gate is cancelled.
    void advanceGeneration();

private:
    mutable std::mutex mutex_;
    std::uint64_t generation_ = 0;
};

} // namespace ulvo
