#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace ulvo::platform {

// A thread that waits until a descriptor is readable and hands every wake-up
// to a handler, until it is stopped. stop() may be called from inside the
// handler: the thread then ends on its own once the handler returns, and
// never touches this object again, so the object may be destroyed meanwhile.
class DescriptorWatchThread {
public:
    // What the thread watches; the thread owns it from start() on.
    struct Watch {
        int descriptor = -1;
        // Called when the descriptor is readable (or hasPending says there is
        // already something to read), with poll's events for it; returns
        // false to end the thread.
        std::function<bool(short events)> onReadable;
        // Optional: true when input already waits in a buffer of the reader's
        // own, so the thread must not sleep in poll.
        std::function<bool()> hasPending;
        // Releases the descriptor; runs once, when the thread ends or when
        // the thread cannot be started.
        std::function<void()> close;
    };

    DescriptorWatchThread() = default;
    ~DescriptorWatchThread();
    DescriptorWatchThread(const DescriptorWatchThread&) = delete;
    DescriptorWatchThread& operator=(const DescriptorWatchThread&) = delete;

    // Starts a thread over what `open` returns; `open` is called only when no
    // thread runs (a thread that ended on its own is replaced). True when the
    // thread runs (also when it already ran); false when `open` gives nothing
    // or the thread cannot be set up.
    bool start(const std::function<std::optional<Watch>()>& open);
    // Stops and waits for the thread, unless called from the thread itself.
    void stop();
    // True from a successful start until the thread's loop has ended.
    bool isRunning() const;

private:
    // One run's stop signal and state, kept by the thread and by this object
    // alike: the signal stays open until both are done with it, so stop()
    // never writes to a descriptor number that has been reused.
    struct Run {
        ~Run();
        int stopFd = -1;
        std::atomic<bool> running{false};
    };
    static void run(Watch watch, std::shared_ptr<Run> shared);

    mutable std::mutex mutex_;
    std::thread thread_;
    std::shared_ptr<Run> current_;
};

} // namespace ulvo::platform
