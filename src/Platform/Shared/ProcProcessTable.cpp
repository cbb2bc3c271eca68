/*
 * Answers questions about running processes and the locks they hold by reading /proc anew at each
 * call. Small helpers read the text files within a size limit and turn numbered names and stat
 * fields into values; the table's methods combine them. Nothing is kept between calls, and a
 * process may end between two reads of the same call, so parts of an answer can be absent.
 */
#include "Platform/Shared/ProcProcessTable.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shared/BoundedFileRead.h"

namespace ulvo::platform {
namespace {

// The kernel's table is one line per lock; a machine with very many locks is cut short rather
// than read without bound, and then the holder may go unnamed.
constexpr std::size_t procLockTableReadLimit = 1024 * 1024;
constexpr std::size_t procSmallFileReadLimit = 16 * 1024;

std::optional<std::string> procFileText(const std::string& path, std::size_t limit) {
    auto read = readFileBounded(path, limit, std::chrono::milliseconds(0));
    // Any other outcome of the read becomes "no text", and its reason is dropped.
    if (auto* text = std::get_if<std::string>(&read)) return std::move(*text);
    return std::nullopt;
}

std::optional<pid_t> procNumber(std::string_view name) {
    if (name.empty()) return std::nullopt;
    long value = 0;
    for (const char digit : name) {
        if (digit < '0' || digit > '9') return std::nullopt;
        value = value * 10 + (digit - '0');
        // Checked after each digit, so a long run of digits is given up early and what is returned
        // fits a pid_t. Names such as "self" fail at their first letter.
        if (value > 1L << 30) return std::nullopt;
    }
    return static_cast<pid_t>(value);
}

// The names in a folder of /proc that are numbers (processes, descriptors).
std::vector<pid_t> procNumberedEntries(const std::string& folder) {
    std::vector<pid_t> numbers;
    DIR* directory = ::opendir(folder.c_str());
    // A folder that cannot be opened looks the same to the caller as one without numbered entries.
    if (directory == nullptr) return numbers;
    while (const dirent* entry = ::readdir(directory)) {
        if (const auto number = procNumber(entry->d_name)) numbers.push_back(*number);
    }
    ::closedir(directory);
    return numbers;
}

// The start time in what follows the name in /proc/<pid>/stat (" S 1 1234 ..."): the 20th field
// after it, the 22nd of the line.
std::optional<std::uint64_t> startTimeAfterName(std::string_view fields) {
    constexpr int startTimeField = 20;
    std::size_t position = 0;
    for (int field = 1; field <= startTimeField; ++field) {
        position = fields.find_first_not_of(' ', position);
        if (position == std::string_view::npos) return std::nullopt;
        // The last field has no space after it; find then gives npos, which min turns into the end
        // of the text.
        const auto end = std::min(fields.find(' ', position), fields.size());
        if (field == startTimeField) {
            std::uint64_t value = 0;
            const auto* first = fields.data() + position;
            const auto* last = fields.data() + end;
            const auto [stop, error] = std::from_chars(first, last, value);
            // The whole field must be a number: "12x" parses as 12 but stops before the end, and
            // is refused.
            if (error != std::errc() || stop != last) return std::nullopt;
            return value;
        }
        position = end;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ProcProcessTable::lockTable() const {
    return procFileText("/proc/locks", procLockTableReadLimit);
}

std::vector<pid_t> ProcProcessTable::processes() const {
    return procNumberedEntries("/proc");
}

bool ProcProcessTable::holdsLockOn(pid_t pid, dev_t device, ino_t inode) const {
    const std::string folder = "/proc/" + std::to_string(pid);
    // The helper's pid_t values are descriptor numbers here.
    for (const pid_t descriptor : procNumberedEntries(folder + "/fd")) {
        struct stat opened {};
        const std::string number = std::to_string(descriptor);
        // stat goes through the /proc entry to the open file itself. A descriptor closed since the
        // listing fails and is skipped.
        if (::stat((folder + "/fd/" + number).c_str(), &opened) != 0) continue;
        // Device and inode identify the file together; an inode number alone can occur on several
        // devices.
        if (opened.st_dev != device || opened.st_ino != inode) continue;
        const auto info = procFileText(folder + "/fdinfo/" + number, procSmallFileReadLimit);
        // The word must begin a line, either the first or a later one. A descriptor without it
        // does not end the search, as the process may have the file open more than once.
        if (info && (info->starts_with("lock:") || info->find("\nlock:") != std::string::npos)) return true;
    }
    return false;
}

std::optional<ProcessStatus> ProcProcessTable::status(pid_t pid) const {
    const std::string folder = "/proc/" + std::to_string(pid);
    // "1234 (name) T ...": the name may itself hold spaces and parentheses.
    const auto stat = procFileText(folder + "/stat", procSmallFileReadLimit);
    if (!stat) return std::nullopt;
    ProcessStatus status;
    // The first "(" and the last ")" enclose the name whatever it holds: "1234 (a) b) S 1" gives
    // "a) b".
    const auto open = stat->find('(');
    const auto close = stat->rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        status.command = stat->substr(open + 1, close - open - 1);
        // The state letter follows the parenthesis and one space, hence two places on; the test
        // keeps a text cut short from being read past its end.
        if (close + 2 < stat->size()) {
            const char state = (*stat)[close + 2];
            // Linux shows T for a process stopped by a signal and t for one stopped by a tracer.
            status.stopped = state == 'T' || state == 't';
        }
        // Starts at the space after the name, so the state letter counts as field 1.
        status.startTime = startTimeAfterName(std::string_view(*stat).substr(close + 1));
    }
    char target[4096];
    // readlink adds no terminator, so the length bounds the name. When it fails, the rest of the
    // status is still returned, without a program name.
    const auto length = ::readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    if (length > 0) {
        std::string_view program(target, static_cast<std::size_t>(length));
        // A program replaced since it started (an upgrade) is named with this mark.
        constexpr std::string_view replaced = " (deleted)";
        if (program.ends_with(replaced)) program.remove_suffix(replaced.size());
        const auto slash = program.rfind('/');
        status.executableName = std::string(slash == std::string_view::npos ? program : program.substr(slash + 1));
    }
    return status;
}

const ProcessTable& systemProcessTable() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ProcProcessTable table;
    return table;
}

} // namespace ulvo::platform
