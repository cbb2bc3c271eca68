#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "Platform/ProcessTable.h"

namespace ulvo::platform {

// One line of the kernel's table of file locks (/proc/locks):
//   "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF"
//   "1: -> FLOCK  ADVISORY  WRITE 5678 08:01:56789 0 EOF"   (a request waiting for the lock above)
// The device's major and minor numbers are hexadecimal, the inode decimal; an open file
// description lock (OFDLCK) has no process (-1), and a process in another PID namespace, or one
// that has ended, may show as 0.
struct KernelLockTableEntry {
    // "FLOCK", "POSIX", "OFDLCK", "LEASE", ...
    std::string kind;
    // A request that waits for the lock before it rather than a lock held.
    bool waiting = false;
    // "READ", "WRITE", ...
    std::string access;
    pid_t pid = 0;
    unsigned major = 0;
    unsigned minor = 0;
    // Nothing for a lock whose file the kernel could not name ("<none>:0").
    std::optional<std::uint64_t> inode;

    bool operator==(const KernelLockTableEntry&) const = default;
};

// The lines of `table` that read as locks, in order; a line that does not is left out.
std::vector<KernelLockTableEntry> parseKernelLockTable(std::string_view table);

// The process that holds a flock on the file `device`/`inode` now, and what it is. The table
// names the process that took the lock; when that one holds it no more (it ended, its child keeps
// the descriptor), every process is looked at for one that does. Nothing when none is found.
struct CurrentLockHolder {
    pid_t pid = 0;
    ProcessStatus status;

    bool operator==(const CurrentLockHolder&) const = default;
};
std::optional<CurrentLockHolder> currentFlockHolder(const ProcessTable& processes, dev_t device, ino_t inode);

// Whether `status` is one of Ulvo's own processes (an interface, a command, the DDC helper).
bool isUlvoProcess(const ProcessStatus& status);

} // namespace ulvo::platform
