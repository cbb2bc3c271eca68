#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AutostartService.h"

namespace ulvo::platform {

// The login item of a freedesktop session: the autostart entry `ulvo.desktop` in the user's
// autostart folder, or, when the user has none, the first one in the system's autostart folders
// (a package may install one there). The session starts the program at login when that entry
// exists and is not switched off (`Hidden=true`, or `X-GNOME-Autostart-enabled=false` as GNOME
// writes it). The user's entry is written atomically (readers see the old entry or the new one,
// never a part). Switching off removes it, or, while a system entry would start the program in
// its place, replaces it with a hidden entry that overrides the system one.
//
// The entry starts the program by the command a user would type: `ulvo` when the `ulvo` first
// found on PATH is this program in a folder every session searches (the package's /usr/bin),
// else that `ulvo`'s absolute path, else (a build that was never installed) the running file's.
// `TryExec` names the same file, so that once the program is removed the session skips the entry
// instead of starting something that is not there. An entry an earlier version wrote (the running
// file's path, no `TryExec`) still counts, and is written again in today's form when it names this
// program. Main thread; never throws.
class XdgAutostartService final : public AutostartService {
public:
    // `entryPath` is the user's entry's full path and `command` the program to start (a bare name
    // looked up on PATH, or an absolute path); either may be missing, in which case the item cannot
    // be found (and cannot be registered). `systemEntryPaths` are the system's entries, most
    // important first. `runningExecutable`, when given, is the file of this program: an earlier
    // version's entry that starts it is rewritten in today's form.
    XdgAutostartService(std::optional<std::filesystem::path> entryPath, std::optional<std::filesystem::path> command,
                        std::vector<std::filesystem::path> systemEntryPaths = {},
                        std::optional<std::filesystem::path> runningExecutable = std::nullopt);

    // The user's entry: $XDG_CONFIG_HOME/autostart/ulvo.desktop ($XDG_CONFIG_HOME when absolute,
    // else $HOME/.config), starting this process's own program by its loginCommand over $PATH
    // (/usr/bin and /bin being on every session's PATH); the system's entries below
    // the folders of $XDG_CONFIG_DIRS.
    static XdgAutostartService production();

    // The configuration folder the session reads autostart entries from, given a way to read
    // environment variables: $XDG_CONFIG_HOME when it is an absolute path (a relative one is
    // ignored, as the session ignores it), else $HOME/.config when HOME is absolute, else none.
    static std::optional<std::filesystem::path> configHome(
        const std::function<std::optional<std::string>(const char* name)>& environment);

    // The system's configuration folders, most important first: the absolute entries of the
    // colon-separated $XDG_CONFIG_DIRS, or /etc/xdg when it names none.
    static std::vector<std::filesystem::path> systemConfigFolders(const std::optional<std::string>& configDirs);

    // The command that starts `runningExecutable` at login, given the PATH to search and the
    // folders every session's PATH holds: the bare name `ulvo` when the first `ulvo` on PATH is
    // this program in one of `sessionFolders`; that `ulvo`'s absolute path when it is this program
    // elsewhere (a source build installed under /usr/local or ~/.local); else `runningExecutable`.
    static std::filesystem::path loginCommand(const std::filesystem::path& runningExecutable,
                                              const std::optional<std::string>& searchPath,
                                              const std::vector<std::filesystem::path>& sessionFolders);

    // The entry path below a configuration folder.
    static std::filesystem::path entryPathIn(const std::filesystem::path& configHome);

    // notRegistered when the entry that counts is missing or switched off; enabled when it is
    // present and on; notFound when there is no folder for the user's entry or the entry that
    // counts cannot be read.
    AutostartRecordStatus status() override;
    // Writes the entry (creating the autostart folder); on failure nothing is left behind and an
    // entry that was there stays as it was.
    std::optional<AutostartCallError> registerItem() override;
    // Removes the user's entry (a missing one is the "not found" code), or hides a system entry
    // that is on.
    std::optional<AutostartCallError> unregisterItem() override;

    // The entry's text for `command` (a bare name or an absolute path): `Exec` and `TryExec` name
    // it. Nothing when it cannot be written into an entry (a line break or another control
    // character in it).
    static std::optional<std::string> desktopEntryText(const std::filesystem::path& command);
    // The program an entry written by an earlier version starts (`Exec` was the running file's
    // quoted path, with no `TryExec`); nothing for any other text, the user's own edits included.
    static std::optional<std::filesystem::path> earlierVersionEntryProgram(const std::string& text);
    // Whether an entry's text switches it off.
    static bool desktopEntryIsSwitchedOff(const std::string& text);

private:
    std::optional<std::filesystem::path> entryPath_;
    // Writes an earlier version's entry that starts this program again in today's form.
    void renewEarlierVersionEntry();

    std::optional<std::filesystem::path> command_;
    std::vector<std::filesystem::path> systemEntryPaths_;
    std::optional<std::filesystem::path> runningExecutable_;
};

} // namespace ulvo::platform
