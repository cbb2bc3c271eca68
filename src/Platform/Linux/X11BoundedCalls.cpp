/*
 * Puts a time limit on Xlib work that could otherwise wait on an unresponsive server. One function
 * runs the work on the caller's thread while a watchdog thread shuts the socket down at the
 * deadline; the other opens a display on a detached thread and gives up waiting.
 */
#include "Platform/Linux/X11BoundedCalls.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <thread>

#include "Platform/Linux/X11Library.h"

namespace ulvo::platform {

namespace {
double seconds(std::chrono::milliseconds bound) {
    return std::chrono::duration<double>(bound).count();
}
} // namespace

bool runWithinBound(int fd, std::chrono::milliseconds bound, Sleeper& sleeper, const std::function<void()>& body) {
    const CancellationToken finished;
    std::atomic<bool> expired = false;
    std::thread watchdog([&] {
        if (sleeper.sleep(seconds(bound), finished) != SleepResult::elapsed) return;
        expired = true;
        // Not close(): the descriptor stays Xlib's until XCloseDisplay.
        ::shutdown(fd, SHUT_RDWR);
    });
    body();
    // Wakes the watchdog early. It holds references to locals, so it must be joined before they go
    // away and before the result is read.
    finished.cancel();
    watchdog.join();
    return !expired;
}

BoundedOpen openDisplayWithinBound(std::shared_ptr<const X11Library> library, const std::string& name,
                                   std::chrono::milliseconds bound, Sleeper& sleeper) {
    struct Shared {
        std::mutex mutex;
        bool done = false;
        bool abandoned = false;
        Display* display = nullptr;
        CancellationToken opened;
    };
    // Shared ownership, because the detached thread may outlive this call.
    auto shared = std::make_shared<Shared>();
    std::thread([shared, library, name] {
        Display* display = library->XOpenDisplay(name.c_str());
        {
            std::lock_guard lock(shared->mutex);
            if (!shared->abandoned) {
                shared->display = display;
                shared->done = true;
                display = nullptr;
            }
        }
        // Still set only if the caller gave up, so this thread must close it.
        if (display) library->XCloseDisplay(display);
        shared->opened.cancel();
    }).detach();
    sleeper.sleep(seconds(bound), shared->opened);
    std::lock_guard lock(shared->mutex);
    if (shared->done) return {shared->display, false};
    shared->abandoned = true;
    return {nullptr, true};
}

} // namespace ulvo::platform
