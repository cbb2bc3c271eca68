#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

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

// The file called `name` below `root`; with `executable`, only one its owner may run (the bash
// completion is called `ulvo` as well).
std::optional<std::filesystem::path> installedFileNamed(const std::filesystem::path& root, const std::string& name,
                                                        bool executable = false) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().filename() != name || !entry.is_regular_file() || entry.is_symlink()) continue;
        if (executable &&
            (entry.status().permissions() & std::filesystem::perms::owner_exec) == std::filesystem::perms::none)
            continue;
        return entry.path();
    }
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
    const auto program = installedFileNamed(prefix, "ulvo", true);
    const auto library = installedFileNamed(prefix, "libulvo-interface.so");
    ASSERT_TRUE(program && library) << installed.standardOutput;
    EXPECT_EQ(std::filesystem::canonical(command), std::filesystem::canonical(*program));
    EXPECT_EQ(program->parent_path(), library->parent_path()) << "the program loads the library beside itself";
    // So are the helper's and the command line's: the command below and the DDC helper need them.
    for (const char* modeLibrary : {"libulvo-ddc-helper.so", "libulvo-cli.so"})
        EXPECT_TRUE(std::filesystem::is_regular_file(program->parent_path() / modeLibrary)) << modeLibrary;

    // The installed command runs from anywhere: the command line, and the interface, whose
    // library it must find through the link.
    const auto environment = test::offscreenInterfaceEnvironment(dir.path());
    const auto listed = test::runCommand({command.string(), "cli", "list", "displays"}, environment);
    EXPECT_EQ(listed.exitStatus, 0) << listed.standardError;
    EXPECT_NE(listed.standardOutput.find("Built-in"), std::string::npos) << listed.standardOutput;
    const auto helped = test::runCommand({command.string(), "ddc-transport-helper"}, environment,
                                         R"({"operation":"resolve","displayID":2})");
    EXPECT_EQ(helped.exitStatus, 0) << helped.standardError;
    EXPECT_NE(helped.standardOutput.find("\"status\":0"), std::string::npos) << helped.standardOutput;
    const auto interface = test::runCommand({command.string()}, environment);
    EXPECT_EQ(interface.exitStatus, 0) << interface.standardError;
    EXPECT_EQ(interface.standardError.find("could not be loaded"), std::string::npos) << interface.standardError;

    const auto desktopEntry = prefix / "share" / "applications" / "org.ulvo.Ulvo.desktop";
    const auto entry = installedFileText(desktopEntry);
    for (const char* line : {"Type=Application\n", "Exec=ulvo %u\n", "Icon=ulvo\n", "Terminal=false\n",
                             "MimeType=x-scheme-handler/ulvo;x-scheme-handler/quillane;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line << " missing from\n" << entry;
    const auto icon = installedFileText(prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "ulvo.svg");
    EXPECT_NE(icon.find("<svg"), std::string::npos);
    EXPECT_NE(icon.find("</svg>"), std::string::npos);
    // The software-centre metadata, manual page and completion go into the prefix as well; the
    // Debian package's own documents do not.
    for (const char* file : {"share/metainfo/org.ulvo.Ulvo.metainfo.xml", "share/man/man1/ulvo.1.gz",
                             "share/bash-completion/completions/ulvo"})
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix / file)) << file << "\n" << installed.standardOutput;
    EXPECT_FALSE(std::filesystem::exists(prefix / "share" / "doc" / "ulvo" / "changelog.gz"));

    if (!std::filesystem::exists("/usr/bin/desktop-file-validate")) GTEST_SKIP() << "desktop-file-utils is missing";
    const auto validated = test::runCommand({"/usr/bin/desktop-file-validate", desktopEntry.string()});
    EXPECT_EQ(validated.exitStatus, 0) << validated.standardOutput << validated.standardError;
    EXPECT_EQ(validated.standardOutput + validated.standardError, "");
}

// The files that give the seat user access to the graphics cards' I2C buses go where udev and
// systemd-modules-load read them, below DESTDIR as packagers stage them, and nowhere else.
TEST(Installation, HardwareAccessFilesArriveUnderTheStagingFolder) {
    test::TempDir dir;
    const auto stage = dir / "stage";
    const auto buildFolder = std::filesystem::path(ULVO_EXECUTABLE).parent_path();
    const auto installed = test::runCommand(
        {"/usr/bin/env", "cmake", "--install", buildFolder.string(), "--component", "access", "--prefix", "/usr"},
        {{"DESTDIR", stage.string()}});
    ASSERT_EQ(installed.exitStatus, 0) << installed.standardOutput << installed.standardError;

    const auto rule = installedFileText(stage / "usr" / "lib" / "udev" / "rules.d" / "60-ulvo-i2c.rules");
    EXPECT_NE(rule.find("SUBSYSTEM!=\"i2c-dev\""), std::string::npos) << rule;
    EXPECT_NE(rule.find("TAG+=\"uaccess\""), std::string::npos) << rule;
    // Display-class PCI parents only: never every I2C bus, which would open the SMBus too.
    EXPECT_NE(rule.find("ATTRS{class}==\"0x03"), std::string::npos) << rule;
    EXPECT_EQ(rule.find("KERNEL==\"i2c-[0-9]*\", TAG+="), std::string::npos) << rule;
    const auto modules = installedFileText(stage / "usr" / "lib" / "modules-load.d" / "ulvo-i2c-dev.conf");
    EXPECT_NE(modules.find("\ni2c-dev\n"), std::string::npos) << modules;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(stage))
        if (entry.is_regular_file()) ++files;
    EXPECT_EQ(files, 2u) << "only the two access files belong to the access component";

    // udev reads the rule without complaint. udevadm only reads the system's own rule folders, so
    // it reads a private copy of one, in a mount namespace of its own (root only).
    if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/unshare") ||
        !std::filesystem::exists("/usr/bin/udevadm") || !std::filesystem::exists("/sys/class/mem/null"))
        GTEST_SKIP() << "checking the rule with udevadm needs root, unshare, udevadm and /sys";
    const auto ruleFile = stage / "usr" / "lib" / "udev" / "rules.d" / "60-ulvo-i2c.rules";
    const auto checked = test::runCommand({"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                                           "mount -t tmpfs tmpfs /etc/udev/rules.d && cp \"$0\" /etc/udev/rules.d/ && "
                                           "udevadm test /sys/class/mem/null 2>&1",
                                           ruleFile.string()});
    if (checked.standardOutput.find("Reading rules file: /etc/udev/rules.d/60-ulvo-i2c.rules") == std::string::npos)
        GTEST_SKIP() << "udevadm could not be run on a private rule folder: " << checked.standardOutput
                     << checked.standardError;
    EXPECT_EQ(checked.standardOutput.find("60-ulvo-i2c.rules:"), std::string::npos)
        << "udev reports a line of the rule:\n"
        << checked.standardOutput;
}

} // namespace
} // namespace ulvo
