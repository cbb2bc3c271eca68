#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/ProcessModeChoice.h"

namespace ulvo {
namespace {

// The executable's own start-up reads argc and argv as the kernel gave them, without the vector
// of strings that dispatch() takes: what it hands the command line is an index into argv.
struct ModeChoiceCase {
    const char* name;
    std::vector<const char*> argv;
    ProcessMode mode;
    int firstModeArgument;
};

class ModeChoiceTest : public ::testing::TestWithParam<ModeChoiceCase> {};

TEST_P(ModeChoiceTest, ReadsTheArgumentVectorAsGiven) {
    const auto& c = GetParam();
    auto argv = c.argv;
    const int argc = static_cast<int>(argv.size());
    // As the kernel gives it: argv[argc] is a null pointer.
    argv.push_back(nullptr);
    const auto choice = chooseProcessMode(argc, argv.data());
    EXPECT_EQ(choice.mode, c.mode);
    EXPECT_EQ(choice.firstModeArgument, c.firstModeArgument);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ModeChoiceTest,
    ::testing::Values(
        // A process started with no arguments at all, not even its own name, is the interface.
        ModeChoiceCase{"NoArgumentVector", {}, ProcessMode::interface, 0},
        ModeChoiceCase{"ProgramNameOnly", {"ulvo"}, ProcessMode::interface, 0},
        ModeChoiceCase{"CLIWithArguments", {"ulvo", "cli", "list", "presets"}, ProcessMode::commandLine, 2},
        ModeChoiceCase{"CLIAtTheEnd", {"ulvo", "cli"}, ProcessMode::commandLine, 2},
        ModeChoiceCase{"SeparatorThenCLI", {"ulvo", "--", "cli", "--json"}, ProcessMode::commandLine, 3},
        ModeChoiceCase{"SeparatorThenCLIAtTheEnd", {"ulvo", "--", "cli"}, ProcessMode::commandLine, 3},
        ModeChoiceCase{"Helper", {"ulvo", "ddc-transport-helper"}, ProcessMode::ddcHelper, 0},
        ModeChoiceCase{"SeparatorThenHelper", {"ulvo", "--", "ddc-transport-helper", "cli"}, ProcessMode::ddcHelper, 0},
        ModeChoiceCase{"TwoSeparators", {"ulvo", "--", "--", "cli"}, ProcessMode::interface, 0},
        ModeChoiceCase{"EmptyFirstArgument", {"ulvo", "", "cli"}, ProcessMode::interface, 0},
        ModeChoiceCase{"HelperPrefix", {"ulvo", "ddc-transport-helper2"}, ProcessMode::interface, 0},
        // Every Linux program answers these two at once, with or without a display.
        ModeChoiceCase{"Version", {"ulvo", "--version"}, ProcessMode::version, 0},
        ModeChoiceCase{"SeparatorThenVersion", {"ulvo", "--", "--version"}, ProcessMode::version, 0},
        ModeChoiceCase{"CLIVersion", {"ulvo", "cli", "--version"}, ProcessMode::version, 0},
        ModeChoiceCase{"CLIVersionLater", {"ulvo", "cli", "list", "--version"}, ProcessMode::commandLine, 2},
        ModeChoiceCase{"Help", {"ulvo", "--help"}, ProcessMode::usage, 0},
        ModeChoiceCase{"ShortHelp", {"ulvo", "-h"}, ProcessMode::usage, 0},
        ModeChoiceCase{"CLIHelpIsTheCommandLines", {"ulvo", "cli", "--help"}, ProcessMode::commandLine, 2},
        ModeChoiceCase{"VersionAfterAURL", {"ulvo", "ulvo://open", "--version"}, ProcessMode::interface, 0}),
    [](const ::testing::TestParamInfo<ModeChoiceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
