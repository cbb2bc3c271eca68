#include "Services/Gamma/GammaOperationGate.h"

namespace ulvo {

std::uint64_t GammaOperationGate::currentGeneration() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

void GammaOperationGate::advanceGeneration() {
    std::lock_guard lock(mutex_);
    // Unsigned arithmetic wraps from the largest value to 0.
    generation_ += 1;
}

} // namespace ulvo
