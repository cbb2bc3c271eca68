#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Support/OffscreenInterfaceEnvironment.h"
#include "Support/RunCommand.h"
#include "Support/SanitizedBuild.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

std::string packagedFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::vector<std::string> packageTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The usage lines the command line prints for `ulvo cli help`, without their "  ulvo cli " lead.
std::vector<std::string> cliUsageLines(const std::string& help) {
    std::vector<std::string> lines;
    for (const auto& line : packageTextLines(help))
        if (line.starts_with("  ulvo cli ")) lines.push_back(line.substr(std::string("  ulvo cli ").size()));
    return lines;
}

// One paragraph of a machine-readable copyright file: each field's value, a value of several
// lines with its continuation lines' leading space taken off and " ." read as an empty line.
using CopyrightParagraph = std::map<std::string, std::string>;

std::vector<CopyrightParagraph> copyrightParagraphs(const std::string& text) {
    std::vector<CopyrightParagraph> paragraphs;
    CopyrightParagraph current;
    std::string field;
    for (const auto& line : packageTextLines(text)) {
        if (line.empty()) {
            if (!current.empty()) paragraphs.push_back(current);
            current.clear();
            field.clear();
        } else if (line.front() == ' ' || line.front() == '\t') {
            if (field.empty()) continue;
            const auto continued = line.substr(line.find_first_not_of(" \t"));
            current[field] += "\n" + (continued == "." ? std::string() : continued);
        } else if (const auto colon = line.find(':'); colon != std::string::npos) {
            field = line.substr(0, colon);
            const auto value = line.find_first_not_of(' ', colon + 1);
            current[field] = value == std::string::npos ? "" : line.substr(value);
        }
    }
    if (!current.empty()) paragraphs.push_back(current);
    return paragraphs;
}

// Whitespace runs as single spaces, so that texts wrapped differently compare equal.
std::string copyrightPlainWords(const std::string& text) {
    std::string words;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += c;
        }
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

std::set<std::string> copyrightWordList(const std::string& value) {
    std::set<std::string> words;
    std::istringstream in(value);
    for (std::string word; in >> word;) words.insert(word);
    return words;
}

// The names an ELF file defines (its symbol table, local names included), demangled.
std::vector<std::string> definedSymbolNames(const std::filesystem::path& file) {
    const auto listed = test::runCommand({"/usr/bin/nm", "--defined-only", "--demangle", file.string()});
    std::vector<std::string> names;
    for (const auto& line : packageTextLines(listed.standardOutput)) {
        // "0000000000012345 T name"
        const auto kind = line.find(' ');
        if (kind == std::string::npos || kind + 3 > line.size()) continue;
        names.push_back(line.substr(kind + 3));
    }
    return names;
}

std::vector<std::string> neededLibraries(const std::filesystem::path& file) {
    const auto dynamic = test::runCommand({"/usr/bin/readelf", "--dynamic", "--wide", file.string()});
    std::vector<std::string> needed;
    std::smatch match;
    for (const auto& line : packageTextLines(dynamic.standardOutput))
        if (std::regex_search(line, match, std::regex(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])")))
            needed.push_back(match[1]);
    return needed;
}

bool isElfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in.gcount() == 4 && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// Whether the programs of this build call the C library's checked functions (_FORTIFY_SOURCE).
// A sanitized build checks every access itself and is built without them on purpose, so its
// package lacks just that part of the hardening; the normal build's run checks it.
constexpr bool fortifiedBuild = !test::builtWithAddressSanitizer;
constexpr const char* unfortifiedReason =
    "this build checks memory with AddressSanitizer and is built without _FORTIFY_SOURCE on purpose; the package "
    "of the normal build, which is the one shipped, is checked for them\n";

// The package is built once for the suite, from the build tree the tests run in, and unpacked
// beside it: each case checks one thing about the same package.
class DebianPackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::filesystem::exists("/usr/bin/dpkg-deb")) return;
        folder = std::make_unique<test::TempDir>();
        const auto buildFolder = std::filesystem::path(ULVO_EXECUTABLE).parent_path();
        packOutcome = test::runCommand({"/usr/bin/env", "cpack", "--config",
                                        (buildFolder / "CPackConfig.cmake").string(), "-B", folder->path().string()});
        for (const auto& entry : std::filesystem::directory_iterator(folder->path()))
            if (entry.path().extension() == ".deb") package = entry.path();
        if (package.empty()) return;
        root = folder->path() / "root";
        unpackOutcome = test::runCommand({"/usr/bin/dpkg-deb", "-x", package.string(), root.string()});
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/dpkg-deb")) GTEST_SKIP() << "not a Debian system (no dpkg-deb)";
        ASSERT_FALSE(package.empty()) << "cpack made no package:\n"
                                      << packOutcome.standardOutput << packOutcome.standardError;
        ASSERT_EQ(unpackOutcome.exitStatus, 0) << unpackOutcome.standardError;
    }

    static std::string controlField(const std::string& field) {
        return test::runCommand({"/usr/bin/dpkg-deb", "-f", package.string(), field}).standardOutput;
    }

    static std::filesystem::path sourceFile(const std::string& relative) {
        return std::filesystem::path(ULVO_SOURCE_DIR) / relative;
    }

    static std::filesystem::path buildFolder() { return std::filesystem::path(ULVO_EXECUTABLE).parent_path(); }

    // The package's programs and libraries, by installed path ("/usr/lib/ulvo/libulvo-cli.so").
    static std::vector<std::string> packagedElfFiles() {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file() && !entry.is_symlink() && isElfFile(entry.path()))
                files.push_back("/" + std::filesystem::relative(entry.path(), root).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    static inline std::unique_ptr<test::TempDir> folder;
    static inline test::CommandResult packOutcome;
    static inline test::CommandResult unpackOutcome;
    static inline std::filesystem::path package;
    static inline std::filesystem::path root;
};

