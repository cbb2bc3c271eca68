#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulvo {

// What a second start of the interface asks of the running one, over its local socket: one
// request per connection, one line, answered by one line once it was carried out.
//
//   "ULVO1 url <automation URL>\n"   hand the URL to the running interface
//   "ULVO1 activate\n"               bring its main window forward
//   answer "ok\n"                    done (a URL: carried out, or a repeat of the one just carried
//                                    out); a malformed request gets no answer
//   answer "ULVO1 result {...}\n"    a URL the running interface did not carry out completely
//                                    (refused, or some displays failed): CLIHandOff's answer line,
//                                    status 3 and the interface's status text as standard error
//   "ULVO1 cli [...]\n"              run a command line's software-colour command and answer
//                                    with its result (CLIHandOff)
struct InstanceRequest {
    enum class Kind { openURL, activate, runCommand };
    Kind kind = Kind::activate;
    // The URL of `openURL`, exactly as given; empty otherwise.
    std::string url;
    // The command line's arguments (after "cli") of `runCommand`; empty otherwise.
    std::vector<std::string> arguments;

    static InstanceRequest openURL(std::string url) { return {Kind::openURL, std::move(url), {}}; }
    static InstanceRequest activate() { return {Kind::activate, {}, {}}; }
    static InstanceRequest runCommand(std::vector<std::string> arguments) {
        return {Kind::runCommand, {}, std::move(arguments)};
    }
    bool operator==(const InstanceRequest&) const = default;
};

// Whether a command-line argument is an automation URL: a scheme "ulvo" or "quillane" in any
// letter case, followed by ":".
bool isAutomationURLArgument(std::string_view argument);

namespace InstanceMessage {

// A request line, newline included, is never longer than this: nothing legitimate comes near
// it, and a reader never holds more than this for one connection.
inline constexpr std::size_t maximumRequestBytes = 8192;
inline constexpr std::string_view acceptedAnswer = "ok\n";
// The most an answer line may hold, newline included (CLIHandOff's bound for its answers).
inline constexpr std::size_t maximumAnswerBytes = 1024 * 1024;

// The answer to a URL the running interface did not carry out completely, `reason` being what its
// status line says about it: status 3 (the work did not complete) and the reason as one line.
std::string notCarriedOutAnswer(std::string_view reason);

// What an answer line says, the newline included.
struct Answer {
    // The request was carried out ("ok").
    bool carriedOut = false;
    // Otherwise the status the later start ends with (1 to 3) and why, as the interface said it.
    std::int32_t status = 0;
    std::string reason;
    bool operator==(const Answer&) const = default;
};
// Nothing when `line` is neither answer (or says a URL was not carried out with status 0).
std::optional<Answer> decodeAnswer(std::string_view line);

// The line for `request`; nothing when it cannot be sent (a URL with a line break or other
// control character, one that is not an automation URL, or a line over the limit).
std::optional<std::string> encode(const InstanceRequest& request);

// What the bytes received so far on one connection amount to.
struct Decoded {
    enum class Status { incomplete, complete, malformed };
    Status status = Status::incomplete;
    // Set when complete.
    std::optional<InstanceRequest> request;
};

// `received` is everything read on the connection. Incomplete while no newline has arrived and
// the limit is not reached; malformed once the limit passes without a newline, when anything
// follows the newline, or when the line is not one of the requests above.
Decoded decode(std::string_view received);

} // namespace InstanceMessage
} // namespace ulvo
