#include "Foundation/TerminalText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Foundation/UTF8Scalar.h"

namespace ulvo {
namespace {

void appendHexEscape(std::string& out, std::string_view prefix, unsigned value, std::string_view suffix = {}) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%02x", value);
    out += prefix;
    out += digits;
    out += suffix;
}

// Appends `text` with its control characters and invalid bytes escaped; with `keepLayout` line
// feeds and tabs pass unchanged, with `escape` false nothing is escaped. Stops before the first
// character that would pass byte `limit` of `text` and gives how many bytes of it were taken.
std::size_t appendEscaped(std::string& out, std::string_view text, bool keepLayout, std::size_t limit,
                          bool escape = true) {
    // Printable ASCII (and, keeping the layout, line feeds and tabs) passes unchanged: most text
    // is nothing else, and taken a run at a time it is copied without being decoded byte by byte.
    const auto passesAsIs = [keepLayout](char byte) {
        return (byte >= 0x20 && byte < 0x7F) || (keepLayout && (byte == '\n' || byte == '\t'));
    };
    std::size_t index = 0;
    while (index < text.size()) {
        std::size_t plainEnd = index;
        while (plainEnd < text.size() && plainEnd < limit && passesAsIs(text[plainEnd])) ++plainEnd;
        if (plainEnd > index) {
            out.append(text.substr(index, plainEnd - index));
            index = plainEnd;
            continue;
        }
        const auto decoded = firstUTF8Scalar(text.substr(index));
        if (decoded.length == 0) {
            if (index + 1 > limit) break;
            if (escape) {
                appendHexEscape(out, "\\x", static_cast<unsigned char>(text[index]));
            } else {
                out += text[index];
            }
            index += 1;
            continue;
        }
        if (index + decoded.length > limit) break;
        const std::uint32_t scalar = decoded.scalar;
        if (!escape) {
            out.append(text.substr(index, decoded.length));
        } else if (scalar < 0x20 || scalar == 0x7F) {
            if (keepLayout && (scalar == '\n' || scalar == '\t')) {
                out += static_cast<char>(scalar);
            } else if (scalar == '\n') {
                out += "\\n";
            } else if (scalar == '\r') {
                out += "\\r";
            } else if (scalar == '\t') {
                out += "\\t";
            } else {
                appendHexEscape(out, "\\x", scalar);
            }
        } else if ((scalar >= 0x80 && scalar <= 0x9F) || isBidirectionalControl(scalar)) {
            appendHexEscape(out, "\\u{", scalar, "}");
        } else {
            out.append(text.substr(index, decoded.length));
        }
        index += decoded.length;
    }
    return index;
}

} // namespace

std::string terminalSafeText(std::string_view text, std::size_t maximumBytes) {
    return echoedText(text, EchoTarget::terminal, maximumBytes);
}

std::string echoedText(std::string_view text, EchoTarget target, std::size_t maximumBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maximumBytes) + 16);
    const std::size_t taken = appendEscaped(out, text, false, maximumBytes, target == EchoTarget::terminal);
    if (taken < text.size()) out += "\u2026 (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string terminalSafeLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text, true, text.size());
    return out;
}

} // namespace ulvo
