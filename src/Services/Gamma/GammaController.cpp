#include "Services/Gamma/GammaController.h"

#include <utility>

#include "Services/Gamma/GammaReadBack.h"

namespace ulvo {

GammaController::GammaController(std::shared_ptr<platform::GammaPlatform> platform, int tableSize,
                                 std::shared_ptr<GammaOperationGate> operationGate)
    : platform_(std::move(platform)), tableSize_(tableSize), operationGate_(std::move(operationGate)) {}

GammaTransferTables GammaController::makeTransferTables(const ColorAdjustment& adjustment) const {
    return ulvo::makeTransferTables(adjustment, tableSize_);
}

std::int32_t GammaController::load(DisplayID display, const GammaTransferTables& tables) const {
    return platform_->setTransferTables(display, tables.red, tables.green, tables.blue);
}

std::optional<DisplayControlError> GammaController::apply(const ColorAdjustment& adjustment, DisplayID to) const {
    // Built before the lock, so that the lock covers only the display call.
    const GammaTransferTables tables = makeTransferTables(adjustment);
    const auto outcome = operationGate_->perform(std::nullopt, [&] { return load(to, tables); });
    const std::int32_t result = std::get<std::int32_t>(outcome);
    if (result != platform::DisplayErrorCode::success)
        return DisplayControlError::displayService(result, platform_->unavailableReason(to));
    return std::nullopt;
}

GammaVerifiedWriteResult GammaController::applyWithReadBack(const ColorAdjustment& adjustment, DisplayID to,
                                                            std::uint64_t expectedOperationGeneration) const {
    const GammaTransferTables tables = makeTransferTables(adjustment);
    auto outcome = operationGate_->perform(expectedOperationGeneration, [&]() -> GammaVerifiedWriteResult {
        const std::int32_t result = load(to, tables);
        if (result != platform::DisplayErrorCode::success)
            return DisplayControlError::displayService(result, platform_->unavailableReason(to));
        // Still under the lock: no other write may come between this write and its read-back.
        return GammaTransferTableEvidence{gammaReadBackStatus(*platform_, to, tables)};
    });
    if (std::holds_alternative<GammaCancellationError>(outcome)) return GammaCancellationError{};
    return std::get<GammaVerifiedWriteResult>(std::move(outcome));
}

std::optional<std::string> GammaController::softwareColorUnavailableReason(DisplayID display) const {
    // A table of fewer than two entries cannot hold a curve.
    if (platform_->gammaTableCapacity(display) >= gammaMinimumTableCapacity) return std::nullopt;
    return platform_->unavailableReason(display);
}

std::uint64_t GammaController::currentOperationGeneration() const {
    return operationGate_->currentGeneration();
}

void GammaController::invalidatePendingOperations() const {
    operationGate_->advanceGeneration();
}

void GammaController::restoreCalibratedColour() const {
    // Two passes through the lock: a write that slips in between is undone by the restore.
    operationGate_->advanceGeneration();
    operationGate_->perform(std::nullopt, [&] {
        platform_->restoreCalibratedColour();
        return std::monostate{};
    });
}

} // namespace ulvo
