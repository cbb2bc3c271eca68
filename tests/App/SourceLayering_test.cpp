// The layer order and the include rules of the source tree, read from the includes:
//   Foundation (with Resources) → Platform → the DDC C library → Models → Services → Views → App,
// where App/Composition (the production object graph, no Qt) sits under the views. A file may
// include its own layer and the layers below it. Below the interface nothing includes Qt, by any of its
// header names (<QWidget>, <QtCore/QString>, <qstring.h>); neither does the `ulvo` dispatcher. Only
// the platform includes the operating system's and the desktops' library headers (linux/, X11/,
// wayland-, systemd/, lcms2), and of its headers only those under Platform/Linux/, which wrap the
// libraries: the platform's interfaces and what the desktops share name no library type.
//
// The whole store is included only by the store's own files, the composition and the entries of
// the modes; an owner of the store includes neither the whole store nor another owner's header (it
// receives the facets it calls), and nothing else includes an owner's header either: views and the
// rest reach the store through its state and facets, and a view's header includes none of them (it
// forward-declares them). The store's internals (its refresh bookkeeping) are included by the
// store's own files only, and a view includes neither them nor the store's dependencies.
//
// The JSON library's full header is included by headers only where a coding template must look
// inside a value. A desktop's folder (Platform/Linux/<Desktop>/) is included only by the platform's
// root sources that choose the desktop and assemble its services (named below): never outside the
// platform, never by another root file, never by what the desktops share (Platform/Shared,
// Platform/Simulated, Platform/Linux itself), and never by another desktop's folder, save the
// Wayland folder, which holds what every compositor shares.
//
// An include is checked for the file the compiler opens: "../../Models/Record.h" and a name found
// beside the including file are resolved first, so no rule is passed over by how a path is written.
//
// The checker is run on a small tree of its own first, one breach per rule, so that a rule that
// stopped finding anything fails here rather than passing over the real tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct IncludeBreach {
    std::string file;    // relative to src/
    std::string include; // as written, with its quotes or angle brackets
    std::string rule;

    bool operator==(const IncludeBreach&) const = default;
};

bool breachOrder(const IncludeBreach& a, const IncludeBreach& b) {
    return std::tie(a.file, a.include, a.rule) < std::tie(b.file, b.include, b.rule);
}

// The rank of a file or include path inside src/, from its first folders; std::nullopt for a
// path outside the layers (a generated protocol header, a file of the same folder).
std::optional<int> layerRankOfSourcePath(const std::string& path) {
    const auto startsWith = [&](const char* prefix) { return path.rfind(prefix, 0) == 0; };
    if (startsWith("Foundation/") || startsWith("Resources/")) return 0;
    if (startsWith("Platform/")) return 1;
    if (startsWith("DDCCI/")) return 2;
    if (startsWith("Models/")) return 3;
    if (startsWith("Services/")) return 4;
    if (startsWith("App/Composition/")) return 5;
    if (startsWith("Views/")) return 6;
    if (startsWith("App/")) return 7;
    return std::nullopt;
}

const char* layerNameOfRank(int rank) {
    static const char* const names[] = {"Foundation", "Platform",        "the DDC library", "Models",
                                        "Services",   "App/Composition", "Views",           "App"};
    return names[rank];
}

// The headers that may include the JSON library's full header: coding templates that must look
// inside a value. Every other header declares its coding functions with json_fwd.hpp.
const std::set<std::string>& headersAllowedTheFullJSONHeader() {
    static const std::set<std::string> allowed = {
        "Models/DDC/JSONIntegerDecoding.h",
        "Models/Presets/SavedRecordCoding.h",
        "Models/JSONMembers.h",
    };
    return allowed;
}

// The store's owners and the starts of their files' names in Services/DisplayStore/ (a file
// belongs to the first owner one of whose starts begins its name), from the store's list of owners,
// which the build batches the store by. Files no owner claims are the store's own (its
// construction, refresh and reconciliation), which compose the owners.
struct StoreOwnerFiles {
    std::string owner;
    std::vector<std::string> fileNameStarts;
};