TEST_F(DebianPackageTest, HoldsEveryFileWhereTheSystemLooksForIt) {
    EXPECT_TRUE(std::regex_match(package.filename().string(), std::regex(R"(ulvo_[0-9][0-9.]*_[a-z0-9]+\.deb)")))
        << package.filename();
    const auto listed = test::runCommand({"/usr/bin/dpkg-deb", "-c", package.string()});
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    std::set<std::string> paths;
    for (const auto& line : packageTextLines(listed.standardOutput)) {
        // "-rwxr-xr-x root/root 123 2026-12-14 07:00 ./usr/lib/ulvo/ulvo", a link followed by " -> target".
        const auto start = line.find(" ./");
        if (start == std::string::npos) continue;
        paths.insert(line.substr(start + 2, line.find(" -> ") == std::string::npos ? std::string::npos
                                                                                   : line.find(" -> ") - start - 2));
    }
    for (const char* expected : {
             "/usr/bin/ulvo",
             "/usr/lib/ulvo/ulvo",
             "/usr/lib/ulvo/libulvo-interface.so",
             "/usr/share/applications/org.ulvo.Ulvo.desktop",
             "/usr/share/icons/hicolor/scalable/apps/ulvo.svg",
             "/usr/lib/udev/rules.d/60-ulvo-i2c.rules",
             "/usr/lib/modules-load.d/ulvo-i2c-dev.conf",
             "/usr/share/metainfo/org.ulvo.Ulvo.metainfo.xml",
             "/usr/share/man/man1/ulvo.1.gz",
             "/usr/share/bash-completion/completions/ulvo",
             "/usr/share/doc/ulvo/copyright",
             "/usr/share/doc/ulvo/changelog.gz",
         })
        EXPECT_TRUE(paths.contains(expected)) << expected << " is not in the package:\n" << listed.standardOutput;
    // Nothing of the build's own: no tests, simulator or benchmarks.
    for (const auto& path : paths) EXPECT_TRUE(path.starts_with("/usr/")) << path;
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(),
                            [](const std::string& path) {
                                return path.find("test") != std::string::npos ||
                                       path.find("ulvo-sim") != std::string::npos ||
                                       path.find("benchmark") != std::string::npos;
                            }),
              0)
        << listed.standardOutput;
    EXPECT_TRUE(std::filesystem::is_symlink(root / "usr/bin/ulvo"));
    EXPECT_EQ(std::filesystem::read_symlink(root / "usr/bin/ulvo"), "../lib/ulvo/ulvo");
}

// Dependencies come from the binaries (the interface library's Qt), with the libraries opened by
// name at run time beside them.
TEST_F(DebianPackageTest, DependsOnWhatItsBinariesLinkAndOpen) {
    const auto depends = controlField("Depends");
    for (const char* dependency : {"libc6", "libqt6widgets6", "libqt6dbus6", "libsystemd0", "libwayland-client0",
                                   "libx11-6", "libxrandr2", "liblcms2-2", "qt6-qpa-plugins"})
        EXPECT_NE(depends.find(dependency), std::string::npos) << dependency << " missing from " << depends;
    // Korean, the default language, needs a Hangul font that a minimal system does not have.
    EXPECT_NE(depends.find("fonts-nanum | fonts-noto-cjk"), std::string::npos) << depends;
}

// The project's version is the one packed, the changelog's latest entry is that version's (a release
// that forgot it would carry an older version's notes), and the software-centre metadata announces
// that release on the changelog entry's date.
TEST_F(DebianPackageTest, ItsChangelogAndMetadataNameThePackagedVersion) {
    const auto version = packageTextLines(controlField("Version"));
    ASSERT_EQ(version.size(), 1u);
    std::smatch project;
    const auto cmakeLists = packagedFileText(sourceFile("CMakeLists.txt"));
    ASSERT_TRUE(std::regex_search(cmakeLists, project, std::regex(R"(project\(Ulvo VERSION ([0-9.]+))")));
    EXPECT_EQ(version.front(), project[1].str());

    const auto changelog =
        test::runCommand({"/bin/sh", "-c", "gzip -dc \"$0\"", (root / "usr/share/doc/ulvo/changelog.gz").string()});
    ASSERT_EQ(changelog.exitStatus, 0) << changelog.standardError;
    const auto lines = packageTextLines(changelog.standardOutput);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("ulvo (" + version.front() + ") ")) << lines.front();
    // " -- Ulvo developers <dev@ulvo.invalid>  Mon, 14 Dec 2026 07:30:00 +0000"
    const auto trailer =
        std::find_if(lines.begin(), lines.end(), [](const auto& line) { return line.starts_with(" -- "); });
    ASSERT_NE(trailer, lines.end());
    const auto day = test::runCommand({"/usr/bin/date", "-u", "-d", trailer->substr(trailer->find(">  ") + 3), "+%F"});
    ASSERT_EQ(day.exitStatus, 0) << *trailer << day.standardError;

    const auto metainfo = packagedFileText(root / "usr/share/metainfo/org.ulvo.Ulvo.metainfo.xml");
    EXPECT_NE(metainfo.find("<release version=\"" + version.front() + "\" date=\"" +
                            packageTextLines(day.standardOutput).at(0) + "\"/>"),
              std::string::npos)
        << metainfo;
}

