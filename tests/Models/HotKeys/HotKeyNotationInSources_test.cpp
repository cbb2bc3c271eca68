#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// Combinations are shown in this desktop's notation ("Super+Shift+L") by the one formatter,
// HotKeyCombination::displayLabel(). Another system's modifier signs written anywhere a text is
// made (views, models, services, the command line, the translation tables) would show up beside
// it, so none may be written there, neither as UTF-8 nor as a universal character name. The one
// exception is the formatter itself, which reads a stored key label that is such a sign.
TEST(HotKeyNotationInSources, NoTextIsWrittenWithAnotherSystemsModifierSigns) {
    const std::filesystem::path root = ULVO_SOURCE_DIR;
    const std::filesystem::path formatter = root / "src/Models/HotKeys/HotKeyCombination.cpp";
    // Command, option, control, shift.
    const std::vector<std::string> signs{"\u2318", "\u2325", "\u2303", "\u21E7"};
    const std::vector<std::string> escapedSigns{"\\u2318", "\\u2325", "\\u2303", "\\u21e7"};

    std::vector<std::string> found;
    std::size_t filesRead = 0;
    for (const char* folder : {"src/Views", "src/Models", "src/Services", "src/App", "src/Resources"}) {
        ASSERT_TRUE(std::filesystem::is_directory(root / folder)) << folder;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            const auto extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h" && extension != ".strings") continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::string line;
            int lineNumber = 0;
            ++filesRead;
            while (std::getline(file, line)) {
                ++lineNumber;
                std::string lowered = line;
                std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                bool hit = std::any_of(signs.begin(), signs.end(),
                                       [&](const std::string& sign) { return line.find(sign) != std::string::npos; });
                if (entry.path() != formatter) {
                    hit = hit || std::any_of(escapedSigns.begin(), escapedSigns.end(), [&](const std::string& sign) {
                              return lowered.find(sign) != std::string::npos;
                          });
                }
                if (hit) {
                    found.push_back(std::filesystem::relative(entry.path(), root).string() + ":" +
                                    std::to_string(lineNumber) + ": " + line);
                }
            }
        }
    }
    // The scan read the tree (a wrong root would find nothing anywhere).
    EXPECT_GT(filesRead, 500u);
    std::ostringstream listed;
    for (const auto& place : found) listed << place << "\n";
    EXPECT_TRUE(found.empty()) << listed.str();
}

} // namespace
} // namespace ulvo
