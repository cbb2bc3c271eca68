/*
 * Switches a login item on and off, and reports its state, through desktop entry files. The entry
 * paths and the command are worked out once from the environment and the running executable, then
 * kept by the object; the on or off state itself lives only in the files. A user entry, when
 * present, decides alone, and otherwise the first existing system entry does. Asking for the
 * status can also write, because an entry in the earlier text format that starts the running
 * program is renewed first.
 */
#include "Platform/Linux/XdgAutostartService.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "Platform/Shared/FileLock.h"

namespace ulvo::platform {

namespace {

// The carriage return is in the set so that a file with CRLF line ends, split at the line feed,
// leaves no stray character on a value. Text made only of blanks comes back empty.
std::string trimmedDesktopEntryText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// An Exec argument quoted whole: inside double quotes the four characters `"`, `` ` ``, `$` and
// `\` take a backslash; then the value itself escapes every backslash again and doubles `%`
// (which would otherwise start a field code), as the entry format reads them in that order.
std::string desktopEntryExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char character : path) {
        if (character == '"' || character == '`' || character == '$' || character == '\\') {
            quoted += '\\';
        }
        quoted += character;
    }
    quoted += '"';
    // Second layer. The path /opt/a$b is "/opt/a\$b" after the first loop and "/opt/a\\$b" after
    // this one; a single backslash in the path ends up as four, and 50% becomes 50%%.
    std::string value;
    for (const char character : quoted) {
        if (character == '\\') {
            value += "\\\\";
        } else if (character == '%') {
            value += "%%";
        } else {
            value += character;
        }
    }
    return value;
}

// A value of the string type as the entry format reads it back: only the backslash is escaped
// (control characters never get this far).
std::string desktopEntryStringValue(const std::string& text) {
    std::string value;
    for (const char character : text) {
        if (character == '\\') {
            value += "\\\\";
        } else {
            value += character;
        }
    }
    return value;
}

// Earlier entries are recognised by comparing these two pieces byte for byte, with the quoted
// program between them. Changing a character here would leave such entries unrecognised. They
// differ from desktopEntryText in having no TryExec line.
constexpr std::string_view earlierAutostartEntryHead = "[Desktop Entry]\nType=Application\nName=Ulvo\nExec=";
constexpr std::string_view earlierAutostartEntryTail = "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";

// Whether `path` names the same file as `other`, both present.
bool autostartSameProgram(const std::filesystem::path& path, const std::filesystem::path& other) {
    std::error_code error;
    // Compares the files themselves, following symbolic links, so two different paths can match. A
    // missing file sets the error and counts as different.
    return std::filesystem::equivalent(path, other, error) && !error;
}

// What one entry on disk says: on, switched off, or unreadable (the session cannot read it
// either, and a folder or other odd file in its place is not an entry).
AutostartRecordStatus autostartEntryRecord(const std::filesystem::path& path) {
    std::error_code error;
    // Follows symbolic links: a link to a regular file is read as its target, while a dangling
    // link counts as not registered, even though callers saw the link itself as present.
    const auto type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::not_found) {
        return AutostartRecordStatus::notRegistered;
    }
    if (type != std::filesystem::file_type::regular) {
        return AutostartRecordStatus::notFound;
    }
    const auto text = readWholeFile(path);
    if (!text) {
        return AutostartRecordStatus::notFound;
    }
    return XdgAutostartService::desktopEntryIsSwitchedOff(*text) ? AutostartRecordStatus::notRegistered
                                                                 : AutostartRecordStatus::enabled;
}

std::optional<std::filesystem::path> runningExecutable() {
    std::error_code error;
    // The kernel's link to the running binary. Without it there is no command, and registering
    // reports an error.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) {
        return std::nullopt;
    }
    return path;
}

} // namespace

XdgAutostartService::XdgAutostartService(std::optional<std::filesystem::path> entryPath,
                                         std::optional<std::filesystem::path> command,
                                         std::vector<std::filesystem::path> systemEntryPaths,
                                         std::optional<std::filesystem::path> runningExecutable)
    : entryPath_(std::move(entryPath)), command_(std::move(command)), systemEntryPaths_(std::move(systemEntryPaths)),
      runningExecutable_(std::move(runningExecutable)) {}

