#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "Platform/Shared/InstanceAddress.h"
#include "App/Interface/InstanceServer.h"
#include "App/Interface/SingleInstance.h"
#include "Support/ForeignUserListener.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

constexpr uid_t socketFolderIntruder = 4242;

// The names in a folder, sorted; empty for a folder that is not there.
std::vector<std::string> socketFolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A socket file nothing listens on, as a crashed run leaves it.
void leaveSocketFolderStaleSocket(const std::filesystem::path& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un bound{};
    bound.sun_family = AF_UNIX;
    std::strncpy(bound.sun_path, path.c_str(), sizeof bound.sun_path - 1);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&bound), sizeof bound), 0);
    ::close(descriptor);
}

// A private temporary instance folder in a fresh folder, opened and checked as a start does
// before it makes its socket; the process's file creation mask opens new files to everybody, so
// that only what the socket is made with keeps it private.
class InstanceSocketFolderTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    ulvo::test::TempDir dir;
    std::filesystem::path folderPath = dir / "ulvo-0";
    std::filesystem::path movedPath = dir / "moved";
    InstanceAddress address{folderPath / "ulvo-instance.socket", folderPath / "ulvo-instance.lock",
                            InstanceAddress::Folder::privateTemporary};
    std::unique_ptr<InstanceFolder> folder;
    mode_t savedMask = 0;

    void SetUp() override {
        savedMask = ::umask(0);
        std::string problem;
        folder = InstanceFolder::open(address, &problem);
        ASSERT_TRUE(folder) << problem;
    }
    void TearDown() override { ::umask(savedMask); }

    // Sends one request to the socket while this thread serves it.
    InstanceSendResult sendWhileServing() {
        auto sent = std::async(std::launch::async, [this] {
            return sendInstanceRequest(address.socketPath, InstanceRequest::activate(),
                                       std::chrono::milliseconds(5000));
        });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (sent.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return sent.get();
    }
};

