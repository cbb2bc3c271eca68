#include "Support/SourceLayering/LayeringRules.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string_view>
#include <tuple>
#include <utility>

#include "Support/SourceLayering/CodeText.h"
#include "Support/SourceLayering/SourceFiles.h"

namespace ulvo::test::layering {
namespace {

namespace fs = std::filesystem;

// The folders of the tree that hold source files, each in its layer.
const std::vector<std::pair<std::string, int>>& layerFolders() {
    static const std::vector<std::pair<std::string, int>> folders = {
        {"Foundation/", 0}, {"Resources/", 0},       {"Platform/", 1}, {"DDCCI/", 2}, {"Models/", 3},
        {"Services/", 4},   {"App/Composition/", 5}, {"Views/", 6},    {"App/", 7},
    };
    return folders;
}

// The rank of a file or include path inside the tree, from its first folders; nothing for a path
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

// The desktop whose folder holds a path ("Gnome" for "Platform/Linux/Gnome/GnomeWords.h"); nothing
// for a path outside every desktop's folder.
std::optional<std::string> desktopFolderOfSourcePath(const std::string& path) {
    constexpr std::string_view linuxFolder = "Platform/Linux/";
    if (!startsWith(path, linuxFolder)) return std::nullopt;
    const auto slash = path.find('/', linuxFolder.size());
    if (slash == std::string::npos) return std::nullopt;
    return path.substr(linuxFolder.size(), slash - linuxFolder.size());
}

// The folder of what every Wayland compositor shares, which the compositors' folders build on.
constexpr const char* compositorsSharedFolder = "Wayland";

bool isInterfaceFile(const std::string& path) {
    return startsWith(path, "Views/") || startsWith(path, "App/Interface/") || path == "App/InterfaceEntry.cpp";
}

// What an include names, found as the compiler finds it.
enum class IncludeKind {
    // A file of the project (`target` is its path from the tree's root).
    project,
    // The C, C++ and POSIX runtime, which every layer uses.
    runtime,
    qt,
    json,
    icu,
    // Any other library: the operating system's and the desktops', which only the platform speaks to.
    systemLibrary,
    // A file outside the tree, reached by an absolute path or by climbing out of it.
    outsideTheTree,
    // A macro or an empty name: the file cannot be told from the text.
    unknown,
};

struct ResolvedInclude {
    IncludeKind kind;
    std::string target; // a project path, or the header's name
    // Whether the path leads out of the tree on its way (an absolute path, "../../src/...").
    bool leavesTheTree = false;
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

// The C and C++ standard libraries' headers and the POSIX system interfaces. Of the <sys/...>
// headers only those POSIX defines: the others (<sys/inotify.h>, <sys/epoll.h>, <sys/file.h> for
// flock...) are Linux's own, which only the platform speaks to.
bool isRuntimeHeader(const std::string& include) {
    static const std::set<std::string> named = {
        // C++
        "algorithm",
        "any",
        "array",
        "atomic",
        "barrier",
        "bit",
        "bitset",
        "cassert",
        "cctype",
        "cerrno",
        "cfenv",
        "cfloat",
        "charconv",
        "chrono",
        "cinttypes",
        "climits",
        "clocale",
        "cmath",
        "codecvt",
        "compare",
        "complex",
        "concepts",
        "condition_variable",
        "coroutine",
        "csetjmp",
        "csignal",
        "cstdarg",
        "cstddef",
        "cstdint",
        "cstdio",
        "cstdlib",
        "cstring",
        "ctime",
        "cuchar",
        "cwchar",
        "cwctype",
        "deque",
        "exception",
        "execution",
        "expected",
        "filesystem",
        "format",
        "forward_list",
        "fstream",
        "functional",
        "future",
        "initializer_list",
        "iomanip",
        "ios",
        "iosfwd",
        "iostream",
        "istream",
        "iterator",
        "latch",
        "limits",
        "list",
        "locale",
        "map",
        "memory",
        "memory_resource",
        "mutex",
        "new",
        "numbers",
        "numeric",
        "optional",
        "ostream",
        "queue",
        "random",
        "ranges",
        "ratio",
        "regex",
        "scoped_allocator",
        "semaphore",
        "set",
        "shared_mutex",
        "source_location",
        "span",
        "sstream",
        "stack",
        "stdexcept",
        "stop_token",
        "streambuf",
        "string",
        "string_view",
        "syncstream",
        "system_error",
        "thread",
        "tuple",
        "type_traits",
        "typeindex",
        "typeinfo",
        "unordered_map",
        "unordered_set",
        "utility",
        "valarray",
        "variant",
        "vector",
        "version",
        // C
        "assert.h",
        "complex.h",
        "ctype.h",
        "errno.h",
        "fenv.h",
        "float.h",
        "inttypes.h",
        "iso646.h",
        "limits.h",
        "locale.h",
        "math.h",
        "setjmp.h",
        "signal.h",
        "stdalign.h",
        "stdarg.h",
        "stdatomic.h",
        "stdbool.h",
        "stddef.h",
        "stdint.h",
        "stdio.h",
        "stdlib.h",
        "stdnoreturn.h",
        "string.h",
        "tgmath.h",
        "threads.h",
        "time.h",
        "uchar.h",
        "wchar.h",
        "wctype.h",
        // POSIX and the C library's system interfaces
        "aio.h",
        "arpa/inet.h",
        "dirent.h",
        "dlfcn.h",
        "endian.h",
        "err.h",
        "fcntl.h",
        "fnmatch.h",
        "ftw.h",
        "getopt.h",
        "glob.h",
        "grp.h",
        "iconv.h",
        "langinfo.h",
        "libgen.h",
        "malloc.h",
        "net/if.h",
        "netdb.h",
        "netinet/in.h",
        "netinet/tcp.h",
        "paths.h",
        "poll.h",
        "pthread.h",
        "pwd.h",
        "regex.h",
        "sched.h",
        "semaphore.h",
        "spawn.h",
        "strings.h",
        "syslog.h",
        "termios.h",
        "unistd.h",
        "utime.h",
        "wordexp.h",
        // POSIX's <sys/...> headers
        "sys/ipc.h",
        "sys/mman.h",
        "sys/msg.h",
        "sys/resource.h",
        "sys/select.h",
        "sys/sem.h",
        "sys/shm.h",
        "sys/socket.h",
        "sys/stat.h",
        "sys/statvfs.h",
        "sys/time.h",
        "sys/times.h",
        "sys/types.h",
        "sys/uio.h",
        "sys/un.h",
        "sys/utsname.h",
        "sys/wait.h",
    };
    return named.count(include) != 0;
}

// Headers the build writes, on the include path beside the tree: the Wayland protocols' client code
// (a library's, for the platform only) and the dispatcher's list of desktops.
std::optional<ResolvedInclude> generatedHeader(const std::string& include) {
    static const std::regex protocolClientHeader(R"([a-z0-9_-]+-v[0-9]+-client\.h)");
    if (std::regex_match(include, protocolClientHeader)) return ResolvedInclude{IncludeKind::systemLibrary, include};
    if (include == "DesktopNames.h") return ResolvedInclude{IncludeKind::project, "App/DesktopNames.h"};
    return std::nullopt;
}

// A path from the tree's root, or nothing where it leads out of it.
std::optional<std::string> pathInsideTheRoot(const fs::path& path) {
    const std::string normal = path.lexically_normal().generic_string();
    if (normal.empty() || normal == "." || startsWith(normal, "..") || startsWith(normal, "/")) return std::nullopt;
    return normal;
}

// Where a path that leaves the tree (from its root, or absolute) leads in the end: back into the
// tree (a path from its root) or not.
std::optional<std::string> pathBackInsideTheTree(const fs::path& sourceRoot, const fs::path& path) {
    fs::path root = fs::absolute(sourceRoot).lexically_normal();
    if (!root.has_filename()) root = root.parent_path();
    const fs::path led = path.is_absolute() ? path.lexically_normal() : (root / path).lexically_normal();
    return pathInsideTheRoot(led.lexically_relative(root));
}

// The file an include opens, as the compiler finds it (see the test). A path written from the
// including file's folder ("../x.h") is judged by where it leads even where the file is missing
// (the fixture tree), and so is a path from the root that starts with a layer's folder. A path that
// leaves the tree is judged by where it leads back into it, and is a breach of its own.
ResolvedInclude resolvedInclude(const fs::path& sourceRoot, const std::string& path, const std::string& include,
                                bool quoted) {
    if (include.empty()) return {IncludeKind::unknown, include};
    const fs::path written(include);
    const auto outside = [&](const fs::path& led) -> ResolvedInclude {
        if (auto back = pathBackInsideTheTree(sourceRoot, led)) return {IncludeKind::project, *back, true};
        return {IncludeKind::outsideTheTree, include, true};
    };
    if (written.is_absolute()) return outside(written);
    if (quoted) {
        const fs::path besidePath = fs::path(path).parent_path() / written;
        const auto beside = pathInsideTheRoot(besidePath);
        if (beside && (fs::exists(sourceRoot / *beside) || startsWith(include, "./") || startsWith(include, "../")))
            return {IncludeKind::project, *beside};
        if (!beside) return outside(besidePath);
    }
    const auto fromRoot = pathInsideTheRoot(written);
    if (!fromRoot) return outside(written);
    if (fs::exists(sourceRoot / *fromRoot) || layerRankOfSourcePath(*fromRoot))
        return {IncludeKind::project, *fromRoot};
    // A library's header is known by its name as the compiler looks it up: "nlohmann/./json.hpp" is
    // the JSON library's full header.
    const std::string& name = *fromRoot;
    if (auto generated = generatedHeader(name)) return *generated;
    if (isRuntimeHeader(name)) return {IncludeKind::runtime, name};
    if (isQtHeader(name)) return {IncludeKind::qt, name};
    if (startsWith(name, "nlohmann/")) return {IncludeKind::json, name};
    if (startsWith(name, "unicode/")) return {IncludeKind::icu, name};
    return {IncludeKind::systemLibrary, name};
}

// Whether a header of the project reaches a library's header, itself or through the project's
// headers it includes: outside the platform, including it is including the library.
bool reachesALibraryHeader(const fs::path& sourceRoot, const SourceFiles& files, const std::string& header,
                           std::set<std::string>& visiting) {
    const auto text = files.find(header);
    if (text == files.end() || !visiting.insert(header).second) return false;
    for (const auto& include : codetext::includeDirectives(text->second)) {
        if (!include.spelled) continue;
        const auto resolved = resolvedInclude(sourceRoot, header, include.spelled->second, include.spelled->first);
        if (resolved.kind == IncludeKind::systemLibrary) return true;
        if (resolved.kind == IncludeKind::project &&
            reachesALibraryHeader(sourceRoot, files, resolved.target, visiting))
            return true;
    }
    return false;
}

bool reachesALibraryHeader(const fs::path& sourceRoot, const SourceFiles& files, const std::string& header) {
    std::set<std::string> visiting;
    return reachesALibraryHeader(sourceRoot, files, header, visiting);
}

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

// What the store's rules ask of a path: the owner a file of the store belongs to, and whether it
// is one of the store's own files. A file in a subfolder of the store is neither: the list of owners
// names files of the store's folder, and a subfolder's file is held to the rules of every other file.
class StoreFiles {
public:
    explicit StoreFiles(const std::vector<StoreOwnerFiles>& owners) : owners_(owners) {}

