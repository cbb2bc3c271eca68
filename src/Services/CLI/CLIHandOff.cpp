/*
 * Carries a command from a command-line process to the running interface over a local stream
 * socket, one JSON line each way. handOff encodes the arguments, checks who owns the socket, sends
 * the line and reads until a newline; decodeRequestLine and encodeAnswer are the other end's half.
 * Both directions share their prefixes and size bounds, and isHandedOffCommand is applied on
 * encoding and decoding alike. Failures before the whole request is sent are reported as notSent
 * or noInterface, and later ones as noAnswer, because the command may then have run.
 */
#include "Services/CLI/CLIHandOff.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Foundation/FixedPointText.h"
#include "Services/CLI/CLI.h"
#include "Services/CLI/CLIOptions.h"

namespace ulvo::CLIHandOff {

namespace {

constexpr std::string_view handOffRequestPrefix = "ULVO1 cli ";
constexpr std::string_view handOffAnswerPrefix = "ULVO1 result ";

using HandOffClock = std::chrono::steady_clock;

// Gives poll its int timeout: 0 once the deadline has passed, since poll takes a negative timeout
// as a wait without end, and at most 0x7fffffff so that the cast keeps the value.
int handOffMillisecondsLeft(HandOffClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - HandOffClock::now()).count();
    if (left <= 0) return 0;
    return left > 0x7fffffff ? 0x7fffffff : static_cast<int>(left);
}

// Closes the connection however the exchange ends.
class HandOffSocket {
public:
    // Non-blocking, so that only poll waits and the deadline bounds it; close-on-exec keeps the
    // descriptor out of programs this process starts.
    HandOffSocket() : descriptor_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~HandOffSocket() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    // A copy would close the same descriptor a second time, when the number may already belong to
    // something else.
    HandOffSocket(const HandOffSocket&) = delete;
    HandOffSocket& operator=(const HandOffSocket&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

Result handOffFailure(Result::Outcome outcome, std::string problem) {
    Result result;
    result.outcome = outcome;
    result.problem = std::move(problem);
    return result;
}

} // namespace

bool isHandedOffCommand(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    const auto& word = arguments.front();
    if (word == "apply-safe-preset" || word == "apply-safe-scene") return true;
    if (word != "display-config") return false;
    // Parsed rather than taken as the second word, so that an option's value is not mistaken for
    // the action: "display-config --file a.json apply" yields "apply". Unknown options are not
    // looked at here.
    const auto parsed = parseCLIOptions(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    if (parsed.positionals.empty()) return false;
    const auto& action = parsed.positionals.front();
    return action == "apply" || action == "rollback" || action == "plan" || action == "drift";
}

std::optional<std::string> encodeRequest(const std::vector<std::string>& arguments) {
    if (!isHandedOffCommand(arguments)) return std::nullopt;
    std::string line;
    try {
        // Escaped as ASCII: the line holds no raw line break or other control byte.
        line = std::string(handOffRequestPrefix) + nlohmann::json(arguments).dump(-1, ' ', true) + "\n";
    } catch (const nlohmann::json::exception&) {
        // dump throws for a string that is not valid UTF-8, which a file path on the command line
        // can be.
        return std::nullopt;
    }
    if (line.size() > maximumRequestBytes) return std::nullopt;
    return line;
}

bool looksLikeRequestLine(std::string_view line) {
    return line.starts_with(handOffRequestPrefix);
}

std::optional<std::vector<std::string>> decodeRequestLine(std::string_view line) {
    // The added 1 stands for the newline already taken off, so the bound matches encodeRequest's:
    // 8191 bytes pass here and 8192 do not.
    if (!looksLikeRequestLine(line) || line.size() + 1 > maximumRequestBytes) return std::nullopt;
    const auto payload = line.substr(handOffRequestPrefix.size());
    // Without exceptions, malformed text gives a discarded value, which is not an array and so is
    // refused by the next check.
    const auto parsed = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_array()) return std::nullopt;
    std::vector<std::string> arguments;
    for (const auto& argument : parsed) {
        if (!argument.is_string()) return std::nullopt;
        arguments.push_back(argument.get<std::string>());
    }
    if (!isHandedOffCommand(arguments)) return std::nullopt;
    // Only the one spelling a client sends: a request reads back as the bytes it came from.
    const auto canonical = encodeRequest(arguments);
    // The newline is cut from the canonical line before comparing. A space after a comma is enough
    // to be refused, as dump writes none. Text sent unescaped can outgrow the bound when encoded
    // again, which leaves canonical empty.
    if (!canonical || std::string_view(*canonical).substr(0, canonical->size() - 1) != line) return std::nullopt;
    return arguments;
}

std::string encodeAnswer(const Answer& answer) {
    const auto line = [](const Answer& content) {
        const nlohmann::json object{{"status", content.status},
                                    {"standardOutput", content.standardOutput},
                                    {"standardError", content.standardError}};
        // Line breaks inside the texts become escapes, so the newline added at the end is the only
        // one in the line; handOff relies on that to know where the answer stops.
        return std::string(handOffAnswerPrefix) + object.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
               "\n";
    };
    auto encoded = line(answer);
    // Escaping can double a text: 200000 Hangul syllables are 600000 bytes as UTF-8 but 1200000
    // here, over the bound of 1048576.
    if (encoded.size() <= maximumAnswerBytes) return encoded;
    // The command's own status and texts are dropped, even if it succeeded. This replacement is
    // short enough to need no second size check.
    return line({.status = 3,
                 .standardOutput = {},
                 .standardError = "The running Ulvo ran the command, but its result is too large to hand back (" +
                                  std::to_string(encoded.size()) + " bytes).\n"});
}

Answer busyAnswer(const std::vector<std::string>& arguments, std::size_t maximumRunning) {
    const auto word = arguments.empty() ? std::string() : arguments.front();
    // Parsed only for the action and "--json". The empty case is kept apart because begin() + 1 is
    // not valid on an empty vector.
    const auto parsed = parseCLIOptions(
        arguments.empty() ? arguments : std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    const auto most = std::to_string(maximumRunning);
    std::string message;
    if (word == "display-config") {
        const auto command = parsed.positionals.empty() ? word : word + " " + parsed.positionals.front();
        message = command + " was not run: too many commands are running in Ulvo (it runs at most " + most +
                  " commands handed over from the command line at once). Nothing was changed. Try again when they "
                  "finish.";
    } else {
        message = word +
                  " 명령을 실행하지 않았습니다. Ulvo에서 실행 중인 명령이 너무 많습니다(명령줄에서 넘겨받은 "
                  "명령은 한 번에 " +
                  most + "개까지 실행합니다). 아무것도 바꾸지 않았습니다. 실행 중인 명령이 끝난 뒤 다시 실행하세요.";
    }
    Answer answer;
    CLIEnvironment environment{};
    // Collects the text in the answer instead of writing it to a stream. The reference stays valid
    // because the CLI below is a temporary that is gone before answer is returned.
    environment.standardError = [&answer](std::string_view text) {
        answer.standardError += text;
        return true;
    };
    // Written as the command line writes every failure, JSON included.
    answer.status = CLI(std::move(environment)).fail(CLIExitCode::failure, message, parsed.options.json);
    return answer;
}

std::optional<Answer> decodeAnswer(std::string_view line) {
    if (line.size() > maximumAnswerBytes || !line.ends_with('\n') || !line.starts_with(handOffAnswerPrefix))
        return std::nullopt;
    // The prefix ends in a space and the line in a newline, so the two cannot overlap and this
    // length cannot wrap below zero.
    const auto payload = line.substr(handOffAnswerPrefix.size(), line.size() - handOffAnswerPrefix.size() - 1);
    const auto parsed = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) return std::nullopt;
    const auto status = parsed.find("status");
    const auto output = parsed.find("standardOutput");
    const auto error = parsed.find("standardError");
    if (status == parsed.end() || !status->is_number_integer() || output == parsed.end() || !output->is_string() ||
        error == parsed.end() || !error->is_string())
        return std::nullopt;
    // Checked as 64 bits before narrowing: 4294967296 would otherwise become 0 and read as
    // success.
    const auto value = status->get<std::int64_t>();
    if (value < 0 || value > 3) return std::nullopt;
    return Answer{static_cast<std::int32_t>(value), output->get<std::string>(), error->get<std::string>()};
}

Result handOff(const std::filesystem::path& socketPath, const std::vector<std::string>& arguments,
               std::chrono::milliseconds timeout) {
    using Outcome = Result::Outcome;
    // One deadline for sending and answering together: if sending takes 50 of 20000 milliseconds,
    // the answer has 19950 left.
    const auto deadline = HandOffClock::now() + timeout;
    const auto request = encodeRequest(arguments);
    if (!request)
        return handOffFailure(Outcome::notSent,
                              "the arguments cannot be handed over (they must be UTF-8 text of at most " +
                                  std::to_string(maximumRequestBytes) + " bytes in all)");

    struct stat status {};
    // lstat does not follow a symbolic link, so a link at this path is refused below even when it
    // leads to a socket.
    if (::lstat(socketPath.c_str(), &status) != 0) return handOffFailure(Outcome::noInterface, std::strerror(errno));
    if (!S_ISSOCK(status.st_mode) || status.st_uid != ::getuid())
        return handOffFailure(Outcome::notSent, socketPath.string() + " is not a socket of this user");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal length is refused too, because the terminating null needs a byte: with the 108
    // bytes Linux has, the longest path is 107.
    if (socketPath.string().size() >= sizeof address.sun_path)
        return handOffFailure(Outcome::notSent, socketPath.string() + " is too long for a local socket");
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);