TEST_F(InstanceSocketFolderTest, TheSocketIsMadeOwnerOnlyInTheCheckedFolderAndGoesWithTheServer) {
    // A crashed run's socket is replaced.
    leaveSocketFolderStaleSocket(address.socketPath);
    int activations = 0;
    {
        InstanceServer server;
        server.setRequestHandler([&](const InstanceRequest&, const InstanceServer::AnswerLine& answer) {
            ++activations;
            answer(std::string(InstanceMessage::acceptedAnswer));
        });
        std::string problem;
        ASSERT_TRUE(server.listen(*folder, address.socketPath, &problem)) << problem;
        struct stat status {};
        ASSERT_EQ(::lstat(address.socketPath.c_str(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_EQ(status.st_uid, ::getuid());
        // Nothing else is left in the folder on the way.
        EXPECT_EQ(socketFolderEntries(folderPath), std::vector<std::string>{"ulvo-instance.socket"});
        const auto sent = sendWhileServing();
        EXPECT_EQ(sent.outcome, InstanceSendResult::Outcome::delivered) << sent.problem;
        EXPECT_EQ(activations, 1);
    }
    EXPECT_TRUE(socketFolderEntries(folderPath).empty());
}

TEST_F(InstanceSocketFolderTest, AFolderRenamedAwayAfterItsCheckGetsNoSocketAtItsPathAndSaysSo) {
    struct Case {
        const char* what;
        // What is put at the folder's path once the checked folder has been renamed away.
        std::function<void()> replace;
        std::vector<std::string> says;
        bool needsAnotherOwner = false;
    };
    const Case cases[] = {
        {"another user's folder open to all",
         [&] {
             ASSERT_EQ(::mkdir(folderPath.c_str(), 0777), 0);
             ASSERT_EQ(::chown(folderPath.c_str(), socketFolderIntruder, socketFolderIntruder), 0);
         },
         {"renamed away", "another folder of uid 4242", "TMPDIR"},
         true},
        {"nothing", [] {}, {"is gone", "renamed or removed", "TMPDIR"}},
        {"a symbolic link to the checked folder",
         [&] { std::filesystem::create_directory_symlink(movedPath, folderPath); },
         {"renamed away", "a symbolic link"}},
        {"another folder of this user", [&] { ASSERT_EQ(::mkdir(folderPath.c_str(), 0700), 0); }, {"another folder"}},
    };
    std::vector<std::string> notRun;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        if (testCase.needsAnotherOwner && ::geteuid() != 0) {
            notRun.push_back(testCase.what);
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove_all(folderPath, ignored);
        std::filesystem::remove_all(movedPath, ignored);
        ASSERT_EQ(::mkdir(folderPath.c_str(), 0700), 0);
        std::string problem;
        folder = InstanceFolder::open(address, &problem);
        ASSERT_TRUE(folder) << problem;
        // Another user renames the checked folder away, as a temporary folder shared without the
        // sticky bit lets them.
        ASSERT_EQ(::rename(folderPath.c_str(), movedPath.c_str()), 0);
        testCase.replace();

        InstanceServer server;
        EXPECT_FALSE(server.listen(*folder, address.socketPath, &problem));
        EXPECT_NE(problem.find(folderPath.string()), std::string::npos) << problem;
        for (const auto& phrase : testCase.says) EXPECT_NE(problem.find(phrase), std::string::npos) << problem;
        // Nothing was made in what is at the path now, and the socket made in the checked folder
        // was taken away again: no later start could have reached it.
        struct stat status {};
        if (::lstat(folderPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            EXPECT_TRUE(socketFolderEntries(folderPath).empty());
        }
        EXPECT_TRUE(socketFolderEntries(movedPath).empty());
    }
    if (!notRun.empty()) GTEST_SKIP() << notRun.size() << " cases give a folder to another user, which needs root";
}

TEST_F(InstanceSocketFolderTest, OnlyTheServersOwnSocketIsTakenAwayWhenItEnds) {
    struct Case {
        const char* what;
        // What happens while the server runs; gives the file that must be left alone.
        std::function<std::filesystem::path()> meanwhile;
        // Where the server's own socket is then, to be taken away.
        std::filesystem::path ownSocket;
    };
    const auto socketName = address.socketPath.filename();
    const Case cases[] = {
        {"the folder renamed away and another with a socket of the same name put in its place",
         [&] {
             EXPECT_EQ(::rename(folderPath.c_str(), movedPath.c_str()), 0);
             EXPECT_EQ(::mkdir(folderPath.c_str(), 0700), 0);
             leaveSocketFolderStaleSocket(address.socketPath);
             return address.socketPath;
         },
         movedPath / socketName},
        {"the socket replaced by a file of the same name in the folder",
         [&] {
             const auto replacement = folderPath / "replacement";
             std::ofstream(replacement) << "not the server's";
             EXPECT_EQ(::rename(replacement.c_str(), address.socketPath.c_str()), 0);
             return address.socketPath;
         },
         {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        std::error_code ignored;
        std::filesystem::remove_all(folderPath, ignored);
        std::filesystem::remove_all(movedPath, ignored);
        ASSERT_EQ(::mkdir(folderPath.c_str(), 0700), 0);
        std::string problem;
        folder = InstanceFolder::open(address, &problem);
        ASSERT_TRUE(folder) << problem;
        std::filesystem::path leftAlone;
        {
            InstanceServer server;
            ASSERT_TRUE(server.listen(*folder, address.socketPath, &problem)) << problem;
            leftAlone = testCase.meanwhile();
            if (!testCase.ownSocket.empty()) {
                EXPECT_TRUE(std::filesystem::is_socket(testCase.ownSocket));
            }
        }
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(leftAlone))) << leftAlone << " was removed";
        if (!testCase.ownSocket.empty()) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(testCase.ownSocket)));
        }
    }
}

TEST(InstanceSenderSafety, NothingIsSentToAnotherUsersProgramThatTookTheSocketsPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting a program of another user needs root";
    const ulvo::test::TempDir dir;
    // The other user's program listens in a folder of theirs; its socket file looks like ours, as
    // it does when it replaced our socket after the file was looked at.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
    const auto theirs = dir / "theirs";
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(::chown(theirs.c_str(), socketFolderIntruder, socketFolderIntruder), 0);
    const auto socketPath = theirs / "ulvo-instance.socket";
    ulvo::test::ForeignUserListener listener(socketPath, socketFolderIntruder,
                                             std::string(InstanceMessage::acceptedAnswer));
    ASSERT_TRUE(listener.listening());

    const auto sent =
        sendInstanceRequest(socketPath, InstanceRequest::openURL("ulvo://open"), std::chrono::milliseconds(5000));
    EXPECT_EQ(sent.outcome, InstanceSendResult::Outcome::refused) << sent.problem;
    EXPECT_NE(sent.problem.find(socketPath.string()), std::string::npos) << sent.problem;
    EXPECT_NE(sent.problem.find("uid 4242"), std::string::npos) << sent.problem;
    EXPECT_EQ(listener.received(), std::string()) << "the request was sent to another user's program";
}

} // namespace
} // namespace ulvo::test
