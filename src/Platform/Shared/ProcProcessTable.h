#pragma once

#include "Platform/ProcessTable.h"

namespace ulvo::platform {

// The processes as /proc shows them: the lock table from /proc/locks, the processes from the
// numbered folders, a lock held through a descriptor from /proc/<pid>/fd and the "lock:" lines of
// /proc/<pid>/fdinfo (the kernel lists there the locks of that very open file), the command name
// and state from /proc/<pid>/stat and the program from /proc/<pid>/exe. Every read is bounded
// and never waits; what cannot be read counts as absent.
class ProcProcessTable final : public ProcessTable {
public:
    std::optional<std::string> lockTable() const override;
    std::vector<pid_t> processes() const override;
    bool holdsLockOn(pid_t pid, dev_t device, ino_t inode) const override;
    std::optional<ProcessStatus> status(pid_t pid) const override;
};

// The running system's processes, read from /proc. The same whichever world gives the displays:
// every lock Ulvo waits for is a real file, and its holder a real process, in the simulated world
// too.
const ProcessTable& systemProcessTable();

} // namespace ulvo::platform
