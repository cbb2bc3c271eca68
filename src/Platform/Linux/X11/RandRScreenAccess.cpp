/*
 * Reads the RandR configuration from the X server and carries out layout plans, all over a session
 * the caller has borrowed. Requests go out in batches and their replies are fetched by sequence
 * number, which keeps round trips few. Errors gather in the session: the readers of the state, the
 * gamma target and the EDID clear them first and sync before they return a result, while the
 * readers of resources and output infos leave them to their caller. applyRandRPlan uses the state
 * it is given both to build its requests and to go back when a step fails.
 */
#include "Platform/Linux/X11/RandRScreenAccess.h"

#include <algorithm>
#include <utility>

#include "Platform/Linux/X11/RandRWireProtocol.h"
#include "Platform/Linux/X11/X11WireProtocol.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

namespace {
// RandR's connection state of an output that has no monitor.
constexpr int randrOutputDisconnected = 1;
// No atom, no CRTC, no mode.
constexpr std::uint32_t x11None = 0;

// Asks only for an existing atom and creates none. The answer is None on a server where nothing
// has used the name yet, and then no output can have the property.
std::uint64_t askForEdidAtom(RandRConnection::Session& session) {
    return session.send(encodeX11InternAtom(true, "EDID"));
}

// The length of 128 counts units of four bytes, hence the 512. A longer EDID is cut off there.
std::uint64_t askForOutputEdid(RandRConnection::Session& session, std::uint32_t output, std::uint32_t atom) {
    // Up to 512 bytes: the base block and three extensions.
    return session.send(
        encodeRandRGetOutputProperty(session.randrOpcode(), output, atom, x11AnyPropertyType, 0, 128, false, false));
}

// An EDID is a list of bytes, so its format is 8. A property that does not exist comes back with
// format 0 and gives an empty result, as does a missing reply.
std::vector<std::uint8_t> outputEdidFromReply(RandRConnection::Session& session, std::uint64_t sequence) {
    const auto reply = session.reply(sequence, decodeRandROutputPropertyReply);
    if (reply && reply->format == 8) return reply->data;
    return {};
}
} // namespace

std::optional<RandRScreenResources> readRandRScreenResources(RandRConnection::Session& session) {
    // From RandR 1.3 on the server can answer with what it already knows. The request of 1.2 may
    // probe the outputs anew, which can take noticeably long.
    const auto reply =
        session.reply(session.send(encodeRandRGetScreenResources(session.randrOpcode(), session.rootWindow(),
                                                                 session.randrMinorVersion() >= 3)),
                      decodeRandRScreenResourcesReply);
    if (!reply) return std::nullopt;
    return RandRScreenResources{reply->outputs, reply->crtcs, reply->modes, reply->configTimestamp};
}

std::vector<std::optional<RandROutputInfo>> readRandROutputInfos(RandRConnection::Session& session,
                                                                 const std::vector<std::uint32_t>& outputs,
                                                                 std::uint32_t configTimestamp) {
    std::vector<std::uint64_t> requests;
    for (const auto output : outputs)
        requests.push_back(session.send(encodeRandRGetOutputInfo(session.randrOpcode(), output, configTimestamp)));
    // Stays parallel to `outputs`: one without a reply gets an empty entry, so callers can go by
    // index.
    std::vector<std::optional<RandROutputInfo>> infos;
    for (const auto request : requests) {
        const auto reply = session.reply(request, decodeRandROutputInfoReply);
        if (!reply) {
            infos.emplace_back();
            continue;
        }
        infos.push_back(RandROutputInfo{reply->name, reply->connection, reply->crtc});
    }
    return infos;
}

