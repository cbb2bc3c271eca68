#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace ulvo {

namespace platform {
struct RestorationReport;
}

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, so that a process asked to end
// by a signal ends the way Quit ends it (the displays get their colour tables back) instead of
// dying in the middle of its work. The handler does nothing but write one byte to a pipe, which
// is async-signal-safe; the event loop reads the pipe and calls `onSignal`. A signal the process
// was started with ignored (nohup's SIGHUP, a background job's SIGINT) stays ignored.
class QuitSignals {
public:
    // Installs the handlers; nothing, with the reason in `problem`, when they cannot be. One
    // object at a time per process. Must be made on the thread that runs the Qt event loop.
    static std::unique_ptr<QuitSignals> install(std::function<void(int signal)> onSignal, std::string* problem);
    // Puts back the handlers that were there before.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signals handled: SIGTERM, SIGINT and SIGHUP.
    static const std::vector<int>& handledSignals();

    // A handled signal that arrived and that the event loop has not handled yet, or 0: a start
    // that has not reached the event loop asks between its steps, and ends instead of going on. A
    // second signal before the event loop handled the first ends the process at once, as without
    // the handlers: something holds the start, and the user insists.
    static int arrived();

private:
    QuitSignals() = default;
    void drain();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int)> onSignal_;
    std::vector<int> installed_;
};

// The lines standard error gets about giving colour tables back ("ulvo: ..."): every problem, and,
// for what a run that ended unexpectedly left (`earlierRun`), which displays were given back and
// which kept tables another program loaded since. A quit that gave everything back says nothing.
std::vector<std::string> colorTableRestorationLines(const platform::RestorationReport& report, bool earlierRun);

// The same about giving displays back the modes they showed before this run switched them.
std::vector<std::string> displayModeRestorationLines(const platform::RestorationReport& report, bool earlierRun);

} // namespace ulvo
