#include "Platform/Linux/X11/RandRGammaPlatform.h"

#include <algorithm>
#include <cmath>

#include "Platform/Linux/GammaRamp.h"
#include "Platform/Linux/X11/RandRColorTableRestoration.h"
#include "Platform/Linux/X11/RandRScreenAccess.h"
#include "Platform/Linux/X11/X11Library.h"

namespace ulvo::platform {

RandRGammaPlatform::RandRGammaPlatform(std::shared_ptr<X11Connection> connection,
                                       std::shared_ptr<ColorTableKeeper> keeper)
    : connection_(std::move(connection)), keeper_(std::move(keeper)) {}

std::uint32_t RandRGammaPlatform::gammaTableCapacity(DisplayID display) {
    std::uint32_t capacity = 0;
    connection_->use([&](X11Connection::Session& session) {
        if (const auto target = gammaTargetOfOutput(session, display))
            capacity = static_cast<std::uint32_t>(target->size);
    });
    return capacity;
}

std::int32_t RandRGammaPlatform::setTransferTables(DisplayID display, std::span<const float> red,
                                                   std::span<const float> green, std::span<const float> blue) {
    if (const auto invalid = validateGammaTransferTables(red, green, blue)) return invalid;

    std::int32_t result = DisplayErrorCode::invalidConnection;
    connection_->use([&](X11Connection::Session& session) {
        const X11Library& xlib = session.library();
        const auto target = gammaTargetOfOutput(session, display);
        if (!target) {
            result = DisplayErrorCode::illegalArgument;
            return;
        }
        const auto size = static_cast<std::size_t>(target->size);
        const auto r = hardwareRamp(red, size);
        const auto g = hardwareRamp(green, size);
        const auto b = hardwareRamp(blue, size);
        if (keeper_ && keeper_->followsLoads()) {
            RandROutputGammaAccess access(session);
            const auto name = access.outputName(display);
            if (name && !keeper_->willLoad(access, *name, HardwareGammaRamp{r, g, b})) {
                result = DisplayErrorCode::cannotComplete;
                return;
            }
        }
        XRRCrtcGamma* gamma = xlib.XRRAllocGamma(target->size);
        if (!gamma) {
            result = DisplayErrorCode::failure;
            return;
        }
        std::copy(r.begin(), r.end(), gamma->red);
        std::copy(g.begin(), g.end(), gamma->green);
        std::copy(b.begin(), b.end(), gamma->blue);
        session.clearErrors();
        xlib.XRRSetCrtcGamma(reinterpret_cast<Display*>(session.display()), target->crtc, gamma);
        xlib.XRRFreeGamma(gamma);
        result = session.syncAndTakeError() == 0 ? DisplayErrorCode::success : DisplayErrorCode::failure;
    });
    return result;
}

GammaReadResult RandRGammaPlatform::getTransferTables(DisplayID display, std::uint32_t capacity) {
    GammaReadResult result;
    result.error = DisplayErrorCode::invalidConnection;
    if (capacity == 0) {
        result.error = DisplayErrorCode::illegalArgument;
        return result;
    }
    connection_->use([&](X11Connection::Session& session) {
        const X11Library& xlib = session.library();
        const auto target = gammaTargetOfOutput(session, display);
        if (!target) {
            result.error = DisplayErrorCode::illegalArgument;
            return;
        }
        session.clearErrors();
        XRRCrtcGamma* gamma = xlib.XRRGetCrtcGamma(reinterpret_cast<Display*>(session.display()), target->crtc);
        if (session.syncAndTakeError() != 0 || !gamma || gamma->size <= 0) {
            if (gamma) xlib.XRRFreeGamma(gamma);
            result.error = DisplayErrorCode::failure;
            return;
        }
        const auto size = static_cast<std::size_t>(gamma->size);
        const auto count = std::min<std::size_t>(capacity, size);
        result.tables.red = tableFromHardwareRamp({gamma->red, size}, count);
        result.tables.green = tableFromHardwareRamp({gamma->green, size}, count);
        result.tables.blue = tableFromHardwareRamp({gamma->blue, size}, count);
        result.sampleCount = static_cast<std::uint32_t>(count);
        result.error = DisplayErrorCode::success;
        xlib.XRRFreeGamma(gamma);
    });
    return result;
}

namespace {
// Reports to the keeper that every shown output is about to be given the identity ramp, like any
// other load, so that what an output showed before is still given back at the end; false when
// the keeper refuses.
bool reportIdentityRampLoads(ColorTableKeeper& keeper, X11Connection::Session& session, XRRScreenResources* resources) {
    const X11Library& xlib = session.library();
    Display* display = reinterpret_cast<Display*>(session.display());
    std::vector<std::pair<std::string, int>> shown;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* info = xlib.XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (!info) continue;
        if (info->connection != RR_Disconnected && info->crtc != None) {
            const int size = xlib.XRRGetCrtcGammaSize(display, info->crtc);
            if (size > 0) shown.emplace_back(std::string(info->name, std::max(0, info->nameLen)), size);
        }
        xlib.XRRFreeOutputInfo(info);
    }
    RandROutputGammaAccess access(session);
    for (const auto& [name, size] : shown) {
        const auto ramp = identityHardwareRamp(static_cast<std::size_t>(size));
        if (!keeper.willLoad(access, name, HardwareGammaRamp{ramp, ramp, ramp})) return false;
    }
    return true;
}
} // namespace

void RandRGammaPlatform::restoreColorSyncSettings() {
    connection_->use([&](X11Connection::Session& session) {
        const X11Library& xlib = session.library();
        Display* display = reinterpret_cast<Display*>(session.display());
        session.clearErrors();
        XRRScreenResources* resources = session.randrMinorVersion() >= 3
                                            ? xlib.XRRGetScreenResourcesCurrent(display, session.rootWindow())
                                            : xlib.XRRGetScreenResources(display, session.rootWindow());
        if (!resources) return;
        if (keeper_ && keeper_->followsLoads() && !reportIdentityRampLoads(*keeper_, session, resources)) {
            xlib.XRRFreeScreenResources(resources);
            return;
        }
        for (int i = 0; i < resources->ncrtc; ++i) {
            const int size = xlib.XRRGetCrtcGammaSize(display, resources->crtcs[i]);
            if (size <= 0) continue;
            XRRCrtcGamma* gamma = xlib.XRRAllocGamma(size);
            if (!gamma) continue;
            const auto ramp = identityHardwareRamp(static_cast<std::size_t>(size));
            std::copy(ramp.begin(), ramp.end(), gamma->red);
            std::copy(ramp.begin(), ramp.end(), gamma->green);
            std::copy(ramp.begin(), ramp.end(), gamma->blue);
            xlib.XRRSetCrtcGamma(display, resources->crtcs[i], gamma);
            xlib.XRRFreeGamma(gamma);
        }
        xlib.XRRFreeScreenResources(resources);
        // Nothing to report: the next write or read shows what the CRTCs hold.
        session.syncAndTakeError();
    });
}

} // namespace ulvo::platform
