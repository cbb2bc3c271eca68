/*
 * Runs QuillaneBootstrap::dispatch() over a table of argument vectors, each a test of its own. The
 * three runners are lambdas that count their calls and return different statuses, so the status
 * and the counters together show which one ran. The arguments given to the command line are kept
 * as well and compared with those the case expects.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "App/QuillaneBootstrap.h"

namespace ulvo {
namespace {

struct DispatchCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string expectedMode; // "app", "cli", "helper", or "none" (the executable answers itself)
    // Read only for "cli" cases: what follows the word cli, so {"ulvo", "--", "cli", "list",
    // "presets"} leaves {"list", "presets"}.
    std::vector<std::string> expectedCLIArguments;
};

class DispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTest, ChoosesExactlyOneRunnerOnce) {
    const auto& c = GetParam();
    int appCalls = 0, cliCalls = 0, helperCalls = 0;
    // Tells a runner that was never called from one called with an empty vector, which {"ulvo",
    // "cli"} expects.
    std::optional<std::vector<std::string>> cliArguments;
    // The helper and interface lambdas have the same shape, so the compiler would accept them
    // swapped; only the statuses 22 and 33 and the counters would show it.
    const int status = QuillaneBootstrap::dispatch(
        c.arguments,
        [&](const std::vector<std::string>& arguments) {
            ++cliCalls;
            cliArguments = arguments;
            return 11;
        },
        [&] {
            ++helperCalls;
            return 22;
        },
        [&] {
            ++appCalls;
            return 33;
        });

    if (c.expectedMode == "app") {
        EXPECT_EQ(status, 33);
        EXPECT_EQ(appCalls, 1);
    } else if (c.expectedMode == "cli") {
        EXPECT_EQ(status, 11);
        EXPECT_EQ(cliCalls, 1);
        ASSERT_TRUE(cliArguments.has_value());
        EXPECT_EQ(*cliArguments, c.expectedCLIArguments);
    } else if (c.expectedMode == "none") {
        // No runner returns 0, so this status cannot have come from one of them.
        EXPECT_EQ(status, 0);
    } else {
        EXPECT_EQ(status, 22);
        EXPECT_EQ(helperCalls, 1);
    }
    // With the chosen runner's count already checked to be 1, a total of 1 means the other two
    // stayed at 0.
    EXPECT_EQ(appCalls + cliCalls + helperCalls, c.expectedMode == "none" ? 0 : 1);
}

// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, DispatchTest,
    ::testing::Values(
        DispatchCase{"NoArgumentsStartsInterface", {"/usr/bin/ulvo"}, "app", {}},
        DispatchCase{"EmptyVectorStartsInterface", {}, "app", {}},
        DispatchCase{"LoneSeparatorStartsInterface", {"ulvo", "--"}, "app", {}},
        DispatchCase{"SeparatorThenCLI", {"ulvo", "--", "cli", "list", "presets"}, "cli", {"list", "presets"}},
        DispatchCase{"CLIAloneGetsNoArguments", {"ulvo", "cli"}, "cli", {}},
        DispatchCase{"OnlyOneSeparatorIsDropped", {"ulvo", "--", "--", "cli"}, "app", {}},
        DispatchCase{"CapitalisedCLIIsNotCLI", {"ulvo", "CLI", "list"}, "app", {}},
        DispatchCase{"MixedCaseCLIIsNotCLI", {"ulvo", "Cli"}, "app", {}},
        DispatchCase{"PaddedCLIIsNotCLI", {"ulvo", " cli"}, "app", {}},
        DispatchCase{"TrailingSpaceCLIIsNotCLI", {"ulvo", "cli "}, "app", {}},
        DispatchCase{"HelperIgnoresFurtherArguments", {"ulvo", "ddc-transport-helper", "x", "cli"}, "helper", {}},
        DispatchCase{"SeparatorThenHelper", {"ulvo", "--", "ddc-transport-helper"}, "helper", {}},
        DispatchCase{"HelpWordsRunNoMode", {"ulvo", "--help"}, "none", {}},
        DispatchCase{"ShortHelpRunsNoMode", {"ulvo", "-h"}, "none", {}},
        DispatchCase{"VersionRunsNoMode", {"ulvo", "--version"}, "none", {}},
        DispatchCase{"CLIVersionRunsNoMode", {"ulvo", "cli", "--version"}, "none", {}},
        DispatchCase{"BareHelpStartsInterface", {"ulvo", "help"}, "app", {}},
        DispatchCase{"LaunchArgumentsStartInterface", {"ulvo", "-psn_0_12345", "cli"}, "app", {}},
        DispatchCase{"CLILaterHasNoMeaning", {"ulvo", "list", "cli"}, "app", {}},
        DispatchCase{"CLIArgumentsKeepOrderAndSeparators",
                     {"ulvo", "cli", "--", "read", "--json"},
                     "cli",
                     {"--", "read", "--json"}}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