// Installing tells a running udev to read the rule, loads i2c-dev and applies the rule to the
// buses already there; removal makes udev forget the rule. Inside a chroot, or where no udev
// runs, the scripts do nothing, and a module that cannot be loaded fails nothing. The scripts run
// against stand-ins for udevadm, modprobe and systemd-detect-virt that note what they were asked,
// in a mount namespace whose /run/udev is a folder of the test's own (root only).
TEST_F(DebianPackageTest, MaintainerScriptsApplyTheAccessFilesOnlyWhereUdevRuns) {
    test::TempDir dir;
    const auto extracted = test::runCommand({"/usr/bin/dpkg-deb", "-e", package.string(), (dir / "control").string()});
    ASSERT_EQ(extracted.exitStatus, 0) << extracted.standardError;
    for (const char* script : {"postinst", "postrm"}) {
        EXPECT_EQ(std::filesystem::status(dir / "control" / script).permissions() & std::filesystem::perms::owner_exec,
                  std::filesystem::perms::owner_exec)
            << script;
        const auto checked = test::runCommand({"/bin/sh", "-n", (dir / "control" / script).string()});
        EXPECT_EQ(checked.exitStatus, 0) << script << ": " << checked.standardError;
    }
    if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/unshare") ||
        !std::filesystem::is_directory("/run/udev") || !std::filesystem::exists("/usr/bin/perl"))
        GTEST_SKIP() << "running the scripts against a udev folder of the test's own needs root, unshare, perl "
                        "and /run/udev";

    const auto stubs = dir / "stubs";
    std::filesystem::create_directories(stubs);
    const auto log = dir / "calls.log";
    for (const auto& [name, status] : std::vector<std::pair<std::string, std::string>>{
             {"udevadm", "${UDEVADM_STATUS:-0}"}, {"modprobe", "${MODPROBE_STATUS:-0}"}}) {
        std::ofstream(stubs / name) << "#!/bin/sh\necho \"" << name << " $*\" >> \"$CALLS\"\nexit " << status << "\n";
        std::filesystem::permissions(stubs / name, std::filesystem::perms::owner_all);
    }
    // Says "in a chroot" (0) or not (1), as asked.
    std::ofstream(stubs / "systemd-detect-virt") << "#!/bin/sh\nexit ${CHROOT_STATUS:-1}\n";
    std::filesystem::permissions(stubs / "systemd-detect-virt", std::filesystem::perms::owner_all);

    const std::string reload = "udevadm control --reload-rules";
    const std::string load = "modprobe i2c-dev";
    const std::string trigger = "udevadm trigger --subsystem-match=i2c-dev --action=change";
    struct ScriptCase {
        const char* name;
        const char* script;
        const char* argument;
        bool udevRuns;
        bool chroot;
        bool commandsFail;
        std::vector<std::string> calls;
    };
    const ScriptCase cases[] = {
        {"installed", "postinst", "configure", true, false, false, {reload, load, trigger}},
        {"installed; nothing can be loaded or reloaded",
         "postinst",
         "configure",
         true,
         false,
         true,
         {reload, load, trigger}},
        {"installed in a chroot", "postinst", "configure", true, true, false, {}},
        {"installed where no udev runs", "postinst", "configure", false, false, false, {}},
        {"an upgrade undone", "postinst", "abort-upgrade", true, false, false, {}},
        {"removed", "postrm", "remove", true, false, false, {reload, trigger}},
        {"purged", "postrm", "purge", true, false, false, {reload, trigger}},
        {"removed in a chroot", "postrm", "remove", true, true, false, {}},
        {"replaced by a newer version", "postrm", "upgrade", true, false, false, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove(log);
        // udevd's control socket is what tells a running udev.
        const std::string socket =
            testCase.udevRuns ? "perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => \"/run/udev/control\", "
                                "Listen => 1) or die $!' && "
                              : "";
        const auto ran =
            test::runCommand({"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                              "mount -t tmpfs tmpfs /run/udev && " + socket + "PATH=\"$0:$PATH\" /bin/sh \"$1\" \"$2\"",
                              stubs.string(), (dir / "control" / testCase.script).string(), testCase.argument},
                             {{"CALLS", log.string()},
                              {"CHROOT_STATUS", testCase.chroot ? "0" : "1"},
                              {"UDEVADM_STATUS", testCase.commandsFail ? "1" : "0"},
                              {"MODPROBE_STATUS", testCase.commandsFail ? "1" : "0"}});
        EXPECT_EQ(ran.exitStatus, 0) << ran.standardOutput << ran.standardError;
        std::vector<std::string> calls;
        if (std::filesystem::exists(log)) calls = packageTextLines(packagedFileText(log));
        EXPECT_EQ(calls, testCase.calls);
    }
}

