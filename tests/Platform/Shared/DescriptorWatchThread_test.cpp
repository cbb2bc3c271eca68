#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <unistd.h>

#include "Platform/Shared/DescriptorWatchThread.h"

namespace ulvo::platform {
namespace {

// A pipe whose read end the thread watches; the test writes to wake it.
struct Pipe {
    int readEnd = -1;
    int writeEnd = -1;
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            readEnd = fds[0];
            writeEnd = fds[1];
        }
    }
    ~Pipe() {
        if (writeEnd >= 0) ::close(writeEnd);
    }
    void poke() const { ASSERT_EQ(::write(writeEnd, "x", 1), 1); }
};

char readOne(int fd) {
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : '\0';
}

TEST(DescriptorWatchThread, StopFromInsideTheHandlerEndsTheThreadAfterItReturns) {
    Pipe pipe;
    ASSERT_GE(pipe.readEnd, 0);
    std::promise<void> handled, closed;
    std::atomic<int> closes{0}, wakeUps{0};
    auto watcher = std::make_unique<DescriptorWatchThread>();
    auto* raw = watcher.get();
    ASSERT_TRUE(watcher->start([&]() -> std::optional<DescriptorWatchThread::Watch> {
        return DescriptorWatchThread::Watch{pipe.readEnd,
                                            [&, fd = pipe.readEnd](short) {
                                                readOne(fd);
                                                ++wakeUps;
                                                raw->stop(); // must neither deadlock nor join itself
                                                handled.set_value();
                                                return true;
                                            },
                                            {},
                                            [&, fd = pipe.readEnd] {
                                                ::close(fd);
                                                ++closes;
                                                closed.set_value();
                                            }};
    }));
    EXPECT_TRUE(watcher->isRunning());
    pipe.poke();
    handled.get_future().get();
    // The thread no longer belongs to the object, which may go at once.
    watcher.reset();
    closed.get_future().get();
    EXPECT_EQ(wakeUps.load(), 1);
    EXPECT_EQ(closes.load(), 1);
}

TEST(DescriptorWatchThread, AHandlerThatGivesUpEndsTheThreadAndStartCanRunItAgain) {
    Pipe pipe;
    ASSERT_GE(pipe.readEnd, 0);
    DescriptorWatchThread watcher;
    int opens = 0;
    std::promise<void> closed;
    auto open = [&]() -> std::optional<DescriptorWatchThread::Watch> {
        ++opens;
        return DescriptorWatchThread::Watch{
            pipe.readEnd, [fd = pipe.readEnd](short) { return readOne(fd) != 'q'; }, {}, [&] { closed.set_value(); }};
    };
    ASSERT_TRUE(watcher.start(open));
    EXPECT_TRUE(watcher.start(open)); // already running: not opened again
    EXPECT_EQ(opens, 1);
    ASSERT_EQ(::write(pipe.writeEnd, "aq", 2), 2);
    closed.get_future().get();
    EXPECT_FALSE(watcher.isRunning());

    // A thread that ended on its own is replaced, not reported as running.
    closed = {};
    ASSERT_TRUE(watcher.start(open));
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(watcher.isRunning());
    ASSERT_EQ(::write(pipe.writeEnd, "q", 1), 1);
    closed.get_future().get();

    // Descriptors opened now may take the numbers the ended run gave up;
    // stopping must not write into any of them.
    Pipe bystanders[4];
    watcher.stop();
    for (auto& bystander : bystanders) {
        ASSERT_GE(bystander.readEnd, 0);
        ::close(bystander.writeEnd);
        bystander.writeEnd = -1;
        EXPECT_EQ(readOne(bystander.readEnd), '\0');
        ::close(bystander.readEnd);
    }
    ::close(pipe.readEnd);
}

TEST(DescriptorWatchThread, PendingInputIsHandledWithoutWaitingForTheDescriptor) {
    // A descriptor that never becomes readable: only the reader's own buffer
    // has something, as with events already queued by a client library.
    Pipe idle;
    ASSERT_GE(idle.readEnd, 0);
    std::atomic<int> buffered{2};
    std::promise<void> drained;
    DescriptorWatchThread watcher;
    ASSERT_TRUE(watcher.start([&]() -> std::optional<DescriptorWatchThread::Watch> {
        return DescriptorWatchThread::Watch{idle.readEnd,
                                            [&](short) {
                                                if (--buffered == 0) drained.set_value();
                                                return true;
                                            },
                                            [&] { return buffered.load() > 0; },
                                            {}};
    }));
    drained.get_future().get();
    watcher.stop();
    EXPECT_EQ(buffered.load(), 0);
    ::close(idle.readEnd);
}

TEST(DescriptorWatchThread, NothingToWatchMeansNoThread) {
    DescriptorWatchThread watcher;
    EXPECT_FALSE(watcher.start([]() -> std::optional<DescriptorWatchThread::Watch> { return std::nullopt; }));
    EXPECT_FALSE(watcher.isRunning());
    watcher.stop(); // harmless without a thread
}

} // namespace
} // namespace ulvo::platform
