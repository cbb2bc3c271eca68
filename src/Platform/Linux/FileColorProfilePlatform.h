#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Linux/FolderTreeWatcher.h"
#include "Platform/Shared/NoticingColorProfilePlatform.h"

namespace ulvo::platform {

// The device-profile registry as files, one folder per display:
//
//   <root>/<display UUID, upper case>/factory.icc   the factory profile
//   <root>/<display UUID>/<name>.icc or .icm         further profiles
//   <root>/<display UUID>/default.json               {"customDefaultURL": "/path/profile.icc"}
//
// <root> is $XDG_DATA_HOME/ulvo/profiles (see defaultRoot()). Linux keeps no
// factory profile for a display, so a display has one only when a
// "factory.icc" (or "factory.icm") is put in its folder. Each profile's id is
// its file name; the factory profile comes first, the others follow in file
// name order, devices in UUID order.
//
// Without a custom default the factory profile is the default and current
// one. With one, the registered profile whose file it names is; a custom
// default that names a file elsewhere is listed as an extra profile with the
// id "CustomProfile". Setting a custom default records its path in
// default.json (written atomically); the file must be a readable regular
// file. Removing it deletes default.json.
//
// Change notices compare a fingerprint of the folders (file names, sizes,
// modification times and the recorded default) with the one last delivered,
// so a change made by any process gives exactly one notice.
class FileColorProfilePlatform final : public NoticingColorProfilePlatform<std::string> {
public:
    explicit FileColorProfilePlatform(std::filesystem::path root);
    ~FileColorProfilePlatform() override;

    // $XDG_DATA_HOME/ulvo/profiles, else ~/.local/share/ulvo/profiles;
    // nothing without either.
    static std::optional<std::filesystem::path> defaultRoot();

    std::optional<std::string> constant(ProfileRegistryConstant which) override;
    void iterateDeviceProfiles(const std::function<bool(const ProfileRegistryDictionary& info)>& visit) override;
    bool setCustomProfiles(const std::string& deviceClass, const ProfileRegistryUUID& deviceID,
                           const ProfileRegistryDictionary& profiles) override;
    std::optional<std::string> profileDescription(const ProfileRegistryFilePath& url) override;

    const std::filesystem::path& root() const { return root_; }

    static constexpr const char* customProfileID = "CustomProfile";
    static constexpr const char* defaultFileName = "default.json";

private:
    std::string fingerprint() const;
    std::optional<std::string> registryState() const override;
    std::uint64_t noticesBetween(const std::string& before, const std::string& now) const override;
    bool startWatching() override;
    void stopWatching() override;

    std::filesystem::path root_;
    FolderTreeWatcher watcher_;
};

// True for a UUID in upper-case 8-4-4-4-12 form.
bool isCanonicalUUIDText(const std::string& text);

} // namespace ulvo::platform
