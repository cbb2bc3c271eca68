#pragma once

#include <string>
#include <variant>

#include "Models/DDC/DDCControlValue.h"
#include "Services/DDC/Controller/DDCOperationResult.h"

namespace ulvo {

// How one timed write ended: whichever came first of the writer's answer and the queue's limit.
struct DDCWriteRaceResult {
    // The writer wrote and read back this value.
    struct Success {
        DDCControlValue value;
        bool operator==(const Success&) const = default;
    };
    // The writer failed; the text is its error's own.
    struct Failure {
        std::string text;
        bool operator==(const Failure&) const = default;
    };
    // The writer gave up on a transaction that did not answer within its own limit; the
    // transaction has ended.
    struct HelperTimedOut {
        bool operator==(const HelperTimedOut&) const = default;
    };
    // The queue's limit ran out first; the transaction may still be on the wire.
    struct Timeout {
        bool operator==(const Timeout&) const = default;
    };

    using Case = std::variant<Success, Failure, HelperTimedOut, Timeout>;
    Case value;

    // The writer's answer as a race result: its own time-out is told apart from every other
    // error, which counts only by its text.
    static DDCWriteRaceResult fromWriterResult(const DDCControlResult& result);

    bool operator==(const DDCWriteRaceResult&) const = default;
};

} // namespace ulvo