// lintian finds no error; every warning it still gives is one the packaging code explains; and
// down to its pedantic level, nothing about how the binaries were built (hardening, sections a
// package should not ship). Two jobs, as the build's budget allows (lintian takes one per
// processor otherwise).
TEST_F(DebianPackageTest, LintianFindsNoErrorAndEveryWarningIsExplained) {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/lintian")) << "lintian is missing: run scripts/setup --test";
    const auto checked = test::runCommand(
        {"/usr/bin/lintian", "--no-cfg", "--jobs", "2", "--display-info", "--pedantic", package.string()});
    const auto explanations = packagedFileText(sourceFile("cmake/UlvoDebianPackage.cmake"));
    std::size_t excused = 0;
    for (const auto& line : packageTextLines(checked.standardOutput)) {
        EXPECT_FALSE(line.starts_with("E: ")) << line;
        if (!fortifiedBuild &&
            std::regex_search(line, std::regex(R"(^[A-Z]: ulvo[^:]*: hardening-no-fortify-functions)"))) {
            ++excused;
            continue;
        }
        EXPECT_FALSE(
            std::regex_search(line, std::regex(R"(^[A-Z]: ulvo[^:]*: (hardening-|binary-has-unneeded-section))")))
            << line;
        std::smatch tag;
        if (std::regex_search(line, tag, std::regex(R"(^W: ulvo[^:]*: ([a-z0-9-]+))"))) {
            EXPECT_NE(explanations.find(tag[1].str()), std::string::npos)
                << "a warning the packaging code does not explain: " << line;
        }
    }
    EXPECT_EQ(checked.exitStatus, 0) << checked.standardOutput << checked.standardError;
    if (excused > 0) std::cout << "excused " << excused << " hardening-no-fortify-functions: " << unfortifiedReason;
}

