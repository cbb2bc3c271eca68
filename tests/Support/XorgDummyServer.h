#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

namespace ulvo::test {

// A private Xorg with the dummy video driver, for tests that need what Xvfb lacks: several RandR
// outputs with their own CRTCs, output properties such as "EDID" that a kernel driver would set,
// and colour tables that outlive the client that loaded them. Its configuration, log and output
// live in the caller's folder; it picks a free display number itself and reports it once it
// accepts connections. One client stays connected for the server's life and the server runs with
// -terminate, so a test process that dies takes the server with it. Xlib is reached through the
// platform's loaded library table, so the tests link no X library.
class XorgDummyServer {
public:
    // Nothing, with the reason in `problem` (the server's own messages included), when Xorg or the
    // dummy driver is missing or the server does not come up. `connectedOutputs` (1 or 2) outputs come up connected,
    // each with a 1920x1080 CRTC, side by side from DUMMY0.
    static std::unique_ptr<XorgDummyServer> start(const std::filesystem::path& folder, std::string* problem,
                                                  int connectedOutputs = 1);
    ~XorgDummyServer();
    XorgDummyServer(const XorgDummyServer&) = delete;
    XorgDummyServer& operator=(const XorgDummyServer&) = delete;

    const std::string& display() const { return display_; }
    bool running();

    // The RandR id of the output named `output` ("DUMMY1").
    std::optional<std::uint32_t> outputID(const std::string& output) const;

    // Sets the output's "EDID" property, as a kernel driver does with what the monitor sent; empty
    // bytes remove it. False when there is no such output.
    bool setEdid(const std::string& output, const std::vector<std::uint8_t>& edid) const;

    // What the server wrote to its standard error and its log, for a failure's message.
    std::string messages() const;

private:
    XorgDummyServer(pid_t pid, std::string display, _XDisplay* client, std::filesystem::path folder);
    pid_t pid_;
    bool reaped_ = false;
    std::string display_;
    _XDisplay* client_;
    std::filesystem::path folder_;
};

} // namespace ulvo::test
