// The layer order and the include rules of the source tree, read from the includes:
//   Foundation (with Resources) → Platform → the DDC C library → Models → Services → Views → App,
// where App/Composition (the production object graph, no Qt) sits under the views. A file may
// include its own layer and the layers below it; a source file lives in one of those folders. Below
// the interface nothing includes Qt, by any of its header names (<QWidget>, <QtCore/QString>,
// <qstring.h>); neither does the `ulvo` dispatcher, which includes nothing of the modes it starts.
// ICU serves the models and what is above them. Only the platform includes the operating system's
// and the desktops' library headers (every header that is neither the project's, nor the C, C++ and
// POSIX runtime's, nor one of the libraries above: linux/, X11/, wayland-, systemd/, lcms2, xcb/,
// libudev...), and of its headers only those under Platform/Linux/, which wrap the libraries: the
// platform's interfaces and what the desktops share name no library type, and nothing outside the
// platform includes a header that wraps one.
//
// Inside the platform, the interfaces at its root include only one another, and none of them the
// assembly of the services (PlatformServices.h, the choice, RunningDesktop.h); the helpers every
// side uses (Platform/Shared) include neither Platform/Linux/ nor Platform/Simulated/, which include
// each other neither; and of the root's sources only the three that choose and assemble the desktop
// include an implementation.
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
// An include is judged by the file the compiler opens, found as the compiler finds it: a quoted
// name beside the including file first, then on the include path (src/ and the generated headers),
// then among the system's headers; a name in angle brackets on the include path, then among the
// system's. A file under the source root is the project's whichever delimiter names it, and a name
// found nowhere in the project is the system's whichever delimiter names it. Every kind of source
// file is read (.h .hpp .inl .ipp .c .cc .cpp), an include split over lines is joined, and an
// include whose file its text does not tell (a macro) is refused.
//
// The checker is run on a small tree of its own first, one breach per rule and shape, so that a rule
// that stopped finding anything fails here rather than passing over the real tree. The tree checked
// is src/ or a copy (ULVO_LAYERING_SOURCE_ROOT), and the store's list of owners is read from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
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

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The folders of src/ that hold source files, each in its layer.
const std::vector<std::pair<std::string, int>>& layerFolders() {
    static const std::vector<std::pair<std::string, int>> folders = {
        {"Foundation/", 0}, {"Resources/", 0}, {"Platform/", 1}, {"DDCCI/", 2}, {"Models/", 3},
        {"Services/", 4},   {"App/Composition/", 5},             {"Views/", 6}, {"App/", 7},
    };
    return folders;
}

// The rank of a file or include path inside src/, from its first folders; std::nullopt for a path
// outside the layers' folders.
std::optional<int> layerRankOfSourcePath(const std::string& path) {
    for (const auto& [folder, rank] : layerFolders())
        if (startsWith(path, folder)) return rank;
    return std::nullopt;
}

const char* layerNameOfRank(int rank) {
    static const char* const names[] = {"Foundation", "Platform",        "the DDC library", "Models",
                                        "Services",   "App/Composition", "Views",           "App"};
    return names[rank];
}

// The extensions of the files the compiler reads: sources and what they include.
bool isSourceFile(const fs::path& file) {
    static const std::set<std::string> extensions = {".h", ".hpp", ".inl", ".ipp", ".c", ".cc", ".cpp"};
    return extensions.count(file.extension().string()) != 0;
}

// A file that is included rather than compiled on its own.
bool isHeaderPath(const std::string& path) {
    return endsWith(path, ".h") || endsWith(path, ".hpp") || endsWith(path, ".inl") || endsWith(path, ".ipp");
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
// belongs to the first owner one of whose starts begins its name), from the store's list of owners
// in the tree checked, which the build batches the store by. Files no owner claims are the store's
// own (its construction, refresh and reconciliation), which compose the owners.
struct StoreOwnerFiles {
    std::string owner;
    std::vector<std::string> fileNameStarts;
};

constexpr const char* storeFolder = "Services/DisplayStore/";

fs::path storeOwnersList(const fs::path& sourceRoot) {
    return sourceRoot / storeFolder / "Owners.txt";
}

const std::vector<StoreOwnerFiles>& storeOwnerFiles(const fs::path& sourceRoot) {
    static std::mutex lock;
    static std::map<fs::path, std::vector<StoreOwnerFiles>> read;
    const std::lock_guard<std::mutex> held(lock);
    const auto found = read.find(sourceRoot);
    if (found != read.end()) return found->second;
    std::vector<StoreOwnerFiles> owners;
    std::ifstream list(storeOwnersList(sourceRoot));
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        std::string kind, owner, batch;
        if (!(words >> kind >> owner >> batch) || kind != "owner") continue;
        StoreOwnerFiles entry{owner, {}};
        for (std::string start; words >> start;) entry.fileNameStarts.push_back(start);
        owners.push_back(std::move(entry));
    }
    return read.emplace(sourceRoot, std::move(owners)).first->second;
}

