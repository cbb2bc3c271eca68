#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulvo {

// Where a display system gives colour tables back as soon as the process that loaded them ends
// (a Wayland compositor does), a command-line process cannot leave a software-colour change
// behind. The commands that make one ("display-config apply" and "rollback", "apply-safe-preset",
// "apply-safe-scene") then hand their whole run to the running interface over its instance
// socket: the interface runs the same command in-process, with its own platform (which holds the
// tables for as long as it runs), and answers with what the command printed and its status,
// which the command line prints and ends with. One request and one answer per connection:
//
//   "ULVO1 cli <JSON array of the arguments after "cli">\n"
//   answer "ULVO1 result <JSON object: status, standardOutput, standardError>\n"
//
// Both lines are bounded; the interface answers a refused or malformed request with nothing, and
// a command it cannot run now, with too many handed-over commands running, with busyAnswer.
namespace CLIHandOff {

// The most a request line may hold, newline included: the instance socket's bound for any
// request. A file path is sent, never a file's content, so nothing legitimate comes near it.
inline constexpr std::size_t maximumRequestBytes = 8192;
// The most an answer line may hold, newline included. The commands print a few kilobytes.
inline constexpr std::size_t maximumAnswerBytes = 1024 * 1024;
// How long the command line waits for the interface to run the command and answer.
inline constexpr std::chrono::milliseconds defaultAnswerTimeout{20000};

// Whether `arguments` (those after "cli") name a command whose work is a software-colour change:
// "display-config apply" and "display-config rollback" (the action being the first argument after
// "display-config" that is not an option), "apply-safe-preset" and "apply-safe-scene"; or one that
// plans such a change, "display-config plan" and "drift", since only the process that holds the
// colour tables knows which displays take them (another process finds them held). Only these are
// handed over, and only these does the interface take.
bool isHandedOffCommand(const std::vector<std::string>& arguments);

// The request line for `arguments`; nothing when it cannot be sent (an argument that is not UTF-8
// text, a command that is not handed over, or a line over the bound).
std::optional<std::string> encodeRequest(const std::vector<std::string>& arguments);
// The arguments of a whole request line without its newline; nothing when it is not one, or
// names a command that is not handed over.
std::optional<std::vector<std::string>> decodeRequestLine(std::string_view line);
// Whether `line` (without its newline) is meant as a hand-off request at all.
bool looksLikeRequestLine(std::string_view line);

struct Answer {
    // One of the command line's exit statuses (0 to 3).
    std::int32_t status = 0;
    std::string standardOutput;
    std::string standardError;
    bool operator==(const Answer&) const = default;
};

// The answer line. Bytes of the texts that are not UTF-8 are replaced, so every answer can be
// sent; one that would pass the bound becomes a failure (status 3) that says so.
std::string encodeAnswer(const Answer& answer);
// The answer of a whole line, newline included; nothing when it is anything else (a status
// outside 0 to 3 included).
std::optional<Answer> decodeAnswer(std::string_view line);

// The answer to a command the interface refused because it already runs `maximumRunning`
// handed-over commands, the most it runs at once: nothing was done, status 3 (the work did not
// complete), and standard error says that too many commands are running in Ulvo and to try again
// when they finish, in the words of the command's other messages (as its JSON error document
// when the arguments ask for "--json").
Answer busyAnswer(const std::vector<std::string>& arguments, std::size_t maximumRunning);

struct Result {
    enum class Outcome {
        // The interface ran the command; `answer` is what it printed and its status.
        answered,
        // No interface listens (no socket, or nothing accepts on it): nothing was done.
        noInterface,
        // The request could not be handed over: nothing was done. `problem` says why.
        notSent,
        // Handed over, but no (understood) answer came in time: the command may have run.
        noAnswer,
    };
    Outcome outcome = Outcome::noInterface;
    Answer answer;
    std::string problem;
};

// Hands `arguments` to the interface listening at `socketPath` and waits at most `timeout` for
// its answer. Only a socket file of this user is spoken to. Plain sockets: no toolkit needed.
Result handOff(const std::filesystem::path& socketPath, const std::vector<std::string>& arguments,
               std::chrono::milliseconds timeout);

} // namespace CLIHandOff
} // namespace ulvo
