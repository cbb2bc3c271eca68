#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace ulvo::platform {

// What one process is, as far as naming it to a user goes.
struct ProcessStatus {
    // The kernel's command name of the process (at most 15 bytes); empty when it cannot be read.
    std::string command;
    // The file name of the program it runs; empty when it cannot be read (another user's process).
    std::string executableName;
    bool stopped = false;
    // When it started, in the kernel's clock ticks since boot; nothing when it cannot be read. A
    // number is given to a new process once its process has ended: the number and the start
    // together tell the one from the other.
    std::optional<std::uint64_t> startTime = std::nullopt;

    bool operator==(const ProcessStatus&) const = default;
};

// The kernel's view of the running processes and the file locks they hold, read for the words of
// a lock that could not be taken: who holds it now. Reads only; every answer may be out of date a
// moment later, and a process this user may not look into answers as if it held nothing.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;

    // The kernel's table of file locks, one lock per line; nothing when it cannot be read.
    virtual std::optional<std::string> lockTable() const = 0;
    // Every process that may be looked into, in no particular order.
    virtual std::vector<pid_t> processes() const = 0;
    // Whether process `pid` has the file `device`/`inode` open through a descriptor that holds a
    // lock on it now: a process that took a lock and handed its descriptor to a child (flock(1)
    // and the command it runs) holds it through either, and not at all once it has ended.
    virtual bool holdsLockOn(pid_t pid, dev_t device, ino_t inode) const = 0;
    // What process `pid` is; nothing when it has ended.
    virtual std::optional<ProcessStatus> status(pid_t pid) const = 0;
};

} // namespace ulvo::platform
