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

// What a terminal acts on: C0 controls other than line feed and tab, DEL, C1 controls written as
// UTF-8, and the bidirectional controls that reorder what it shows (U+061C, U+200E, U+200F,
// U+202A..U+202E, U+2066..U+2069). Gives the first one's offset, or npos.
std::size_t firstTerminalControl(const std::string& text) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f) return index;
        const auto next = [&](std::size_t offset) {
            return index + offset < text.size() ? static_cast<unsigned char>(text[index + offset]) : 0;
        };
        if (byte == 0xc2 && next(1) >= 0x80 && next(1) <= 0x9f) return index;
        if (byte == 0xd8 && next(1) == 0x9c) return index;
        if (byte == 0xe2 && next(1) == 0x80 &&
            (next(2) == 0x8e || next(2) == 0x8f || (next(2) >= 0xaa && next(2) <= 0xae)))
            return index;
        if (byte == 0xe2 && next(1) == 0x81 && next(2) >= 0xa6 && next(2) <= 0xa9) return index;
    }
    return std::string::npos;
}

// A sequence that retitles the terminal and clears it, a NUL, a C1 "CSI" in UTF-8, and a
// right-to-left override that would show the rest of the line backwards.
const std::string hostile = "\x1b]0;PWNED\x07\x1b[2J\0\xc2\x9b\u202Eexe.txt"s;
// The text as a JSON string in a file (controls escaped, as JSON requires).
std::string asJSONText(const std::string& text) {
    return nlohmann::json(text).dump();
}

// How a terminal receives it.
const std::string hostileShown = "\\x1b]0;PWNED\\x07\\x1b[2J\\x00\\u{9b}\\u{202e}exe.txt";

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
        {"a display.toml saved with a byte order mark",
         {"display-config", "plan", "--file",
          file("marked.toml", "\xEF\xBB\xBF[[display]]\nname = \"" + hostile + "\"\ngamma = 1.0\n")},
         false},
        {"a display.toml path that is not there",
         {"display-config", "plan", "--file", dir.path().string() + "/" + hostile},
         false},
        {"a settings file with a key twice",
         {"preview", "import-plan", "--file",
          file("twice.json", "{" + asJSONText(hostile) + ": 1, " + asJSONText(hostile) + ": 2}")},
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
        EXPECT_NE(echoed.find(hostileShown), std::string::npos) << echoed;
    }
}

// A JSON error carries the outside text itself, escaped as JSON escapes it ("\u001b"), never as
// the terminal's visible escapes ("\\x1b"): decoded, the message holds exactly what the text held.
TEST_F(CLITerminalEchoTest, JSONErrorsCarryTheTextItselfEscapedAsJSON) {
    struct Case {
        std::string label;
        std::vector<std::string> arguments;
        std::string message;
    };
    const auto names = file("names.toml", "[[display]]\nname = \"" + hostile + "\"\ngamma = 1.0\n");
    const auto line = file("line.toml", "[[display]]\n" + hostile + " = 1\n");
    const auto twice = file("twice.json", "{" + asJSONText(hostile) + ": 1, " + asJSONText(hostile) + ": 2}");
    const auto nul = file("nul.json", "{}\0"s + hostile);
    const std::vector<Case> cases{
        {"an unknown option", {"list", "displays", "--x" + hostile}, "알 수 없는 옵션: --x" + hostile},
        {"an unknown command word",
         {"list" + hostile},
         "알 수 없는 CLI 명령입니다: list" + hostile + "\n\n" + std::string(CLI::usageText)},
        {"a display.toml name that matches no display",
         {"display-config", "plan", "--file", names},
         "No active display matched selector name:" + hostile + "."},
        {"a display.toml line that is not understood",
         {"display-config", "apply", "--file", line},
         "Unknown display key on line 2: " + hostile},
        {"a display.toml path that is not there",
         {"display-config", "drift", "--file", dir.path().string() + "/" + hostile},
         dir.path().string() + "/" + hostile + ": No such file or directory"},
        {"a settings file with a key twice",
         {"preview", "import-plan", "--file", twice},
         "설정 파일 형식이 올바르지 않습니다: 설정 파일을 읽을 수 없습니다. (\"" + hostile +
             "\" 키가 최상위 객체에 두 번 있습니다)"},
        // A NUL ends nothing early: the document is refused where it is, whatever follows.
        {"a settings file with a NUL after its document",
         {"preview", "import-plan", "--file", nul},
         "설정 파일 형식이 올바르지 않습니다: 설정 파일을 읽을 수 없습니다. (1번째 줄, 3번째 글자: NUL 문자(0 "
         "바이트)가 "
         "있습니다. 설정 파일은 텍스트여야 합니다)"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        standardOutput.clear();
        standardError.clear();
        auto arguments = testCase.arguments;
        arguments.emplace_back("--json");
        EXPECT_EQ(CLI::production(makeCLI().environment()).run(arguments), 1);
        EXPECT_EQ(standardOutput, "");
        // Nothing a terminal acts on, bidirectional controls included, and no visible escape.
        EXPECT_EQ(firstTerminalControl(standardError), std::string::npos) << standardError;
        EXPECT_EQ(standardError.find("\\\\x1b"), std::string::npos) << standardError;
        EXPECT_EQ(errorJSON()["message"], testCase.message);
    }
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