// The desktop whose folder holds a path relative to src/ ("Gnome" for
// "Platform/Linux/Gnome/GnomeWords.h"); nothing for a path outside every desktop's folder.
std::optional<std::string> desktopFolderOfSourcePath(const std::string& path) {
    constexpr std::string_view linuxFolder = "Platform/Linux/";
    if (!startsWith(path, linuxFolder)) return std::nullopt;
    const auto slash = path.find('/', linuxFolder.size());
    if (slash == std::string::npos) return std::nullopt;
    return path.substr(linuxFolder.size(), slash - linuxFolder.size());
}

// The folder of what every Wayland compositor shares, which the compositors' folders build on.
constexpr const char* compositorsSharedFolder = "Wayland";

// Where in the platform a path lies: its root (the interfaces and the assembly), the helpers every
// side shares, the simulated world, or Linux (what every Linux desktop shares, and the desktops).
enum class PlatformPart { none, root, shared, simulated, linuxDesktops };

PlatformPart platformPartOfSourcePath(const std::string& path) {
    if (!startsWith(path, "Platform/")) return PlatformPart::none;
    if (path.find('/', 9) == std::string::npos) return PlatformPart::root;
    if (startsWith(path, "Platform/Shared/")) return PlatformPart::shared;
    if (startsWith(path, "Platform/Simulated/")) return PlatformPart::simulated;
    if (startsWith(path, "Platform/Linux/")) return PlatformPart::linuxDesktops;
    return PlatformPart::none;
}

// The root's headers that assemble the services rather than declare one: every interface is below
// them, and none of the interfaces, stand-ins or helpers includes them.
const std::set<std::string>& platformAssemblyHeaders() {
    static const std::set<std::string> named = {
        "Platform/PlatformServices.h",
        "Platform/PlatformServicesChoice.h",
        "Platform/RunningDesktop.h",
    };
    return named;
}

// The platform's root sources that may include a desktop's folder and the other implementations:
// the choice, which names every desktop's row, the assembly of the chosen desktop's services, and
// the one place that tells from the session which desktop runs (it names the words of desktops that
// run on another's row).
const std::set<std::string>& platformRootSourcesThatChooseTheDesktop() {
    static const std::set<std::string> named = {
        "Platform/PlatformServicesChoice.cpp",
        "Platform/PlatformServices.cpp",
        "Platform/RunningDesktop.cpp",
    };
    return named;
}

// The `ulvo` dispatcher's own files: it starts the modes' libraries and links none of them.
const std::set<std::string>& dispatcherFiles() {
    static const std::set<std::string> named = {
        "App/main.cpp", "App/ModeLibrary.cpp", "App/ModeLibrary.h", "App/ProcessModeChoice.cpp",
        "App/ProcessModeChoice.h",
        // Generated by the build from the table of desktops.
        "App/DesktopNames.h",
    };
    return named;
}

bool isInterfaceFile(const std::string& path) {
    return startsWith(path, "Views/") || startsWith(path, "App/Interface/") || path == "App/InterfaceEntry.cpp";
}

// What an include names, found as the compiler finds it.
enum class IncludeKind {
    // A file of the project (`target` is its path from src/).
    project,
    // The C, C++ and POSIX runtime, which every layer uses.
    runtime,
    qt,
    json,
    icu,
    // Any other library: the operating system's and the desktops', which only the platform speaks to.
    systemLibrary,
    // A macro or an empty name: the file cannot be told from the text.
    unknown,
};

struct ResolvedInclude {
    IncludeKind kind;
    std::string target; // a project path, or the header's name
};

// <QWidget>, <QtCore/QString>, <QtDBus/QDBusConnection>, and the lower-case forms Qt also
// installs (<qstring.h>, <QtCore/qglobal.h>).
bool isQtHeader(const std::string& include) {
    const auto slash = include.find('/');
    if (slash == std::string::npos) {
        static const std::regex lowerCaseQtHeader(R"(q[a-z0-9_]+\.h)");
        return startsWith(include, "Q") || std::regex_match(include, lowerCaseQtHeader);
    }
    return startsWith(include, "Qt");
}

