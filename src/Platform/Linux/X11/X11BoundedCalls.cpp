/*
 * Puts time limits on Xlib calls that have none, in two ways. For an open connection, a watchdog
 * thread and the calling thread share one conversation record under a mutex, and the watchdog
 * shuts the socket down if the record is still current after its sleep. For XOpenDisplay there is
 * no socket to shut down yet, so the call runs on a detached thread, and a mutex decides whether
 * the caller or that thread owns the result. Both waits end early through a cancellation token.
 */
#include "Platform/Linux/X11/X11BoundedCalls.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <thread>

#include "Platform/Linux/X11/X11Library.h"

namespace ulvo::platform {

namespace {
// The sleeper takes fractional seconds: 1500 ms become 1.5.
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

// Everything but the thread's join is handled under the mutex.
struct X11Watchdog::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    bool stopping = false;
    // The conversation under way, if any; `generation` tells one from the next.
    struct Conversation {
        int fd = -1;
        std::chrono::milliseconds bound{};
        // The watchdog's copy has to see the cancel() that runWithinBound() makes on its own
        // token.
        CancellationToken finished;
        std::uint64_t generation = 0;
    };
    std::optional<Conversation> conversation;
    std::uint64_t generation = 0;
    bool expired = false;
};

X11Watchdog::X11Watchdog(std::shared_ptr<Sleeper> sleeper)
    : sleeper_(std::move(sleeper)), state_(std::make_unique<State>()) {}

X11Watchdog::~X11Watchdog() {
    {
        std::lock_guard lock(state_->mutex);
        // Set under the lock, so that the watchdog cannot test the flag, miss the notification and
        // then wait for good.
        state_->stopping = true;
    }
    state_->changed.notify_all();
    if (state_->thread.joinable()) state_->thread.join();
}

bool X11Watchdog::runWithinBound(int fd, std::chrono::milliseconds bound, const std::function<void()>& body) {
    const CancellationToken finished;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(state_->mutex);
        // The new thread blocks on the mutex held here, so it first looks when the conversation is
        // already in place.
        if (!state_->thread.joinable()) state_->thread = std::thread([this] { watch(); });
        generation = ++state_->generation;
        state_->conversation = State::Conversation{fd, bound, finished, generation};
        state_->expired = false;
    }
    state_->changed.notify_all();
    // Runs without the lock, which the watchdog needs to end a body that hangs.
    body();
    // Ends the watchdog's sleep, or keeps it from beginning.
    finished.cancel();
    std::lock_guard lock(state_->mutex);
    // From here on the watchdog cannot shut this descriptor down, so the caller may close it and
    // its number may be used again.
    state_->conversation.reset();
    return !state_->expired;
}

void X11Watchdog::watch() {
    std::unique_lock lock(state_->mutex);
    std::uint64_t watched = 0;
    for (;;) {
        state_->changed.wait(lock, [&] {
            // An expired conversation stays in place until its body returns. Comparing generations
            // keeps it from being timed a second time.
            return state_->stopping || (state_->conversation && state_->conversation->generation != watched);
        });
        if (state_->stopping) return;
        // A copy, because runWithinBound() may clear or replace the record while the lock is
        // released for the sleep.
        const auto conversation = *state_->conversation;
        watched = conversation.generation;
        lock.unlock();
        const bool elapsed =
            sleeper_->sleep(seconds(conversation.bound), conversation.finished) == SleepResult::elapsed;
        lock.lock();
        // The body may have ended, and another begun, between the end of the sleep and this lock.
        // Without this test the shutdown would hit a conversation that has time left.
        const bool stillRunning = state_->conversation && state_->conversation->generation == conversation.generation &&
                                  !conversation.finished.isCancelled();
        if (elapsed && stillRunning) {
            state_->expired = true;
            // Not close(): the descriptor stays Xlib's until XCloseDisplay.
            ::shutdown(conversation.fd, SHUT_RDWR);
        }
    }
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
        // Counted before the thread exists, so that a wait begun right after this call cannot find
        // zero too early.
        std::lock_guard lock(openDisplayThreads().mutex);
        ++openDisplayThreads().running;
    }
    // Holds its own references and its own copy of the name, since it may outlive the caller.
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
        // Not null only when the caller gave up and the connection was made after all; nobody else
        // would close it.
        if (display) library->XCloseDisplay(display);
        shared->opened.cancel();
        // Both references go before the count drops, so a count of zero also means that no such
        // thread still holds the library.
        shared.reset();
        library.reset();
        auto& threads = openDisplayThreads();
        std::lock_guard lock(threads.mutex);
        --threads.running;
        threads.ended.notify_all();
    }).detach();
    sleeper.sleep(seconds(bound), shared->opened);
    std::lock_guard lock(shared->mutex);
    // Decided by the flag, not by how the sleep ended: a connection made at the last moment is
    // still handed over. Done with a null display means a refusal, not a time-out.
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
