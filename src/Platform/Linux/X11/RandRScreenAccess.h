#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Linux/X11/RandRConnection.h"
#include "Platform/Linux/X11/RandRLayout.h"
#include "Platform/Linux/X11/RandRScreenState.h"

namespace ulvo::platform {

// Reads the screen's RandR configuration (with each output's EDID when
// asked). Nothing when the server reports an error, as it does when the
// configuration changes under the read; the caller may ask again.
std::optional<RandRScreenState> readRandRScreenState(RandRConnection::Session& session, bool withEdid);

// Carries out a plan as one change, with the server grabbed: the screen grows
// first where the plan needs more room, then the CRTCs are set, then the
// screen takes the plan's size. When the server refuses a step, the CRTCs
// already changed are put back. Returns a DisplayErrorCode.
std::int32_t applyRandRPlan(RandRConnection::Session& session, const RandRScreenState& state,
                            const RandRLayoutPlan& plan);

// The CRTC that shows an output, and its gamma ramp size; nothing when the
// output is not active.
struct RandRGammaTarget {
    std::uint32_t crtc = 0;
    int size = 0;
};
std::optional<RandRGammaTarget> gammaTargetOfOutput(RandRConnection::Session& session, std::uint32_t output);

// The output's "EDID" property; empty when it has none or it cannot be read.
std::vector<std::uint8_t> readOutputEdid(RandRConnection::Session& session, std::uint32_t output);

// The screen's outputs, CRTCs and modes as the server lists them, and the time of its
// configuration (which a CRTC change must name).
struct RandRScreenResources {
    std::vector<std::uint32_t> outputs;
    std::vector<std::uint32_t> crtcs;
    std::vector<RandRMode> modes;
    std::uint32_t configTimestamp = 0;
};
// Without making the server probe the hardware where it can (RandR 1.3), which can take long and
// make screens flicker. Nothing when the server reports an error or the connection is lost.
std::optional<RandRScreenResources> readRandRScreenResources(RandRConnection::Session& session);

// An output as RandR describes it.
struct RandROutputInfo {
    std::string name;
    // 0 connected, 1 disconnected, 2 unknown.
    int connection = 1;
    std::uint32_t crtc = 0;
};
// Each output's description, asked for all at once; nothing for an output the server answered
// with an error.
std::vector<std::optional<RandROutputInfo>> readRandROutputInfos(RandRConnection::Session& session,
                                                                 const std::vector<std::uint32_t>& outputs,
                                                                 std::uint32_t configTimestamp);

} // namespace ulvo::platform
