// Names in the sources say what a thing is on Linux. The other desktop
// platform's service names (its colour manager, its display and I/O frameworks,
// its registry ids, its I/O services and framebuffers, file URLs, login items,
// the menu bar) stay only where the bytes are stored or spoken outside the
// process: keys of the helper's requests and replies, fields of the simulated
// world's files and constant names those files list. Each such text is allowed
// as a whole quoted literal, nowhere else.
//
// The checker runs on a small tree of its own first, so that a pattern that
// stopped finding anything fails here rather than passing over the real tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Quoted texts that keep their bytes: stored or spoken outside the process.
const std::set<std::string>& compatibilityTextsOfServiceNames() {
    static const std::set<std::string> texts = {
        // The helper's requests and replies.
        "framebufferRegistryID",
        // The simulated world's monitors.
        "registryID",
        // Keys of stored desk setups and of the simulated world's modes.
        "ioDisplayModeID",
        "ioFlags",
    };
    return texts;
}

const std::regex& serviceNamePattern() {
    // "ColorSynchron..." is a group's colours kept in step, not the service.
    static const std::regex pattern(
        R"(ColorSync(?!hron)|colorSync(?!hron)|CoreGraphics|coreGraphics|IOKit|ioKit|IOReturn)"
        R"(|RegistryID|registryID|registry_id|executableURL|LoginItem|loginItem|MenuBar|menuBar)"
        R"(|\bioDisplayModeID\b|\bioFlags\b|AVService|avService|IOFramebuffer|IOService|UserDefaults|userDefaults)"
        R"(|\bCG[A-Z][a-z])");
    return pattern;
}

// "file:line: name" for each service name outside an allowed quoted text.
std::vector<std::string> serviceNamesUnder(const fs::path& sourceRoot) {
    static const std::regex quoted(R"("([^"\\]|\\.)*")");
    std::vector<std::string> found;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp" || extension == ".c"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::string rest;
            auto from = line.cbegin();
            for (std::sregex_iterator it(line.begin(), line.end(), quoted), end; it != end; ++it) {
                const auto& match = *it;
                const std::string text = match.str().substr(1, match.length() - 2);
                rest.append(from, match[0].first);
                rest += compatibilityTextsOfServiceNames().contains(text) ? std::string("\"\"") : match.str();
                from = match[0].second;
            }
            rest.append(from, line.cend());
            for (std::sregex_iterator it(rest.begin(), rest.end(), serviceNamePattern()), end; it != end; ++it)
                found.push_back(file.lexically_relative(sourceRoot).generic_string() + ":" + std::to_string(number) +
                                ": " + it->str());
        }
    }
    return found;
}

void writePlantedServiceNameSource(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(PlatformServiceNames, TheCheckerFindsEachNameOutsideTheStoredTextsAndNothingElse) {
    const ulvo::test::TempDir folder;
    const fs::path& root = folder.path();
    writePlantedServiceNameSource(root / "Platform/Colour.h", "// A ColorSync profile.\n"
                                                              "struct ColorSyncValue {};\n"
                                                              "// Colours kept in step: GroupColorSynchronization.\n"
                                                              "auto k = \"kColorSyncDeviceID\"; colorSyncKey(); mode.ioFlags;\n");
    writePlantedServiceNameSource(root / "Services/Helper.cpp",
                                  "json[\"framebufferRegistryID\"] = request.connectorIdentity;\n"
                                  "const auto key = \"framebufferRegistryIDs\"; // not the stored key\n"
                                  "std::filesystem::path executableURL;\n"
                                  "class MenuBarExtra;\n"
                                  "int32_t copyAVService(IOServiceHandle); // an IOFramebuffer\n"
                                  "NSUserDefaults* standardUserDefaults;\n"
                                  "if (x) return DisplayControlError::coreGraphics(1); // and IOKit\n");
    writePlantedServiceNameSource(root / "Platform/Simulated/World.c",
                                  "uint64_t registry_id; /* \"registryID\" */ CGDirectDisplayID d;\n");
    writePlantedServiceNameSource(root / "Models/Notes.txt", "ColorSync in a file that is not a source\n");

    EXPECT_EQ(serviceNamesUnder(root), (std::vector<std::string>{
                                           "Platform/Colour.h:1: ColorSync",
                                           "Platform/Colour.h:2: ColorSync",
                                           "Platform/Colour.h:4: ColorSync",
                                           "Platform/Colour.h:4: colorSync",
                                           "Platform/Colour.h:4: ioFlags",
                                           "Platform/Simulated/World.c:1: registry_id",
                                           "Platform/Simulated/World.c:1: CGDi",
                                           "Services/Helper.cpp:2: RegistryID",
                                           "Services/Helper.cpp:3: executableURL",
                                           "Services/Helper.cpp:4: MenuBar",
                                           "Services/Helper.cpp:5: AVService",
                                           "Services/Helper.cpp:5: IOService",
                                           "Services/Helper.cpp:5: IOFramebuffer",
                                           "Services/Helper.cpp:6: UserDefaults",
                                           "Services/Helper.cpp:6: UserDefaults",
                                           "Services/Helper.cpp:7: coreGraphics",
                                           "Services/Helper.cpp:7: IOKit",
                                       }));
}

TEST(PlatformServiceNames, TheSourcesNameWhatLinuxOffers) {
    const fs::path sourceRoot = fs::path(ULVO_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(sourceRoot / "Platform")) << sourceRoot;
    std::string listed;
    for (const auto& place : serviceNamesUnder(sourceRoot)) listed += "\n  " + place;
    EXPECT_TRUE(listed.empty()) << "the other platform's service names in src/ (name what the thing is "
                                   "on Linux; "
                                   "a stored or spoken text goes into compatibilityTextsOfServiceNames):"
                                << listed;
}

} // namespace
