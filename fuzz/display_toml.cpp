// The reader of `display.toml`, the desired-state file the user writes by hand and hands to
// `ulvo cli display-config`.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "FuzzCheck.h"
#include "Services/DesiredState/DisplayDesiredStateLimits.h"
#include "Services/DesiredState/DisplayDesiredStateParser.h"

namespace {

using ulvo::fuzz::require;

// A quoted text that the reader turns back into `text`: a line feed is the one escape.
std::string quotedDesiredStateText(std::string_view text) {
    std::string quoted = "\"";
    for (const char character : text) {
        if (character == '\n') {
            quoted += "\\n";
        } else {
            quoted += character;
        }
    }
    return quoted + "\"";
}

std::string desiredStateNumberText(double value) {
    // The shortest decimal that reads back as the same number, without an exponent (which the
    // reader does not take); the safe ranges keep it short.
    char buffer[512];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    require(error == std::errc(), "a value in its safe range can be written");
    return std::string(buffer, end);
}

std::string selectorLine(const ulvo::DisplayDesiredStateSelector& selector) {
    if (const auto* id = std::get_if<ulvo::DisplayDesiredStateDisplayIDSelector>(&selector.value))
        return "displayID = " + std::to_string(id->displayID);
    if (const auto* identity = std::get_if<ulvo::DisplayDesiredStateIdentitySelector>(&selector.value))
        return "identity = " + quotedDesiredStateText(identity->identityRawValue);
    return "name = " + quotedDesiredStateText(std::get<ulvo::DisplayDesiredStateNameSelector>(selector.value).name);
}

// The file for `config`, in the plainest form.
std::string writtenDesiredState(const ulvo::DisplayDesiredStateConfig& config) {
    std::string text = "schemaVersion = 1\nlocalOnly = true\n";
    for (const auto& display : config.displays) {
        text += "\n[[display]]\n" + selectorLine(display.selector) + "\n";
        for (const auto& number : ulvo::displayDesiredSoftwareNumbers) {
            if (const auto& value = display.software.*number.stateValue)
                text += std::string(number.name) + " = " + desiredStateNumberText(*value) + "\n";
        }
        if (display.software.outputFilter)
            text += "outputFilter = \"" + ulvo::rawValue(*display.software.outputFilter) + "\"\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto parser = ulvo::DisplayDesiredStateParser::production();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto parsed = parser.parseData(bytes);
    if (const auto* error = std::get_if<ulvo::DisplayDesiredStateParserError>(&parsed)) {
        require(!error->description().empty(), "every refusal has a description");
        require(!error->description(ulvo::EchoTarget::jsonDocument).empty(), "every refusal has a description");
        return 0;
    }
    // An editor that saves a byte order mark first changes nothing about what the file says.
    if (size + 3 <= ulvo::displayDesiredStateMaximumFileBytes && !bytes.starts_with("\xEF\xBB\xBF")) {
        const auto marked = parser.parseData("\xEF\xBB\xBF" + std::string(bytes));
        require(marked == parsed, "a byte order mark at the start is skipped");
    }
    const auto& config = std::get<ulvo::DisplayDesiredStateConfig>(parsed);
    require(config.schemaVersion == 1 && config.localOnly && !config.displays.empty(),
            "an accepted file is version 1, local only, with at least one block");
    for (const auto& display : config.displays)
        require(display.software.setsAnyValue(), "every accepted block asks for a value");
    const auto written = writtenDesiredState(config);
    const auto again = parser.parseText(written);
    require(std::holds_alternative<ulvo::DisplayDesiredStateConfig>(again) &&
                std::get<ulvo::DisplayDesiredStateConfig>(again) == config,
            "an accepted file, written out again, reads back the same");
    return 0;
}