// The copyright file is machine-readable, every licence it names has its text, and it names every
// part of another work that the package's files contain, as those files show it: for each part,
// exactly the files that hold it, and for the code generated from a protocol definition, the
// definition's own notice. What a file holds is read from the build's copy, which still has its
// symbol table (the package's are stripped).
TEST_F(DebianPackageTest, TheCopyrightFileNamesWhatItsBinariesContain) {
    const auto paragraphs = copyrightParagraphs(packagedFileText(root / "usr/share/doc/ulvo/copyright"));
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(paragraphs.front().count("Format") ? paragraphs.front().at("Format") : std::string(),
              "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    // A licence's text is under its name, in the paragraph that names it or in one of its own.
    std::map<std::string, std::string> standAloneLicences;
    for (const auto& paragraph : paragraphs) {
        if (paragraph.contains("Files") || !paragraph.contains("License")) continue;
        const auto& value = paragraph.at("License");
        const auto end = value.find('\n');
        if (end != std::string::npos) standAloneLicences[value.substr(0, end)] = value.substr(end + 1);
    }
    std::vector<const CopyrightParagraph*> filesParagraphs;
    for (const auto& paragraph : paragraphs) {
        if (!paragraph.contains("Files")) continue;
        filesParagraphs.push_back(&paragraph);
        SCOPED_TRACE("Files: " + paragraph.at("Files"));
        EXPECT_FALSE(paragraph.contains("Copyright") ? paragraph.at("Copyright").empty() : true);
        ASSERT_TRUE(paragraph.contains("License"));
    }
    const auto licenceName = [](const CopyrightParagraph& paragraph) {
        const auto& value = paragraph.at("License");
        return value.substr(0, value.find('\n'));
    };
    const auto licenceText = [&](const CopyrightParagraph& paragraph) {
        const auto& value = paragraph.at("License");
        const auto end = value.find('\n');
        if (end != std::string::npos) return value.substr(end + 1);
        const auto named = standAloneLicences.find(value);
        return named == standAloneLicences.end() ? std::string() : named->second;
    };
    for (const auto* paragraph : filesParagraphs)
        EXPECT_FALSE(licenceText(*paragraph).empty()) << "no text for the licence " << licenceName(*paragraph);
    const auto paragraphNaming = [&](const std::string& fragment) -> const CopyrightParagraph* {
        for (const auto* paragraph : filesParagraphs)
            for (const auto& pattern : copyrightWordList(paragraph->at("Files")))
                if (pattern.find(fragment) != std::string::npos) return paragraph;
        return nullptr;
    };
    const auto builtInto = [](const CopyrightParagraph* paragraph) {
        return paragraph && paragraph->contains("Built-Into") ? copyrightWordList(paragraph->at("Built-Into"))
                                                              : std::set<std::string>{};
    };

    std::map<std::string, std::vector<std::string>> symbolsOf;
    for (const auto& file : packagedElfFiles()) {
        const auto built = buildFolder() / std::filesystem::path(file).filename();
        ASSERT_TRUE(std::filesystem::exists(built)) << file << " has no copy in the build folder";
        symbolsOf[file] = definedSymbolNames(built);
        ASSERT_FALSE(symbolsOf[file].empty()) << built << " has no symbol table";
    }
    ASSERT_TRUE(symbolsOf.contains("/usr/lib/ulvo/libulvo-cli.so"));
    const auto holding = [&](const std::function<bool(const std::string&)>& isPart) {
        std::set<std::string> holders;
        for (const auto& [file, names] : symbolsOf)
            if (std::any_of(names.begin(), names.end(), isPart)) holders.insert(file);
        return holders;
    };

    const auto inIcuNamespace = [](const std::string& name) {
        for (auto at = name.find("icu_"); at != std::string::npos; at = name.find("icu_", at + 1)) {
            auto end = at + 4;
            while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
            if (end > at + 4 && name.compare(end, 2, "::") == 0) return true;
        }
        return false;
    };
    struct LibraryPart {
        const char* what;
        const char* files; // in the Files field of its paragraph
        std::function<bool(const std::string&)> isPart;
    };
    const LibraryPart libraryParts[] = {
        {"nlohmann/json", "/usr/include/nlohmann/",
         [](const std::string& name) { return name.find("nlohmann::") != std::string::npos; }},
        {"ICU's headers", "/usr/include/unicode/", inIcuNamespace},
        {"Qt's headers and meta-object code", "/qt6/",
         [](const std::string& name) {
             return name.find("QtPrivate::") != std::string::npos ||
                    name.find("::qt_static_metacall(") != std::string::npos ||
                    name.find("::staticMetaObject") != std::string::npos;
         }},
        {"GCC's runtime", "/usr/lib/gcc/",
         [](const std::string& name) {
             return name == "frame_dummy" || name == "__do_global_dtors_aux" || name.find("std::") != std::string::npos;
         }},
    };
    for (const auto& part : libraryParts) {
        SCOPED_TRACE(part.what);
        const auto holders = holding(part.isPart);
        const auto* paragraph = paragraphNaming(part.files);
        EXPECT_TRUE(paragraph || holders.empty()) << "no paragraph, though files hold it";
        EXPECT_EQ(builtInto(paragraph), holders);
    }

    // wayland-scanner copies each definition's notice into the code it writes from it.
    std::size_t protocols = 0;
    for (const auto& entry : std::filesystem::directory_iterator(buildFolder() / "generated" / "wayland")) {
        const auto name = entry.path().filename().string();
        if (!name.ends_with("-protocol.c")) continue;
        ++protocols;
        const auto protocol = name.substr(0, name.size() - std::string("-protocol.c").size());
        SCOPED_TRACE(protocol);
        const auto code = packagedFileText(entry.path());
        std::set<std::string> interfaces;
        for (const auto& line : packageTextLines(code)) {
            std::smatch declared;
            if (std::regex_search(line, declared, std::regex(R"(const struct wl_interface (\w+) = \{)")))
                interfaces.insert(declared[1]);
        }
        ASSERT_FALSE(interfaces.empty());
        const auto holders = holding([&interfaces](const std::string& symbol) { return interfaces.contains(symbol); });
        const auto* paragraph = paragraphNaming("/" + protocol + ".xml");
        ASSERT_TRUE(paragraph) << "no paragraph for the definition " << protocol << ".xml";
        EXPECT_EQ(builtInto(paragraph), holders);

        // The notice: the comment after the scanner's first line, " * " taken off each line.
        const auto start = code.find("\n/*\n");
        const auto end = code.find("\n */", start);
        ASSERT_NE(start, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        std::string licence;
        std::string spdxLicence;
        for (auto line : packageTextLines(code.substr(start + 4, end - start - 4))) {
            line = line.size() > 3 ? line.substr(3) : "";
            std::smatch holder;
            if (std::regex_search(line, holder, std::regex(R"(^(Copyright ©|SPDX-FileCopyrightText:)\s*(.+)$)"))) {
                EXPECT_NE(copyrightPlainWords(paragraph->at("Copyright")).find(copyrightPlainWords(holder[2])),
                          std::string::npos)
                    << holder[2] << " is not among the holders " << paragraph->at("Copyright");
            } else if (line.starts_with("SPDX-License-Identifier: ")) {
                spdxLicence = line.substr(std::string("SPDX-License-Identifier: ").size());
            } else {
                licence += line + "\n";
            }
        }
        if (!spdxLicence.empty()) {
            EXPECT_EQ(licenceName(*paragraph), spdxLicence);
        } else {
            ASSERT_FALSE(copyrightPlainWords(licence).empty());
            EXPECT_NE(copyrightPlainWords(licenceText(*paragraph)).find(copyrightPlainWords(licence)),
                      std::string::npos)
                << "the notice of " << protocol << " is not the licence text of its paragraph:\n"
                << licence;
        }
    }
    EXPECT_GT(protocols, 0u);
}

// The command line and the DDC helper use the system's shared C++ runtime, and the command line
// the system's shared ICU, so that security updates of either reach them: none of the package's
// files carries a copy of its own (read from the build's copies, which keep their symbol tables),
// and the package depends on both. The helper, which needs no ICU, loads none.
TEST_F(DebianPackageTest, ItsBinariesUseTheSystemsSharedICUAndCppRuntime) {
    const auto needs = [](const std::string& file, const std::string& prefix) {
        const auto needed = neededLibraries(root / "usr/lib/ulvo" / file);
        return std::any_of(needed.begin(), needed.end(),
                           [&prefix](const auto& name) { return name.starts_with(prefix); });
    };
    EXPECT_TRUE(needs("libulvo-cli.so", "libstdc++.so."));
    EXPECT_TRUE(needs("libulvo-cli.so", "libicuuc.so."));
    EXPECT_TRUE(needs("libulvo-ddc-helper.so", "libstdc++.so."));
    EXPECT_FALSE(needs("libulvo-ddc-helper.so", "libicu"));
    EXPECT_FALSE(needs("ulvo", "libstdc++.so.")) << "the executable, plain C, loads no C++ runtime";

    // What only the libraries themselves define: the C++ runtime's exception handling and stream
    // set-up, ICU's data and its functions (named with their version, u_errorName_72).
    const std::regex ownedByTheLibraries(
        R"(^(__gxx_personality_v0|__cxa_throw|std::ios_base::Init::Init\(\)|icudt[0-9]+_dat|u_errorName_[0-9]+)$)");
    for (const auto& file : packagedElfFiles()) {
        SCOPED_TRACE(file);
        std::vector<std::string> copied;
        for (const auto& name : definedSymbolNames(buildFolder() / std::filesystem::path(file).filename()))
            if (std::regex_match(name, ownedByTheLibraries)) copied.push_back(name);
        EXPECT_TRUE(copied.empty()) << "carries its own copy of " << copied.front();
    }
    const auto depends = controlField("Depends");
    for (const char* dependency : {"libstdc++6", "libicu"})
        EXPECT_NE(depends.find(dependency), std::string::npos) << dependency << " missing from " << depends;
}

// Built with Debian's hardening, read back from the packaged files: relocations read-only once
// every symbol is bound at load (GNU_RELRO, BIND_NOW), stack protection in use, the C library's
// checked functions wherever its unchecked ones are called (lintian's rule), and no compiler
// version notes (.comment).
TEST_F(DebianPackageTest, ItsBinariesAreHardened) {
    // Functions the C library has checked variants of, as lintian counts them (it leaves out memcpy
    // and its kin, which the compiler mostly writes out itself).
    const std::set<std::string> uncheckedFunctions{"strcpy",    "strncpy",  "strcat",  "sprintf",  "snprintf",
                                                   "vsnprintf", "printf",   "fprintf", "vfprintf", "fgets",
                                                   "read",      "realpath", "getcwd"};
    const auto files = packagedElfFiles();
    ASSERT_GE(files.size(), 3u);
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        const auto read = test::runCommand({"/usr/bin/readelf", "--program-headers", "--dynamic", "--section-headers",
                                            "--dyn-syms", "--wide", (root / file.substr(1)).string()});
        ASSERT_EQ(read.exitStatus, 0) << read.standardError;
        EXPECT_NE(read.standardOutput.find("GNU_RELRO"), std::string::npos);
        EXPECT_TRUE(std::regex_search(read.standardOutput, std::regex(R"(\(FLAGS_1\)\s+Flags:[^\n]*\bNOW\b)")))
            << "not bound at load (BIND_NOW)";
        EXPECT_EQ(read.standardOutput.find(" .comment "), std::string::npos);
        std::set<std::string> imported;
        std::smatch symbol;
        for (const auto& line : packageTextLines(read.standardOutput))
            if (std::regex_search(line, symbol, std::regex(R"(\sUND\s+([A-Za-z_][A-Za-z0-9_]*))")))
                imported.insert(symbol[1]);
        EXPECT_TRUE(imported.contains("__stack_chk_fail")) << "no stack protection";
        const bool checked = std::any_of(imported.begin(), imported.end(), [](const std::string& name) {
            return name.starts_with("__") && name.ends_with("_chk") && name != "__stack_chk_fail";
        });
        const bool unchecked = std::any_of(imported.begin(), imported.end(),
                                           [&](const std::string& name) { return uncheckedFunctions.contains(name); });
        if (fortifiedBuild) {
            EXPECT_TRUE(checked || !unchecked) << "calls the C library's unchecked functions only";
        }
    }
    if (!fortifiedBuild) std::cout << "the C library's checked functions were not looked for: " << unfortifiedReason;
}

// The unpacked program runs from where it was unpacked: the command line, and the interface,
// whose library it finds beside itself.
TEST_F(DebianPackageTest, TheUnpackedProgramRuns) {
    test::TempDir dir;
    const auto environment = test::offscreenInterfaceEnvironment(dir.path());
    const auto command = (root / "usr/bin/ulvo").string();
    const auto help = test::runCommand({command, "cli", "help"}, environment);
    EXPECT_EQ(help.exitStatus, 0) << help.standardError;
    EXPECT_FALSE(cliUsageLines(help.standardOutput).empty()) << help.standardOutput;
    const auto interface = test::runCommand({command}, environment);
    EXPECT_EQ(interface.exitStatus, 0) << interface.standardError;
    EXPECT_EQ(interface.standardError.find("could not be loaded"), std::string::npos) << interface.standardError;
}

// The software centre's metadata and the desktop entry pass their validators and name each other.
TEST_F(DebianPackageTest, MetadataAndDesktopEntryAreValid) {
    const auto metainfo = root / "usr/share/metainfo/org.ulvo.Ulvo.metainfo.xml";
    // Pedantic, and with the network allowed: an address it names must lead somewhere.
    const auto validated = test::runCommand({"/usr/bin/appstreamcli", "validate", "--pedantic", metainfo.string()});
    EXPECT_EQ(validated.exitStatus, 0) << validated.standardOutput << validated.standardError;

    const auto text = packagedFileText(metainfo);
    std::smatch id;
    ASSERT_TRUE(std::regex_search(text, id, std::regex("<id>([^<]+)</id>")));
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + id[1].str() + ".desktop</launchable>"), std::string::npos);
    const auto entry = root / "usr/share/applications" / (id[1].str() + ".desktop");
    ASSERT_TRUE(std::filesystem::exists(entry)) << entry;
    const auto entryText = packagedFileText(entry);
    EXPECT_NE(entryText.find("MimeType=x-scheme-handler/ulvo;x-scheme-handler/quillane;\n"), std::string::npos);
    for (const char* provided :
         {"<binary>ulvo</binary>", "x-scheme-handler/ulvo", "x-scheme-handler/quillane", "<content_rating"})
        EXPECT_NE(text.find(provided), std::string::npos) << provided;
    // A summary and every screenshot's caption in English and in Korean. Screenshots are named only
    // by where they are published, which this build was not told: it lists none.
    const auto count = [&text](const std::string& what) {
        std::size_t found = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("<summary xml:lang=\"ko\">"), 1u);
    EXPECT_EQ(count("<screenshot"), 0u) << text;
    EXPECT_EQ(count("<caption xml:lang=\"ko\">"), count("<caption>"));
    EXPECT_EQ(text.find(".invalid"), std::string::npos) << text;

    const auto desktop = test::runCommand({"/usr/bin/desktop-file-validate", entry.string()});
    EXPECT_EQ(desktop.exitStatus, 0);
    EXPECT_EQ(desktop.standardOutput + desktop.standardError, "");
}