std::optional<RandRScreenState> readRandRScreenState(RandRConnection::Session& session, bool withEdid) {
    const std::uint8_t randr = session.randrOpcode();
    session.clearErrors();
    const auto resources = readRandRScreenResources(session);
    if (!resources || session.lost()) return std::nullopt;

    RandRScreenState state;
    state.modes = resources->modes;
    // Every question is sent before the first answer is waited for: one round trip for all of them
    // (and one more for the EDIDs).
    const std::uint64_t edidAtom = withEdid ? askForEdidAtom(session) : 0;
    // Both lists run parallel to those in `resources`, so the request at index i belongs to the
    // output or CRTC at index i.
    std::vector<std::uint64_t> outputRequests, crtcRequests;
    for (const auto output : resources->outputs)
        outputRequests.push_back(session.send(encodeRandRGetOutputInfo(randr, output, resources->configTimestamp)));
    for (const auto crtc : resources->crtcs)
        crtcRequests.push_back(session.send(encodeRandRGetCrtcInfo(randr, crtc, resources->configTimestamp)));
    // The primary output came with RandR 1.3. On an older server the state names none, and
    // mainOutput then goes by position.
    const bool primaryAsked = session.randrMinorVersion() >= 3;
    const std::uint64_t primaryRequest =
        primaryAsked ? session.send(encodeRandRGetOutputPrimary(randr, session.rootWindow())) : 0;
    const auto geometryRequest = session.send(encodeX11GetGeometry(session.rootWindow()));
    const auto sizeRangeRequest = session.send(encodeRandRGetScreenSizeRange(randr, session.rootWindow()));

    // The atom has to be known before a property can be asked for, which is why the EDIDs need
    // their own round trip.
    std::uint32_t edidProperty = x11None;
    if (withEdid)
        if (const auto atom = session.reply(edidAtom, decodeX11InternAtomReply)) edidProperty = atom->atom;
    std::vector<std::pair<std::size_t, std::uint64_t>> edidRequests;
    for (std::size_t i = 0; i < resources->outputs.size(); ++i) {
        auto info = session.reply(outputRequests[i], decodeRandROutputInfoReply);
        // An output without a usable reply is left out, so an index into state.outputs may differ
        // from the one into resources->outputs.
        if (!info) continue;
        RandROutput output;
        output.id = resources->outputs[i];
        output.name = std::move(info->name);
        output.connection = info->connection;
        output.crtc = info->crtc;
        output.modes = std::move(info->modes);
        output.preferredModeCount = info->preferredModeCount;
        // The size of the list is the index this output gets with the push below. An index is kept
        // because a pointer would not survive the vector's growth.
        if (edidProperty != x11None && output.connection != randrOutputDisconnected)
            edidRequests.emplace_back(state.outputs.size(), askForOutputEdid(session, output.id, edidProperty));
        state.outputs.push_back(std::move(output));
    }
    for (std::size_t i = 0; i < resources->crtcs.size(); ++i) {
        auto info = session.reply(crtcRequests[i], decodeRandRCrtcInfoReply);
        if (!info) continue;
        RandRCrtc crtc;
        crtc.id = resources->crtcs[i];
        crtc.x = info->x;
        crtc.y = info->y;
        crtc.width = info->width;
        crtc.height = info->height;
        crtc.mode = info->mode;
        crtc.rotation = info->rotation;
        crtc.outputs = std::move(info->outputs);
        state.crtcs.push_back(std::move(crtc));
    }
    if (primaryAsked)
        if (const auto primary = session.reply(primaryRequest, decodeRandROutputPrimaryReply))
            state.primaryOutput = primary->output;
    // The root window's geometry is the server's own size of the screen now.
    const auto geometry = session.reply(geometryRequest, decodeX11GetGeometryReply);
    const auto sizeRange = session.reply(sizeRangeRequest, decodeRandRScreenSizeRangeReply);
    for (const auto& [index, request] : edidRequests) state.outputs[index].edid = outputEdidFromReply(session, request);
    // Tested only here, after the EDID replies have been fetched too, so that no reply is left
    // waiting in the session.
    if (!geometry) return std::nullopt;
    state.screenWidth = geometry->width;
    state.screenHeight = geometry->height;
    // The physical size as of the connection's start, scaled: keeps the
    // screen's pixel density when the size changes.
    if (session.setupWidth() > 0 && session.setupHeight() > 0) {
        // Example: a screen that was 1920 pixels and 508 mm wide at the start and is 3840 pixels
        // wide now counts as 1016 mm. Adding 0.5 rounds to the nearest millimetre.
        state.screenWidthMillimetres = static_cast<std::int32_t>(
            static_cast<double>(session.setupWidthMillimetres()) * geometry->width / session.setupWidth() + 0.5);
        state.screenHeightMillimetres = static_cast<std::int32_t>(
            static_cast<double>(session.setupHeightMillimetres()) * geometry->height / session.setupHeight() + 0.5);
    }
    // Without this reply the limits keep their initial values; finishPlan reads a maximum of 0 as
    // no limit.
    if (sizeRange) {
        state.minimumScreenWidth = sizeRange->minWidth;
        state.minimumScreenHeight = sizeRange->minHeight;
        state.maximumScreenWidth = sizeRange->maxWidth;
        state.maximumScreenHeight = sizeRange->maxHeight;
    }
    // An error from any request since clearErrors voids the whole state, even if the replies that
    // matter arrived.
    if (session.syncAndTakeError() != 0) return std::nullopt;
    return state;
}

