// Names in the sources say what a thing is on Linux. The other desktop
// platform's service names (its colour manager, its display and I/O frameworks,
// its registry ids, its I/O services and framebuffers, file URLs, login items,
// the menu bar, its application and test bundles and their folders) and the
// product's former name stay only where the bytes are stored or spoken outside
// the process: keys of the helper's requests and replies, fields of the simulated
// world's files and constant names those files list, stored keys and suites, the
// `quillane:` URL scheme, the legacy names a migration reads. Each such text is
// allowed as a whole quoted literal, nowhere else (the URL scheme anywhere).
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
        // The automation URL scheme and the former name a settings document may carry.
        "quillane",
        "Quillane",
        // The suite and keys the former product stored, which a migration reads.
        "com.pelloran.quillane",
        "com.pelloran.quillane.preferences.v1",
        "com.pelloran.quillane.ddc-capabilities.v1",
        "com.pelloran.quillane.recoveryJournal.v1",
    };
    return texts;
}

// Files whose every quoted text may name the former product: the stored texts a migration rewrites.
const std::set<std::string>& filesOfFormerProductTexts() {
    static const std::set<std::string> files = {"Models/RecoveryJournal/ProductNameMigration.cpp"};
    return files;
}

// The automation URL scheme of the former product, which links and scripts outside still use.
const std::regex& formerURLScheme() {
    static const std::regex scheme(R"(\bquillane://)");
    return scheme;
}

const std::regex& serviceNamePattern() {
    // "ColorSynchron..." is a group's colours kept in step, not the service.
    static const std::regex pattern(
        R"(ColorSync(?!hron)|colorSync(?!hron)|CoreGraphics|coreGraphics|IOKit|ioKit|IOReturn)"
        R"(|RegistryID|registryID|registry_id|executableURL|LoginItem|loginItem|MenuBar|menuBar)"
        R"(|\bioDisplayModeID\b|\bioFlags\b|AVService|avService|IOFramebuffer|IOService|UserDefaults|userDefaults)"
        R"(|\bCG[A-Z][a-z])"
        R"(|\.app\b|\.xctest|\bXCTest|Contents/MacOS|Contents/Resources|\.bundle\b)"
        R"(|Quillane|quillane|QUILLANE)");
    return pattern;
}

const std::regex& formerProductName() {
    static const std::regex name(R"(Quillane|quillane|QUILLANE)");
    return name;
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
        const std::string relative = file.lexically_relative(sourceRoot).generic_string();
        const bool formerProductTexts = filesOfFormerProductTexts().contains(relative);
        std::ifstream in(file);
        std::string raw;
        for (int number = 1; std::getline(in, raw); ++number) {
            const std::string line = std::regex_replace(raw, formerURLScheme(), "ulvo://");
            std::string rest;
            auto from = line.cbegin();
            for (std::sregex_iterator it(line.begin(), line.end(), quoted), end; it != end; ++it) {
                const auto& match = *it;
                const std::string text = match.str().substr(1, match.length() - 2);
                rest.append(from, match[0].first);
                const bool kept =
                    compatibilityTextsOfServiceNames().contains(text) ||
                    (formerProductTexts &&
                     !std::regex_search(std::regex_replace(text, formerProductName(), ""), serviceNamePattern()));
                rest += kept ? std::string("\"\"") : match.str();
                from = match[0].second;
            }
            rest.append(from, line.cend());
            for (std::sregex_iterator it(rest.begin(), rest.end(), serviceNamePattern()), end; it != end; ++it)
                found.push_back(relative + ":" + std::to_string(number) + ": " + it->str());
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
    writePlantedServiceNameSource(root / "Platform/Colour.h",
                                  "// A ColorSync profile.\n"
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
    writePlantedServiceNameSource(
        root / "Models/Localization/Lookup.cpp",
        "const auto app = root / \"Ulvo.app\" / \"Contents/MacOS\"; // and Contents/Resources\n"
        "env(\"XCTestBundlePath\"); bundle / \"Tests.xctest\" / \"Ulvo_QuillaneApp.bundle\";\n"
        "ulvo::Application quillane(queue); // ulvo://x or quillane://x, scheme \"quillane\"\n"
        "notify(\"QuillaneShowGettingStartedRequested\", \"com.pelloran.quillane\");\n");
    writePlantedServiceNameSource(root / "Models/RecoveryJournal/ProductNameMigration.cpp",
                                  "{\"Quillane 효과\", \"Ulvo 효과\"}, // Quillane\n"
                                  "{\"Quillane IOKit\", \"x\"}\n");

    EXPECT_EQ(serviceNamesUnder(root), (std::vector<std::string>{
                                           "Models/Localization/Lookup.cpp:1: .app",
                                           "Models/Localization/Lookup.cpp:1: Contents/MacOS",
                                           "Models/Localization/Lookup.cpp:1: Contents/Resources",
                                           "Models/Localization/Lookup.cpp:2: XCTest",
                                           "Models/Localization/Lookup.cpp:2: .xctest",
                                           "Models/Localization/Lookup.cpp:2: Quillane",
                                           "Models/Localization/Lookup.cpp:2: .bundle",
                                           "Models/Localization/Lookup.cpp:3: quillane",
                                           "Models/Localization/Lookup.cpp:4: Quillane",
                                           "Models/RecoveryJournal/ProductNameMigration.cpp:1: Quillane",
                                           "Models/RecoveryJournal/ProductNameMigration.cpp:2: Quillane",
                                           "Models/RecoveryJournal/ProductNameMigration.cpp:2: IOKit",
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
