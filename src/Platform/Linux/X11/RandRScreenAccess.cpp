#include "Platform/Linux/X11/RandRScreenAccess.h"

#include <algorithm>
#include <utility>

#include <X11/Xatom.h>

#include "Platform/Linux/X11/X11Library.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

namespace {
Display* xDisplay(X11Connection::Session& session) {
    return reinterpret_cast<Display*>(session.display());
}

XRRScreenResources* screenResources(X11Connection::Session& session) {
    // Reading the current configuration does not make the server probe the
    // hardware, which can take long and make screens flicker.
    const X11Library& xlib = session.library();
    return session.randrMinorVersion() >= 3 ? xlib.XRRGetScreenResourcesCurrent(xDisplay(session), session.rootWindow())
                                            : xlib.XRRGetScreenResources(xDisplay(session), session.rootWindow());
}

struct ResourcesHolder {
    const X11Library& xlib;
    XRRScreenResources* resources;
    ~ResourcesHolder() {
        if (resources) xlib.XRRFreeScreenResources(resources);
    }
};

std::vector<std::uint8_t> outputEdid(const X11Library& xlib, Display* display, RROutput output, Atom edidAtom) {
    std::vector<std::uint8_t> edid;
    if (edidAtom == None) return edid;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Up to 512 bytes: the base block and three extensions.
    if (xlib.XRRGetOutputProperty(display, output, edidAtom, 0, 128, False, False, AnyPropertyType, &type, &format,
                                  &count, &remaining, &data) == Success &&
        data && format == 8)
        edid.assign(data, data + count);
    if (data) xlib.XFree(data);
    return edid;
}
} // namespace

std::optional<RandRScreenState> readRandRScreenState(X11Connection::Session& session, bool withEdid) {
    Display* display = xDisplay(session);
    const X11Library& xlib = session.library();
    session.clearErrors();
    ResourcesHolder holder{xlib, screenResources(session)};
    XRRScreenResources* resources = holder.resources;
    if (!resources || session.lost()) return std::nullopt;

    RandRScreenState state;
    for (int i = 0; i < resources->nmode; ++i) {
        const auto& mode = resources->modes[i];
        state.modes.push_back({static_cast<std::uint32_t>(mode.id),
                               mode.name ? std::string(mode.name, mode.nameLength) : "", mode.width, mode.height,
                               mode.dotClock, mode.hTotal, mode.vTotal, mode.modeFlags});
    }
    const Atom edidAtom = withEdid ? xlib.XInternAtom(display, RR_PROPERTY_RANDR_EDID, True) : None;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* info = xlib.XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (!info) continue;
        RandROutput output;
        output.id = static_cast<std::uint32_t>(resources->outputs[i]);
        output.name.assign(info->name, static_cast<std::size_t>(std::max(0, info->nameLen)));
        output.connection = info->connection;
        output.crtc = static_cast<std::uint32_t>(info->crtc);
        for (int m = 0; m < info->nmode; ++m) output.modes.push_back(static_cast<std::uint32_t>(info->modes[m]));
        output.preferredModeCount = info->npreferred;
        xlib.XRRFreeOutputInfo(info);
        if (withEdid && output.connection != RR_Disconnected)
            output.edid = outputEdid(xlib, display, resources->outputs[i], edidAtom);
        state.outputs.push_back(std::move(output));
    }
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* info = xlib.XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (!info) continue;
        RandRCrtc crtc;
        crtc.id = static_cast<std::uint32_t>(resources->crtcs[i]);
        crtc.x = info->x;
        crtc.y = info->y;
        crtc.width = info->width;
        crtc.height = info->height;
        crtc.mode = static_cast<std::uint32_t>(info->mode);
        crtc.rotation = info->rotation;
        for (int o = 0; o < info->noutput; ++o) crtc.outputs.push_back(static_cast<std::uint32_t>(info->outputs[o]));
        xlib.XRRFreeCrtcInfo(info);
        state.crtcs.push_back(std::move(crtc));
    }
    if (session.randrMinorVersion() >= 3)
        state.primaryOutput = static_cast<std::uint32_t>(xlib.XRRGetOutputPrimary(display, session.rootWindow()));
    // The size Xlib keeps in the Display structure is only brought up to date
    // by a client that processes screen change events; the root window's
    // geometry is the server's own.
    Window rootReturn = 0;
    int rootX = 0, rootY = 0;
    unsigned int rootWidth = 0, rootHeight = 0, border = 0, depth = 0;
    if (!xlib.XGetGeometry(display, session.rootWindow(), &rootReturn, &rootX, &rootY, &rootWidth, &rootHeight, &border,
                           &depth))
        return std::nullopt;
    state.screenWidth = static_cast<std::int32_t>(rootWidth);
    state.screenHeight = static_cast<std::int32_t>(rootHeight);
    // The physical size as of the connection's start, scaled: keeps the
    // screen's pixel density when the size changes.
    const int screen = DefaultScreen(display);
    if (DisplayWidth(display, screen) > 0 && DisplayHeight(display, screen) > 0) {
        state.screenWidthMillimetres = static_cast<std::int32_t>(
            static_cast<double>(DisplayWidthMM(display, screen)) * rootWidth / DisplayWidth(display, screen) + 0.5);
        state.screenHeightMillimetres = static_cast<std::int32_t>(
            static_cast<double>(DisplayHeightMM(display, screen)) * rootHeight / DisplayHeight(display, screen) + 0.5);
    }
    int minimumWidth = 0, minimumHeight = 0, maximumWidth = 0, maximumHeight = 0;
    if (xlib.XRRGetScreenSizeRange(display, session.rootWindow(), &minimumWidth, &minimumHeight, &maximumWidth,
                                   &maximumHeight)) {
        state.minimumScreenWidth = minimumWidth;
        state.minimumScreenHeight = minimumHeight;
        state.maximumScreenWidth = maximumWidth;
        state.maximumScreenHeight = maximumHeight;
    }
    if (session.syncAndTakeError() != 0) return std::nullopt;
    return state;
}