const fs::path& storeOwnersList() {
    static const fs::path list = fs::path(ULVO_SOURCE_DIR) / "src" / "Services" / "DisplayStore" / "Owners.txt";
    return list;
}

const std::vector<StoreOwnerFiles>& storeOwnerFiles() {
    static const std::vector<StoreOwnerFiles> owners = [] {
        std::vector<StoreOwnerFiles> read;
        std::ifstream list(storeOwnersList());
        std::string line;
        while (std::getline(list, line)) {
            std::istringstream words(line);
            std::string kind, owner, batch;
            if (!(words >> kind >> owner >> batch) || kind != "owner") continue;
            StoreOwnerFiles entry{owner, {}};
            for (std::string start; words >> start;) entry.fileNameStarts.push_back(start);
            read.push_back(std::move(entry));
        }
        return read;
    }();
    return owners;
}

constexpr const char* storeFolder = "Services/DisplayStore/";

// The owner a file of the store belongs to, from a path relative to src/; nullptr for a file of
// the store itself or one outside the store's folder.
const std::string* storeOwnerOfSourcePath(const std::string& path) {
    if (path.rfind(storeFolder, 0) != 0) return nullptr;
    const std::string name = path.substr(std::string(storeFolder).size());
    if (name.find('/') != std::string::npos) return nullptr;
    for (const auto& owner : storeOwnerFiles())
        for (const auto& start : owner.fileNameStarts)
            if (name.rfind(start, 0) == 0) return &owner.owner;
    return nullptr;
}

// The desktop whose folder holds a path relative to src/ ("Gnome" for
// "Platform/Linux/Gnome/GnomeWords.h"); nothing for a path outside every desktop's folder.
std::optional<std::string> desktopFolderOfSourcePath(const std::string& path) {
    constexpr std::string_view linuxFolder = "Platform/Linux/";
    if (path.rfind(linuxFolder, 0) != 0) return std::nullopt;
    const auto slash = path.find('/', linuxFolder.size());
    if (slash == std::string::npos) return std::nullopt;
    return path.substr(linuxFolder.size(), slash - linuxFolder.size());
}

// The folder of what every Wayland compositor shares, which the compositors' folders build on.
constexpr const char* compositorsSharedFolder = "Wayland";

// The files that may include the whole store: its own files (not an owner's), the composition
// and the entries that start a mode.
bool mayIncludeTheWholeStore(const std::string& path) {
    if (path.rfind(storeFolder, 0) == 0) return storeOwnerOfSourcePath(path) == nullptr;
    if (path.rfind("App/Composition/", 0) == 0) return true;
    return path.rfind("App/", 0) == 0 && path.find('/', 4) == std::string::npos && path.size() > 9 &&
           path.compare(path.size() - 9, 9, "Entry.cpp") == 0;
}

bool isInterfaceFile(const std::string& path) {
    return path.rfind("Views/", 0) == 0 || path.rfind("App/Interface/", 0) == 0 || path == "App/InterfaceEntry.cpp";
}

// A file of the store itself: its construction, refresh and reconciliation, not an owner's.
bool isStoresOwnFile(const std::string& path) {
    return path.rfind(storeFolder, 0) == 0 && path.find('/', std::string(storeFolder).size()) == std::string::npos &&
           storeOwnerOfSourcePath(path) == nullptr;
}

// The platform's root sources that may include a desktop's folder: the choice, which names every
// desktop's row, the assembly of the chosen desktop's services, and the one place that tells from
// the session which desktop runs (it names the words of desktops that run on another's row).
const std::set<std::string>& platformRootSourcesThatChooseTheDesktop() {
    static const std::set<std::string> named = {
        "Platform/PlatformServicesChoice.cpp",
        "Platform/PlatformServices.cpp",
        "Platform/RunningDesktop.cpp",
    };
    return named;
}

