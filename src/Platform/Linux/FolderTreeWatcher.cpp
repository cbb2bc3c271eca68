#include "Platform/Linux/FolderTreeWatcher.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

namespace ulvo::platform {

namespace {
constexpr std::uint32_t watchedEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF;

void watchSubfolders(int inotifyFd, const std::filesystem::path& root)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) ::inotify_add_watch(inotifyFd, it->path().c_str(), watchedEvents);
}
} // namespace

FolderTreeWatcher::FolderTreeWatcher(std::filesystem::path root, std::function<void()> onChange)
    : shared_(std::make_shared<Shared>())
{
    shared_->root = std::move(root);
    shared_->onChange = std::move(onChange);
}

FolderTreeWatcher::~FolderTreeWatcher()
{
    stop();
}

bool FolderTreeWatcher::start()
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return true;
    std::error_code ec;
    std::filesystem::create_directories(shared_->root, ec);
    const int inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotifyFd < 0) return false;
    if (::inotify_add_watch(inotifyFd, shared_->root.c_str(), watchedEvents) < 0) {
        ::close(inotifyFd);
        return false;
    }
    watchSubfolders(inotifyFd, shared_->root);
    const int stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd < 0) {
        ::close(inotifyFd);
        return false;
    }
    stopFd_ = stopFd;
    thread_ = std::thread(run, shared_, inotifyFd, stopFd);
    return true;
}

void FolderTreeWatcher::stop()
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
        thread.detach();
        return;
    }
    thread.join();
}

void FolderTreeWatcher::run(std::shared_ptr<Shared> shared, int inotifyFd, int stopFd)
{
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
            changed = true;
        }
        if (!changed) continue;
        // A folder that appeared is watched from now on; watching one twice
        // is harmless.
        watchSubfolders(inotifyFd, shared->root);
        shared->onChange();
    }
    ::close(inotifyFd);
    ::close(stopFd);
}

} // namespace ulvo::platform
