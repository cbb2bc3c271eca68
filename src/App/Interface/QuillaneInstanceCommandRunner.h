#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Services/CLI/QuillaneCLIHandOff.h"

class QObject;

namespace ulvo {

namespace platform {
struct PlatformServices;
}

// Runs the command-line commands handed over to the running interface (QuillaneCLIHandOff) away
// from the main thread, so that a slow display never holds up the windows, and hands each answer
// line back on the main thread. Main thread only; the destructor waits for the commands still
// running, whose answers are then dropped.
class QuillaneInstanceCommandRunner {
public:
    using Work = std::function<QuillaneCLIHandOff::Answer(const std::vector<std::string>& arguments)>;
    using AnswerLine = std::function<void(const std::string& line)>;
    // Runs on the main thread after a command has ended, before its answer goes out.
    using Finished = std::function<void()>;

    // `finished` lets the interface read again what a command changed in the stored settings
    // and the journal; without it the windows would keep showing, and later write back, the
    // values from before the command.
    explicit QuillaneInstanceCommandRunner(Work work, Finished finished = {});
    ~QuillaneInstanceCommandRunner();
    QuillaneInstanceCommandRunner(const QuillaneInstanceCommandRunner&) = delete;
    QuillaneInstanceCommandRunner& operator=(const QuillaneInstanceCommandRunner&) = delete;

    // Starts `arguments` on a thread of its own; `answer` gets the encoded answer line.
    void run(const std::vector<std::string>& arguments, AnswerLine answer);

    // The command line run in this process over `services` (the interface's own platform, which
    // holds the colour tables for as long as the interface runs), with both streams captured. It
    // hands nothing on: the work is this process's own.
    static QuillaneCLIHandOff::Answer runInProcess(const platform::PlatformServices& services,
                                                   const std::vector<std::string>& arguments);

private:
    struct Running {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void joinFinished();

    Work work_;
    Finished finished_;
    std::unique_ptr<QObject> context_;
    std::list<Running> running_;
};

} // namespace ulvo