// The C and C++ standard libraries' headers and the POSIX (and C library's) system interfaces.
bool isRuntimeHeader(const std::string& include) {
    static const std::set<std::string> named = {
        // C++
        "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "cassert", "cctype", "cerrno", "cfenv",
        "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath", "codecvt", "compare", "complex",
        "concepts", "condition_variable", "coroutine", "csetjmp", "csignal", "cstdarg", "cstddef", "cstdint", "cstdio",
        "cstdlib", "cstring", "ctime", "cuchar", "cwchar", "cwctype", "deque", "exception", "execution", "expected",
        "filesystem", "format", "forward_list", "fstream", "functional", "future", "initializer_list", "iomanip",
        "ios", "iosfwd", "iostream", "istream", "iterator", "latch", "limits", "list", "locale", "map", "memory",
        "memory_resource", "mutex", "new", "numbers", "numeric", "optional", "ostream", "queue", "random", "ranges",
        "ratio", "regex", "scoped_allocator", "semaphore", "set", "shared_mutex", "source_location", "span",
        "sstream", "stack", "stdexcept", "stop_token", "streambuf", "string", "string_view", "syncstream",
        "system_error", "thread", "tuple", "type_traits", "typeindex", "typeinfo", "unordered_map", "unordered_set",
        "utility", "valarray", "variant", "vector", "version",
        // C
        "assert.h", "complex.h", "ctype.h", "errno.h", "fenv.h", "float.h", "inttypes.h", "iso646.h", "limits.h",
        "locale.h", "math.h", "setjmp.h", "signal.h", "stdalign.h", "stdarg.h", "stdatomic.h", "stdbool.h",
        "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "stdnoreturn.h", "string.h", "tgmath.h", "threads.h",
        "time.h", "uchar.h", "wchar.h", "wctype.h",
        // POSIX and the C library's system interfaces
        "aio.h", "arpa/inet.h", "dirent.h", "dlfcn.h", "endian.h", "err.h", "fcntl.h", "fnmatch.h", "ftw.h",
        "getopt.h", "glob.h", "grp.h", "iconv.h", "langinfo.h", "libgen.h", "malloc.h", "net/if.h", "netdb.h",
        "netinet/in.h", "netinet/tcp.h", "paths.h", "poll.h", "pthread.h", "pwd.h", "regex.h", "sched.h",
        "semaphore.h", "spawn.h", "strings.h", "syslog.h", "termios.h", "unistd.h", "utime.h", "wordexp.h",
    };
    return named.count(include) != 0 || startsWith(include, "sys/");
}

// Headers the build writes, on the include path beside src/: the Wayland protocols' client code
// (a library's, for the platform only) and the dispatcher's list of desktops.
std::optional<ResolvedInclude> generatedHeader(const std::string& include) {
    static const std::regex protocolClientHeader(R"([a-z0-9_-]+-v[0-9]+-client\.h)");
    if (std::regex_match(include, protocolClientHeader)) return ResolvedInclude{IncludeKind::systemLibrary, include};
    if (include == "DesktopNames.h") return ResolvedInclude{IncludeKind::project, "App/DesktopNames.h"};
    return std::nullopt;
}

// A path from src/, or nothing where it leads out of it.
std::optional<std::string> pathInsideTheRoot(const fs::path& path) {
    const std::string normal = path.lexically_normal().generic_string();
    if (normal.empty() || normal == "." || startsWith(normal, "..") || startsWith(normal, "/")) return std::nullopt;
    return normal;
}

// The file an include opens, as the compiler finds it (see the top of this file). A path written
// from the including file's folder ("../x.h") is judged by where it leads even where the file is
// missing (the fixture tree), and so is a path from src/ that starts with a layer's folder.
ResolvedInclude resolvedInclude(const fs::path& sourceRoot, const std::string& path, const std::string& include,
                                bool quoted) {
    if (include.empty()) return {IncludeKind::unknown, include};
    if (quoted) {
        const auto beside = pathInsideTheRoot(fs::path(path).parent_path() / include);
        if (beside && (fs::exists(sourceRoot / *beside) || startsWith(include, "./") || startsWith(include, "../")))
            return {IncludeKind::project, *beside};
    }
    if (const auto fromRoot = pathInsideTheRoot(include)) {
        if (fs::exists(sourceRoot / *fromRoot) || layerRankOfSourcePath(*fromRoot))
            return {IncludeKind::project, *fromRoot};
    }
    if (auto generated = generatedHeader(include)) return *generated;
    if (isRuntimeHeader(include)) return {IncludeKind::runtime, include};
    if (isQtHeader(include)) return {IncludeKind::qt, include};
    if (startsWith(include, "nlohmann/")) return {IncludeKind::json, include};
    if (startsWith(include, "unicode/")) return {IncludeKind::icu, include};
    return {IncludeKind::systemLibrary, include};
}