    const HandOffSocket socket;
    if (socket.get() < 0) return handOffFailure(Outcome::notSent, std::strerror(errno));
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A full queue of connections is a busy interface, not a missing one.
        if (errno == EAGAIN) return handOffFailure(Outcome::notSent, "the running Ulvo is busy; try again in a moment");
        // Includes a socket file left behind by a process that has ended, where the connection is
        // refused.
        return handOffFailure(Outcome::noInterface, std::strerror(errno));
    }
    // The socket file was looked at before, but another user's socket may have taken its place
    // since: whoever listens on the connection made is what counts, before the command is sent.
    ucred listener{};
    socklen_t listenerSize = sizeof listener;
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &listener, &listenerSize) != 0)
        return handOffFailure(Outcome::notSent, std::string("cannot tell who listens at ") + socketPath.string() +
                                                    ": " + std::strerror(errno));
    // The uid comes from the kernel, not from the peer's own word. Nothing has been sent yet, so
    // refusing here means the command did not run.
    if (listener.uid != ::getuid())
        return handOffFailure(Outcome::notSent, socketPath.string() + " is answered by a program of uid " +
                                                    std::to_string(listener.uid) +
                                                    ", not by your Ulvo; the command was not sent to it");

    std::size_t written = 0;
    // send may take only part of the line, so written marks where the next round goes on.
    while (written < request->size()) {
        pollfd ready{socket.get(), POLLOUT, 0};
        if (::poll(&ready, 1, handOffMillisecondsLeft(deadline)) <= 0)
            return handOffFailure(Outcome::notSent, "the running Ulvo did not take the request in time");
        // MSG_NOSIGNAL: an interface that went away must not end this process by a signal.
        const auto sent = ::send(socket.get(), request->data() + written, request->size() - written, MSG_NOSIGNAL);
        if (sent < 0) {
            // Neither case loses data; going back through poll keeps the retries within the
            // deadline.
            if (errno == EAGAIN || errno == EINTR) continue;
            return handOffFailure(Outcome::notSent, std::string("the running Ulvo closed the connection before it "
                                                                "read the request (") +
                                                        std::strerror(errno) + ")");
        }
        written += static_cast<std::size_t>(sent);
    }

    std::string answer;
    // A stream may split the line anywhere, so pieces are gathered until the closing newline. The
    // request is delivered by now, hence noAnswer for each failure from here on.
    while (!answer.ends_with('\n')) {
        pollfd ready{socket.get(), POLLIN, 0};
        if (::poll(&ready, 1, handOffMillisecondsLeft(deadline)) <= 0) {
            return handOffFailure(Outcome::noAnswer,
                                  "it did not answer within " +
                                      fixedPointText(static_cast<double>(timeout.count()) / 1000.0, 1) + " seconds");
        }
        char buffer[16384];
        const auto count = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (count < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return handOffFailure(Outcome::noAnswer, std::strerror(errno));
        }
        // A count of zero is the peer's end of stream; a partial line received before it is
        // discarded.
        if (count == 0) return handOffFailure(Outcome::noAnswer, "it closed the connection without an answer");
        answer.append(buffer, static_cast<std::size_t>(count));
        // Checked after each read, so the text never grows past the bound by more than one buffer.
        if (answer.size() > maximumAnswerBytes) return handOffFailure(Outcome::noAnswer, "its answer is too large");
    }
    auto decoded = decodeAnswer(answer);
    if (!decoded) return handOffFailure(Outcome::noAnswer, "its answer is not understood");
    Result result;
    result.outcome = Outcome::answered;
    result.answer = std::move(*decoded);
    return result;
}

} // namespace ulvo::CLIHandOff
