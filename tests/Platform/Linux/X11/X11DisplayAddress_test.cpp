/*
 * Checks how a display name is split into a display number, a screen number and the socket
 * addresses at which the server may be reached. The helpers build the expected addresses, and a
 * name that cannot be read gives an empty result.
 */
#include "Platform/Linux/X11/X11DisplayAddress.h"

#include <gtest/gtest.h>

namespace ulvo::platform {
namespace {

using Kind = X11SocketAddress::Kind;

// Members that do not apply stay empty or zero. They are compared too, so the parser has to leave
// them that way.
X11SocketAddress abstractSocket(const std::string& path) {
    return {Kind::abstractSocket, path, {}, 0};
}

X11SocketAddress socketFile(const std::string& path) {
    return {Kind::socketFile, path, {}, 0};
}

X11SocketAddress tcp(const std::string& host, std::uint16_t port) {
    return {Kind::tcp, {}, host, port};
}

TEST(X11DisplayAddressTest, ReadsEveryFormTheClientLibraryAccepts) {
    struct Case {
        std::string name;
        X11DisplayAddress expected;
    };
    // The TCP port is 6000 plus the display number, so :12.3 gives display 12, screen 3 and port
    // 6012, and 59535 reaches the last port, 65535. A name with neither host nor transport lists
    // local sockets and TCP, while unix leaves TCP out.
    const std::vector<Case> cases = {
        {":0", {0, 0, {abstractSocket("/tmp/.X11-unix/X0"), socketFile("/tmp/.X11-unix/X0"), tcp("localhost", 6000)}}},
        {":12.3",
         {12, 3, {abstractSocket("/tmp/.X11-unix/X12"), socketFile("/tmp/.X11-unix/X12"), tcp("localhost", 6012)}}},
        {"unix:5", {5, 0, {abstractSocket("/tmp/.X11-unix/X5"), socketFile("/tmp/.X11-unix/X5")}}},
        {"unix/:5", {5, 0, {abstractSocket("/tmp/.X11-unix/X5"), socketFile("/tmp/.X11-unix/X5")}}},
        {"example.org:1", {1, 0, {tcp("example.org", 6001)}}},
        {"192.0.2.7:10.1", {10, 1, {tcp("192.0.2.7", 6010)}}},
        {"tcp/localhost:2", {2, 0, {tcp("localhost", 6002)}}},
        {"tcp/:2", {2, 0, {tcp("localhost", 6002)}}},
        {"[::1]:3", {3, 0, {tcp("::1", 6003)}}},
        {"inet6/[fe80::1]:0", {0, 0, {tcp("fe80::1", 6000)}}},
        {"/tmp/run/x-socket", {0, 0, {socketFile("/tmp/run/x-socket")}}},
        {"/private/tmp/launch-x/org.x:0", {0, 0, {socketFile("/private/tmp/launch-x/org.x")}}},
        {"127.0.0.1:59535", {59535, 0, {tcp("127.0.0.1", 65535)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseX11DisplayName(c.name), c.expected);
    }
}

TEST(X11DisplayAddressTest, RefusesWhatNamesNoServer) {
    // Display 59536 would need port 65536, which does not exist. Signs and blanks are listed
    // because common number conversions accept them.
    for (const std::string name : {"", ":", "0", "host", "host:", ":x", ":1.", ":1.x", ":-1", ":+1", ": 1", ":59536",
                                   ":123456", "node::0", "[]:0", "decnet/host:0", "unix/otherhost:0"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(parseX11DisplayName(name), std::nullopt);
    }
}

} // namespace
} // namespace ulvo::platform
