/*
 * Pins how CLI::parseOptions sorts arguments into positionals, options and unknown entries, and
 * which number each exit status has. A problem in the arguments does not stop the caller from
 * getting a result: it is added to the unknown list beside whatever was parsed. The cases sit in
 * one table and are compared whole, so an extra positional or option fails a case just as a
 * missing one does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Services/CLI/CLI.h"

namespace ulvo {
namespace {

struct OptionsParseCase {
    const char* name;
    std::vector<std::string> arguments;
    CLIParsedArguments expected;
};

// Builds an expected result. Options a case does not name keep their defaults, so the case also
// checks that they were left unset.
CLIParsedArguments parsed(std::vector<std::string> positionals, CLIOptions options,
                          std::vector<std::string> unknown = {}) {
    return {std::move(positionals), std::move(options), std::move(unknown)};
}

TEST(CLIOptions, ParsesEveryOptionAndReportsProblemsInsteadOfFailing) {
    // The two options that take a value treat repeats differently. In {"--file", "first",
    // "--file", "second"} the second --file is unknown and takes nothing, so "second" is read
    // afresh and becomes a positional; a second --display replaces the first value. Designated
    // initialisers must follow the order of CLIOptions' members, so new cases name json before
    // displaySelector, and displaySelector before allVisible.
    const OptionsParseCase cases[] = {
        {"nothing", {}, parsed({}, {})},
        {"positionals in order, a single hyphen is positional",
         {"list", "-x", "presets", "-"},
         parsed({"list", "-x", "presets", "-"}, {})},
        {"flags, repeated flags change nothing",
         {"--json", "--all-visible", "--json", "--all-visible"},
         parsed({}, {.json = true, .allVisible = true})},
        {"display takes the next argument, whatever it is",
         {"--display", "--json"},
         parsed({}, {.displaySelector = "--json"})},
        {"display value is not trimmed", {"--display", "  2 "}, parsed({}, {.displaySelector = "  2 "})},
        {"a later display replaces the earlier one",
         {"--display", "1", "x", "--display", "2"},
         parsed({"x"}, {.displaySelector = "2"})},
        {"display as the last argument stops parsing",
         {"presets", "--display"},
         parsed({"presets"}, {}, {"--display requires a value"})},
        {"file takes the next argument",
         {"import-plan", "--file", "/tmp/a b.json", "--json"},
         parsed({"import-plan"}, {.json = true, .filePath = "/tmp/a b.json"})},
        {"a second file is unknown and its value becomes a positional",
         {"--file", "first", "--file", "second"},
         parsed({"second"}, {.filePath = "first"}, {"--file"})},
        {"a second file before an option leaves the option to be read",
         {"--file", "first", "--file", "--json"},
         parsed({}, {.json = true, .filePath = "first"}, {"--file"})},
        {"file as the last argument stops parsing",
         {"--json", "--file"},
         parsed({}, {.json = true}, {"--file requires a value"})},
        {"a second file as the last argument is only unknown",
         {"--file", "a", "--file"},
         parsed({}, {.filePath = "a"}, {"--file"})},
        {"other double-hyphen arguments are unknown, unchanged and in order",
         {"--help", "x", "--JSON", "--", "--display=2"},
         parsed({"x"}, {}, {"--help", "--JSON", "--", "--display=2"})},
        {"the options may come before, between and after positionals",
         {"--all-visible", "apply", "--display", "vendor-1", "name", "--json"},
         parsed({"apply", "name"}, {.json = true, .displaySelector = "vendor-1", .allVisible = true})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CLI::parseOptions(c.arguments), c.expected) << c.name;
    }
}

TEST(CLIExitCode, HasTheFourProcessStatuses) {
    // Written as literal numbers because these are the process's exit statuses, which a calling
    // script compares by value.
    EXPECT_EQ(rawValue(CLIExitCode::success), 0);
    EXPECT_EQ(rawValue(CLIExitCode::usageError), 1);
    EXPECT_EQ(rawValue(CLIExitCode::notFound), 2);
    EXPECT_EQ(rawValue(CLIExitCode::failure), 3);
    // Turning a code into its number and back must give the same code for each listed case.
    for (const auto code : cLIExitCodeAllCases) {
        EXPECT_EQ(cLIExitCodeFromRawValue(rawValue(code)), code);
    }
    // 4 and -1 lie just outside the range 0 to 3; they give no code instead of the nearest one.
    EXPECT_EQ(cLIExitCodeFromRawValue(4), std::nullopt);
    EXPECT_EQ(cLIExitCodeFromRawValue(-1), std::nullopt);
}

} // namespace
} // namespace ulvo
