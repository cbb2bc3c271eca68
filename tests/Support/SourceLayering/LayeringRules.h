#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The checker of the source tree's layers and include rules (tests/App/SourceLayering_test.cpp
// states them), run on src/, on a copy, or on a test's small tree.
namespace ulvo::test::layering {

struct LayeringBreach {
    std::string file; // relative to the tree checked
    // The include as written, with its quotes or angle brackets; the function a file names
    // ("systemProcessTable()"); or "(the file itself)".
    std::string what;
    std::string rule;

    bool operator==(const LayeringBreach&) const = default;
};

bool breachOrder(const LayeringBreach& a, const LayeringBreach& b);

// Every breach in the tree at `sourceRoot`, in breachOrder.
std::vector<LayeringBreach> layeringBreachesUnder(const std::filesystem::path& sourceRoot);

// One line per breach, for a failure message.
std::string describedBreaches(const std::vector<LayeringBreach>& breaches);

// The files the rules name: the platform's root sources that choose the desktop and assemble its
// services, the root's headers that assemble the services, and the `ulvo` dispatcher's files.
const std::set<std::string>& platformRootSourcesThatChooseTheDesktop();
const std::set<std::string>& platformAssemblyHeaders();
const std::set<std::string>& dispatcherFiles();

// The store's folder, relative to the tree.
inline constexpr const char* storeFolder = "Services/DisplayStore/";

// The store's owners and the starts of their files' names in the store's folder (a file belongs to
// the first owner one of whose starts begins its name), from the store's list of owners in the tree
// checked, which the build batches the store by.
struct StoreOwnerFiles {
    std::string owner;
    std::vector<std::string> fileNameStarts;
};

std::filesystem::path storeOwnersList(const std::filesystem::path& sourceRoot);

// The list read from the tree; nothing when it cannot be read. A line that starts with "owner" but
// names no owner, batch and start is left out and kept in `malformedLines`.
struct StoreOwnersListRead {
    std::optional<std::vector<StoreOwnerFiles>> owners;
    std::vector<std::string> malformedLines;
};
StoreOwnersListRead storeOwnerFiles(const std::filesystem::path& sourceRoot);

} // namespace ulvo::test::layering
