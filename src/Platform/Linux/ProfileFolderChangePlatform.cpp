#include "Platform/Linux/ProfileFolderChangePlatform.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>
#include <vector>

#include "Platform/DisplayPlatform.h"
#include "Platform/Linux/FileColorProfilePlatform.h"

namespace ulvo::platform {

namespace {

// A file that decides which profile a display uses: a profile or the recorded default.
bool decidesDisplayProfile(const std::filesystem::path& path) {
    const auto name = path.filename().string();
    if (name == FileColorProfilePlatform::defaultFileName) return true;
    auto extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return extension == ".icc" || extension == ".icm";
}

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
    return text;
}

} // namespace

ProfileFolderChangePlatform::ProfileFolderChangePlatform(std::filesystem::path root,
                                                         std::shared_ptr<DisplayPlatform> displays)
    : root_(std::move(root)), displays_(std::move(displays)), watcher_(root_, [this] { checkForChanges(); }) {}

ProfileFolderChangePlatform::~ProfileFolderChangePlatform() {
    watcher_.stop();
}

ProfileFolderChangePlatform::FolderFingerprints ProfileFolderChangePlatform::fingerprints() const {
    FolderFingerprints result;
    std::error_code error;
    for (std::filesystem::directory_iterator folder(root_, error), end; !error && folder != end;
         folder.increment(error)) {
        std::error_code entryError;
        const auto name = folder->path().filename().string();
        if (!folder->is_directory(entryError) || !isCanonicalUUIDText(name)) continue;
        std::vector<std::string> lines;
        std::error_code listError;
        for (std::filesystem::directory_iterator file(folder->path(), listError), fileEnd;
             !listError && file != fileEnd; file.increment(listError)) {
            if (!decidesDisplayProfile(file->path())) continue;
            // An entry that cannot be read is left out, as one that is not there: a file removed
            // between the listing and this reading would otherwise be read as a third state
            // (listed, without size or time), and one removal told as two changes.
            std::error_code fileError;
            const bool regular = file->is_regular_file(fileError);
            if (fileError) continue;
            const auto size = regular ? file->file_size(fileError) : 0;
            if (fileError) continue;
            const auto time = file->last_write_time(fileError).time_since_epoch().count();
            if (fileError) continue;
            lines.push_back(file->path().filename().string() + '\t' + std::to_string(size) + '\t' +
                            std::to_string(time));
        }
        std::sort(lines.begin(), lines.end());
        std::string text;
        for (const auto& line : lines) text += line + '\n';
        result.emplace(name, std::move(text));
    }
    return result;
}

std::uint64_t ProfileFolderChangePlatform::startWatchingAndReadSequence() {
    // The watch starts before the folders are read: a change made after the reading is then
    // always noticed.
    const bool watching = watcher_.start();
    const std::lock_guard delivery(deliveryMutex_);
    std::lock_guard lock(stateMutex_);
    watcherFailed_ = !watching;
    if (!lastSeen_) lastSeen_ = fingerprints();
    return sequence_;
}

PlatformEventAvailability ProfileFolderChangePlatform::profileChangeAvailability() {
    std::lock_guard lock(stateMutex_);
    if (!watcherFailed_) return {};
    return {false,
            "Colour profile changes are not noticed: the profile folder (" + root_.string() + ") cannot be watched"};
}

PlatformEventSubscription ProfileFolderChangePlatform::subscribeToProfileChanges(
    std::function<void(DisplayID display)> onChange) {
    if (!onChange) return {};
    return subscribers_.add(std::move(onChange), startWatchingAndReadSequence());
}

void ProfileFolderChangePlatform::checkForChanges() {
    const std::lock_guard delivery(deliveryMutex_);
    auto now = fingerprints();
    std::set<std::string> changedFolders;
    {
        std::lock_guard lock(stateMutex_);
        if (!lastSeen_) {
            // Nobody listens yet: this is the state later changes are measured from.
            lastSeen_ = std::move(now);
            return;
        }
        for (const auto& [name, fingerprint] : now) {
            const auto before = lastSeen_->find(name);
            if (before == lastSeen_->end() || before->second != fingerprint) changedFolders.insert(name);
        }
        for (const auto& [name, fingerprint] : *lastSeen_) {
            if (!now.contains(name)) changedFolders.insert(name);
        }
        lastSeen_ = std::move(now);
    }
    if (changedFolders.empty() || !displays_) return;

    std::vector<DisplayID> changedDisplays;
    for (const DisplayID display : displays_->activeDisplayList().displays) {
        const auto uuid = displays_->displayUUID(display);
        // Without its UUID the display may be the one whose folder changed.
        if (!uuid || changedFolders.contains(upperCased(*uuid))) changedDisplays.push_back(display);
    }
    for (const DisplayID display : changedDisplays) {
        std::uint64_t sequence = 0;
        {
            std::lock_guard lock(stateMutex_);
            sequence = ++sequence_;
        }
        subscribers_.deliver(sequence, display);
    }
}

} // namespace ulvo::platform