// The includes of a file, with lines continued by a backslash joined: (as written, delimiter and
// name), where the name is empty for an include its text does not spell out.
std::vector<std::pair<std::string, std::optional<std::pair<bool, std::string>>>> includesOfText(std::istream& text) {
    std::vector<std::pair<std::string, std::optional<std::pair<bool, std::string>>>> includes;
    static const std::regex directive(R"(^\s*#\s*include\s*(.*)$)");
    static const std::regex spelled(R"(^([<"])([^">]*)[">])");
    std::string line;
    while (std::getline(text, line)) {
        while (!line.empty() && line.back() == '\\') {
            line.pop_back();
            std::string next;
            if (!std::getline(text, next)) break;
            line += next;
        }
        std::smatch match;
        if (line.find('#') == std::string::npos || !std::regex_search(line, match, directive)) continue;
        const std::string rest = match[1];
        std::smatch name;
        if (std::regex_search(rest, name, spelled)) {
            const bool quoted = name[1] == "\"";
            const std::string include = name[2];
            includes.push_back({quoted ? '"' + include + '"' : '<' + include + '>', std::pair{quoted, include}});
        } else {
            const auto end = rest.find_last_not_of(" \t\r");
            includes.push_back({rest.substr(0, end == std::string::npos ? 0 : end + 1), std::nullopt});
        }
    }
    return includes;
}

// Whether a header of the project includes a library's header itself: outside the platform, including
// it is including the library.
bool includesALibraryHeader(const fs::path& sourceRoot, const std::string& header) {
    static std::mutex lock;
    static std::map<std::pair<fs::path, std::string>, bool> answers;
    const std::lock_guard<std::mutex> held(lock);
    const auto key = std::pair{sourceRoot, header};
    if (const auto found = answers.find(key); found != answers.end()) return found->second;
    std::ifstream file(sourceRoot / header);
    bool wraps = false;
    for (const auto& [written, spelled] : includesOfText(file))
        if (spelled && resolvedInclude(sourceRoot, header, spelled->second, spelled->first).kind ==
                           IncludeKind::systemLibrary)
            wraps = true;
    return answers.emplace(key, wraps).first->second;
}

