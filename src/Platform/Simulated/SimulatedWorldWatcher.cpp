#include "Platform/Simulated/SimulatedWorldWatcher.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

namespace ulvo::platform::sim {

SimulatedWorldWatcher::SimulatedWorldWatcher(std::filesystem::path worldPath, std::function<void()> onChange)
    : worldPath_(std::move(worldPath)), shared_(std::make_shared<Shared>())
{
    shared_->fileName = worldPath_.filename().string();
    shared_->onChange = std::move(onChange);
}

SimulatedWorldWatcher::~SimulatedWorldWatcher()
{
    stop();
}

bool SimulatedWorldWatcher::isRunning() const
{
    return shared_->running.load();
}

bool SimulatedWorldWatcher::start()
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return true;
    const auto folder = worldPath_.has_parent_path() ? worldPath_.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const int inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotifyFd < 0) return false;
    if (::inotify_add_watch(inotifyFd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) < 0) {
        ::close(inotifyFd);
        return false;
    }
    const int stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd < 0) {
        ::close(inotifyFd);
        return false;
    }
    stopFd_ = stopFd;
    shared_->running = true;
    thread_ = std::thread(run, shared_, inotifyFd, stopFd);
    return true;
}

void SimulatedWorldWatcher::stop()
{
    std::thread thread;
    int stopFd;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        thread = std::move(thread_);
        stopFd = stopFd_;
        stopFd_ = -1;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(stopFd, &one, sizeof one);
    if (thread.get_id() == std::this_thread::get_id()) {
        // Called from onChange: the loop sees the stop signal when the call
        // returns and closes the descriptors itself.
        thread.detach();
        return;
    }
    thread.join();
}

void SimulatedWorldWatcher::run(std::shared_ptr<Shared> shared, int inotifyFd, int stopFd)
{
    const std::string& name = shared->fileName;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        bool changed = false;
        for (;;) {
            const ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
            if (length <= 0) break;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if (event->len > 0 && name == event->name) changed = true;
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (changed) shared->onChange();
    }
    shared->running = false;
    ::close(inotifyFd);
    ::close(stopFd);
}

} // namespace ulvo::platform::sim