// man reads the page without a warning, and the page names every command the command line's own
// usage names, as it writes it.
TEST_F(DebianPackageTest, TheManualPageIsCleanAndNamesEveryCommand) {
    const auto page = root / "usr/share/man/man1/ulvo.1.gz";
    const auto readPage = [&](const std::string& locale) {
        return test::runCommand({"/usr/bin/man", "--warnings", "-l", page.string()},
                                {{"LC_ALL", locale}, {"MANWIDTH", "1000"}, {"MANPAGER", "cat"}, {"PAGER", "cat"},
                                 {"MAN_KEEP_FORMATTING", ""}});
    };
    // A terminal that cannot draw Hangul reads the page without a warning too, and is told what the
    // Korean prefix says rather than shown nothing.
    for (const auto& [locale, prefix] : std::vector<std::pair<std::string, std::string>>{
             {"C.UTF-8", "with “알 수 없는 옵션: ” followed by the option"},
             {"C", "with \"unknown option: \" written in Korean followed by the option"}}) {
        const auto read = readPage(locale);
        EXPECT_EQ(read.exitStatus, 0) << locale;
        EXPECT_EQ(read.standardError, "") << locale;
        const auto text = std::regex_replace(read.standardOutput, std::regex("[ \t\n]+"), " ");
        EXPECT_NE(text.find(prefix), std::string::npos) << locale << "\n" << text;
    }
    const auto read = readPage("C.UTF-8");

    // Placeholders are set in italics on the page, not in angle brackets; spacing may differ.
    const auto normalised = [](std::string text) {
        text = std::regex_replace(text, std::regex("[<>]"), "");
        return std::regex_replace(text, std::regex("[ \t]+"), " ");
    };
    const auto rendered = normalised(read.standardOutput);
    const auto help = test::runCommand({(root / "usr/bin/ulvo").string(), "cli", "help"},
                                       test::offscreenInterfaceEnvironment(folder->path()));
    const auto usage = cliUsageLines(help.standardOutput);
    ASSERT_FALSE(usage.empty()) << help.standardOutput;
    for (const auto& line : usage)
        EXPECT_NE(rendered.find("ulvo cli " + normalised(line)), std::string::npos)
            << "the manual page lacks `ulvo cli " << line << "`";
    for (const char* section :
         {"ENVIRONMENT", "ULVO_PLATFORM", "ULVO_DEFAULTS_DIR", "ULVO_INSTANCE_NAME", "ULVO_SYSFS_ROOT", "EXIT STATUS",
          "FILES", "AUTOMATION URLS", "D-BUS", "org.ulvo.Ulvo.SafeAutomation", "HARDWARE ACCESS"})
        EXPECT_NE(rendered.find(section), std::string::npos) << section;
    // The footer names the version packed.
    const auto version = packageTextLines(controlField("Version"));
    ASSERT_EQ(version.size(), 1u);
    EXPECT_NE(rendered.find("Ulvo " + version.front()), std::string::npos);
}