// Picks what the entry should start: the bare name if PATH finds this program in a session folder,
// the full path if PATH finds it elsewhere, and otherwise the running executable. With the program
// at /usr/bin/ulvo and found there, the result is "ulvo"; found at /opt/bin/ulvo, it is that path.
std::filesystem::path XdgAutostartService::loginCommand(const std::filesystem::path& runningExecutable,
                                                        const std::optional<std::string>& searchPath,
                                                        const std::vector<std::filesystem::path>& sessionFolders) {
    const std::string_view folders = searchPath ? std::string_view(*searchPath) : std::string_view();
    std::size_t start = 0;
    // The comparison includes the size so that a last, possibly empty, piece is visited; start
    // then becomes size + 1 and ends the loop. An unset PATH skips it.
    while (searchPath && start <= folders.size()) {
        auto end = folders.find(':', start);
        if (end == std::string_view::npos) {
            end = folders.size();
        }
        const std::filesystem::path folder(std::string(folders.substr(start, end - start)));
        start = end + 1;
        // A relative entry means the session's current folder, which is nobody's at login.
        if (!folder.is_absolute()) {
            continue;
        }
        const auto candidate = folder / "ulvo";
        std::error_code error;
        // A folder or a file without execute permission is passed over and the search goes on,
        // whereas an executable that is a different program ends it.
        if (!std::filesystem::is_regular_file(candidate, error) || ::access(candidate.c_str(), X_OK) != 0) {
            continue;
        }
        // Only the first `ulvo` on PATH is what the name starts.
        if (!autostartSameProgram(candidate, runningExecutable)) {
            break;
        }
        // Purely textual: /usr/./bin becomes /usr/bin, but symbolic links between folders are not
        // resolved.
        const auto normal = folder.lexically_normal();
        for (const auto& sessionFolder : sessionFolders) {
            if (normal == sessionFolder.lexically_normal()) {
                return "ulvo";
            }
        }
        // Keeps the location found on PATH, which may be a symbolic link, where the running
        // executable's path is already resolved.
        return candidate.lexically_normal();
    }
    return runningExecutable;
}

std::vector<std::filesystem::path> XdgAutostartService::systemConfigFolders(
    const std::optional<std::string>& configDirs) {
    std::vector<std::filesystem::path> folders;
    if (configDirs) {
        std::size_t start = 0;
        // Empty and relative pieces are dropped: "/a::rel:/b" gives /a and /b in that order. If
        // nothing remains, the default below applies.
        while (start <= configDirs->size()) {
            auto end = configDirs->find(':', start);
            if (end == std::string::npos) {
                end = configDirs->size();
            }
            const auto folder = configDirs->substr(start, end - start);
            if (!folder.empty() && folder.front() == '/') {
                folders.emplace_back(folder);
            }
            start = end + 1;
        }
    }
    if (folders.empty()) {
        folders.emplace_back("/etc/xdg");
    }
    return folders;
}

std::optional<std::filesystem::path> XdgAutostartService::configHome(
    const std::function<std::optional<std::string>(const char* name)>& environment) {
    const auto absoluteFolder = [&environment](const char* name) -> std::optional<std::filesystem::path> {
        const auto value = environment(name);
        if (!value || value->empty() || value->front() != '/') {
            return std::nullopt;
        }
        return std::filesystem::path(*value);
    };
    // A relative or empty value counts as unset here, so the lookup moves on to HOME.
    if (auto folder = absoluteFolder("XDG_CONFIG_HOME")) {
        return folder;
    }
    if (const auto home = absoluteFolder("HOME")) {
        return *home / ".config";
    }
    return std::nullopt;
}

XdgAutostartService XdgAutostartService::production() {
    const auto environment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) {
            return std::nullopt;
        }
        // Copied at once, since getenv's pointer may not stay valid if the environment is changed.
        return std::string(value);
    };
    const auto folder = configHome(environment);
    std::optional<std::filesystem::path> entryPath;
    if (folder) {
        entryPath = entryPathIn(*folder);
    }
    std::vector<std::filesystem::path> systemEntries;
    for (const auto& systemFolder : systemConfigFolders(environment("XDG_CONFIG_DIRS"))) {
        systemEntries.push_back(entryPathIn(systemFolder));
    }
    const auto running = runningExecutable();
    std::optional<std::filesystem::path> command;
    if (running) {
        // Only these two folders allow the bare name. The PATH read here is this process's own,
        // and the one at login may differ, so a program found elsewhere is written with its full
        // path.
        command = loginCommand(*running, environment("PATH"), {"/usr/bin", "/bin"});
    }
    return XdgAutostartService(std::move(entryPath), std::move(command), std::move(systemEntries), running);
}

std::filesystem::path XdgAutostartService::entryPathIn(const std::filesystem::path& configHome) {
    return configHome / "autostart" / "ulvo.desktop";
}

