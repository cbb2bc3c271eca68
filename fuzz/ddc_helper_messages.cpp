// The two messages between the program and its DDC helper process: the request the helper reads
// from its standard input, and the reply the program reads from the helper's standard output.
// Each side takes the other's bytes as outside input (a helper of another version, a damaged
// pipe, a program that is not ours), so both are read here from the same bytes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "Services/DDC/Transport/DDCTransportHelperRequest.h"
#include "Services/DDC/Transport/DDCTransportHelperResponse.h"

namespace {

using ulvo::fuzz::require;

// As each side reads the other's message: the whole text as JSON, then the strict decoding; any
// failure is a message not understood.
template <typename Message>
std::optional<Message> readHelperMessage(std::string_view bytes) {
    try {
        return nlohmann::json::parse(bytes).get<Message>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A message that was understood, written as its sender writes it, reads back as itself.
template <typename Message>
void checkHelperMessage(std::string_view bytes, const char* what) {
    const auto message = readHelperMessage<Message>(bytes);
    if (!message) return;
    const auto written = nlohmann::json(*message).dump();
    const auto again = readHelperMessage<Message>(written);
    require(again.has_value() && *again == *message, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkHelperMessage<ulvo::DDCTransportHelperRequest>(bytes, "an understood request, written again, reads the same");
    checkHelperMessage<ulvo::DDCTransportHelperResponse>(bytes, "an understood reply, written again, reads the same");
    return 0;
}
