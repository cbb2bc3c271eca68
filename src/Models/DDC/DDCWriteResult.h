#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "Models/DDC/DDCConnectionToken.h"
#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/DDCWriteFailureCategory.h"
#include "Models/DDC/DDCWriteKey.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/UUID.h"

namespace ulvo {

// How one queued write ended.
struct DDCWriteResultOutcome {
    // The write was accepted; the value is the one read back.
    struct Applied {
        DDCControlValue value;
        bool operator==(const Applied&) const = default;
    };
    // A newer request for the same display and code replaced this one before it ran; the raw
    // value is that newer request's.
    struct SupersededBy {
        std::uint16_t rawValue = 0;
        bool operator==(const SupersededBy&) const = default;
    };
    // The write failed; the message is the text to show.
    struct Failed {
        std::string message;
        bool operator==(const Failed&) const = default;
    };

    using Case = std::variant<Applied, SupersededBy, Failed>;
    Case value;

    static DDCWriteResultOutcome applied(const DDCControlValue& readBack) { return {Applied{readBack}}; }
    static DDCWriteResultOutcome supersededBy(std::uint16_t rawValue) { return {SupersededBy{rawValue}}; }
    static DDCWriteResultOutcome failed(std::string message) { return {Failed{std::move(message)}}; }

    bool operator==(const DDCWriteResultOutcome&) const = default;
};

// What the write queue returns for one request.
struct DDCWriteResult {
    UUID requestID;
    DDCWriteKey key;
    std::uint16_t requestedRawValue = 0;
    DDCWriteRequestKind kind = DDCWriteRequestKind::sliderFinalValue;
    std::optional<DDCConnectionToken> connectionToken;
    DDCWriteResultOutcome outcome = DDCWriteResultOutcome::failed("");
    // Set by the write queue for the failures it can classify.
    std::optional<DDCWriteFailureCategory> failureCategory;

    bool operator==(const DDCWriteResult&) const = default;
};

} // namespace ulvo