// <QWidget>, <QtCore/QString>, <QtDBus/QDBusConnection>, and the lower-case forms Qt also
// installs (<qstring.h>, <QtCore/qglobal.h>).
bool isQtHeader(const std::string& include) {
    const auto slash = include.find('/');
    if (slash == std::string::npos) {
        static const std::regex lowerCaseQtHeader(R"(q[a-z0-9_]+\.h)");
        return include.rfind('Q', 0) == 0 || std::regex_match(include, lowerCaseQtHeader);
    }
    return include.rfind("Qt", 0) == 0;
}

// The operating system's and the desktops' libraries, which only the platform speaks to. The C and
// POSIX headers (<unistd.h>, <sys/socket.h>) are the language's runtime, used by every layer.
bool isSystemLibraryHeader(const std::string& include) {
    for (const char* start : {"linux/", "X11/", "wayland-", "systemd/", "lcms2"})
        if (include.rfind(start, 0) == 0) return true;
    return false;
}

// The file a quoted include opens, relative to src/, as the compiler finds it: beside the including
// file first, then from src/. A path that starts with "./" or "../" is always taken from the
// including file's folder, so that it is judged by where it leads in the fixture tree too. A path
// that leads out of src/ (a generated protocol header) is returned as written.
std::string resolvedQuotedInclude(const fs::path& sourceRoot, const std::string& path, const std::string& include) {
    const fs::path beside = (fs::path(path).parent_path() / include).lexically_normal();
    const bool relativeToFile = include.rfind("./", 0) == 0 || include.rfind("../", 0) == 0;
    std::string resolved = include;
    if (relativeToFile || fs::exists(sourceRoot / beside))
        resolved = beside.generic_string();
    else
        resolved = fs::path(include).lexically_normal().generic_string();
    if (resolved.empty() || resolved.rfind("..", 0) == 0) return include;
    return resolved;
}