std::vector<IncludeBreach> includeBreachesOfFile(const fs::path& sourceRoot, const std::string& path,
                                                 std::istream& text) {
    std::vector<IncludeBreach> breaches;
    const auto& owners = storeOwnerFiles(sourceRoot);
    // The owner a file of the store belongs to; nullptr for a file of the store itself or one
    // outside the store's folder.
    const auto ownerOf = [&](const std::string& file) -> const std::string* {
        if (!startsWith(file, storeFolder)) return nullptr;
        const std::string name = file.substr(std::string(storeFolder).size());
        if (name.find('/') != std::string::npos) return nullptr;
        for (const auto& owner : owners)
            for (const auto& start : owner.fileNameStarts)
                if (startsWith(name, start)) return &owner.owner;
        return nullptr;
    };
    const auto isStoresOwnFile = [&](const std::string& file) {
        return startsWith(file, storeFolder) && file.find('/', std::string(storeFolder).size()) == std::string::npos &&
               ownerOf(file) == nullptr;
    };
    // The store's own files, the composition and the entries that start a mode.
    const auto mayIncludeTheWholeStore = [&](const std::string& file) {
        if (startsWith(file, storeFolder)) return ownerOf(file) == nullptr;
        if (startsWith(file, "App/Composition/")) return true;
        return startsWith(file, "App/") && file.find('/', 4) == std::string::npos && endsWith(file, "Entry.cpp");
    };

    const std::optional<int> ownRank = layerRankOfSourcePath(path);
    if (!ownRank)
        breaches.push_back({path, "(the file itself)",
                            "a source file outside the layers' folders (Foundation, Resources, Platform, DDCCI, "
                            "Models, Services, App, Views)"});
    const bool isHeader = isHeaderPath(path);
    const bool isView = startsWith(path, "Views/");
    const bool isPlatform = startsWith(path, "Platform/");
    const PlatformPart ownPart = platformPartOfSourcePath(path);
    const std::string* owner = ownerOf(path);
    const std::string wholeStore = std::string(storeFolder) + "DisplayStore.h";
    const std::string storeInternals = std::string(storeFolder) + "DisplayStoreInternals.h";
    const std::string storeDependencies = std::string(storeFolder) + "DisplayStoreDependencies.h";
    for (const auto& [written, spelled] : includesOfText(text)) {
        if (!spelled) {
            breaches.push_back({path, written, "an include whose file its text does not name (write the path)"});
            continue;
        }
        const auto [kind, target] = resolvedInclude(sourceRoot, path, spelled->second, spelled->first);
        switch (kind) {
        case IncludeKind::runtime: break;
        case IncludeKind::unknown:
            breaches.push_back({path, written, "an include whose file its text does not name (write the path)"});
            break;
        case IncludeKind::qt:
            if (!isInterfaceFile(path)) breaches.push_back({path, written, "Qt is included below the interface"});
            break;
        case IncludeKind::icu:
            if (ownRank && *ownRank < 3) breaches.push_back({path, written, "ICU is included below the models"});
            break;
        case IncludeKind::json:
            if (target == "nlohmann/json.hpp" && isHeader && !headersAllowedTheFullJSONHeader().count(path))
                breaches.push_back({path, written, "a header includes the full JSON header instead of json_fwd.hpp"});
            break;
        case IncludeKind::systemLibrary:
            if (!isPlatform)
                breaches.push_back(
                    {path, written, "an operating-system or desktop library header is included outside the platform"});
            else if (isHeader && !startsWith(path, "Platform/Linux/"))
                breaches.push_back({path, written,
                                    "a header of the platform outside Platform/Linux/ includes an operating-system "
                                    "or desktop library header"});
            break;
        case IncludeKind::project: {
            const std::optional<int> includedRank = layerRankOfSourcePath(target);
            if (ownRank && includedRank && *includedRank > *ownRank)
                breaches.push_back({path, written,
                                    std::string(layerNameOfRank(*ownRank)) + " includes " +
                                        layerNameOfRank(*includedRank) + ", a layer above it"});
            if (dispatcherFiles().count(path) && !dispatcherFiles().count(target))
                breaches.push_back(
                    {path, written, "the ulvo dispatcher includes code of the modes it starts (it links none of it)"});
            const std::string* includedOwner = ownerOf(target);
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
            else if (isView && isHeader && startsWith(target, storeFolder) &&
                     target != std::string(storeFolder) + "DisplayStoreFacets.h")
                breaches.push_back(
                    {path, written, "a view's header includes the store instead of forward-declaring what it names"});
            const auto includedDesktop = desktopFolderOfSourcePath(target);
            if (!isPlatform && !includedDesktop && startsWith(target, "Platform/Linux/") &&
                includesALibraryHeader(sourceRoot, target))
                breaches.push_back({path, written,
                                    "an operating-system or desktop library is included outside the platform through "
                                    "the header of Platform/Linux/ that wraps it"});
            const bool choosesTheDesktop = platformRootSourcesThatChooseTheDesktop().count(path) != 0;
            if (includedDesktop) {
                const auto ownDesktop = desktopFolderOfSourcePath(path);
                if (!isPlatform)
                    breaches.push_back({path, written, "a desktop's folder is included outside the platform"});
                else if (ownPart == PlatformPart::root && isHeader)
                    breaches.push_back({path, written, "a header of the platform's root includes a desktop's folder"});
                else if (ownPart == PlatformPart::root && !choosesTheDesktop)
                    breaches.push_back({path, written,
                                        "a root source of the platform that neither chooses the desktop nor "
                                        "assembles its services includes a desktop's folder"});
                else if (ownPart != PlatformPart::root && !ownDesktop)
                    breaches.push_back({path, written, "what the desktops share includes a desktop's folder"});
                else if (ownDesktop && *ownDesktop != *includedDesktop && *includedDesktop != compositorsSharedFolder)
                    breaches.push_back({path, written, "a desktop's folder includes another desktop's folder"});
            } else if (isPlatform) {
                // The floors inside the platform: the interfaces at its root, the helpers every side
                // shares, the two sides (the simulated world and Linux), and the assembly on top.
                const PlatformPart includedPart = platformPartOfSourcePath(target);
                const bool implementation =
                    includedPart == PlatformPart::simulated || includedPart == PlatformPart::linuxDesktops;
                if (ownPart == PlatformPart::root && isHeader && includedPart != PlatformPart::root &&
                    includedPart != PlatformPart::none)
                    breaches.push_back({path, written,
                                        "an interface header of the platform's root includes a file of a folder "
                                        "beneath it (Shared/, Simulated/, Linux/)"});
                else if (ownPart == PlatformPart::root && implementation && !choosesTheDesktop)
                    breaches.push_back({path, written,
                                        "a root source of the platform that neither chooses the desktop nor "
                                        "assembles its services includes Platform/Simulated/ or Platform/Linux/"});
                else if (ownPart == PlatformPart::shared && implementation)
                    breaches.push_back({path, written,
                                        "what every side shares (Platform/Shared/) includes Platform/Simulated/ or "
                                        "Platform/Linux/"});
                else if (ownPart == PlatformPart::simulated && includedPart == PlatformPart::linuxDesktops)
                    breaches.push_back({path, written, "the simulated world includes Platform/Linux/"});
                else if (ownPart == PlatformPart::linuxDesktops && includedPart == PlatformPart::simulated)
                    breaches.push_back({path, written, "Platform/Linux/ includes the simulated world"});
                if (platformAssemblyHeaders().count(target) && !platformAssemblyHeaders().count(path) &&
                    !choosesTheDesktop)
                    breaches.push_back({path, written,
                                        ownPart == PlatformPart::root
                                            ? "an interface of the platform's root includes the assembly of the "
                                              "services"
                                            : "a stand-in or helper of the platform includes the assembly of the "
                                              "services"});
            }
            if (owner) {
                if (target == wholeStore)
                    breaches.push_back({path, written, "an owner of the store includes the whole store"});
                else if (includedOwner && *includedOwner != *owner)
                    breaches.push_back({path, written, "an owner of the store includes another owner's header"});
            }
            if (headersAllowedTheFullJSONHeader().count(target) && isHeader)
                breaches.push_back({path, written, "a header includes a JSON coding template"});
            break;
        }
        }
    }
    return breaches;
}

