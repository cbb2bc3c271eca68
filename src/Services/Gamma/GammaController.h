#pragma once

#include <memory>

#include "Platform/GammaPlatform.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/Gamma/GammaOperationGate.h"

namespace ulvo {

// Loads transfer tables into displays, performs verified writes with read-back and restores the
// calibrated colour, every operation through one shared gate. A small value: copies share
// the platform and the gate, so a copy handed to the lab executor is serialised with the
// store's own writes.
class GammaController final : public GammaControlling {
public:
    // The size every controller of the system uses.
    static constexpr int defaultTableSize = 256;

    explicit GammaController(
        std::shared_ptr<platform::GammaPlatform> platform, int tableSize = defaultTableSize,
        std::shared_ptr<GammaOperationGate> operationGate = std::make_shared<GammaOperationGate>());

    int tableSize() const { return tableSize_; }
    const std::shared_ptr<GammaOperationGate>& operationGate() const { return operationGate_; }

    GammaTransferTables makeTransferTables(const ColorAdjustment& adjustment) const override;
    [[nodiscard]] std::optional<DisplayControlError> apply(const ColorAdjustment& adjustment,
                                                           DisplayID to) const override;
    GammaVerifiedWriteResult applyWithReadBack(const ColorAdjustment& adjustment, DisplayID to,
                                               std::uint64_t expectedOperationGeneration) const override;
    std::optional<std::string> softwareColorUnavailableReason(DisplayID display) const override;
    std::uint64_t currentOperationGeneration() const override;
    void invalidatePendingOperations() const override;
    void restoreCalibratedColour() const override;

private:
    std::int32_t load(DisplayID display, const GammaTransferTables& tables) const;

    std::shared_ptr<platform::GammaPlatform> platform_;
    int tableSize_;
    std::shared_ptr<GammaOperationGate> operationGate_;
};

} // namespace ulvo