namespace {
// Sets the screen size unless it is already `width` × `height`; `current`
// follows what the server has.
bool setScreenSize(X11Connection::Session& session, const RandRScreenState& state,
                   std::pair<std::int32_t, std::int32_t>& current, std::int32_t width, std::int32_t height) {
    if (current == std::pair{width, height}) return true;
    const X11Library& xlib = session.library();
    // Keep the screen's pixel density.
    const auto millimetres = [](std::int32_t pixels, std::int32_t oldPixels, std::int32_t oldMillimetres) {
        if (oldPixels <= 0 || oldMillimetres <= 0) return std::max(1, pixels * 254 / 960);
        return std::max(1, static_cast<int>(static_cast<double>(pixels) * oldMillimetres / oldPixels + 0.5));
    };
    xlib.XRRSetScreenSize(xDisplay(session), session.rootWindow(), width, height,
                          millimetres(width, state.screenWidth, state.screenWidthMillimetres),
                          millimetres(height, state.screenHeight, state.screenHeightMillimetres));
    if (session.syncAndTakeError() != 0) return false;
    current = {width, height};
    return true;
}

bool setCrtc(X11Connection::Session& session, XRRScreenResources* resources, const RandRCrtc& crtc, std::int32_t x,
             std::int32_t y, std::uint32_t mode) {
    const X11Library& xlib = session.library();
    std::vector<RROutput> outputs(crtc.outputs.begin(), crtc.outputs.end());
    const Status status = xlib.XRRSetCrtcConfig(xDisplay(session), resources, crtc.id, CurrentTime, x, y, mode,
                                                crtc.rotation, outputs.data(), static_cast<int>(outputs.size()));
    return session.syncAndTakeError() == 0 && status == RRSetConfigSuccess;
}
} // namespace