std::vector<IncludeBreach> includeBreachesUnder(const fs::path& sourceRoot) {
    std::vector<IncludeBreach> breaches;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        if (!entry.is_regular_file() || !isSourceFile(entry.path())) continue;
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
        // Every shape the compiler takes: a project header in angle brackets (src/ is on the include
        // path), a library's header in quotes (found among the system's), any other library, the
        // other kinds of source file, a macro.
        {"Services/CLI/CLI.cpp", "<Services/DisplayStore/DisplayStore.h>",
         "the whole store is included outside the store, the composition and the entries"},
        {"Models/Angle.cpp", "<Views/Panel/Panel.h>", "Models includes Views, a layer above it"},
        {"Services/ICC/QuotedCheck.cpp", "\"lcms2.h\"",
         "an operating-system or desktop library header is included outside the platform"},
        {"Services/DDC/QuotedBus.cpp", "\"linux/i2c-dev.h\"",
         "an operating-system or desktop library header is included outside the platform"},
        {"Views/QuotedTray.cpp", "\"X11/Xlib.h\"",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/QuotedRecord.h", "\"nlohmann/json.hpp\"",
         "a header includes the full JSON header instead of json_fwd.hpp"},
        {"Services/QuotedSync.cpp", "\"QObject\"", "Qt is included below the interface"},
        {"Views/Xcb.cpp", "<xcb/xcb.h>", "an operating-system or desktop library header is included outside the platform"},
        {"Services/Devices.cpp", "<libudev.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Platform/Shared/Drm.h", "<xf86drm.h>",
         "a header of the platform outside Platform/Linux/ includes an operating-system or desktop library header"},
        {"Services/Outputs.cpp", "\"wlr-output-management-unstable-v1-client.h\"",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/Thing.hpp", "<QString>", "Qt is included below the interface"},
        {"Foundation/Detail.inl", "\"Platform/Display.h\"", "Foundation includes Platform, a layer above it"},
        {"Services/Detail.ipp", "<X11/Xlib.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/Other.cc", "\"Services/CLI/CLI.h\"", "Models includes Services, a layer above it"},
        {"Services/ICC/Wrapped.cpp", "\"Platform/Linux/LcmsLibrary.h\"",
         "an operating-system or desktop library is included outside the platform through the header of "
         "Platform/Linux/ that wraps it"},
        {"Services/Computed.cpp", "ULVO_CHOSEN_HEADER", "an include whose file its text does not name (write the path)"},
        {"Services/Names.cpp", "\"DesktopNames.h\"", "Services includes App, a layer above it"},
        // The owners are those of the list in the tree checked.
        {"Services/DisplayStore/LighthouseBeam.cpp", "\"Services/DisplayStore/MediaKeys.h\"",
         "an owner of the store includes another owner's header"},
        {"Platform/Shared/Text.cpp", "<unicode/unistr.h>", "ICU is included below the models"},
        {"App/ProcessModeChoice.cpp", "\"Platform/PlatformServices.h\"",
         "the ulvo dispatcher includes code of the modes it starts (it links none of it)"},
        // The floors inside the platform.
        {"Platform/Shared/Snapshot2.cpp", "\"Platform/Linux/Edid.h\"",
         "what every side shares (Platform/Shared/) includes Platform/Simulated/ or Platform/Linux/"},
        {"Platform/Shared/World.h", "\"Platform/Simulated/SimulatedWorldFile.h\"",
         "what every side shares (Platform/Shared/) includes Platform/Simulated/ or Platform/Linux/"},
        {"Platform/DesktopOpening.h", "\"Platform/Simulated/SimulatedWorldFile.h\"",
         "an interface header of the platform's root includes a file of a folder beneath it (Shared/, Simulated/, "
         "Linux/)"},
        {"Platform/Interface.h", "\"Platform/Shared/Edid.h\"",
         "an interface header of the platform's root includes a file of a folder beneath it (Shared/, Simulated/, "
         "Linux/)"},
        {"Platform/Desktop.h", "\"Platform/PlatformServices.h\"",
         "an interface of the platform's root includes the assembly of the services"},
        {"Platform/DisplayConfigurationSnapshot.cpp", "\"Platform/Linux/StableDisplayUUID.h\"",
         "a root source of the platform that neither chooses the desktop nor assembles its services includes "
         "Platform/Simulated/ or Platform/Linux/"},
        {"Platform/Simulated/Monitor.cpp", "\"Platform/Linux/DrmConnectors.h\"",
         "the simulated world includes Platform/Linux/"},
        {"Platform/Linux/Backlight2.cpp", "\"Platform/Simulated/SimulatedWorldFile.h\"",
         "Platform/Linux/ includes the simulated world"},
        {"Platform/Linux/X11/Row.cpp", "\"Platform/RunningDesktop.h\"",
         "a stand-in or helper of the platform includes the assembly of the services"},
    };
    for (const auto& c : cases) write(c.file, std::string("#pragma once\n#include ") + c.include + "\n");
    // An include split over two lines, and a source file outside the layers' folders.
    write("Models/Split.cpp", "#include \\\n<X11/Xlib.h>\n");
    write("Extras/Thing.cpp", "int thing;\n");
    const IncludeBreach otherShapes[] = {
        {"Models/Split.cpp", "<X11/Xlib.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Extras/Thing.cpp", "(the file itself)",
         "a source file outside the layers' folders (Foundation, Resources, Platform, DDCCI, Models, Services, App, "
         "Views)"},
    };
    // The list of owners the rules read: this tree's own, not src/'s.
    write("Services/DisplayStore/Owners.txt",
          "# owner <Owner> <batch> <start>...\n"
          "owner MonitorControls monitor MonitorControl\nowner DisplayBrightness keys DisplayBrightness\n"
          "owner MediaKeys keys MediaKey\nowner ColorRecovery colour ColorRecovery\n"
          "owner ColorProfiles colour ColorProfiles\nowner GeneratedColorProfiles colour GeneratedColorProfiles\n"
          "owner DisplayLab colour DisplayLab\nowner SafeAutomation modes SafeAutomation\n"
          "owner EmergencyRecovery store EmergencyRecovery\nowner Lighthouse store Lighthouse\n"
          "tests colour ColorProfiles\n");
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
    write("Services/DisplayStore/DisplayStoreMediaKeyOperations.h", "#include <functional>\n");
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
    write("Platform/PlatformServices.cpp", "#include \"Platform/Linux/X11/RandRGammaPlatform.h\"\n"
                                           "#include \"Platform/Simulated/SimulatedWorldFile.h\"\n"
                                           "#include \"Platform/Linux/SysfsBacklightPlatform.h\"\n"
                                           "#include \"Platform/PlatformServicesChoice.h\"\n");
    write("Platform/RunningDesktop.cpp", "#include \"Platform/Linux/Sway/SwayWords.h\"\n");
    write("Platform/Linux/Kde/KdeOutput.cpp", "#include \"Platform/Linux/Kde/KdeLayout.h\"\n"
                                              "#include \"Platform/Linux/Wayland/CompositorOutput.h\"\n"
                                              "#include \"../Wayland/CompositorOutput.h\"\n");
    write("Platform/Linux/Shared.cpp", "#include \"Platform/Linux/Edid.h\"\n");
    // Found as the compiler finds it: a project header in angle brackets, a library's in quotes where
    // the rules allow it, a line continued, ICU in the models.
    write("App/Composition/Angle.cpp", "#include <Services/DisplayStore/DisplayStore.h>\n");
    write("Models/Collation.cpp", "#include <unicode/coll.h>\n#include \"nlohmann/json.hpp\"\n#include \"stdint.h\"\n");
    write("Platform/Linux/QuotedLibrary.h", "#include \"linux/i2c-dev.h\"\n");
    // A header of Platform/Linux/ that wraps a library, and one that wraps none, which the layers above
    // may include.
    write("Platform/Linux/LcmsLibrary.h", "#include <lcms2.h>\n");
    write("Platform/Linux/SessionBusProbe.h", "#include <functional>\n");
    write("App/CommandLineEntry.cpp", "#include \"Platform/Linux/SessionBusProbe.h\"\n");
    write("Views/Split.cpp", "# include \\\n  <QWidget>\n");
    write("App/ModeLibrary.cpp", "#include \"App/ModeLibrary.h\"\n#include \"DesktopNames.h\"\n#include <dlfcn.h>\n");
    // Inside the platform: a root source uses a shared helper, the helpers and the interfaces include
    // the interfaces, a desktop's row includes the table of desktops, the assembly includes everything.
    write("Platform/ulvo_i2c.cpp", "#include \"Platform/Shared/Edid.h\"\n#include \"Platform/I2CPlatform.h\"\n");
    write("Platform/Shared/SnapshotDisplayPlatform.h",
          "#include \"Platform/Shared/DisplayConnection.h\"\n#include \"Platform/DisplayPlatform.h\"\n");
    write("Platform/RunningDesktop.h", "#include \"Platform/Desktop.h\"\n#include \"Platform/PlatformServices.h\"\n");
    write("Platform/Linux/X11/X11DesktopRow.cpp",
          "#include \"Platform/Desktop.h\"\n#include \"Platform/DesktopOpening.h\"\n#include \"Platform/Shared/Edid.h\"\n");
    write("Platform/Simulated/SimulatedDesktopRow.cpp",
          "#include \"Platform/DesktopOpening.h\"\n#include \"Platform/Shared/FileLock.h\"\n");

    const auto breaches = includeBreachesUnder(root_);
    std::vector<IncludeBreach> expected;
    for (const auto& c : cases) expected.push_back({c.file, c.include, c.rule});
    expected.insert(expected.end(), std::begin(otherShapes), std::end(otherShapes));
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
// allowance and a name left behind would allow whatever file took it next. So are the dispatcher's
// files and the assembly's headers.
TEST(SourceLayering, TheFilesTheRulesNameExist) {
    const fs::path sourceRoot = checkedSourceRoot();
    for (const auto* named : {&platformRootSourcesThatChooseTheDesktop(), &platformAssemblyHeaders(), &dispatcherFiles()})
        for (const auto& file : *named)
            if (file != "App/DesktopNames.h") {
                EXPECT_TRUE(fs::is_regular_file(sourceRoot / file)) << file;
            }
}

// The owner rule knows an owner by the list of owners: an owner the store composes but the list
// leaves out would escape it (and be batched with the store's own files).
TEST(SourceLayering, TheOwnerRuleKnowsEveryOwnerTheStoreComposes) {
    const fs::path sourceRoot = checkedSourceRoot();
    const fs::path storeHeader = sourceRoot / storeFolder / "DisplayStore.h";
    std::ifstream file(storeHeader);
    ASSERT_TRUE(file) << storeHeader;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    static const std::regex ownerMember(R"(std::unique_ptr<(\w+)> \w+_;)");
    std::set<std::string> composed;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), ownerMember); it != std::sregex_iterator(); ++it)
        if ((*it)[1] != "DisplayStoreInternals") composed.insert((*it)[1]);
    std::set<std::string> known;
    for (const auto& owner : storeOwnerFiles(sourceRoot)) known.insert(owner.owner);
    EXPECT_GE(composed.size(), 20u) << "the store's owner members were not found in " << storeHeader;
    EXPECT_EQ(composed, known) << "the owners the store composes and those " << storeOwnersList(sourceRoot)
                               << " lists";
}

// Every start the list of owners gives names a file of the store: a misspelt start would leave
// that owner's files to the store's own batch and outside the owner rule.
TEST(SourceLayering, EveryStartInTheListOfOwnersNamesAFileOfTheStore) {
    const fs::path sourceRoot = checkedSourceRoot();
    const fs::path folder = sourceRoot / storeFolder;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    const auto& owners = storeOwnerFiles(sourceRoot);
    ASSERT_FALSE(owners.empty()) << "no owner read from " << storeOwnersList(sourceRoot);
    for (const auto& owner : owners) {
        EXPECT_FALSE(owner.fileNameStarts.empty()) << owner.owner << " has no start in " << storeOwnersList(sourceRoot);
        for (const auto& start : owner.fileNameStarts)
            EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                    [&](const std::string& name) { return name.rfind(start, 0) == 0; }))
                << owner.owner << "'s start " << start << " names no file in " << folder;
    }
}

} // namespace