std::vector<IncludeBreach> includeBreachesOfFile(const fs::path& sourceRoot, const std::string& path,
                                                 std::istream& text) {
    std::vector<IncludeBreach> breaches;
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    const std::optional<int> ownRank = layerRankOfSourcePath(path);
    const bool isHeader = path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0;
    const bool isView = path.rfind("Views/", 0) == 0;
    const bool isPlatform = path.rfind("Platform/", 0) == 0;
    const std::string wholeStore = std::string(storeFolder) + "DisplayStore.h";
    const std::string storeInternals = std::string(storeFolder) + "DisplayStoreInternals.h";
    const std::string storeDependencies = std::string(storeFolder) + "DisplayStoreDependencies.h";
    std::string line;
    while (std::getline(text, line)) {
        std::smatch match;
        if (!std::regex_search(line, match, includeLine)) continue;
        const bool quoted = match[1] == "\"";
        const std::string include = match[2];
        const std::string written = quoted ? '"' + include + '"' : '<' + include + '>';
        if (quoted) {
            const std::string target = resolvedQuotedInclude(sourceRoot, path, include);
            const std::optional<int> includedRank = layerRankOfSourcePath(target);
            if (ownRank && includedRank && *includedRank > *ownRank)
                breaches.push_back({path, written,
                                    std::string(layerNameOfRank(*ownRank)) + " includes " +
                                        layerNameOfRank(*includedRank) + ", a layer above it"});
            const std::string* includedOwner = storeOwnerOfSourcePath(target);
            const std::string* owner = storeOwnerOfSourcePath(path);
            if (target == wholeStore && !owner && !mayIncludeTheWholeStore(path))
                breaches.push_back({path, written,
                                    isView ? "a view includes the whole store instead of its state and the facets it "
                                             "calls"
                                           : "the whole store is included outside the store, the composition and "
                                             "the entries"});
            else if (includedOwner && !owner && !mayIncludeTheWholeStore(path))
                breaches.push_back({path, written,
                                    isView ? "a view includes an owner of the store instead of the facet it calls"
                                           : "an owner of the store is included outside the store, the composition "
                                             "and the entries"});
            else if (target == storeInternals && !isStoresOwnFile(path))
                breaches.push_back({path, written,
                                    owner    ? "an owner of the store includes the store's internals"
                                    : isView ? "a view includes the store's internals instead of its state and the "
                                               "facets it calls"
                                             : "the store's internals are included outside the store's own files"});
            else if (target == storeDependencies && isView)
                breaches.push_back(
                    {path, written,
                     "a view includes the store's dependencies instead of its state and the facets it calls"});
            else if (isView && isHeader && target.rfind(storeFolder, 0) == 0 &&
                     target != std::string(storeFolder) + "DisplayStoreFacets.h")
                breaches.push_back(
                    {path, written, "a view's header includes the store instead of forward-declaring what it names"});
            if (const auto includedDesktop = desktopFolderOfSourcePath(target)) {
                const auto ownDesktop = desktopFolderOfSourcePath(path);
                const bool platformRoot = isPlatform && path.find('/', 9) == std::string::npos;
                if (!isPlatform)
                    breaches.push_back({path, written, "a desktop's folder is included outside the platform"});
                else if (platformRoot && isHeader)
                    breaches.push_back({path, written, "a header of the platform's root includes a desktop's folder"});
                else if (platformRoot && !platformRootSourcesThatChooseTheDesktop().count(path))
                    breaches.push_back({path, written,
                                        "a root source of the platform that neither chooses the desktop nor "
                                        "assembles its services includes a desktop's folder"});
                else if (!platformRoot && !ownDesktop)
                    breaches.push_back({path, written, "what the desktops share includes a desktop's folder"});
                else if (ownDesktop && *ownDesktop != *includedDesktop && *includedDesktop != compositorsSharedFolder)
                    breaches.push_back({path, written, "a desktop's folder includes another desktop's folder"});
            }
            if (owner) {
                if (target == wholeStore)
                    breaches.push_back({path, written, "an owner of the store includes the whole store"});
                else if (includedOwner && *includedOwner != *owner)
                    breaches.push_back({path, written, "an owner of the store includes another owner's header"});
            }
            if (headersAllowedTheFullJSONHeader().count(target) && isHeader)
                breaches.push_back({path, written, "a header includes a JSON coding template"});
        } else {
            if (isQtHeader(include) && ownRank && !isInterfaceFile(path))
                breaches.push_back({path, written, "Qt is included below the interface"});
            if (isSystemLibraryHeader(include)) {
                if (!isPlatform)
                    breaches.push_back(
                        {path, written,
                         "an operating-system or desktop library header is included outside the platform"});
                else if (isHeader && path.rfind("Platform/Linux/", 0) != 0)
                    breaches.push_back({path, written,
                                        "a header of the platform outside Platform/Linux/ includes an operating-system "
                                        "or desktop library header"});
            }
            if (include == "nlohmann/json.hpp" && isHeader && !headersAllowedTheFullJSONHeader().count(path))
                breaches.push_back({path, written, "a header includes the full JSON header instead of json_fwd.hpp"});
        }
    }
    return breaches;
}

std::vector<IncludeBreach> includeBreachesUnder(const fs::path& sourceRoot) {
    std::vector<IncludeBreach> breaches;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp" && extension != ".c") continue;
        const std::string relative = entry.path().lexically_relative(sourceRoot).generic_string();
        std::ifstream file(entry.path());
        const auto found = includeBreachesOfFile(sourceRoot, relative, file);
        breaches.insert(breaches.end(), found.begin(), found.end());
    }
    std::sort(breaches.begin(), breaches.end(), breachOrder);
    return breaches;
}

std::string describedBreaches(const std::vector<IncludeBreach>& breaches) {
    std::ostringstream text;
    for (const auto& breach : breaches)
        text << "  src/" << breach.file << " includes " << breach.include << ": " << breach.rule << '\n';
    return text.str();
}

class SourceLayeringFixtureTree : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("ulvo-test-layering-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }

    fs::path root_;
};

