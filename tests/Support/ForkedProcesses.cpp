/*
 * Forks children and uses two pipes as a start gate: each child sends a byte on `prepared` once
 * its work is ready and then blocks reading `go`, while the parent counts those bytes, opens the
 * gate and reaps the children.
 */
#include "Support/ForkedProcesses.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo::test {

void runForkedTogether(int count, const std::function<ForkedWork(int index)>& prepare) {
    int prepared[2];
    int go[2];
    ASSERT_EQ(::pipe(prepared), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int index = 0; index < count; ++index) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(prepared[0]);
            ::close(go[1]);
            const ForkedWork work = prepare(index);
            char signal = 'p';
            // Status 2 marks a failed handshake, while status 1 means that the work was empty or
            // returned false. `_exit` skips the exit handlers and stdio buffers copied from the
            // parent.
            if (::write(prepared[1], &signal, 1) != 1 || ::read(go[0], &signal, 1) != 1) {
                ::_exit(2);
            }
            ::_exit(work && work() ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(prepared[1]);
    ::close(go[0]);
    int ready = 0;
    char signal = 0;
    while (ready < count && ::read(prepared[0], &signal, 1) == 1) {
        ++ready;
    }
    EXPECT_EQ(ready, count);
    // Each child takes one byte, so a count of 3 sends "ggg".
    const std::string release(static_cast<std::size_t>(count), 'g');
    EXPECT_EQ(::write(go[1], release.data(), release.size()), static_cast<ssize_t>(release.size()));
    ::close(prepared[0]);
    ::close(go[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << " status " << status;
    }
}

} // namespace ulvo::test
