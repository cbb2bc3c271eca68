// The request a second start of the interface sends the running one over its local socket: any
// local process can connect and send bytes, so the running interface decodes whatever arrives.
// And the answer the second start reads back from whatever listens there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "App/Interface/InstanceMessage.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ulvo::fuzz::require;
    namespace Message = ulvo::InstanceMessage;
    using Status = Message::Decoded::Status;
    const std::string_view received(reinterpret_cast<const char*>(data), size);

    // What the server makes of the bytes read so far.
    const auto decoded = Message::decode(received);
    require(decoded.request.has_value() == (decoded.status == Status::complete), "only a complete line has a request");
    if (decoded.status == Status::incomplete)
        require(size < Message::maximumRequestBytes, "a reader never waits for more than the limit");
    if (decoded.status == Status::complete) {
        // One line, one request, which is exactly what a client would have sent for it.
        require(size <= Message::maximumRequestBytes, "a complete request is within the limit");
        const auto encoded = Message::encode(*decoded.request);
        require(encoded.has_value() && *encoded == received, "a decoded request encodes to the bytes it came from");
        require(Message::decode(received.substr(0, size - 1)).status == Status::incomplete,
                "a request without its newline is still incomplete");
    }

    // What a later start makes of the bytes as an answer.
    if (const auto answer = Message::decodeAnswer(received)) {
        require(size <= Message::maximumAnswerBytes, "an answer over the bound is never read");
        if (answer->carriedOut) {
            require(received == Message::acceptedAnswer, "only \"ok\" says a request was carried out");
        } else {
            require(answer->status >= 1 && answer->status <= 3, "a URL not carried out ends with a failure status");
            require(!answer->reason.ends_with('\n'), "the reason is one text without a line end");
            // The reason came out of JSON, so it is sent again unchanged (escaped as ASCII, at most
            // six bytes for each byte read, so within the bound when the line was well inside it).
            if (size <= Message::maximumAnswerBytes / 6) {
                const auto again = Message::decodeAnswer(Message::notCarriedOutAnswer(answer->reason));
                require(again.has_value() && !again->carriedOut && again->reason == answer->reason,
                        "a reason, answered again, reads the same");
            }
        }
    }

    // What a client sends for the bytes taken as a URL reads back as that URL.
    const auto request = ulvo::InstanceRequest::openURL(std::string(received));
    if (const auto line = Message::encode(request)) {
        require(line->size() <= Message::maximumRequestBytes, "an encoded request is within the limit");
        const auto back = Message::decode(*line);
        require(back.status == Status::complete && back.request == request, "an encoded request decodes to itself");
    }
    return 0;
}
