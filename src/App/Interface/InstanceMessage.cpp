/*
 * Turns what a later start asks of the running interface into one line of text and back, and does
 * the same for the answers. Commands and failure answers are delegated to CLIHandOff; activation,
 * URLs and the plain acceptance are handled here. encode and decode share one URL check, so both
 * ends agree on which URLs may travel. No state is kept between calls: decode takes everything
 * received so far each time.
 */
#include "App/Interface/InstanceMessage.h"

#include <algorithm>
#include <cctype>

#include "Models/Automation/AutomationURLParser.h"
#include "Services/CLI/CLIHandOff.h"

namespace ulvo {

bool isAutomationURLArgument(std::string_view argument) {
    const auto colon = argument.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme;
    // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
    // cast.
    for (const char character : argument.substr(0, colon))
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(character))));
    return AutomationURLParser::supportedSchemes().contains(scheme);
}

} // namespace ulvo

namespace ulvo::InstanceMessage {

static_assert(CLIHandOff::maximumRequestBytes == maximumRequestBytes,
              "a handed-over command is read within the bound of every request");
static_assert(CLIHandOff::maximumAnswerBytes == maximumAnswerBytes, "a URL's answer is a hand-off answer");

namespace {

constexpr std::string_view instanceURLPrefix = "ULVO1 url ";
constexpr std::string_view instanceActivateLine = "ULVO1 activate";

// Line breaks would end the line early; other control characters have no place in a URL and
// would reach the status line and the journal as they are.
bool isSendableInstanceURL(std::string_view url) {
    if (url.empty() || !isAutomationURLArgument(url)) return false;
    return std::none_of(url.begin(), url.end(), [](char character) {
        // Where char is signed, bytes from 0x80 up would compare as below 0x20 without this cast,
        // and a URL with UTF-8 text would be refused.
        const auto byte = static_cast<unsigned char>(character);
        return byte < 0x20 || byte == 0x7f;
    });
}

} // namespace

std::optional<std::string> encode(const InstanceRequest& request) {
    // Returns before the newline and size steps below, so the hand-off's line goes out exactly as
    // encodeRequest made it.
    if (request.kind == InstanceRequest::Kind::runCommand) return CLIHandOff::encodeRequest(request.arguments);
    std::string line;
    if (request.kind == InstanceRequest::Kind::activate) {
        line = std::string(instanceActivateLine);
    } else {
        if (!isSendableInstanceURL(request.url)) return std::nullopt;
        line = std::string(instanceURLPrefix) + request.url;
    }
    line.push_back('\n');
    // The newline is already counted: with the 10-byte prefix, a URL can have at most 8181 bytes.
    if (line.size() > maximumRequestBytes) return std::nullopt;
    return line;
}

std::string notCarriedOutAnswer(std::string_view reason) {
    std::string line(reason);
    if (!line.ends_with('\n')) line.push_back('\n');
    return CLIHandOff::encodeAnswer({.status = 3, .standardOutput = {}, .standardError = std::move(line)});
}

std::optional<Answer> decodeAnswer(std::string_view line) {
    if (line == acceptedAnswer) return Answer{true, 0, {}};
    auto answer = CLIHandOff::decodeAnswer(line);
    // A URL that was not carried out ends a later start with a failure, whatever it says.
    if (!answer || answer->status == 0) return std::nullopt;
    // Undoes the line ending notCarriedOutAnswer adds: "busy" travels as "busy\n" and comes back
    // as "busy".
    auto reason = std::move(answer->standardError);
    while (reason.ends_with('\n')) reason.pop_back();
    return Answer{false, answer->status, std::move(reason)};
}

Decoded decode(std::string_view received) {
    const auto newline = received.find('\n');
    if (newline == std::string_view::npos) {
        // At 8192 bytes without a newline, the newline could only be byte 8193, past the limit; at
        // 8191 it still fits.
        return {received.size() >= maximumRequestBytes ? Decoded::Status::malformed : Decoded::Status::incomplete,
                std::nullopt};
    }
    // One request per connection: a client that sends more is not one of ours.
    if (newline + 1 != received.size() || newline + 1 > maximumRequestBytes) return {Decoded::Status::malformed, {}};
    const auto line = received.substr(0, newline);
    if (line == instanceActivateLine) return {Decoded::Status::complete, InstanceRequest::activate()};
    if (CLIHandOff::looksLikeRequestLine(line)) {
        if (auto arguments = CLIHandOff::decodeRequestLine(line))
            return {Decoded::Status::complete, InstanceRequest::runCommand(std::move(*arguments))};
        return {Decoded::Status::malformed, std::nullopt};
    }
    if (line.starts_with(instanceURLPrefix)) {
        const auto url = line.substr(instanceURLPrefix.size());
        // Checked again because the bytes come from another process, which need not have used
        // encode; a refused URL falls through to malformed.
        if (isSendableInstanceURL(url)) return {Decoded::Status::complete, InstanceRequest::openURL(std::string(url))};
    }
    return {Decoded::Status::malformed, std::nullopt};
}

} // namespace ulvo::InstanceMessage
