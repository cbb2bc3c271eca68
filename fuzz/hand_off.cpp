// The command line's hand-off to the running interface: the answer line the command line reads
// back from whatever listens on the instance socket, and the request line the interface reads
// from whatever connects to it. Both come from another process.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "Services/CLI/CLIHandOff.h"

namespace {

using ulvo::fuzz::require;
namespace handOff = ulvo::CLIHandOff;

void checkHandOffAnswer(std::string_view line) {
    const auto answer = handOff::decodeAnswer(line);
    if (!answer) return;
    require(line.size() <= handOff::maximumAnswerBytes, "an answer over the bound is never read");
    require(answer->status >= 0 && answer->status <= 3, "an answer's status is one the command line ends with");
    // The texts came out of JSON, so they are UTF-8 and are sent again unchanged (escaped as ASCII,
    // at most six bytes for each byte read, so within the bound when the line was well inside it).
    if (line.size() > handOff::maximumAnswerBytes / 6) return;
    const auto written = handOff::encodeAnswer(*answer);
    const auto again = handOff::decodeAnswer(written);
    require(again.has_value() && *again == *answer, "an understood answer, written again, reads the same");
}

void checkHandOffRequest(std::string_view line) {
    const auto arguments = handOff::decodeRequestLine(line);
    if (!arguments) return;
    require(line.size() < handOff::maximumRequestBytes, "a request over the bound is never read");
    require(handOff::isHandedOffCommand(*arguments), "only a command that is handed over is taken");
    const auto written = handOff::encodeRequest(*arguments);
    require(written.has_value() && written->ends_with('\n'), "a taken request can be sent again");
    const auto again = handOff::decodeRequestLine(std::string_view(*written).substr(0, written->size() - 1));
    require(again.has_value() && *again == *arguments, "a taken request, written again, reads the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkHandOffAnswer(bytes);
    // The answer without its line end, as a request line is read.
    checkHandOffRequest(bytes.ends_with('\n') ? bytes.substr(0, bytes.size() - 1) : bytes);
    return 0;
}