    // The owner a file belongs to; nullptr for a file of the store itself or one outside its folder.
    const std::string* ownerOf(const std::string& file) const {
        if (!inTheStoresFolder(file)) return nullptr;
        const std::string name = file.substr(std::string(storeFolder).size());
        for (const auto& owner : owners_)
            for (const auto& start : owner.fileNameStarts)
                if (startsWith(name, start)) return &owner.owner;
        return nullptr;
    }
    bool isStoresOwnFile(const std::string& file) const { return inTheStoresFolder(file) && ownerOf(file) == nullptr; }
    // The store's own files, the composition and the entries that start a mode.
    bool mayIncludeTheWholeStore(const std::string& file) const {
        if (isStoresOwnFile(file) || startsWith(file, "App/Composition/")) return true;
        return startsWith(file, "App/") && file.find('/', 4) == std::string::npos && endsWith(file, "Entry.cpp");
    }

private:
    static bool inTheStoresFolder(const std::string& file) {
        return startsWith(file, storeFolder) && file.find('/', std::string(storeFolder).size()) == std::string::npos;
    }

    const std::vector<StoreOwnerFiles>& owners_;
};

std::vector<LayeringBreach> includeBreachesOfFile(const fs::path& sourceRoot, const SourceFiles& files,
                                                  const StoreFiles& store, const std::string& path,
                                                  const std::string& text) {
    std::vector<LayeringBreach> breaches;
    const std::optional<int> ownRank = layerRankOfSourcePath(path);
    if (!ownRank)
        breaches.push_back({path, "(the file itself)",
                            "a source file outside the layers' folders (Foundation, Resources, Platform, DDCCI, "
                            "Models, Services, App, Views)"});
    const bool isHeader = isHeaderPath(path);
    const bool isView = startsWith(path, "Views/");
    const bool isPlatform = startsWith(path, "Platform/");
    const bool isDispatcher = dispatcherFiles().count(path) != 0;
    const PlatformPart ownPart = platformPartOfSourcePath(path);
    const std::string* owner = store.ownerOf(path);
    const std::string wholeStore = std::string(storeFolder) + "DisplayStore.h";
    const std::string storeInternals = std::string(storeFolder) + "DisplayStoreInternals.h";
    const std::string storeDependencies = std::string(storeFolder) + "DisplayStoreDependencies.h";
    for (const auto& [written, spelled] : codetext::includeDirectives(text)) {
        if (!spelled) {
            breaches.push_back({path, written, "an include whose file its text does not name (write the path)"});
            continue;
        }
        const auto [kind, target, leavesTheTree] = resolvedInclude(sourceRoot, path, spelled->second, spelled->first);
        if (leavesTheTree)
            breaches.push_back(
                {path, written, "an include that leads out of the source tree (write its path from src/)"});
        switch (kind) {
        case IncludeKind::runtime:
        case IncludeKind::outsideTheTree: break;
        case IncludeKind::unknown:
            breaches.push_back({path, written, "an include whose file its text does not name (write the path)"});
            break;
        case IncludeKind::qt:
            if (!isInterfaceFile(path)) breaches.push_back({path, written, "Qt is included below the interface"});
            break;
        case IncludeKind::icu:
            if (ownRank && *ownRank < 3) breaches.push_back({path, written, "ICU is included below the models"});
            if (isDispatcher)
                breaches.push_back(
                    {path, written,
                     "the ulvo dispatcher includes a library of the modes it starts (it links none of it)"});
            break;
        case IncludeKind::json:
            // Every header of the library but the declarations brings the full one.
            if (target != "nlohmann/json_fwd.hpp" && isHeader && !headersAllowedTheFullJSONHeader().count(path))
                breaches.push_back({path, written, "a header includes the full JSON header instead of json_fwd.hpp"});
            if (isDispatcher)
                breaches.push_back(
                    {path, written,
                     "the ulvo dispatcher includes a library of the modes it starts (it links none of it)"});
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
            if (isDispatcher && !dispatcherFiles().count(target))
                breaches.push_back(
                    {path, written, "the ulvo dispatcher includes code of the modes it starts (it links none of it)"});
            const std::string* includedOwner = store.ownerOf(target);
            if (target == wholeStore && !owner && !store.mayIncludeTheWholeStore(path))
                breaches.push_back({path, written,
                                    isView ? "a view includes the whole store instead of its state and the facets it "
                                             "calls"
                                           : "the whole store is included outside the store, the composition and "
                                             "the entries"});
            else if (includedOwner && !owner && !store.mayIncludeTheWholeStore(path))
                breaches.push_back({path, written,
                                    isView ? "a view includes an owner of the store instead of the facet it calls"
                                           : "an owner of the store is included outside the store, the composition "
                                             "and the entries"});
            else if (target == storeInternals && !store.isStoresOwnFile(path))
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
            if (!isPlatform && !includedDesktop && startsWith(target, "Platform/") &&
                reachesALibraryHeader(sourceRoot, files, target))
                breaches.push_back({path, written,
                                    "an operating-system or desktop library is included outside the platform through "
                                    "a header of the platform that wraps it"});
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

// The list of owners itself: without it the owner rules would hold nothing, so a tree without one
// fails rather than passing unchecked.
std::vector<LayeringBreach> storeOwnersListBreaches(const StoreOwnersListRead& read) {
    const std::string list = std::string(storeFolder) + "Owners.txt";
    std::vector<LayeringBreach> breaches;
    if (!read.owners) {
        breaches.push_back({list, "(the file itself)",
                            "the store's list of owners is missing or unreadable, so the owner rules cannot be held "
                            "(restore it)"});
    } else if (read.owners->empty()) {
        breaches.push_back(
            {list, "(the file itself)", "the store's list of owners names no owner, so the owner rules hold nothing"});
    }
    for (const auto& line : read.malformedLines)
        breaches.push_back({list, line,
                            "a line of the store's list of owners without an owner, a batch and a start "
                            "(owner <Owner> <batch> <start>...)"});
    return breaches;
}

} // namespace

bool breachOrder(const LayeringBreach& a, const LayeringBreach& b) {
    return std::tie(a.file, a.what, a.rule) < std::tie(b.file, b.what, b.rule);
}

const std::set<std::string>& platformAssemblyHeaders() {
    static const std::set<std::string> named = {
        "Platform/PlatformServices.h",
        "Platform/PlatformServicesChoice.h",
        "Platform/RunningDesktop.h",
    };
    return named;
}

const std::set<std::string>& platformRootSourcesThatChooseTheDesktop() {
    static const std::set<std::string> named = {
        "Platform/PlatformServicesChoice.cpp",
        "Platform/PlatformServices.cpp",
        "Platform/RunningDesktop.cpp",
    };
    return named;
}

const std::set<std::string>& dispatcherFiles() {
    static const std::set<std::string> named = {
        "App/main.cpp",
        "App/ModeLibrary.cpp",
        "App/ModeLibrary.h",
        "App/ProcessModeChoice.cpp",
        "App/ProcessModeChoice.h",
        // Generated by the build from the table of desktops.
        "App/DesktopNames.h",
    };
    return named;
}

fs::path storeOwnersList(const fs::path& sourceRoot) {
    return sourceRoot / storeFolder / "Owners.txt";
}

StoreOwnersListRead storeOwnerFiles(const fs::path& sourceRoot) {
    StoreOwnersListRead result;
    std::ifstream list(storeOwnersList(sourceRoot));
    if (!list) return result;
    result.owners.emplace();
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        std::string kind, owner, batch;
        if (!(words >> kind) || kind != "owner") continue;
        words >> owner >> batch;
        StoreOwnerFiles entry{owner, {}};
        for (std::string start; words >> start;) entry.fileNameStarts.push_back(start);
        if (batch.empty() || entry.fileNameStarts.empty()) {
            result.malformedLines.push_back(line);
            continue;
        }
        result.owners->push_back(std::move(entry));
    }
    return result;
}

std::vector<LayeringBreach> layeringBreachesUnder(const fs::path& sourceRoot) {
    const SourceFiles files = sourceFilesUnder(sourceRoot, [&](const std::string& path, const std::string& text) {
        std::vector<std::string> targets;
        for (const auto& include : codetext::includeDirectives(text)) {
            if (!include.spelled) continue;
            const auto resolved = resolvedInclude(sourceRoot, path, include.spelled->second, include.spelled->first);
            if (resolved.kind == IncludeKind::project) targets.push_back(resolved.target);
        }
        return targets;
    });
    const auto read = storeOwnerFiles(sourceRoot);
    std::vector<LayeringBreach> breaches = storeOwnersListBreaches(read);
    static const std::vector<StoreOwnerFiles> noOwners;
    const StoreFiles store(read.owners ? *read.owners : noOwners);
    for (const auto& [path, text] : files) {
        const auto found = includeBreachesOfFile(sourceRoot, files, store, path, text);
        breaches.insert(breaches.end(), found.begin(), found.end());
    }
    const auto calls = linuxOnlyFunctionBreaches(files);
    breaches.insert(breaches.end(), calls.begin(), calls.end());
    std::sort(breaches.begin(), breaches.end(), breachOrder);
    return breaches;
}

std::string describedBreaches(const std::vector<LayeringBreach>& breaches) {
    std::ostringstream text;
    for (const auto& breach : breaches) {
        const bool include = !breach.what.empty() && (breach.what.front() == '<' || breach.what.front() == '"');
        text << "  src/" << breach.file << (include ? " includes " : ": ") << breach.what << ": " << breach.rule
             << '\n';
    }
    return text.str();
}

} // namespace ulvo::test::layering
