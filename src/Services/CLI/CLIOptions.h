#pragma once

#include <optional>
#include <string>
#include <vector>


namespace ulvo {

// The options every command understands. Nothing here is trimmed or validated: each command
// decides which options it accepts and what a value must look like.
struct CLIOptions {
    // "--json": answer with one JSON document.
    bool json = false;
    // "--display <value>": a display number or identity raw value, exactly as typed.
    std::optional<std::string> displaySelector{};
    // "--all-visible": every active display.
    bool allVisible = false;
    // "--file <value>": the path exactly as typed.
    std::optional<std::string> filePath{};

    bool operator==(const CLIOptions&) const = default;
};

// A command's arguments after option parsing.
struct CLIParsedArguments {
    // The arguments that are not options, in argument order.
    std::vector<std::string> positionals{};
    CLIOptions options{};
    // Unknown options (as typed), "--file" when given a second time, and the messages
    // "--display requires a value" / "--file requires a value", in argument order.
    std::vector<std::string> unknown{};

    bool operator==(const CLIParsedArguments&) const = default;
};

// Reads the arguments left to right. Never fails: problems are listed in `unknown`.
// - "--json" and "--all-visible" set their flag (repeating them changes nothing);
// - "--display" takes the next argument whatever it is (even "--json"); a later one replaces
//   the earlier value; as the last argument it adds "--display requires a value" and ends;
// - "--file" takes the next argument; given again, "--file" itself goes to `unknown` and its
//   would-be value is read as an argument of its own; as the last argument it adds
//   "--file requires a value" and ends;
// - any other argument beginning with "--" is unknown;
// - everything else (a single leading "-" included) is positional.
CLIParsedArguments parseCLIOptions(const std::vector<std::string>& arguments);

// The message that refuses the entries of `unknown`, the same for every command: "알 수 없는 옵션: "
// followed by the entries as they were listed ("--file requires a value" included), joined by
// single spaces.
std::string cliOptionProblemsText(const std::vector<std::string>& unknown);

} // namespace ulvo
