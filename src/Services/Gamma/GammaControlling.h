#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"
#include "Models/GammaTransferTables.h"
#include "Services/Gamma/GammaCancellationError.h"
#include "Models/GammaTransferTableEvidence.h"

namespace ulvo {

// The outcome of a verified write: what the read-back found, the cancellation of a write made
// stale before it wrote anything, or the display's refusal.
using GammaVerifiedWriteResult = std::variant<GammaTransferTableEvidence, GammaCancellationError, DisplayControlError>;

// How the display store, the lab executor and the command line hold the gamma controller: the
// only way the system changes a display's software colour output.
class GammaControlling {
public:
    virtual ~GammaControlling() = default;

    // The three transfer tables for `adjustment` at the controller's table size.
    virtual GammaTransferTables makeTransferTables(const ColorAdjustment& adjustment) const = 0;

    // Loads the tables for `adjustment` into display `to`, never cancelled by the generation.
    // Nothing on success; `DisplayControlError::displayService` with the platform's code when the
    // display refuses.
    [[nodiscard]] virtual std::optional<DisplayControlError> apply(const ColorAdjustment& adjustment,
                                                                   DisplayID to) const = 0;

    // The verified write: cancelled, writing nothing, unless the generation still equals
    // `expectedOperationGeneration`; otherwise writes and reads back without letting any other
    // gamma operation in between.
    virtual GammaVerifiedWriteResult applyWithReadBack(const ColorAdjustment& adjustment, DisplayID to,
                                                       std::uint64_t expectedOperationGeneration) const = 0;

    // Why no software colour reaches display `display`: nothing while the display takes colour
    // tables; otherwise the platform's sentence (empty where the platform has none to give), as on
    // desktops that give clients no colour tables or outputs that refuse them.
    virtual std::optional<std::string> softwareColorUnavailableReason(DisplayID display) const = 0;

    // The generation a verified write should capture when it is started.
    virtual std::uint64_t currentOperationGeneration() const = 0;

    // Cancels every verified write that captured an older generation and has not yet started.
    virtual void invalidatePendingOperations() const = 0;

    // Cancels pending verified writes, then returns every display's tables to those of its
    // colour profile, so that no software adjustment stays loaded.
    virtual void restoreCalibratedColour() const = 0;
};

} // namespace ulvo
