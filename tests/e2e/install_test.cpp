#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "Support/OffscreenInterfaceEnvironment.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

std::string installedFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::optional<std::filesystem::path> installedFileNamed(const std::filesystem::path& root, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().filename() == name && entry.is_regular_file() && !entry.is_symlink()) return entry.path();
    return std::nullopt;
}

// `cmake --install` into an empty prefix gives a `ulvo` on the PATH that starts every mode, and
// the desktop entry and icon through which links of the application's schemes reach it.
TEST(Installation, TheInstalledProgramRunsAndLinksOfItsSchemesReachIt) {
    test::TempDir dir;
    const auto prefix = dir / "prefix";
    const auto buildFolder = std::filesystem::path(ULVO_EXECUTABLE).parent_path();
    const auto installed =
        test::runCommand({"/usr/bin/env", "cmake", "--install", buildFolder.string(), "--prefix", prefix.string()});
    ASSERT_EQ(installed.exitStatus, 0) << installed.standardOutput << installed.standardError;

    const auto command = prefix / "bin" / "ulvo";
    ASSERT_TRUE(std::filesystem::is_symlink(command)) << installed.standardOutput;
    const auto program = installedFileNamed(prefix, "ulvo");
    const auto library = installedFileNamed(prefix, "libulvo-interface.so");
    ASSERT_TRUE(program && library) << installed.standardOutput;
    EXPECT_EQ(std::filesystem::canonical(command), std::filesystem::canonical(*program));
    EXPECT_EQ(program->parent_path(), library->parent_path()) << "the program loads the library beside itself";

    // The installed command runs from anywhere: the command line, and the interface, whose
    // library it must find through the link.
    const auto environment = test::offscreenInterfaceEnvironment(dir.path());
    const auto listed = test::runCommand({command.string(), "cli", "list", "displays"}, environment);
    EXPECT_EQ(listed.exitStatus, 0) << listed.standardError;
    EXPECT_NE(listed.standardOutput.find("Built-in"), std::string::npos) << listed.standardOutput;
    const auto interface = test::runCommand({command.string()}, environment);
    EXPECT_EQ(interface.exitStatus, 0) << interface.standardError;
    EXPECT_EQ(interface.standardError.find("could not be loaded"), std::string::npos) << interface.standardError;

    const auto desktopEntry = prefix / "share" / "applications" / "ulvo.desktop";
    const auto entry = installedFileText(desktopEntry);
    for (const char* line : {"Type=Application\n", "Exec=ulvo %u\n", "Icon=ulvo\n", "Terminal=false\n",
                             "MimeType=x-scheme-handler/ulvo;x-scheme-handler/quillane;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line << " missing from\n" << entry;
    const auto icon = installedFileText(prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "ulvo.svg");
    EXPECT_NE(icon.find("<svg"), std::string::npos);
    EXPECT_NE(icon.find("</svg>"), std::string::npos);

    if (!std::filesystem::exists("/usr/bin/desktop-file-validate")) GTEST_SKIP() << "desktop-file-utils is missing";
    const auto validated = test::runCommand({"/usr/bin/desktop-file-validate", desktopEntry.string()});
    EXPECT_EQ(validated.exitStatus, 0) << validated.standardOutput << validated.standardError;
    EXPECT_EQ(validated.standardOutput + validated.standardError, "");
}

} // namespace
} // namespace ulvo
