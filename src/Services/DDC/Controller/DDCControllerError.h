#pragma once

#include <string>

namespace ulvo {

// Why a monitor read or write failed, with the text shown to the user. Two errors are equal when
// their cases and texts are.
struct DDCControllerError {
    enum class Case {
        // The transport's result code, as its text.
        transport,
        // The physical connection is no longer the one the request was made for.
        connectionChanged,
        // The transaction did not finish within the transport's own limit (-1000).
        operationTimedOut,
    };

    Case errorCase = Case::transport;
    // The text of a `transport` error; empty for the other cases.
    std::string text;

    static DDCControllerError transport(std::string text) { return {Case::transport, std::move(text)}; }
    static DDCControllerError connectionChanged() { return {Case::connectionChanged, {}}; }
    static DDCControllerError operationTimedOut() { return {Case::operationTimedOut, {}}; }

    std::string description() const;

    bool operator==(const DDCControllerError&) const = default;
};

} // namespace ulvo
