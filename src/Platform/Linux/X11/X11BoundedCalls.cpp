#include "Platform/Linux/X11/X11BoundedCalls.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <thread>

#include "Platform/Linux/X11/X11Library.h"

namespace ulvo::platform {

namespace {
double seconds(std::chrono::milliseconds bound) {
    return std::chrono::duration<double>(bound).count();
}

// The threads of openDisplayWithinBound() still running.
struct OpenDisplayThreads {
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t running = 0;
};

OpenDisplayThreads& openDisplayThreads() {
    // Never destroyed: an abandoned thread may end after static destruction began.
    static auto* threads = new OpenDisplayThreads;
    return *threads;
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
    auto shared = std::make_shared<Shared>();
    {
        std::lock_guard lock(openDisplayThreads().mutex);
        ++openDisplayThreads().running;
    }
    std::thread([shared, library, name]() mutable {
        Display* display = library->XOpenDisplay(name.c_str());
        {
            std::lock_guard lock(shared->mutex);
            if (!shared->abandoned) {
                shared->display = display;
                shared->done = true;
                display = nullptr;
            }
        }
        if (display) library->XCloseDisplay(display);
        shared->opened.cancel();
        shared.reset();
        library.reset();
        auto& threads = openDisplayThreads();
        std::lock_guard lock(threads.mutex);
        --threads.running;
        threads.ended.notify_all();
    }).detach();
    sleeper.sleep(seconds(bound), shared->opened);
    std::lock_guard lock(shared->mutex);
    if (shared->done) return {shared->display, false};
    shared->abandoned = true;
    return {nullptr, true};
}

bool waitForOpenDisplayThreadsToEnd(std::chrono::milliseconds limit) {
    auto& threads = openDisplayThreads();
    std::unique_lock lock(threads.mutex);
    return threads.ended.wait_for(lock, limit, [&] { return threads.running == 0; });
}

} // namespace ulvo::platform
