#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Services/CLI/CLIHandOff.h"

class QObject;

namespace ulvo {

namespace platform {
struct PlatformServices;
}

// How many handed-over commands run at once, and how long quitting waits for them.
struct InstanceCommandLimits {
    // Commands that are still running count, whether or not their connection is still open; one
    // more is refused at once, with an answer that says so (CLIHandOff::busyAnswer). The
    // commands are a few software-colour changes a person starts: a handful at once is plenty,
    // and the bound keeps a stuck command (or a client that starts many and hangs up) from
    // piling up threads.
    std::size_t maximumRunningCommands = 4;
    // How long the runner's end waits for commands still running before it abandons them. A
    // command that works ends in well under a second; one that is stuck (a file that gives no
    // data until its read time-out) must not keep the interface from quitting.
    std::chrono::milliseconds quitPatience{2000};
};

// Runs the command-line commands handed over to the running interface (CLIHandOff) away
// from the main thread, so that a slow display never holds up the windows, and hands each answer
// line back on the main thread. Main thread only.
//
// Each command runs on a thread of its own, at most InstanceCommandLimits::
// maximumRunningCommands at once. The destructor waits at most `quitPatience` for the commands
// still running; their answers are dropped. A command still running then is abandoned: its thread
// is detached and runs on until its work returns. Such a thread touches only what it owns jointly
// with the runner (the work, with whatever the work holds, the interface's platform services
// among them, and a small record under a mutex), never the runner itself, its Qt objects or the
// answer callbacks; once the runner has gone it delivers nothing. That joint state is then kept,
// never freed, until the process ends: the thread may finish at any time without reaching
// anything freed, and the platform objects the work holds are never destroyed on that thread nor
// while it may still use them. The work must be safe to run on several threads at once.
class InstanceCommandRunner {
public:
    using Work = std::function<CLIHandOff::Answer(const std::vector<std::string>& arguments)>;
    using AnswerLine = std::function<void(const std::string& line)>;
    // Runs on the main thread after a command has ended, before its answer goes out.
    using Finished = std::function<void()>;

    // `finished` lets the interface read again what a command changed in the stored settings
    // and the journal; without it the windows would keep showing, and later write back, the
    // values from before the command.
    explicit InstanceCommandRunner(Work work, Finished finished = {}, InstanceCommandLimits limits = {});
    ~InstanceCommandRunner();
    InstanceCommandRunner(const InstanceCommandRunner&) = delete;
    InstanceCommandRunner& operator=(const InstanceCommandRunner&) = delete;

    // Starts `arguments` on a thread of its own; `answer` gets the encoded answer line, later, on
    // the main thread. With as many commands running as the limit allows, nothing is started and
    // `answer` gets the refusal (status 3) instead, also later.
    void run(const std::vector<std::string>& arguments, AnswerLine answer);

    // The commands whose work has not returned yet, abandoned ones not included.
    std::size_t runningCommandCount() const;

    // The command line run in this process over `services` (the interface's own platform, which
    // holds the colour tables for as long as the interface runs), with both streams captured. It
    // hands nothing on: the work is this process's own.
    static CLIHandOff::Answer runInProcess(const platform::PlatformServices& services,
                                           const std::vector<std::string>& arguments);

    // The arguments that stand for repairInterruptedInProcess in a Work: no command line sends
    // them (a command line argument list never starts with an empty word).
    static const std::vector<std::string>& repairAtStartArguments();

    // Repairs, over `services`, what a display-config apply or rollback killed midway left
    // (DisplayConfigCommand::repairInterrupted), as the interface starts; what was done is in the
    // answer's standard error, one line each.
    static CLIHandOff::Answer repairInterruptedInProcess(const platform::PlatformServices& services);

private:
    // What the runner shares with its threads.
    struct Shared;
    struct Command {
        std::thread thread;
        AnswerLine answer;
    };
    void deliver(std::uint64_t command, const std::string& line);

    std::shared_ptr<Shared> shared_;
    Finished finished_;
    InstanceCommandLimits limits_;
    // The receiver of the answers the threads post; answers posted to it are dropped with it.
    std::unique_ptr<QObject> context_;
    // The commands started and not yet answered, by number.
    std::map<std::uint64_t, Command> commands_;
    std::uint64_t nextCommand_ = 0;
};

} // namespace ulvo