namespace {
// Sets the screen size unless it is already `width` × `height`; `current`
// follows what the server has.
bool setScreenSize(RandRConnection::Session& session, const RandRScreenState& state,
                   std::pair<std::int32_t, std::int32_t>& current, std::int32_t width, std::int32_t height) {
    if (current == std::pair{width, height}) return true;
    // Keep the screen's pixel density.
    const auto millimetres = [](std::int32_t pixels, std::int32_t oldPixels, std::int32_t oldMillimetres) {
        // With no physical size to go by, 96 pixels per inch are assumed: 254 / 960 is 25.4 / 96,
        // so 1920 pixels become 508 mm. At least 1 is sent, as RandR rejects a size of 0 mm.
        if (oldPixels <= 0 || oldMillimetres <= 0) return std::max(1, pixels * 254 / 960);
        // Scales from the size in `state`, not from `current`, so rounding does not add up over
        // several steps and going back to the old pixel size gives the old millimetres exactly.
        return std::max(1, static_cast<int>(static_cast<double>(pixels) * oldMillimetres / oldPixels + 0.5));
    };
    session.send(encodeRandRSetScreenSize(
        session.randrOpcode(), session.rootWindow(), static_cast<std::uint16_t>(width),
        static_cast<std::uint16_t>(height),
        static_cast<std::uint32_t>(millimetres(width, state.screenWidth, state.screenWidthMillimetres)),
        static_cast<std::uint32_t>(millimetres(height, state.screenHeight, state.screenHeightMillimetres))));
    if (session.syncAndTakeError() != 0) return false;
    // Follows only a size the server accepted. After a refusal the next call compares with what is
    // really set.
    current = {width, height};
    return true;
}

// Changes position and mode only; rotation and outputs are sent again as `crtc` has them, because
// the request replaces the CRTC's whole configuration. Passing a CRTC with its own position and
// mode therefore restores it.
bool setCrtc(RandRConnection::Session& session, std::uint32_t configTimestamp, const RandRCrtc& crtc, std::int32_t x,
             std::int32_t y, std::uint32_t mode) {
    // The server compares the timestamp with that of its configuration and refuses with a status
    // if the configuration has changed since.
    const auto reply =
        session.reply(session.send(encodeRandRSetCrtcConfig(
                          session.randrOpcode(), crtc.id, x11CurrentTime, configTimestamp, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), mode, crtc.rotation, crtc.outputs)),
                      decodeRandRSetCrtcConfigReply);
    // RandR's status of a configuration that was set.
    constexpr std::uint8_t randrConfigSet = 0;
    const bool set = reply && reply->status == randrConfigSet;
    // A refusal comes either as a status in the reply or as an X error, so both are tested. The
    // sync stands first so that it runs, and takes the error, even when the status is already bad.
    return session.syncAndTakeError() == 0 && set;
}
} // namespace