TEST_F(SourceLayeringFixtureTree, EachRuleNamesTheFileAndTheIncludeThatBreakIt) {
    struct Case {
        const char* file;
        const char* include;
        const char* rule;
    };
    const Case cases[] = {
        {"Foundation/Clock.h", "\"Platform/Display.h\"", "Foundation includes Platform, a layer above it"},
        {"Platform/I2CBus.cpp", "\"DDCCI/ddc_frame.h\"", "Platform includes the DDC library, a layer above it"},
        {"DDCCI/ddc_frame.c", "\"Models/DDC/VCPCode.h\"", "the DDC library includes Models, a layer above it"},
        {"Platform/Linux/Backlight.cpp", "\"Models/Brightness.h\"", "Platform includes Models, a layer above it"},
        {"Models/Preset.cpp", "\"Services/CLI/CLI.h\"", "Models includes Services, a layer above it"},
        {"Services/Graph.cpp", "\"App/Composition/Graph.h\"", "Services includes App/Composition, a layer above it"},
        {"Services/Store.cpp", "\"Views/Panel/Panel.h\"", "Services includes Views, a layer above it"},
        {"App/Composition/Graph.cpp", "\"App/Interface/Tray.h\"", "App/Composition includes App, a layer above it"},
        {"App/Composition/Panels.cpp", "\"Views/Panel/Panel.h\"", "App/Composition includes Views, a layer above it"},
        {"Views/Panel/Panel.cpp", "\"App/Interface/Tray.h\"", "Views includes App, a layer above it"},
        // Written relative to the including file, or found beside it: judged by where it leads.
        {"Platform/Linux/SysfsBacklight.cpp", "\"../../Models/ColorAdjustment.h\"",
         "Platform includes Models, a layer above it"},
        {"Services/DisplayStore/ColorRecovery.cpp", "\"DisplayStore.h\"",
         "an owner of the store includes the whole store"},
        {"Platform/Shared/Cursor.cpp", "\"../Linux/X11/X11Connection.h\"",
         "what the desktops share includes a desktop's folder"},
        {"Views/Panel/Row.cpp", "\"Services/DisplayStore/DisplayStore.h\"",
         "a view includes the whole store instead of its state and the facets it calls"},
        {"Services/DisplayStore/EmergencyRecovery.cpp", "\"Services/DisplayStore/DisplayStore.h\"",
         "an owner of the store includes the whole store"},
        {"Services/DisplayStore/MonitorControlWrites.cpp", "\"Services/DisplayStore/MediaKeys.h\"",
         "an owner of the store includes another owner's header"},
        {"Services/DisplayStore/ColorProfiles.h", "\"Services/DisplayStore/GeneratedColorProfiles.h\"",
         "an owner of the store includes another owner's header"},
        {"Services/DisplayStore/DisplayLab.cpp", "\"Services/DisplayStore/MediaKeyAdjustments.h\"",
         "an owner of the store includes another owner's header"},
        {"Services/CLI/Commands.cpp", "\"Services/DisplayStore/DisplayStore.h\"",
         "the whole store is included outside the store, the composition and the entries"},
        {"Views/Display/Row.cpp", "\"Services/DisplayStore/MonitorControls.h\"",
         "a view includes an owner of the store instead of the facet it calls"},
        {"App/Interface/Router.cpp", "\"Services/DisplayStore/SafeAutomation.h\"",
         "an owner of the store is included outside the store, the composition and the entries"},
        {"Views/Panel/Row.h", "\"Services/DisplayStore/DisplayStoreState.h\"",
         "a view's header includes the store instead of forward-declaring what it names"},
        {"Services/DisplayStore/DisplayBrightness.cpp", "\"Services/DisplayStore/DisplayStoreInternals.h\"",
         "an owner of the store includes the store's internals"},
        {"Views/Panel/Gauge.cpp", "\"Services/DisplayStore/DisplayStoreInternals.h\"",
         "a view includes the store's internals instead of its state and the facets it calls"},
        {"Services/CLI/Status.cpp", "\"Services/DisplayStore/DisplayStoreInternals.h\"",
         "the store's internals are included outside the store's own files"},
        {"Views/Settings/Card.cpp", "\"Services/DisplayStore/DisplayStoreDependencies.h\"",
         "a view includes the store's dependencies instead of its state and the facets it calls"},
        {"Models/Problem.cpp", "\"Platform/Linux/Wayland/WaylandProblemTexts.h\"",
         "a desktop's folder is included outside the platform"},
        {"Services/Gamma/Gamma.cpp", "\"Platform/Linux/Gnome/GnomeLayout.h\"",
         "a desktop's folder is included outside the platform"},
        {"App/Interface/Tray.cpp", "\"Platform/Linux/X11/X11TraySelection.h\"",
         "a desktop's folder is included outside the platform"},
        {"Platform/Choice.h", "\"Platform/Linux/X11/X11Connection.h\"",
         "a header of the platform's root includes a desktop's folder"},
        {"Platform/I2CPlatform.cpp", "\"Platform/Linux/Gnome/GnomeWords.h\"",
         "a root source of the platform that neither chooses the desktop nor assembles its services includes a "
         "desktop's folder"},
        {"Platform/Shared/Snapshot.cpp", "\"Platform/Linux/Kde/KdeLayout.h\"",
         "what the desktops share includes a desktop's folder"},
        {"Platform/Simulated/World.cpp", "\"Platform/Linux/X11/RandRLayout.h\"",
         "what the desktops share includes a desktop's folder"},
        {"Platform/Linux/Edid.cpp", "\"Platform/Linux/Gnome/GnomeWords.h\"",
         "what the desktops share includes a desktop's folder"},
        {"Platform/Linux/Kde/KdeWords.cpp", "\"Platform/Linux/Gnome/GnomeWords.h\"",
         "a desktop's folder includes another desktop's folder"},
        {"Platform/Linux/Portal/Triggers.cpp", "\"Platform/Linux/X11/X11HotKeyMapping.h\"",
         "a desktop's folder includes another desktop's folder"},
        {"Services/Sync.cpp", "<QObject>", "Qt is included below the interface"},
        {"Models/Text.cpp", "<QtCore/QString>", "Qt is included below the interface"},
        {"Models/Color.cpp", "<qstring.h>", "Qt is included below the interface"},
        {"App/main.cpp", "<QCoreApplication>", "Qt is included below the interface"},
        {"Services/DDC/Bus.cpp", "<linux/i2c-dev.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Views/Tray.cpp", "<X11/Xlib.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"App/Interface/Session.cpp", "<wayland-client-core.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/Wake.cpp", "<systemd/sd-bus.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Services/ICC/Check.cpp", "<lcms2.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Platform/BacklightPlatform.h", "<systemd/sd-bus.h>",
         "a header of the platform outside Platform/Linux/ includes an operating-system or desktop library header"},
        {"Platform/Shared/Cursor.h", "<X11/Xlib.h>",
         "a header of the platform outside Platform/Linux/ includes an operating-system or desktop library header"},
        {"Models/Record.h", "<nlohmann/json.hpp>", "a header includes the full JSON header instead of json_fwd.hpp"},
        {"Models/Record2.h", "\"Models/Presets/SavedRecordCoding.h\"", "a header includes a JSON coding template"},
    };
    for (const auto& c : cases) write(c.file, std::string("#pragma once\n#include ") + c.include + "\n");
    // What the rules allow: the layer's own and lower layers, Qt in the interface, the full JSON
    // header in a source file and in the coding templates, the C and POSIX runtime's headers
    // everywhere, and files outside the layers.
    write("Services/Allowed.cpp", "#include \"Services/Store.h\"\n#include \"Models/Preset.h\"\n"
                                  "#include \"Foundation/Clock.h\"\n#include <nlohmann/json.hpp>\n#include <vector>\n"
                                  "#include <queue>\n#include <sys/socket.h>\n#include <unistd.h>\n");
    write("Views/Allowed.cpp", "#include <QWidget>\n#include <qnamespace.h>\n"
                               "#include \"Services/DisplayStore/DisplayStoreState.h\"\n");
    write("App/Interface/Allowed.cpp", "#include <QApplication>\n#include \"Views/Panel/Panel.h\"\n");
    write("Models/Presets/SavedRecordCoding.h", "#include <nlohmann/json.hpp>\n");
    write("Platform/Linux/Wayland/Allowed.cpp", "#include \"wlr-output-management-unstable-v1-client-protocol.h\"\n"
                                                "#include \"../CompositorShared.h\"\n");
    write("DDCCI/Allowed.c", "#include \"Platform/I2C.h\"\n");
    // The platform speaks to the operating system, and its headers under Platform/Linux/ wrap the
    // libraries.
    write("Platform/Linux/X11/X11Library.h", "#include <X11/Xlib.h>\n#include <X11/extensions/Xrandr.h>\n");
    write("Platform/Linux/SdBusLibrary.h", "#include <systemd/sd-bus.h>\n");
    write("Platform/Linux/DevI2CBusAccess.cpp", "#include <linux/i2c-dev.h>\n");
    write("Platform/ProfileCheck.cpp", "#include <lcms2.h>\n");
    // An owner includes its own headers, the facets and the store's dependencies (its collaborators,
    // which it reaches through the store's core); the store's own files compose the owners and keep
    // the refresh bookkeeping in the internals.
    write("Services/DisplayStore/MediaKeyVolume.cpp",
          "#include \"Services/DisplayStore/MediaKeys.h\"\n"
          "#include \"Services/DisplayStore/MediaKeyAdjustments.h\"\n"
          "#include \"Services/DisplayStore/DisplayStoreBrightnessOperations.h\"\n"
          "#include \"Services/DisplayStore/DisplayStoreDependencies.h\"\n"
          "#include \"MediaKeys.h\"\n");
    write("Services/DisplayStore/MediaKeys.h", "#include \"DisplayStoreMediaKeyOperations.h\"\n");
    write("Services/DisplayStore/DisplayStore.h", "#include \"Services/DisplayStore/DisplayStoreDependencies.h\"\n");
    write("Services/DisplayStore/DisplayStoreRefresh.cpp",
          "#include \"Services/DisplayStore/DisplayStore.h\"\n"
          "#include \"Services/DisplayStore/DisplayStoreInternals.h\"\n"
          "#include \"Services/DisplayStore/MonitorControls.h\"\n");
    // The composition and the entries of the modes build the store; a view's header names the facets
    // through their forward declarations.
    write("App/Composition/Dependencies.cpp", "#include \"Services/DisplayStore/DisplayStore.h\"\n"
                                              "#include \"Services/DisplayStore/DisplayStoreDependencies.h\"\n"
                                              "#include \"Services/DisplayStore/SafeAutomation.h\"\n");
    write("App/InterfaceEntry.cpp", "#include \"Services/DisplayStore/DisplayStore.h\"\n"
                                    "#include \"Services/DisplayStore/SafeAutomation.h\"\n");
    write("Views/Components/Context.h", "#include \"Services/DisplayStore/DisplayStoreFacets.h\"\n");
    write("Views/Panel/Allowed.cpp", "#include \"Services/DisplayStore/DisplayStoreState.h\"\n"
                                     "#include \"Services/DisplayStore/DisplayStoreMonitorOperations.h\"\n");
    // The platform's root sources that choose the desktop and assemble its services include the
    // desktops' folders; a desktop includes its own folder and what every compositor shares.
    write("Platform/PlatformServicesChoice.cpp", "#include \"Platform/Linux/Gnome/GnomeDesktopRow.h\"\n");
    write("Platform/PlatformServices.cpp", "#include \"Platform/Linux/X11/RandRGammaPlatform.h\"\n");
    write("Platform/RunningDesktop.cpp", "#include \"Platform/Linux/Sway/SwayWords.h\"\n");
    write("Platform/Linux/Kde/KdeOutput.cpp", "#include \"Platform/Linux/Kde/KdeLayout.h\"\n"
                                              "#include \"Platform/Linux/Wayland/CompositorOutput.h\"\n"
                                              "#include \"../Wayland/CompositorOutput.h\"\n");
    write("Platform/Linux/Shared.cpp", "#include \"Platform/Linux/Edid.h\"\n");

    const auto breaches = includeBreachesUnder(root_);
    std::vector<IncludeBreach> expected;
    for (const auto& c : cases) expected.push_back({c.file, c.include, c.rule});
    std::sort(expected.begin(), expected.end(), breachOrder);
    std::vector<IncludeBreach> missed, unexpected;
    std::set_difference(expected.begin(), expected.end(), breaches.begin(), breaches.end(), std::back_inserter(missed),
                        breachOrder);
    std::set_difference(breaches.begin(), breaches.end(), expected.begin(), expected.end(),
                        std::back_inserter(unexpected), breachOrder);
    EXPECT_TRUE(missed.empty()) << "breaches no rule found:\n" << describedBreaches(missed);
    EXPECT_TRUE(unexpected.empty()) << "includes the rules allow, reported as breaches:\n"
                                    << describedBreaches(unexpected);
}

