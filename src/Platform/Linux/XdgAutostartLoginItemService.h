#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/LoginItemService.h"

namespace ulvo::platform {

// The login item of a freedesktop session: the autostart entry `ulvo.desktop` in the user's
// autostart folder, or, when the user has none, the first one in the system's autostart folders
// (a package may install one there). The session starts the program at login when that entry
// exists and is not switched off (`Hidden=true`, or `X-GNOME-Autostart-enabled=false` as GNOME
// writes it). The user's entry is written atomically (readers see the old entry or the new one,
// never a part). Switching off removes it, or, while a system entry would start the program in
// its place, replaces it with a hidden entry that overrides the system one. Main thread; never
// throws.
class XdgAutostartLoginItemService final : public LoginItemService {
public:
    // `entryPath` is the user's entry's full path and `executable` the program to start; either
    // may be missing, in which case the item cannot be found (and cannot be registered).
    // `systemEntryPaths` are the system's entries, most important first.
    XdgAutostartLoginItemService(std::optional<std::filesystem::path> entryPath,
                                 std::optional<std::filesystem::path> executable,
                                 std::vector<std::filesystem::path> systemEntryPaths = {});

    // The user's entry: $XDG_CONFIG_HOME/autostart/ulvo.desktop ($XDG_CONFIG_HOME when absolute,
    // else $HOME/.config), starting this process's own executable; the system's entries below
    // the folders of $XDG_CONFIG_DIRS.
    static XdgAutostartLoginItemService production();

    // The configuration folder the session reads autostart entries from, given a way to read
    // environment variables: $XDG_CONFIG_HOME when it is an absolute path (a relative one is
    // ignored, as the session ignores it), else $HOME/.config when HOME is absolute, else none.
    static std::optional<std::filesystem::path> configHome(
        const std::function<std::optional<std::string>(const char* name)>& environment);

    // The system's configuration folders, most important first: the absolute entries of the
    // colon-separated $XDG_CONFIG_DIRS, or /etc/xdg when it names none.
    static std::vector<std::filesystem::path> systemConfigFolders(const std::optional<std::string>& configDirs);

    // The entry path below a configuration folder.
    static std::filesystem::path entryPathIn(const std::filesystem::path& configHome);

    // notRegistered when the entry that counts is missing or switched off; enabled when it is
    // present and on; notFound when there is no folder for the user's entry or the entry that
    // counts cannot be read.
    LoginItemRecordStatus status() override;
    // Writes the entry (creating the autostart folder); on failure nothing is left behind and an
    // entry that was there stays as it was.
    std::optional<LoginItemCallError> registerItem() override;
    // Removes the user's entry (a missing one is the "not found" code), or hides a system entry
    // that is on.
    std::optional<LoginItemCallError> unregisterItem() override;

    // The entry's text for `executable`; nothing when the path cannot be written into an entry
    // (a line break or another control character in it).
    static std::optional<std::string> desktopEntryText(const std::filesystem::path& executable);
    // Whether an entry's text switches it off.
    static bool desktopEntryIsSwitchedOff(const std::string& text);

private:
    std::optional<std::filesystem::path> entryPath_;
    std::optional<std::filesystem::path> executable_;
    std::vector<std::filesystem::path> systemEntryPaths_;
};

} // namespace ulvo::platform