// bash, with the bash-completion package's loader finding the packaged file by the command's
// name, completes `ulvo cli` commands, their options, and the names of saved things, which it
// asks the unpacked program for.
TEST_F(DebianPackageTest, BashCompletesCommandsOptionsAndSavedNames) {
    ASSERT_TRUE(std::filesystem::exists("/usr/share/bash-completion/bash_completion"))
        << "bash-completion is missing: run scripts/setup --test";
    test::TempDir dir;
    auto environment = test::offscreenInterfaceEnvironment(dir.path());
    environment["XDG_DATA_DIRS"] = (root / "usr/share").string();
    environment["BASH_COMPLETION_USER_DIR"] = (dir / "none").string();
    environment["HOME"] = dir.path().string();
    const auto program = (root / "usr/bin/ulvo").string();
    // Completion runs in a folder holding files whose names a careless split of the usage lines
    // would expand "[--json]" to.
    std::filesystem::create_directories(dir / "here");
    for (const char* name : {"j", "s", "o", "n"}) std::ofstream(dir / "here" / name) << "\n";
    environment["COMPLETION_FOLDER"] = (dir / "here").string();
    // Prints, one a line, what completing the last word gives.
    const std::string completer = R"(
        cd "$COMPLETION_FOLDER" || exit 2
        source /usr/share/bash-completion/bash_completion
        __load_completion ulvo || { echo 'no completion for ulvo' >&2; exit 2; }
        function=$(complete -p ulvo | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        "$function" ulvo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf '%s\n' "${COMPREPLY[@]}"
    )";
    struct CompletionCase {
        std::vector<std::string> words;
        std::set<std::string> expected;  // exactly these
        std::set<std::string> including; // at least these
    };
    const CompletionCase cases[] = {
        {{"cli", "li"}, {"list"}, {}},
        {{"cli", "list", ""}, {"presets", "scenes", "displays"}, {}},
        {{"cli", "read", "d"}, {"displays", "diagnostics"}, {}},
        {{"cli", "display-config", "plan", "--"}, {"--file", "--json"}, {}},
        {{"cli", "apply-safe-preset", "night", "--"}, {"--display", "--all-visible", "--json"}, {}},
        {{"cli", "apply-safe-preset", "night", "--json", "--"}, {"--display", "--all-visible"}, {}},
        {{"cl"}, {"cli"}, {}},
        {{"--"}, {"--version", "--help"}, {}},
        {{"cli", "--v"}, {"--version"}, {}},
        // Saved names, from the simulated world's built-in presets, scenes and displays.
        {{"cli", "apply-safe-preset", ""}, {}, {"neutral", "Neutral", "coding"}},
        {{"cli", "apply-safe-scene", "wo"}, {"work"}, {}},
        {{"cli", "apply-safe-scene", "work", "--display", ""}, {}, {"1", "2", "3"}},
        {{"cli", "display-config", "plan", "--file", (dir / "desk").string()}, {(dir / "desk.toml").string()}, {}},
    };
    std::ofstream(dir / "desk.toml") << "\n";
    for (const auto& testCase : cases) {
        std::vector<std::string> argv{"/bin/bash", "--norc", "--noprofile", "-c", completer, "complete", program};
        std::string typed;
        for (const auto& word : testCase.words) typed += " " + word;
        SCOPED_TRACE("ulvo" + typed);
        for (const auto& word : testCase.words) argv.push_back(word);
        const auto completed = test::runCommand(argv, environment);
        ASSERT_EQ(completed.exitStatus, 0) << completed.standardError;
        std::set<std::string> offered;
        for (const auto& line : packageTextLines(completed.standardOutput))
            if (!line.empty()) offered.insert(line);
        if (!testCase.expected.empty()) {
            EXPECT_EQ(offered, testCase.expected);
        }
        for (const auto& word : testCase.including)
            EXPECT_TRUE(offered.contains(word)) << word << " not offered; offered:\n" << completed.standardOutput;
    }
}