// The tree checked: src/, or a copy named by ULVO_LAYERING_SOURCE_ROOT (to try a breach on a copy).
fs::path checkedSourceRoot() {
    if (const char* copy = std::getenv("ULVO_LAYERING_SOURCE_ROOT"); copy && *copy) return copy;
    return fs::path(ULVO_SOURCE_DIR) / "src";
}

TEST(SourceLayering, TheSourceTreeKeepsItsLayersAndIncludeRules) {
    const fs::path sourceRoot = checkedSourceRoot();
    ASSERT_TRUE(fs::is_directory(sourceRoot / "Foundation")) << sourceRoot;
    const auto breaches = includeBreachesUnder(sourceRoot);
    EXPECT_TRUE(breaches.empty()) << breaches.size() << " include(s) break the layering:\n"
                                  << describedBreaches(breaches);
}

// The platform's root sources allowed a desktop's folder are named: a renamed one would lose its
// allowance and a name left behind would allow whatever file took it next.
TEST(SourceLayering, TheRootSourcesThatChooseTheDesktopExist) {
    for (const auto& named : platformRootSourcesThatChooseTheDesktop())
        EXPECT_TRUE(fs::is_regular_file(fs::path(ULVO_SOURCE_DIR) / "src" / named)) << named;
}

// The owner rule knows an owner by the list of owners: an owner the store composes but the list
// leaves out would escape it (and be batched with the store's own files).
TEST(SourceLayering, TheOwnerRuleKnowsEveryOwnerTheStoreComposes) {
    const fs::path storeHeader = fs::path(ULVO_SOURCE_DIR) / "src" / storeFolder / "DisplayStore.h";
    std::ifstream file(storeHeader);
    ASSERT_TRUE(file) << storeHeader;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    static const std::regex ownerMember(R"(std::unique_ptr<(\w+)> \w+_;)");
    std::set<std::string> composed;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), ownerMember); it != std::sregex_iterator(); ++it)
        if ((*it)[1] != "DisplayStoreInternals") composed.insert((*it)[1]);
    std::set<std::string> known;
    for (const auto& owner : storeOwnerFiles()) known.insert(owner.owner);
    EXPECT_GE(composed.size(), 20u) << "the store's owner members were not found in " << storeHeader;
    EXPECT_EQ(composed, known) << "the owners the store composes and those " << storeOwnersList() << " lists";
}

// Every start the list of owners gives names a file of the store: a misspelt start would leave
// that owner's files to the store's own batch and outside the owner rule.
TEST(SourceLayering, EveryStartInTheListOfOwnersNamesAFileOfTheStore) {
    const fs::path folder = fs::path(ULVO_SOURCE_DIR) / "src" / storeFolder;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    ASSERT_FALSE(storeOwnerFiles().empty()) << "no owner read from " << storeOwnersList();
    for (const auto& owner : storeOwnerFiles()) {
        EXPECT_FALSE(owner.fileNameStarts.empty()) << owner.owner << " has no start in " << storeOwnersList();
        for (const auto& start : owner.fileNameStarts)
            EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                    [&](const std::string& name) { return name.rfind(start, 0) == 0; }))
                << owner.owner << "'s start " << start << " names no file in " << folder;
    }
}

} // namespace
