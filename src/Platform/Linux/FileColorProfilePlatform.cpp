/*
 * Keeps a registry of display color profiles in folders and answers queries by reading the disk
 * afresh, with no cached listing. Listing goes from device folders to profile files to registry
 * entries, and the recorded default decides which entry is marked. Setting a default checks the
 * request, changes the record and then runs the same change check that the folder watcher triggers
 * from its thread. That check rests on a fingerprint text of the whole tree, so whatever should
 * raise a notice has to appear in the fingerprint.
 */
#include "Platform/Linux/FileColorProfilePlatform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Shared/FileLock.h"
#include "Platform/Linux/LcmsProfileDescription.h"
#include "Platform/Shared/UserDirectories.h"

namespace ulvo::platform {

namespace {
const char* key(ProfileRegistryConstant constant) {
    return profileRegistryConstantValue(constant);
}

std::string lowerCase(std::string text) {
    for (auto& character : text) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return text;
}

bool isProfileFile(const std::filesystem::path& path) {
    const auto extension = lowerCase(path.extension().string());
    return extension == ".icc" || extension == ".icm";
}

// The stem is compared with case and the extension without: "factory.ICC" counts, "Factory.icc"
// does not.
bool isFactoryFile(const std::filesystem::path& path) {
    return path.stem() == "factory" && isProfileFile(path);
}

// Works on the text alone, so "/a/./b/../c.icc" becomes "/a/c.icc" but symbolic links are not
// resolved and the file need not exist.
std::string normalPath(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// The recorded custom default of a device; nothing without one or when the
// record cannot be read.
std::optional<std::string> customDefault(const std::filesystem::path& folder) {
    const auto text = readWholeFile(folder / FileColorProfilePlatform::defaultFileName);
    if (!text) return std::nullopt;
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // and so ends at the next check.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto found = json.find("customDefaultURL");
    if (found == json.end() || !found->is_string()) return std::nullopt;
    const auto path = found->get<std::string>();
    if (path.empty() || !std::filesystem::path(path).is_absolute()) return std::nullopt;
    return path;
}

// A root that does not exist sets the error code and gives an empty list. The sort is needed
// because directory order is unspecified, while both the listing and the fingerprint depend on a
// stable order.
std::vector<std::filesystem::path> deviceFolders(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && isCanonicalUUIDText(it->path().filename().string())) folders.push_back(it->path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::vector<std::filesystem::path> profileFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isProfileFile(it->path()) && it->is_regular_file(ec)) files.push_back(it->path());
    // Should both "factory.icc" and "factory.icm" exist, both come first, ordered between
    // themselves by name.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        if (isFactoryFile(a) != isFactoryFile(b)) return isFactoryFile(a);
        return a.filename().string() < b.filename().string();
    });
    return files;
}

// The default and current flags are filled from the same value: the registry records no separate
// current profile.
ProfileRegistryDictionary entry(const ProfileRegistryUUID& device, const std::string& id, const std::string& path,
                                bool isFactory, bool isDefault) {
    ProfileRegistryDictionary info;
    info[key(ProfileRegistryConstant::deviceClass)] = std::string(key(ProfileRegistryConstant::displayDeviceClass));
    info[key(ProfileRegistryConstant::deviceID)] = device;
    info[key(ProfileRegistryConstant::deviceProfileID)] = id;
    info[key(ProfileRegistryConstant::deviceProfileURL)] = ProfileRegistryFilePath{path};
    info[key(ProfileRegistryConstant::deviceProfileIsFactory)] = isFactory;
    info[key(ProfileRegistryConstant::deviceProfileIsDefault)] = isDefault;
    info[key(ProfileRegistryConstant::deviceProfileIsCurrent)] = isDefault;
    return info;
}

// Builds the entries of one display. With factory.icc and b.icc in the folder and no custom
// default, factory.icc is marked as default. A record naming b.icc moves the mark there, and one
// naming /x/c.icc leaves both unmarked and adds a third, marked entry. Without a record and
// without a factory file, no entry is marked.
std::vector<ProfileRegistryDictionary> deviceEntries(const std::filesystem::path& folder) {
    const ProfileRegistryUUID device(folder.filename().string());
    const auto custom = customDefault(folder);
    std::vector<ProfileRegistryDictionary> entries;
    bool customIsRegistered = false;
    for (const auto& file : profileFiles(folder)) {
        const bool isFactory = isFactoryFile(file);
        // Both sides are normalized because the recorded path was normalized when it was set,
        // whereas the listed path carries the root as it was given.
        const bool isCustom = custom && normalPath(file.string()) == normalPath(*custom);
        customIsRegistered = customIsRegistered || isCustom;
        entries.push_back(
            entry(device, file.filename().string(), file.string(), isFactory, custom ? isCustom : isFactory));
    }
    if (custom && !customIsRegistered)
        entries.push_back(entry(device, FileColorProfilePlatform::customProfileID, *custom, false, true));
    return entries;
}
} // namespace

// Lower-case digits are refused, so one display cannot get two folders that differ only in case.
// As just hyphens, 0-9 and A-F pass, the text is a single folder name without separators, which
// setCustomProfiles relies on when it appends it to the root.
bool isCanonicalUUIDText(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char character = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (character != '-') return false;
        } else if (!std::isdigit(static_cast<unsigned char>(character)) && !(character >= 'A' && character <= 'F')) {
            return false;
        }
    }
    return true;
}

