#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Linux/X11/RandRLayout.h"
#include "Platform/Linux/X11/RandRScreenState.h"
#include "Platform/Linux/X11/X11Connection.h"

namespace ulvo::platform {

// Reads the screen's RandR configuration (with each output's EDID when
// asked). Nothing when the server reports an error, as it does when the
// configuration changes under the read; the caller may ask again.
std::optional<RandRScreenState> readRandRScreenState(X11Connection::Session& session, bool withEdid);

// Carries out a plan as one change, with the server grabbed: the screen grows
// first where the plan needs more room, then the CRTCs are set, then the
// screen takes the plan's size. When the server refuses a step, the CRTCs
// already changed are put back. Returns a DisplayErrorCode.
std::int32_t applyRandRPlan(X11Connection::Session& session, const RandRScreenState& state,
                            const RandRLayoutPlan& plan);

// The CRTC that shows an output, and its gamma ramp size; nothing when the
// output is not active.
struct RandRGammaTarget {
    std::uint32_t crtc = 0;
    int size = 0;
};
std::optional<RandRGammaTarget> gammaTargetOfOutput(X11Connection::Session& session, std::uint32_t output);

// The output's "EDID" property; empty when it has none or it cannot be read.
std::vector<std::uint8_t> readOutputEdid(X11Connection::Session& session, std::uint32_t output);

} // namespace ulvo::platform
