#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDC/DDCWriteFailureCategory.h"

namespace ulvo {

// Why the write queue failed a write, with the text its caller shows. Two errors are equal when
// their cases and payloads are.
struct DDCWriteQueueError {
    // The writer failed; the text is the writer's own.
    struct Transport {
        std::string text;
        bool operator==(const Transport&) const = default;
    };
    // The monitor accepted the write but reads back something else.
    struct ReadBackMismatch {
        DDCVCPCode code = DDCVCPCode::brightness;
        std::uint16_t requested = 0;
        std::uint16_t observed = 0;
        bool operator==(const ReadBackMismatch&) const = default;
    };
    // The write did not finish in time, by the queue's limit or by the writer's own.
    struct Timeout {
        bool operator==(const Timeout&) const = default;
    };
    // The caller gave up before the write was taken.
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };
    // The connection is still recovering from an earlier time-out.
    struct Settling {
        bool operator==(const Settling&) const = default;
    };

    using Case = std::variant<Transport, ReadBackMismatch, Timeout, Cancelled, Settling>;
    Case value;

    static DDCWriteQueueError transport(std::string text) { return {Transport{std::move(text)}}; }
    static DDCWriteQueueError readBackMismatch(DDCVCPCode code, std::uint16_t requested, std::uint16_t observed) {
        return {ReadBackMismatch{code, requested, observed}};
    }
    static DDCWriteQueueError timeout() { return {Timeout{}}; }
    static DDCWriteQueueError cancelled() { return {Cancelled{}}; }
    static DDCWriteQueueError settling() { return {Settling{}}; }

    // The text shown to the user.
    std::string errorDescription() const;
    // The category a failed write result carries for this error.
    DDCWriteFailureCategory failureCategory() const;

    bool operator==(const DDCWriteQueueError&) const = default;
};

} // namespace ulvo
