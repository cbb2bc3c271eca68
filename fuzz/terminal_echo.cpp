// Text from outside on its way to a terminal: a name from a file, a URL, a monitor's EDID, an
// argument, the desktop's words. Whatever the bytes, nothing that reaches the terminal may be a
// control character it acts on, and an echoed field stays short.
//
// The input is split at its first NUL into a field and the rest; the rest is split at each
// further NUL into command-line arguments.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/TerminalText.h"
#include "FuzzCheck.h"
#include "Services/CLI/CLI.h"

namespace {

using ulvo::fuzz::require;

// The length of the valid UTF-8 sequence at `index`, or 0.
std::size_t sequenceLength(std::string_view text, std::size_t index) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(index);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || index + length > text.size()) return 0;
    for (std::size_t next = 1; next < length; ++next) {
        if ((byte(index + next) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// Valid UTF-8 with no C0 control (but the two allowed), no DEL, no C1 control and no
// bidirectional control (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), which would
// make the terminal show the rest of the line in another order.
bool safeForTerminal(std::string_view text, std::string_view allowed) {
    for (std::size_t index = 0; index < text.size();) {
        const std::size_t length = sequenceLength(text, index);
        if (length == 0) return false;
        const auto lead = static_cast<unsigned char>(text[index]);
        const auto next = [&](std::size_t offset) { return static_cast<unsigned char>(text[index + offset]); };
        if (length == 1 && (lead < 0x20 || lead == 0x7F) && allowed.find(static_cast<char>(lead)) == std::string::npos)
            return false;
        if (length == 2 && lead == 0xC2 && next(1) <= 0x9F) return false;
        if (length == 2 && lead == 0xD8 && next(1) == 0x9C) return false;
        if (length == 3 && lead == 0xE2 && next(1) == 0x80 &&
            (next(2) == 0x8E || next(2) == 0x8F || (next(2) >= 0xAA && next(2) <= 0xAE)))
            return false;
        if (length == 3 && lead == 0xE2 && next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9) return false;
        index += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    const std::string_view field = input.substr(0, split);

    for (const std::size_t bound : {std::size_t{0}, std::size_t{7}, ulvo::terminalEchoMaximumBytes}) {
        const auto shown = ulvo::terminalSafeText(field, bound);
        require(safeForTerminal(shown, ""), "an echoed field carries no control character, not even a line break");
        // Each byte kept becomes at most six ("\u{9b}" for two bytes, "\x1b" for one), plus the note.
        require(shown.size() <= 4 * bound + 32, "an echoed field is cut to its bound");
        if (field.size() <= bound)
            require(shown == ulvo::terminalSafeText(field, field.size()), "a field within its bound is not cut");
        // For a JSON document the text goes unescaped (its writer escapes it), cut alike.
        const auto forDocument = ulvo::echoedText(field, ulvo::EchoTarget::jsonDocument, bound);
        if (field.size() <= bound)
            require(forDocument == field, "a field within its bound goes to a document whole");
        else
            require(forDocument.size() <= bound + 32, "a field for a document is cut to its bound");
    }
    const auto lines = ulvo::terminalSafeLines(input);
    require(safeForTerminal(lines, "\n\t"), "a whole text keeps only line feeds and tabs");
    require(ulvo::terminalSafeLines(lines) == lines, "text made safe stays as it is");

    // The command line, given these arguments and the field as the reason it cannot reach the
    // displays: every text it writes is safe, in text mode and as JSON (whose writer escapes the
    // bidirectional controls as it does the C1 controls).
    std::vector<std::string> arguments;
    if (split != std::string_view::npos) {
        std::string_view rest = input.substr(split + 1);
        while (true) {
            const auto next = rest.find('\0');
            arguments.emplace_back(rest.substr(0, next));
            if (next == std::string_view::npos || arguments.size() == 8) break;
            rest.remove_prefix(next + 1);
        }
    }
    auto written = std::make_shared<std::string>();
    ulvo::CLIEnvironment environment;
    environment.standardOutput = [written](std::string_view text) {
        *written += text;
        return true;
    };
    environment.standardError = environment.standardOutput;
    environment.unavailableReason = std::string(field);
    (void)ulvo::CLI::production(std::move(environment)).run(arguments);
    require(safeForTerminal(*written, "\n\t"), "nothing the command line writes is a control character");
    return 0;
}
