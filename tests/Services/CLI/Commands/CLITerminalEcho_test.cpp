#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/DisplayFixtures.h"
#include "Services/CLI/Commands/CLICommandFixture.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using namespace std::string_literals;

// What a terminal acts on: C0 controls other than line feed and tab, DEL, and C1 controls
// written as UTF-8. Gives the first one's offset, or npos.
std::size_t firstTerminalControl(const std::string& text) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f) return index;
        if (byte == 0xc2 && index + 1 < text.size() && static_cast<unsigned char>(text[index + 1]) <= 0x9f)
            return index;
    }
    return std::string::npos;
}

// A sequence that retitles the terminal and clears it, a NUL, and a C1 "CSI" in UTF-8.
const std::string hostile = "\x1b]0;PWNED\x07\x1b[2J\0\xc2\x9b"s;

// Every place the command line echoes text it did not write itself: whatever the text holds, the
// terminal receives it as visible escapes.
class CLITerminalEchoTest : public test::CLICommandFixture {
protected:
    test::TempDir dir;

    std::string file(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

TEST_F(CLITerminalEchoTest, OutsideTextReachesTheTerminalOnlyAsVisibleEscapes) {
    displayProvider->displays = {test::externalDisplay(2, "Studio" + hostile, 4242, {0, 0, 2560, 1440}, true)};
    preferences->stored.urlPresetAutomationEnabled = true;
    struct Case {
        std::string label;
        std::vector<std::string> arguments;
        bool onStandardOutput;
    };
    const std::vector<Case> cases{
        {"an unknown command word", {"list" + hostile}, false},
        {"an unknown option", {"list", "displays", "--x" + hostile}, false},
        {"an unknown list target", {"list", hostile}, false},
        {"a display name from the desktop or the EDID", {"list", "displays"}, true},
        {"a preset that is not there", {"apply-safe-preset", "p" + hostile, "--all-visible"}, false},
        {"a display selector that matches nothing", {"apply-safe-preset", "night", "--display", hostile}, false},
        {"a settings file path that is not there",
         {"preview", "import-plan", "--file", dir.path().string() + "/" + hostile},
         false},
        {"a display.toml name that matches no display",
         {"display-config", "plan", "--file",
          file("names.toml", "[[display]]\nname = \"" + hostile + "\"\ngamma = 1.0\n")},
         false},
        {"a display.toml line that is not understood",
         {"display-config", "plan", "--file", file("line.toml", "[[display]]\n" + hostile + " = 1\n")},
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        standardOutput.clear();
        standardError.clear();
        (void)CLI::production(makeCLI().environment()).run(testCase.arguments);
        const auto& echoed = testCase.onStandardOutput ? standardOutput : standardError;
        EXPECT_EQ(firstTerminalControl(standardOutput), std::string::npos) << standardOutput;
        EXPECT_EQ(firstTerminalControl(standardError), std::string::npos) << standardError;
        // Shown, not dropped: the user sees what the text held.
        EXPECT_NE(echoed.find("\\x1b]0;PWNED\\x07\\x1b[2J"), std::string::npos) << echoed;
    }
}

// JSON keeps its own escaping of C0 controls and DEL, and its text is the outside text unchanged
// once decoded. (A C1 control stays in it as UTF-8, as JSON allows.)
TEST_F(CLITerminalEchoTest, JSONCarriesTheTextItselfEscapedAsJSON) {
    EXPECT_EQ(CLI::production(makeCLI().environment()).run({"list", "displays", "--x" + hostile, "--json"}), 1);
    for (const char byte : standardError) {
        const auto value = static_cast<unsigned char>(byte);
        EXPECT_FALSE((value < 0x20 && value != '\n') || value == 0x7f) << int(value);
    }
    EXPECT_EQ(errorJSON()["message"], "알 수 없는 옵션: --x" + hostile);
}

// An echoed argument is cut: a 100 kB word is not printed whole.
TEST_F(CLITerminalEchoTest, ALongEchoedArgumentIsCutAndItsLengthSaid) {
    const std::string word(100000, 'w');
    EXPECT_EQ(CLI::production(makeCLI().environment()).run({word}), 1);
    EXPECT_LT(standardError.size(), 4000u);
    EXPECT_NE(standardError.find("\u2026 (100000 bytes)"), std::string::npos);
}

} // namespace
} // namespace ulvo
