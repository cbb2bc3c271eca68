#include "Platform/Shared/KernelLockTable.h"

#include <charconv>
#include <cstdio>
#include <set>
#include <sstream>

#include <sys/sysmacros.h>

namespace ulvo::platform {
namespace {

// The executable every Ulvo process runs (the interface, the command line and the DDC helper are
// modes of one program).
constexpr std::string_view ulvoExecutableName = "ulvo";

std::optional<long long> lockTableNumber(std::string_view text, int base = 10) {
    long long value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// "08:01:56789": major and minor in hexadecimal, the inode in decimal.
bool readLockedFile(std::string_view where, KernelLockTableEntry& entry) {
    const auto first = where.find(':');
    const auto second = first == std::string_view::npos ? first : where.find(':', first + 1);
    if (second == std::string_view::npos) {
        // "<none>:0": a lock whose file has no inode to name.
        return where.starts_with("<none>");
    }
    const auto major = lockTableNumber(where.substr(0, first), 16);
    const auto minor = lockTableNumber(where.substr(first + 1, second - first - 1), 16);
    const auto inode = lockTableNumber(where.substr(second + 1));
    if (!major || !minor || !inode || *major < 0 || *minor < 0 || *inode < 0) return false;
    entry.major = static_cast<unsigned>(*major);
    entry.minor = static_cast<unsigned>(*minor);
    entry.inode = static_cast<std::uint64_t>(*inode);
    return true;
}

} // namespace

std::vector<KernelLockTableEntry> parseKernelLockTable(std::string_view table) {
    std::vector<KernelLockTableEntry> entries;
    std::istringstream lines{std::string(table)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        if (!(fields >> number) || !number.ends_with(':')) continue;
        KernelLockTableEntry entry;
        if (!(fields >> kind)) continue;
        if (kind == "->") {
            entry.waiting = true;
            if (!(fields >> kind)) continue;
        }
        if (!(fields >> mode >> access >> pid >> where)) continue;
        const auto process = lockTableNumber(pid);
        if (!process || !readLockedFile(where, entry)) continue;
        entry.kind = kind;
        entry.access = access;
        entry.pid = static_cast<pid_t>(*process);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<CurrentLockHolder> currentFlockHolder(const ProcessTable& processes, dev_t device, ino_t inode) {
    const auto holderNamed = [&](pid_t pid) -> std::optional<CurrentLockHolder> {
        if (pid <= 0 || !processes.holdsLockOn(pid, device, inode)) return std::nullopt;
        auto status = processes.status(pid);
        if (!status) return std::nullopt;
        return CurrentLockHolder{pid, std::move(*status)};
    };
    // The process that took the lock, while it still holds it. Its number alone proves nothing: it
    // may have ended and its number gone to another process.
    std::set<pid_t> tried;
    if (const auto table = processes.lockTable()) {
        for (const auto& entry : parseKernelLockTable(*table)) {
            if (entry.waiting || entry.kind != "FLOCK" || !entry.inode) continue;
            if (*entry.inode != static_cast<std::uint64_t>(inode) || ::makedev(entry.major, entry.minor) != device)
                continue;
            if (!tried.insert(entry.pid).second) continue;
            if (auto holder = holderNamed(entry.pid)) return holder;
        }
    }
    // Whoever holds it now: the child the taker left it to, or a holder the table names in
    // another way (a file system whose devices the table numbers differently).
    for (const pid_t pid : processes.processes()) {
        if (tried.contains(pid)) continue;
        if (auto holder = holderNamed(pid)) return holder;
    }
    return std::nullopt;
}

bool isUlvoProcess(const ProcessStatus& status) {
    return status.executableName == ulvoExecutableName ||
           (status.executableName.empty() && status.command == ulvoExecutableName);
}

} // namespace ulvo::platform
