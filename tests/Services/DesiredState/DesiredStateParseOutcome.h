#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "Services/DesiredState/DisplayDesiredStateParser.h"

namespace ulvo::test {

// What the user sees of reading a display.toml: the error text, or "parsed" for a configuration.
inline std::string desiredStateParseOutcome(const DisplayDesiredStateParseResult& result) {
    if (const auto* error = std::get_if<DisplayDesiredStateParserError>(&result)) return error->description();
    return "parsed";
}

// The same for the bytes of a file, read by the parser the command line uses.
inline std::string desiredStateParseOutcome(std::string_view bytes) {
    return desiredStateParseOutcome(DisplayDesiredStateParser::production().parseData(bytes));
}

} // namespace ulvo::test