std::optional<std::string> XdgAutostartService::desktopEntryText(const std::filesystem::path& command) {
    const std::string path = command.string();
    if (path.empty()) {
        return std::nullopt;
    }
    for (const char character : path) {
        // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 names, would
        // be negative there and be refused as control characters.
        if (static_cast<unsigned char>(character) < 0x20 || character == 0x7f) {
            return std::nullopt;
        }
    }
    // A bare name is written bare, as the user types it; a path is quoted whole.
    const bool bareName = path.find('/') == std::string::npos;
    // TryExec is a plain string value, so its path is escaped but not quoted, unlike Exec. For
    // /opt/my app/ulvo the lines are TryExec=/opt/my app/ulvo and Exec="/opt/my app/ulvo".
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Ulvo\n"
           "TryExec=" +
           desktopEntryStringValue(path) +
           "\n"
           "Exec=" +
           (bareName ? path : desktopEntryExecArgument(path)) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

// Gives the program only when the text is exactly the earlier format around one quoted absolute
// path. An entry with any other line added or changed gives nothing, which keeps user edits from
// being overwritten.
std::optional<std::filesystem::path> XdgAutostartService::earlierVersionEntryProgram(const std::string& text) {
    const std::string_view whole(text);
    // The size test has to come first, because the subtractions below are unsigned and would wrap
    // on shorter text. The 2 leaves room for the pair of quotes.
    if (whole.size() < earlierAutostartEntryHead.size() + earlierAutostartEntryTail.size() + 2 ||
        whole.substr(0, earlierAutostartEntryHead.size()) != earlierAutostartEntryHead ||
        whole.substr(whole.size() - earlierAutostartEntryTail.size()) != earlierAutostartEntryTail) {
        return std::nullopt;
    }
    const auto argument =
        whole.substr(earlierAutostartEntryHead.size(),
                     whole.size() - earlierAutostartEntryHead.size() - earlierAutostartEntryTail.size());
    if (argument.size() < 2 || argument.front() != '"' || argument.back() != '"' ||
        argument.find('\n') != std::string_view::npos) {
        return std::nullopt;
    }
    // The two layers desktopEntryExecArgument wrote, undone in the reverse order.
    std::string quoted;
    const auto inner = argument.substr(1, argument.size() - 2);
    for (std::size_t index = 0; index < inner.size(); ++index) {
        // Collapses doubled backslashes and percent signs, so /opt/a\\$b becomes /opt/a\$b.
        // Skipping to the second of the pair keeps it from being paired again with the character
        // after it.
        if ((inner[index] == '\\' || inner[index] == '%') && index + 1 < inner.size() &&
            inner[index + 1] == inner[index]) {
            ++index;
        }
        quoted += inner[index];
    }
    std::string path;
    for (std::size_t index = 0; index < quoted.size(); ++index) {
        // Drops the backslash that protected a character inside the quotes: /opt/a\$b becomes
        // /opt/a$b.
        if (quoted[index] == '\\' && index + 1 < quoted.size()) {
            ++index;
        }
        path += quoted[index];
    }
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(path);
}

// Rewrites an earlier entry at most once in the normal case: the renewed text has a TryExec line,
// so the format check no longer matches it. A failure at any step simply leaves the file as it is.
void XdgAutostartService::renewEarlierVersionEntry() {
    if (!entryPath_ || !command_ || !runningExecutable_) {
        return;
    }
    std::error_code error;
    // Looks at the path itself without following links, so an entry the user made a symbolic link
    // is not touched.
    if (std::filesystem::symlink_status(*entryPath_, error).type() != std::filesystem::file_type::regular) {
        return;
    }
    const auto text = readWholeFile(*entryPath_);
    if (!text) {
        return;
    }
    const auto program = earlierVersionEntryProgram(*text);
    // Another installation's entry is that installation's to keep.
    if (!program || !autostartSameProgram(*program, *runningExecutable_)) {
        return;
    }
    if (const auto renewed = desktopEntryText(*command_)) {
        // Best effort: the earlier entry keeps working if it cannot be written.
        writeFileAtomically(*entryPath_, *renewed);
    }
}

// Reads the text line by line and stops at the first key that switches the entry off. Keys count
// only inside the main group, so Hidden=true under another heading has no effect. Blanks around
// the equals sign are allowed, but the values are matched exactly: "Hidden = true" counts and
// "Hidden=True" does not.
bool XdgAutostartService::desktopEntryIsSwitchedOff(const std::string& text) {
    bool inMainGroup = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const auto line = trimmedDesktopEntryText(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Each heading sets this afresh, so leaving the main group turns key matching off
            // again.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos) {
            continue;
        }
        const auto key = trimmedDesktopEntryText(std::string_view(line).substr(0, equals));
        const auto value = trimmedDesktopEntryText(std::string_view(line).substr(equals + 1));
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            return true;
        }
    }
    return false;
}

