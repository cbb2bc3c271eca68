// The interface runs the commands the command line hands over on threads of its own. However
// many a client sends, and however long one of them takes, only a few run at once, the rest are
// told why they did not run, and quitting is never held up by a command that does not end.

#include <QCoreApplication>
#include <QLocalSocket>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Shared/InstanceAddress.h"
#include "App/Interface/InstanceCommandRunner.h"
#include "App/Interface/InstanceServer.h"
#include "App/Interface/SingleInstance.h"
#include "Services/CLI/CLIHandOff.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo::test {
namespace {

// Runs the event loop until `done` holds; the limit of real time only ends a failing test.
bool spinCommandRunnerUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + ulvo::test::safety;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::yield();
    }
    return true;
}

// Whether the thread `threadID` of this process still exists, its end included.
bool commandThreadExists(pid_t threadID) {
    return std::filesystem::exists("/proc/self/task/" + std::to_string(threadID));
}

// Commands that hold until the test lets them go. Shared with the work, which may outlive the
// runner (and the test) when a runner abandons it.
struct HeldCommands {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int started = 0;
    int returned = 0;
    std::vector<pid_t> threads;

    void release() {
        {
            const std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
    int startedCount() {
        const std::lock_guard lock(mutex);
        return started;
    }
    int returnedCount() {
        const std::lock_guard lock(mutex);
        return returned;
    }
    pid_t thread(std::size_t index) {
        const std::lock_guard lock(mutex);
        return threads.at(index);
    }
};

// The work of a runner: says which command ran, once the test lets it. It holds no longer than
// the safety limit, so that a runner that waits for it for ever fails the test instead of hanging.
InstanceCommandRunner::Work heldWork(const std::shared_ptr<HeldCommands>& held) {
    return [held](const std::vector<std::string>& arguments) {
        std::unique_lock lock(held->mutex);
        ++held->started;
        held->threads.push_back(static_cast<pid_t>(::syscall(SYS_gettid)));
        held->changed.notify_all();
        held->changed.wait_for(lock, ulvo::test::safety, [&] { return held->released; });
        ++held->returned;
        return CLIHandOff::Answer{0, "ran " + arguments.at(1) + "\n", ""};
    };
}

std::vector<std::string> handedPresetCommand(const std::string& preset) {
    return {"apply-safe-preset", preset, "--display", "2"};
}

class InstanceCommandRunnerTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    std::shared_ptr<HeldCommands> held = std::make_shared<HeldCommands>();
    int finishedCalls = 0;

    std::unique_ptr<InstanceCommandRunner> makeRunner(InstanceCommandLimits limits) {
        return std::make_unique<InstanceCommandRunner>(
            heldWork(held), [this] { ++finishedCalls; }, limits);
    }

    void TearDown() override {
        // No command of a case is left running into the next one.
        held->release();
    }
};

TEST_F(InstanceCommandRunnerTest, AtMostTheLimitRunAndTheRestAreToldAtOnceWhy) {
    const auto runner = makeRunner({});
    const auto most = InstanceCommandLimits{}.maximumRunningCommands;
    std::map<std::size_t, CLIHandOff::Answer> answers;
    const auto send = [&](std::size_t index) {
        runner->run(handedPresetCommand("p" + std::to_string(index)), [&answers, index](const std::string& line) {
            const auto decoded = CLIHandOff::decodeAnswer(line);
            ASSERT_TRUE(decoded.has_value()) << line;
            answers[index] = *decoded;
        });
    };
    for (std::size_t index = 0; index < most + 2; ++index) send(index);

    // The two over the limit are answered while the others still run, and never started.
    ASSERT_TRUE(spinCommandRunnerUntil([&] { return answers.size() == 2 && held->startedCount() == int(most); }));
    EXPECT_EQ(runner->runningCommandCount(), most);
    for (const auto index : {most, most + 1}) {
        ASSERT_TRUE(answers.contains(index));
        EXPECT_EQ(answers[index], CLIHandOff::busyAnswer(handedPresetCommand("p" + std::to_string(index)), most));
    }
    EXPECT_EQ(finishedCalls, 0);

    held->release();
    ASSERT_TRUE(spinCommandRunnerUntil([&] { return answers.size() == most + 2; }));
    for (std::size_t index = 0; index < most; ++index)
        EXPECT_EQ(answers[index], (CLIHandOff::Answer{0, "ran p" + std::to_string(index) + "\n", ""}));
    EXPECT_EQ(finishedCalls, int(most));
    EXPECT_EQ(runner->runningCommandCount(), 0u);

    // Room again once they have ended.
    send(10);
    ASSERT_TRUE(spinCommandRunnerUntil([&] { return answers.contains(10); }));
    EXPECT_EQ(answers[10], (CLIHandOff::Answer{0, "ran p10\n", ""}));
}

TEST_F(InstanceCommandRunnerTest, QuittingAbandonsACommandThatDoesNotEndAndItEndsLaterHarmlessly) {
    auto runner = makeRunner({.maximumRunningCommands = 4, .quitPatience = std::chrono::milliseconds(0)});
    bool answered = false;
    runner->run(handedPresetCommand("stuck"), [&answered](const std::string&) { answered = true; });
    ASSERT_TRUE(spinCommandRunnerUntil([&] { return held->startedCount() == 1; }));

    runner.reset();
    // The runner is gone while its command still runs: it did not wait for it.
    EXPECT_EQ(held->returnedCount(), 0) << "quitting waited for the command to end";
    const auto thread = held->thread(0);

    // The command ends after all; its thread reaches nothing of the runner's (the sanitizers
    // would say so), delivers nothing and ends.
    held->release();
    EXPECT_TRUE(spinCommandRunnerUntil([&] { return !commandThreadExists(thread); }));
    EXPECT_EQ(held->returnedCount(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
    EXPECT_EQ(finishedCalls, 0);
}

TEST_F(InstanceCommandRunnerTest, QuittingWaitsForCommandsThatEndInTimeAndDropsTheirAnswers) {
    auto runner = makeRunner({.maximumRunningCommands = 4, .quitPatience = ulvo::test::safety});
    bool answered = false;
    // One command has ended before quitting, with its answer not yet delivered; one still runs
    // and ends while quitting waits.
    held->release();
    runner->run(handedPresetCommand("ended"), [&answered](const std::string&) { answered = true; });
    // Waited for without the event loop, which would deliver its answer.
    const auto limit = std::chrono::steady_clock::now() + ulvo::test::safety;
    while (runner->runningCommandCount() != 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ASSERT_EQ(held->returnedCount(), 1);
    {
        const std::lock_guard lock(held->mutex);
        held->released = false;
    }
    runner->run(handedPresetCommand("ending"), [&answered](const std::string&) { answered = true; });
    std::thread releaser([this] {
        std::unique_lock lock(held->mutex);
        held->changed.wait_for(lock, ulvo::test::safety, [this] { return held->started == 2; });
        lock.unlock();
        held->release();
    });

    runner.reset();
    releaser.join();
    // Both ran to their end, and their threads are gone with the runner.
    EXPECT_EQ(held->returnedCount(), 2);
    EXPECT_FALSE(commandThreadExists(held->thread(0)));
    EXPECT_FALSE(commandThreadExists(held->thread(1)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
    EXPECT_EQ(finishedCalls, 0);
}

// The interface's socket with the runner behind it, as the interface wires them.
class InstanceCommandServingTest : public InstanceCommandRunnerTest {
protected:
    ulvo::test::TempDir dir;
    InstanceAddress address{dir / "ulvo-0" / "instance.socket", dir / "ulvo-0" / "instance.lock",
                            InstanceAddress::Folder::privateTemporary};
    std::filesystem::path socketPath = address.socketPath;
    std::unique_ptr<InstanceFolder> folder;
    InstanceServer server;
    std::unique_ptr<InstanceCommandRunner> runner = makeRunner({});

    void SetUp() override {
        std::string problem;
        folder = InstanceFolder::open(address, &problem);
        ASSERT_TRUE(folder) << problem;
        ASSERT_TRUE(server.listen(*folder, socketPath, &problem)) << problem;
        server.setCommandHandler([this](const std::vector<std::string>& arguments, InstanceServer::AnswerLine answer) {
            runner->run(arguments, std::move(answer));
        });
    }

    // Sends the request for `arguments` and gives what the interface answered before it closed.
    std::string answerTo(const std::vector<std::string>& arguments) {
        QLocalSocket client;
        client.connectToServer(QString::fromStdString(socketPath.string()));
        EXPECT_TRUE(client.waitForConnected(2000));
        const auto request = CLIHandOff::encodeRequest(arguments).value_or("");
        client.write(request.data(), static_cast<qint64>(request.size()));
        client.flush();
        std::string answer;
        EXPECT_TRUE(spinCommandRunnerUntil([&] {
            const auto read = client.readAll();
            answer.append(read.constData(), static_cast<std::size_t>(read.size()));
            return client.state() == QLocalSocket::UnconnectedState;
        }));
        return answer;
    }
};

TEST_F(InstanceCommandServingTest, CommandsOfClientsThatHungUpStillCountUntilTheyEnd) {
    const auto most = InstanceCommandLimits{}.maximumRunningCommands;
    const auto stuck = std::vector<std::string>{"display-config", "apply", "--file", (dir / "display.toml").string()};
    const auto request = *CLIHandOff::encodeRequest(stuck);
    // Many clients hand over a command that does not end and hang up at once.
    for (int client = 0; client < 20; ++client) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(socketPath.string()));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(request.data(), static_cast<qint64>(request.size()));
        ASSERT_TRUE(socket.waitForBytesWritten(2000));
        socket.disconnectFromServer();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(
        spinCommandRunnerUntil([&] { return server.openConnectionCount() == 0 && held->startedCount() == int(most); }));
    EXPECT_EQ(runner->runningCommandCount(), most);

    // Their connections are gone, their commands are not: the next client is told why its
    // command did not run, as the command line prints it.
    const auto next = handedPresetCommand("night");
    EXPECT_EQ(answerTo(next), CLIHandOff::encodeAnswer(CLIHandOff::busyAnswer(next, most)));
    EXPECT_EQ(held->startedCount(), int(most));

    // Once they end, commands run again.
    held->release();
    ASSERT_TRUE(spinCommandRunnerUntil([&] { return runner->runningCommandCount() == 0; }));
    EXPECT_EQ(answerTo(next), CLIHandOff::encodeAnswer({0, "ran night\n", ""}));
}

} // namespace
} // namespace ulvo::test
