// The layer order and the include rules of the source tree, read from the includes:
//   Foundation (with Resources) → Platform → the DDC C library → Models → Services → Views → App,
// where App/Composition (the production object graph, no Qt) sits under the views. A file may
// include its own layer and the layers below it; a source file lives in one of those folders. Below
// the interface nothing includes Qt, by any of its header names (<QWidget>, <QtCore/QString>,
// <qstring.h>); neither does the `ulvo` dispatcher, which includes nothing of the modes it starts:
// none of their code, nor the JSON library or ICU they link. ICU serves the models and what is above
// them. Only the platform includes the operating system's and the desktops' library headers (every
// header that is neither the project's, nor the C, C++ and POSIX runtime's, nor one of the libraries
// above: linux/, X11/, wayland-, systemd/, lcms2, xcb/, libudev..., and every <sys/...> header POSIX
// does not define, such as <sys/inotify.h>, <sys/epoll.h> or <sys/file.h>), and of its headers only
// those under Platform/Linux/, which wrap the libraries: the platform's interfaces and what the
// desktops share name no library type, and nothing outside the platform includes a header of the
// platform that reaches one, itself or through the headers it includes.
//
// Inside the platform, the interfaces at its root include only one another, and none of them the
// assembly of the services (PlatformServices.h, the choice, RunningDesktop.h); the helpers every
// side uses (Platform/Shared) include neither Platform/Linux/ nor Platform/Simulated/, which include
// each other neither; and of the root's sources only the three that choose and assemble the desktop
// include an implementation. A function that a header of the root declares and only Platform/Linux/
// defines is named only there and by those three: what Linux provides reaches the rest through the
// services the platform assembles, so that no other layer, nor the simulated world, links a
// desktop's code by name.
//
// The whole store is included only by the store's own files, the composition and the entries of
// the modes; an owner of the store includes neither the whole store nor another owner's header (it
// receives the facets it calls), and nothing else includes an owner's header either: views and the
// rest reach the store through its state and facets, and a view's header includes none of them (it
// forward-declares them). The store's internals (its refresh bookkeeping) are included by the
// store's own files only, and a view includes neither them nor the store's dependencies. The store's
// own files and its owners' are those of its folder; a file in a subfolder of it is held to the
// rules of every other file.
//
// The JSON library's full header (any of its headers but json_fwd.hpp) is included by headers only
// where a coding template must look inside a value. A desktop's folder (Platform/Linux/<Desktop>/) is
// included only by the platform's root sources that choose the desktop and assemble its services
// (named below): never outside the platform, never by another root file, never by what the desktops
// share (Platform/Shared, Platform/Simulated, Platform/Linux itself), and never by another desktop's
// folder, save the Wayland folder, which holds what every compositor shares.
//
// An include is judged by the file the compiler opens, found as the compiler finds it: a quoted
// name beside the including file first, then on the include path (src/ and the generated headers),
// then among the system's headers; a name in angle brackets on the include path, then among the
// system's. A file under the source root is the project's whichever delimiter names it, and a name
// found nowhere in the project is the system's whichever delimiter names it, known by its path made
// plain (<nlohmann/./json.hpp> is the full JSON header). A path that leads out of the source tree (an
// absolute path, "../../src/...") fails, and is judged by where it leads back into it. Every file the
// compiler may read is read: sources and headers by their names (.c .cc .cpp .cxx, .h .hh .hpp .hxx
// .inl .ipp .tcc .inc .def...) and any other file an include opens; comments are left out, a line
// continued by a backslash is joined, a directive led by `%:` counts as one led by `#`, and so do
// #include_next and #import; an include whose file its text does not tell (a macro) is refused.
//
// The checker (tests/Support/SourceLayering) is run on small trees of its own first, one breach per
// rule and shape, so that a rule that stopped finding anything fails there rather than passing over
// the real tree. The tree checked is src/ or a copy (ULVO_LAYERING_SOURCE_ROOT), and the store's list
// of owners is read from it: a tree without one fails, since the owner rules would hold nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Support/SourceLayering/LayeringRules.h"

namespace {

namespace fs = std::filesystem;
using namespace ulvo::test::layering;

// The tree checked: src/, or a copy named by ULVO_LAYERING_SOURCE_ROOT (to try a breach on a copy).
fs::path checkedSourceRoot() {
    if (const char* copy = std::getenv("ULVO_LAYERING_SOURCE_ROOT"); copy && *copy) return copy;
    return fs::path(ULVO_SOURCE_DIR) / "src";
}

TEST(SourceLayering, TheSourceTreeKeepsItsLayersAndIncludeRules) {
    const fs::path sourceRoot = checkedSourceRoot();
    ASSERT_TRUE(fs::is_directory(sourceRoot / "Foundation")) << sourceRoot;
    const auto breaches = layeringBreachesUnder(sourceRoot);
    EXPECT_TRUE(breaches.empty()) << breaches.size() << " include(s) or name(s) break the layering:\n"
                                  << describedBreaches(breaches);
}

// The platform's root sources allowed a desktop's folder are named: a renamed one would lose its
// allowance and a name left behind would allow whatever file took it next. So are the dispatcher's
// files and the assembly's headers.
TEST(SourceLayering, TheFilesTheRulesNameExist) {
    const fs::path sourceRoot = checkedSourceRoot();
    for (const auto* named :
         {&platformRootSourcesThatChooseTheDesktop(), &platformAssemblyHeaders(), &dispatcherFiles()})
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
    const auto read = storeOwnerFiles(sourceRoot);
    ASSERT_TRUE(read.owners) << storeOwnersList(sourceRoot) << " cannot be read";
    std::set<std::string> known;
    for (const auto& owner : *read.owners) known.insert(owner.owner);
    EXPECT_GE(composed.size(), 20u) << "the store's owner members were not found in " << storeHeader;
    EXPECT_EQ(composed, known) << "the owners the store composes and those " << storeOwnersList(sourceRoot) << " lists";
}

// Every start the list of owners gives names a file of the store: a misspelt start would leave
// that owner's files to the store's own batch and outside the owner rule.
TEST(SourceLayering, EveryStartInTheListOfOwnersNamesAFileOfTheStore) {
    const fs::path sourceRoot = checkedSourceRoot();
    const fs::path folder = sourceRoot / storeFolder;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    const auto read = storeOwnerFiles(sourceRoot);
    ASSERT_TRUE(read.owners && !read.owners->empty()) << "no owner read from " << storeOwnersList(sourceRoot);
    EXPECT_TRUE(read.malformedLines.empty()) << read.malformedLines.front();
    for (const auto& owner : *read.owners) {
        for (const auto& start : owner.fileNameStarts)
            EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                    [&](const std::string& name) { return name.rfind(start, 0) == 0; }))
                << owner.owner << "'s start " << start << " names no file in " << folder;
    }
}

} // namespace