// The project's version is the one version of everything built from it: a copy of the source whose
// version is 0.0.9, with a changelog entry for it, configures a package, a manual page and
// software-centre metadata of 0.0.9, dated as the entry; a version the changelog lacks stops the
// configuration with what to add. Only configured, not built.
TEST(Release, TheProjectVersionNamesThePackageManualPageAndMetadata) {
    test::TempDir dir;
    const auto copy = dir / "source";
    std::filesystem::create_directories(copy);
    for (const char* part : {"CMakeLists.txt", "cmake", "src", "packaging", "fuzz", "benchmarks"})
        std::filesystem::copy(std::filesystem::path(ULVO_SOURCE_DIR) / part, copy / part,
                              std::filesystem::copy_options::recursive);
    auto cmakeLists = packagedFileText(copy / "CMakeLists.txt");
    cmakeLists =
        std::regex_replace(cmakeLists, std::regex(R"(project\(Ulvo VERSION [0-9.]+)"), "project(Ulvo VERSION 0.0.9");
    std::ofstream(copy / "CMakeLists.txt", std::ios::binary | std::ios::trunc) << cmakeLists;
    const auto configure = [&](const std::string& folder) {
        return test::runCommand({"/usr/bin/env", "cmake", "-S", copy.string(), "-B", (dir / folder).string(), "-G",
                                 "Ninja", "-DULVO_BUILD_TESTS=OFF", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"});
    };

    const auto forgotten = configure("forgotten");
    EXPECT_NE(forgotten.exitStatus, 0);
    EXPECT_NE(forgotten.standardError.find("add an entry for 0.0.9"), std::string::npos) << forgotten.standardError;

    const auto changelog = copy / "packaging" / "debian" / "changelog";
    const auto older = packagedFileText(changelog);
    std::ofstream(changelog, std::ios::binary | std::ios::trunc)
        << "ulvo (0.0.9) unstable; urgency=medium\n\n  * A release for the test.\n\n"
           " -- Ulvo developers <dev@ulvo.invalid>  Tue, 01 Sep 2026 10:00:00 +0000\n\n"
        << older;
    const auto configured = configure("build");
    ASSERT_EQ(configured.exitStatus, 0) << configured.standardOutput << configured.standardError;
    EXPECT_NE(packagedFileText(dir / "build" / "CPackConfig.cmake").find("set(CPACK_PACKAGE_VERSION \"0.0.9\")"),
              std::string::npos);
    const auto page = packagedFileText(dir / "build" / "man" / "ulvo.1");
    EXPECT_NE(page.find(".TH ULVO 1 \"September 2026\" \"Ulvo 0.0.9\""), std::string::npos) << page.substr(0, 400);
    const auto metainfo = packagedFileText(dir / "build" / "org.ulvo.Ulvo.metainfo.xml");
    EXPECT_NE(metainfo.find("<release version=\"0.0.9\" date=\"2026-09-01\"/>"), std::string::npos) << metainfo;
}

} // namespace
} // namespace ulvo
