/*
 * Runs the interface program once for each state its settings file can be in (cut-off JSON,
 * readable, absent), then checks the defaults folder and standard error for a kept copy and a
 * message about it. Each run has its own temporary folder, so no case sees another's files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Support/OffscreenInterfaceEnvironment.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

TEST(InterfaceStartUp, DamagedSettingsAreToldOnStandardErrorNamingTheKeptCopy) {
    struct Case {
        const char* name;
        // Empty optional means no file is written at all, which differs from an empty file.
        std::optional<std::string> suiteText;
        bool damaged;
    };
    const Case cases[] = {
        {"a damaged settings file", std::string("{ \"values\" : [ 1, "), true},
        {"a settings file read whole", std::string(R"({"values":{},"version":1})"), false},
        {"no settings file", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ulvo::test::TempDir dir;
        const auto defaults = dir / "defaults";
        std::filesystem::create_directories(defaults);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the program starts.
        if (c.suiteText) std::ofstream(defaults / "com.pelloran.ulvo.json", std::ios::binary) << *c.suiteText;

        const auto run = ulvo::test::runCommand({ULVO_EXECUTABLE}, ulvo::test::offscreenInterfaceEnvironment(dir.path()));
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;

        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(defaults)) {
            const auto fileName = entry.path().filename().string();
            // Searching back from position 0 makes this a prefix test; the settings file itself
            // lacks the suffix and is not counted.
            if (fileName.rfind("com.pelloran.ulvo.json.damaged-", 0) == 0) kept.push_back(entry.path().string());
        }
        if (!c.damaged) {
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(run.standardError.find("damaged"), std::string::npos) << run.standardError;
            continue;
        }
        // Stops the test here otherwise, as `kept.front()` below needs an element.
        ASSERT_EQ(kept.size(), 1u) << "the damaged file is kept aside, not lost";
        // One line, as the interface's other start-up lines, naming the copy.
        const auto line = run.standardError.find("ulvo: ");
        ASSERT_NE(line, std::string::npos) << run.standardError;
        const auto end = run.standardError.find('\n', line);
        // Without a newline `end` is npos, and the oversized length makes substr take the rest.
        const auto told = run.standardError.substr(line, end - line);
        EXPECT_NE(told.find(kept.front()), std::string::npos) << told;
        EXPECT_NE(told.find("damaged"), std::string::npos) << told;
    }
}

} // namespace
} // namespace ulvo