std::int32_t applyRandRPlan(X11Connection::Session& session, const RandRScreenState& state,
                            const RandRLayoutPlan& plan) {
    if (plan.placements.empty() && plan.screenWidth == state.screenWidth && plan.screenHeight == state.screenHeight)
        return DisplayErrorCode::success;
    Display* display = xDisplay(session);
    const X11Library& xlib = session.library();
    session.clearErrors();
    xlib.XGrabServer(display);
    ResourcesHolder holder{xlib, screenResources(session)};
    std::int32_t result = DisplayErrorCode::success;
    std::vector<const RandRCrtc*> changed;
    const std::int32_t roomWidth = std::max(plan.screenWidth, state.screenWidth);
    const std::int32_t roomHeight = std::max(plan.screenHeight, state.screenHeight);
    std::pair<std::int32_t, std::int32_t> size{state.screenWidth, state.screenHeight};
    if (!holder.resources || session.syncAndTakeError() != 0) {
        result = DisplayErrorCode::failure;
    } else if (!setScreenSize(session, state, size, roomWidth, roomHeight)) {
        result = DisplayErrorCode::cannotComplete;
    } else {
        for (const auto& placement : plan.placements) {
            const auto* crtc = state.crtc(placement.crtc);
            if (!crtc || !setCrtc(session, holder.resources, *crtc, placement.x, placement.y, placement.mode)) {
                result = DisplayErrorCode::cannotComplete;
                break;
            }
            changed.push_back(crtc);
        }
        if (result == DisplayErrorCode::success &&
            !setScreenSize(session, state, size, plan.screenWidth, plan.screenHeight))
            result = DisplayErrorCode::cannotComplete;
    }
    if (result != DisplayErrorCode::success && holder.resources && !session.lost()) {
        // Put back what was changed, then the screen size.
        setScreenSize(session, state, size, roomWidth, roomHeight);
        for (auto it = changed.rbegin(); it != changed.rend(); ++it)
            setCrtc(session, holder.resources, **it, (*it)->x, (*it)->y, (*it)->mode);
        setScreenSize(session, state, size, state.screenWidth, state.screenHeight);
    }
    xlib.XUngrabServer(display);
    session.syncAndTakeError();
    return result;
}

std::optional<RandRGammaTarget> gammaTargetOfOutput(X11Connection::Session& session, std::uint32_t output) {
    Display* display = xDisplay(session);
    const X11Library& xlib = session.library();
    session.clearErrors();
    ResourcesHolder holder{xlib, screenResources(session)};
    if (!holder.resources) return std::nullopt;
    bool listed = false;
    for (int i = 0; i < holder.resources->noutput; ++i) listed = listed || holder.resources->outputs[i] == output;
    if (!listed) return std::nullopt;
    XRROutputInfo* info = xlib.XRRGetOutputInfo(display, holder.resources, output);
    if (!info) return std::nullopt;
    const bool active = info->connection != RR_Disconnected && info->crtc != None;
    const RRCrtc crtc = info->crtc;
    xlib.XRRFreeOutputInfo(info);
    if (!active) return std::nullopt;
    XRRCrtcInfo* crtcInfo = xlib.XRRGetCrtcInfo(display, holder.resources, crtc);
    const bool showing = crtcInfo && crtcInfo->mode != None;
    if (crtcInfo) xlib.XRRFreeCrtcInfo(crtcInfo);
    if (!showing) return std::nullopt;
    const int size = xlib.XRRGetCrtcGammaSize(display, crtc);
    if (session.syncAndTakeError() != 0 || size <= 0) return std::nullopt;
    return RandRGammaTarget{static_cast<std::uint32_t>(crtc), size};
}

std::vector<std::uint8_t> readOutputEdid(X11Connection::Session& session, std::uint32_t output) {
    const X11Library& xlib = session.library();
    Display* display = xDisplay(session);
    session.clearErrors();
    const Atom edidAtom = xlib.XInternAtom(display, RR_PROPERTY_RANDR_EDID, True);
    auto edid = outputEdid(xlib, display, static_cast<RROutput>(output), edidAtom);
    // An output that went meanwhile makes the server report an error: it has no EDID then.
    if (session.syncAndTakeError() != 0) edid.clear();
    return edid;
}

} // namespace ulvo::platform
