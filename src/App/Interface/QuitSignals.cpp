#include "App/Interface/QuitSignals.h"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Platform/ColorTableRestoration.h"

namespace ulvo {

namespace {

// The pipe's writing end, for the handler. Lock-free, so reading it in a handler is safe.
std::atomic<int> quitSignalWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

struct PreviousQuitSignalAction {
    int signal = 0;
    struct sigaction action {};
};
std::array<PreviousQuitSignalAction, 3> previousQuitSignalActions{};

// The quit signal that arrived and that the event loop has not handled yet, or 0.
std::atomic<int> quitSignalArrived{0};

extern "C" void quitSignalHandler(int signal) {
    const int savedErrno = errno;
    if (quitSignalArrived.exchange(signal, std::memory_order_relaxed) != 0) {
        // A second signal while the first still waits for the event loop: whatever holds the start
        // does not let it end in order, so the signal ends the process as it would without a
        // handler (once this handler returns).
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(signal, &fallback, nullptr);
        ::raise(signal);
    }
    const int descriptor = quitSignalWriteEnd.load(std::memory_order_relaxed);
    if (descriptor >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        // A full pipe already holds a wish to quit; nothing is lost by dropping this one.
        [[maybe_unused]] const auto written = ::write(descriptor, &byte, 1);
    }
    errno = savedErrno;
}

std::string quitSignalJoinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

int QuitSignals::arrived() {
    return quitSignalArrived.load(std::memory_order_relaxed);
}

const std::vector<int>& QuitSignals::handledSignals() {
    static const std::vector<int> quitSignalNumbers{SIGTERM, SIGINT, SIGHUP};
    return quitSignalNumbers;
}

std::unique_ptr<QuitSignals> QuitSignals::install(std::function<void(int)> onSignal, std::string* problem) {
    if (quitSignalWriteEnd.load() >= 0) {
        if (problem) *problem = "the quit signals are handled already";
        return nullptr;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (problem) *problem = std::string("cannot make a pipe for the quit signals: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<QuitSignals> relay(new QuitSignals());
    relay->readEnd_ = ends[0];
    relay->writeEnd_ = ends[1];
    relay->onSignal_ = std::move(onSignal);
    relay->notifier_ = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
    QObject::connect(relay->notifier_.get(), &QSocketNotifier::activated, [raw = relay.get()] { raw->drain(); });
    quitSignalWriteEnd.store(ends[1]);

    std::size_t slot = 0;
    for (const int signal : handledSignals()) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = quitSignalHandler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        previousQuitSignalActions[slot].signal = signal;
        if (::sigaction(signal, &action, &previousQuitSignalActions[slot].action) == 0) {
            relay->installed_.push_back(signal);
            ++slot;
        }
    }
    return relay;
}

QuitSignals::~QuitSignals() {
    for (std::size_t slot = 0; slot < installed_.size(); ++slot)
        ::sigaction(previousQuitSignalActions[slot].signal, &previousQuitSignalActions[slot].action, nullptr);
    quitSignalWriteEnd.store(-1);
    notifier_.reset();
    if (readEnd_ >= 0) ::close(readEnd_);
    if (writeEnd_ >= 0) ::close(writeEnd_);
}

void QuitSignals::drain() {
    unsigned char bytes[16];
    int last = 0;
    for (;;) {
        const auto count = ::read(readEnd_, bytes, sizeof bytes);
        if (count > 0) {
            last = bytes[count - 1];
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        break;
    }
    quitSignalArrived.store(0, std::memory_order_relaxed);
    if (last != 0 && onSignal_) onSignal_(last);
}

namespace {

// `subject` is what was given back, in the words of the lines ("colour tables", "modes").
std::vector<std::string> quitSignalRestorationLines(const platform::RestorationReport& report, bool earlierRun,
                                          const std::string& subject) {
    std::vector<std::string> lines;
    for (const auto& problem : report.problems) lines.push_back("ulvo: " + problem);
    if (!earlierRun) return lines;
    if (!report.restored.empty())
        lines.push_back("ulvo: gave back the " + subject + " that an earlier run, which ended unexpectedly, left on " +
                        quitSignalJoinedNames(report.restored) + ".");
    if (!report.leftAsTheyAre.empty())
        lines.push_back("ulvo: left the " + subject + " of " + quitSignalJoinedNames(report.leftAsTheyAre) +
                        " as they are: another program changed them after an earlier run of Ulvo.");
    return lines;
}

} // namespace

std::vector<std::string> colorTableRestorationLines(const platform::RestorationReport& report, bool earlierRun) {
    return quitSignalRestorationLines(report, earlierRun, "colour tables");
}

std::vector<std::string> displayModeRestorationLines(const platform::RestorationReport& report, bool earlierRun) {
    return quitSignalRestorationLines(report, earlierRun, "modes");
}

} // namespace ulvo
