#pragma once

#include <optional>
#include <string>
#include <variant>

#include "Models/DDC/DDCControlValue.h"
#include "Services/DDC/Controller/DDCCancellationError.h"
#include "Services/DDC/Controller/DDCControllerError.h"

namespace ulvo {

// What a monitor operation gives: its value, or the error it failed with.
template <typename T>
using DDCOperationResult = std::variant<T, DDCControllerError, DDCCancellationError>;

// A read, or a write with its read-back: the value the monitor reported.
using DDCControlResult = DDCOperationResult<DDCControlValue>;

// The text of a failed result (the error's own description); nothing for a value.
template <typename T>
std::optional<std::string> failureDescription(const DDCOperationResult<T>& result) {
    if (const auto* error = std::get_if<DDCControllerError>(&result)) {
        return error->description();
    }
    if (const auto* cancellation = std::get_if<DDCCancellationError>(&result)) {
        return cancellation->description();
    }
    return std::nullopt;
}

} // namespace ulvo