std::int32_t applyRandRPlan(RandRConnection::Session& session, const RandRScreenState& state,
                            const RandRLayoutPlan& plan) {
    if (plan.placements.empty() && plan.screenWidth == state.screenWidth && plan.screenHeight == state.screenHeight)
        return DisplayErrorCode::success;
    session.clearErrors();
    // Until the ungrab the server holds back the requests of other clients, so none of them can
    // change the configuration between the steps.
    session.send(encodeX11GrabServer());
    // Read again under the grab for a configuration timestamp that is current; the one from the
    // time `state` was read may be out of date.
    const auto resources = readRandRScreenResources(session);
    std::int32_t result = DisplayErrorCode::success;
    std::vector<const RandRCrtc*> changed;
    // An active CRTC must lie within the screen at every step, so the screen first grows to hold
    // both the old and the new arrangement. Example: going from 1920 × 1080 to 1080 × 1920 passes
    // through 1920 × 1920.
    const std::int32_t roomWidth = std::max(plan.screenWidth, state.screenWidth);
    const std::int32_t roomHeight = std::max(plan.screenHeight, state.screenHeight);
    std::pair<std::int32_t, std::int32_t> size{state.screenWidth, state.screenHeight};
    if (!resources || session.syncAndTakeError() != 0) {
        result = DisplayErrorCode::failure;
    } else if (!setScreenSize(session, state, size, roomWidth, roomHeight)) {
        result = DisplayErrorCode::cannotComplete;
    } else {
        for (const auto& placement : plan.placements) {
            const auto* crtc = state.crtc(placement.crtc);
            // A placement for a CRTC that `state` does not know cannot be sent, as its rotation
            // and outputs come from there. It fails like a refusal by the server.
            if (!crtc ||
                !setCrtc(session, resources->configTimestamp, *crtc, placement.x, placement.y, placement.mode)) {
                result = DisplayErrorCode::cannotComplete;
                break;
            }
            // Noted only after success, so the way back touches just the CRTCs that were really
            // changed.
            changed.push_back(crtc);
        }
        // Shrinking has to wait until here, because the server refuses a size that would leave an
        // active CRTC outside.
        if (result == DisplayErrorCode::success &&
            !setScreenSize(session, state, size, plan.screenWidth, plan.screenHeight))
            result = DisplayErrorCode::cannotComplete;
    }
    // Without resources no change was sent and there is no timestamp to send one with. On a lost
    // session there is no one to ask.
    if (result != DisplayErrorCode::success && resources && !session.lost()) {
        // Put back what was changed, then the screen size.
        setScreenSize(session, state, size, roomWidth, roomHeight);
        // The pointers lead into `state`, which still holds the old positions and modes. The
        // screen was brought back to the larger size first, so the old places fit again.
        for (auto it = changed.rbegin(); it != changed.rend(); ++it)
            setCrtc(session, resources->configTimestamp, **it, (*it)->x, (*it)->y, (*it)->mode);
        // Last, for the same reason as the shrinking above. What these steps return is not looked
        // at: the result stays that of the step that failed.
        setScreenSize(session, state, size, state.screenWidth, state.screenHeight);
    }
    // Reached on every path after the grab, failures included; other clients would otherwise stay
    // blocked.
    session.send(encodeX11UngrabServer());
    // Waits until the server has handled the ungrab and drops errors left from going back, so that
    // they do not show up in the session's next use.
    session.syncAndTakeError();
    return result;
}

std::optional<RandRGammaTarget> gammaTargetOfOutput(RandRConnection::Session& session, std::uint32_t output) {
    session.clearErrors();
    const auto resources = readRandRScreenResources(session);
    if (!resources) return std::nullopt;
    // A display number that is not an output of this server ends here, before a request with it
    // could raise an error.
    if (std::find(resources->outputs.begin(), resources->outputs.end(), output) == resources->outputs.end())
        return std::nullopt;
    // One output asked for gives exactly one entry, empty or not, so front() has something to
    // return.
    const auto info = readRandROutputInfos(session, {output}, resources->configTimestamp).front();
    if (!info || info->connection == randrOutputDisconnected || info->crtc == x11None) return std::nullopt;
    // Both questions go out before either answer is awaited, so they share a round trip.
    const auto crtcRequest =
        session.send(encodeRandRGetCrtcInfo(session.randrOpcode(), info->crtc, resources->configTimestamp));
    const auto sizeRequest = session.send(encodeRandRGetCrtcGammaSize(session.randrOpcode(), info->crtc));
    const auto crtc = session.reply(crtcRequest, decodeRandRCrtcInfoReply);
    const auto size = session.reply(sizeRequest, decodeRandRCrtcGammaSizeReply);
    // An output can be tied to a CRTC that has no mode. It shows nothing then, so there is no ramp
    // to offer.
    if (!crtc || crtc->mode == x11None) return std::nullopt;
    // A size of 0 means the CRTC has no ramp that can be loaded. Callers can thus rely on a size
    // above 0 in the target.
    if (session.syncAndTakeError() != 0 || !size || size->size == 0) return std::nullopt;
    return RandRGammaTarget{info->crtc, size->size};
}

std::vector<std::uint8_t> readOutputEdid(RandRConnection::Session& session, std::uint32_t output) {
    session.clearErrors();
    std::vector<std::uint8_t> edid;
    // The atom is looked up on each call, and the output is asked only if it exists. Without it
    // the result stays empty.
    if (const auto atom = session.reply(askForEdidAtom(session), decodeX11InternAtomReply);
        atom && atom->atom != x11None)
        edid = outputEdidFromReply(session, askForOutputEdid(session, output, atom->atom));
    // An output that went meanwhile makes the server report an error: it has no EDID then.
    if (session.syncAndTakeError() != 0) edid.clear();
    return edid;
}

} // namespace ulvo::platform
