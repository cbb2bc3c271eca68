#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/ColorTableRestoration.h"
#include "Platform/Linux/ColorTableKeeper.h"
#include "Platform/Linux/X11/RandRConnection.h"

namespace ulvo::platform {

// The outputs' CRTC gamma ramps through an open RandR session, by output name, with the monitor
// each shows them on told by its EDID (randrMonitorOfEdid). Used only inside RandRConnection::use,
// with the session it hands out.
class RandROutputGammaAccess final : public OutputGammaAccess {
public:
    explicit RandROutputGammaAccess(RandRConnection::Session& session) : session_(session) {}

    std::optional<Shown> shown(const std::string& output) override;
    bool load(const std::string& output, const HardwareGammaRamp& ramp) override;

    // The name of the output with this id; nothing when there is none.
    std::optional<std::string> outputName(std::uint32_t output);

private:
    struct Showing {
        std::uint32_t output = 0;
        std::uint32_t crtc = 0;
        int rampSize = 0;
    };
    // The CRTC that shows the output named `output`, and its ramp size.
    std::optional<Showing> crtcOf(const std::string& output);

    RandRConnection::Session& session_;
};

// ColorTableRestoration for an X display: the keeper's record is named after the owner and the
// display, so that runs on different X displays keep records of their own.
class RandRColorTableRestoration final : public ColorTableRestoration {
public:
    RandRColorTableRestoration(std::shared_ptr<RandRConnection> connection, std::shared_ptr<ColorTableKeeper> keeper);

    ColorTableRestorationReport keepRecord(const std::filesystem::path& folder, const std::string& ownerName) override;
    ColorTableRestorationReport giveBack() override;

    // "<ownerName>.colour-tables-<16 hexadecimal digits of the display name's hash>.json".
    static std::string recordFileName(const std::string& ownerName, const std::string& displayName);

private:
    std::shared_ptr<RandRConnection> connection_;
    std::shared_ptr<ColorTableKeeper> keeper_;
};

} // namespace ulvo::platform
