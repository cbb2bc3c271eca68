/*
 * Runs one background loop that sleeps in poll on two descriptors, the watched one and an eventfd
 * that stop() writes to, and ends on the stop signal, a failed poll or a handler that returns
 * false. The stop signal and the running flag sit in a shared Run, so a loop detached from inside
 * its own handler can finish without the object. start() and stop() hand over the thread and its
 * Run under the mutex.
 */
#include "Platform/Shared/DescriptorWatchThread.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace ulvo::platform {

DescriptorWatchThread::Run::~Run() {
    if (stopFd >= 0) ::close(stopFd);
}

DescriptorWatchThread::~DescriptorWatchThread() {
    stop();
}

bool DescriptorWatchThread::isRunning() const {
    std::lock_guard lock(mutex_);
    return current_ && current_->running.load();
}

bool DescriptorWatchThread::start(const std::function<std::optional<Watch>()>& open) {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) {
        if (current_->running.load()) return true;
        // The loop has ended on its own (its descriptor failed): what is
        // left of the thread finishes at once.
        thread_.join();
        current_.reset();
    }
    auto watch = open();
    if (!watch) return false;
    auto shared = std::make_shared<Run>();
    shared->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (shared->stopFd < 0) {
        if (watch->close) watch->close();
        return false;
    }
    shared->running = true;
    current_ = shared;
    thread_ = std::thread(run, std::move(*watch), std::move(shared));
    return true;
}

void DescriptorWatchThread::stop() {
    std::thread thread;
    std::shared_ptr<Run> shared;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        // Moved out so that the join below runs without the mutex: a handler that calls
        // isRunning() would otherwise wait for it, and the join would never end.
        thread = std::move(thread_);
        shared = std::move(current_);
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(shared->stopFd, &one, sizeof one);
    if (thread.get_id() == std::this_thread::get_id()) {
        // Called from the handler: the loop sees the stop signal when the
        // handler returns and cleans up itself.
        thread.detach();
        return;
    }
    thread.join();
}

void DescriptorWatchThread::run(Watch watch, std::shared_ptr<Run> shared) {
    for (;;) {
        pollfd fds[2] = {{watch.descriptor, POLLIN, 0}, {shared->stopFd, POLLIN, 0}};
        const bool pending = watch.hasPending && watch.hasPending();
        // Buffered input skips poll, so onReadable then gets 0 as its events.
        const int ready = pending ? 1 : ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || fds[1].revents) break;
        if (!watch.onReadable(fds[0].revents)) break;
    }
    shared->running = false;
    if (watch.close) watch.close();
}

} // namespace ulvo::platform