// The watcher is built from root_, not from the moved-from parameter, so root_ must stay declared
// before watcher_ in the class.
FileColorProfilePlatform::FileColorProfilePlatform(std::filesystem::path root)
    : root_(std::move(root)), watcher_(root_, [this] { checkForProfileChanges(); }) {}

FileColorProfilePlatform::~FileColorProfilePlatform() {
    // The watcher's callback uses this object, so its thread is stopped while the members still
    // exist.
    watcher_.stop();
}

std::optional<std::filesystem::path> FileColorProfilePlatform::defaultRoot() {
    const auto data = applicationSupportDirectory();
    if (!data) return std::nullopt;
    return *data / "ulvo" / "profiles";
}

std::optional<std::string> FileColorProfilePlatform::constant(ProfileRegistryConstant which) {
    return std::string(profileRegistryConstantValue(which));
}

void FileColorProfilePlatform::iterateDeviceProfiles(
    const std::function<bool(const ProfileRegistryDictionary& info)>& visit) {
    if (!visit) return;
    // The entries are gathered before the first call, so a visitor that changes the folders does
    // not disturb the round it is in. A visitor that returns false ends the round.
    std::vector<ProfileRegistryDictionary> entries;
    for (const auto& folder : deviceFolders(root_))
        for (auto& info : deviceEntries(folder)) entries.push_back(std::move(info));
    for (const auto& info : entries)
        if (!visit(info)) break;
}

// A file path sets the custom default, a null value removes it, and a value of another type is
// refused. The request is checked in full before the disk is touched, so a refused one leaves the
// folder and the record as they were.
bool FileColorProfilePlatform::setCustomProfiles(const std::string& deviceClass, const ProfileRegistryUUID& deviceID,
                                                 const ProfileRegistryDictionary& profiles) {
    if (deviceClass != key(ProfileRegistryConstant::displayDeviceClass) || !isCanonicalUUIDText(deviceID.text))
        return false;
    const auto found = profiles.find(key(ProfileRegistryConstant::deviceDefaultProfileID));
    if (found == profiles.end()) return false;
    std::optional<std::string> newDefault;
    if (const auto* url = std::get_if<ProfileRegistryFilePath>(&found->second)) {
        const std::filesystem::path path(url->path);
        std::error_code ec;
        if (!path.is_absolute() || !std::filesystem::is_regular_file(path, ec) || ::access(path.c_str(), R_OK) != 0)
            return false;
        newDefault = path.lexically_normal().string();
    } else if (!std::holds_alternative<ProfileRegistryNull>(found->second)) {
        return false;
    }

    // Held through the notice, so the watcher cannot deliver this change
    // first on its own thread.
    const auto delivery = holdNotices();
    const auto folder = root_ / deviceID.text;
    const auto record = folder / defaultFileName;
    if (newDefault) {
        std::error_code ec;
        // A folder that already exists is not an error here.
        std::filesystem::create_directories(folder, ec);
        if (ec) return false;
        const nlohmann::json json{{"customDefaultURL", *newDefault}};
        if (!writeFileAtomically(record, json.dump(2) + "\n")) return false;
    } else {
        std::error_code ec;
        // Removing a record that does not exist sets no error, so clearing a default that was
        // never set succeeds.
        std::filesystem::remove(record, ec);
        if (ec) return false;
    }
    checkForProfileChanges();
    return true;
}

std::optional<std::string> FileColorProfilePlatform::profileDescription(const ProfileRegistryFilePath& url) {
    if (url.path.empty()) return std::nullopt;
    return lcmsProfileDescription(url.path);
}

// Describes the tree as text: for each device its folder name, one line per profile with name,
// size and modification time, then a line for the recorded default. Two equal texts mean no change
// to report, so the text must come out the same for an unchanged tree.
std::string FileColorProfilePlatform::fingerprint() const {
    std::string text;
    for (const auto& folder : deviceFolders(root_)) {
        text += folder.filename().string();
        text += '\n';
        std::vector<std::string> lines;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            // Temporary and lock files come and go during a write; only the
            // profiles and the recorded default make a change.
            if (!isProfileFile(it->path())) continue;
            // A separate error code, so that a file vanishing between the listing and these
            // queries does not end the loop through ec.
            std::error_code entryError;
            const auto size = it->is_regular_file(entryError) ? it->file_size(entryError) : 0;
            const auto time = it->last_write_time(entryError).time_since_epoch().count();
            lines.push_back(it->path().filename().string() + '\t' + std::to_string(size) + '\t' + std::to_string(time));
        }
        // Without this sort, a different directory order alone would look like a change.
        std::sort(lines.begin(), lines.end());
        for (const auto& line : lines) text += line + '\n';
        // The recorded path goes in, not the size or time of default.json, so writing the same
        // path again makes no difference.
        text += customDefault(folder).value_or("") + '\n';
    }
    return text;
}

std::optional<std::string> FileColorProfilePlatform::registryState() const {
    return fingerprint();
}

// Counts one notice however many files differ between the two states, since the texts are only
// compared for equality.
std::uint64_t FileColorProfilePlatform::noticesBetween(const std::string& before, const std::string& now) const {
    return before != now ? 1 : 0;
}

bool FileColorProfilePlatform::startWatching() {
    return watcher_.start();
}

void FileColorProfilePlatform::stopWatching() {
    watcher_.stop();
}

} // namespace ulvo::platform