AutostartRecordStatus XdgAutostartService::status() {
    if (!entryPath_) {
        return AutostartRecordStatus::notFound;
    }
    // Done before the entry is read, so that the answer describes the file as it stands
    // afterwards.
    renewEarlierVersionEntry();
    std::error_code error;
    // Anything at this path hides the system entries, even a dangling link. A path that cannot be
    // examined is not reported as missing either, so it goes to autostartEntryRecord and comes
    // back as notFound.
    if (std::filesystem::symlink_status(*entryPath_, error).type() != std::filesystem::file_type::not_found) {
        return autostartEntryRecord(*entryPath_);
    }
    // Without an entry of the user's own, the first system entry counts.
    for (const auto& systemEntry : systemEntryPaths_) {
        if (std::filesystem::symlink_status(systemEntry, error).type() != std::filesystem::file_type::not_found) {
            return autostartEntryRecord(systemEntry);
        }
    }
    return AutostartRecordStatus::notRegistered;
}

// Replaces whatever the user's entry said before, including a hidden entry written by
// unregisterItem, which is how switching on undoes switching off.
std::optional<AutostartCallError> XdgAutostartService::registerItem() {
    if (!entryPath_) {
        return AutostartCallError{login_item_error_code::operationFailed, "no configuration folder for autostart"};
    }
    if (!command_) {
        return AutostartCallError{login_item_error_code::operationFailed, "the program's own path is unknown"};
    }
    const auto text = desktopEntryText(*command_);
    if (!text) {
        return AutostartCallError{login_item_error_code::operationFailed,
                                  "the program's path cannot be written into an autostart entry"};
    }
    std::error_code folderError;
    // An existing folder is not an error here, so registering again works the same way as the
    // first time.
    std::filesystem::create_directories(entryPath_->parent_path(), folderError);
    if (folderError) {
        return AutostartCallError{login_item_error_code::operationFailed,
                                  "cannot create " + entryPath_->parent_path().string() + ": " + folderError.message()};
    }
    std::string writeError;
    if (!writeFileAtomically(*entryPath_, *text, &writeError)) {
        return AutostartCallError{login_item_error_code::operationFailed, writeError};
    }
    return std::nullopt;
}

// Has two ways to switch off. If the first existing system entry is on, a hidden user entry is
// written over it, and repeating the call succeeds again. In the other cases the user's entry is
// deleted, and a missing one is reported as jobNotFound.
std::optional<AutostartCallError> XdgAutostartService::unregisterItem() {
    if (!entryPath_) {
        return AutostartCallError{login_item_error_code::jobNotFound, "no configuration folder for autostart"};
    }
    std::error_code error;
    for (const auto& systemEntry : systemEntryPaths_) {
        if (std::filesystem::symlink_status(systemEntry, error).type() == std::filesystem::file_type::not_found) {
            continue;
        }
        if (autostartEntryRecord(systemEntry) != AutostartRecordStatus::enabled) {
            // The first existing system entry is the one that counts. If it is off or unreadable,
            // later ones have no say, and removing the user's entry is enough.
            break;
        }
        // Removing the user's entry would let the system entry start the program; only a
        // hidden entry of the user's own switches it off.
        std::filesystem::create_directories(entryPath_->parent_path(), error);
        if (error) {
            return AutostartCallError{login_item_error_code::operationFailed,
                                      "cannot create " + entryPath_->parent_path().string() + ": " + error.message()};
        }
        std::string writeError;
        if (!writeFileAtomically(*entryPath_, "[Desktop Entry]\nType=Application\nName=Ulvo\nHidden=true\n",
                                 &writeError)) {
            return AutostartCallError{login_item_error_code::operationFailed, writeError};
        }
        return std::nullopt;
    }
    // Removes the name itself, so for a symbolic link the target file stays.
    if (::unlink(entryPath_->c_str()) != 0) {
        // Saved first, because building the message strings below may change errno.
        const int code = errno;
        if (code == ENOENT) {
            return AutostartCallError{login_item_error_code::jobNotFound, "no autostart entry"};
        }
        return AutostartCallError{login_item_error_code::operationFailed,
                                  "cannot remove " + entryPath_->string() + ": " + std::strerror(code)};
    }
    return std::nullopt;
}

} // namespace ulvo::platform
