#include "Platform/Linux/X11/RandRScreenAccess.h"

#include <algorithm>
#include <utility>

#include "Platform/Linux/X11/XcbLibrary.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

namespace {
template <typename Reply, typename Accessors>
RandRScreenResources randrResourcesFromReply(const Reply& reply, const Accessors& accessors) {
    RandRScreenResources resources;
    const auto* outputs = accessors.outputs(&reply);
    resources.outputs.assign(outputs, outputs + accessors.outputsLength(&reply));
    const auto* crtcs = accessors.crtcs(&reply);
    resources.crtcs.assign(crtcs, crtcs + accessors.crtcsLength(&reply));
    const auto* modes = accessors.modes(&reply);
    const int modeCount = accessors.modesLength(&reply);
    const auto* names = reinterpret_cast<const char*>(accessors.names(&reply));
    const std::size_t namesLength = static_cast<std::size_t>(std::max(0, accessors.namesLength(&reply)));
    // The names follow one another in the modes' order.
    std::size_t offset = 0;
    for (int i = 0; i < modeCount; ++i) {
        const auto& mode = modes[i];
        const std::size_t length = std::min<std::size_t>(mode.name_len, namesLength - offset);
        resources.modes.push_back({mode.id, std::string(names + offset, length), mode.width, mode.height,
                                   mode.dot_clock, mode.htotal, mode.vtotal, mode.mode_flags});
        offset += length;
    }
    resources.configTimestamp = reply.config_timestamp;
    return resources;
}

unsigned int askForEdidAtom(RandRConnection::Session& session) {
    static constexpr char name[] = "EDID";
    return session.library().xcb_intern_atom(session.connection(), 1, sizeof name - 1, name).sequence;
}

unsigned int askForOutputEdid(RandRConnection::Session& session, std::uint32_t output, std::uint32_t atom) {
    // Up to 512 bytes: the base block and three extensions.
    return session.library()
        .xcb_randr_get_output_property(session.connection(), output, atom, XCB_ATOM_ANY, 0, 128, 0, 0)
        .sequence;
}

std::vector<std::uint8_t> outputEdidFromReply(RandRConnection::Session& session, unsigned int sequence) {
    std::vector<std::uint8_t> edid;
    const auto reply = session.reply<xcb_randr_get_output_property_reply_t>(sequence);
    if (reply && reply->format == 8) {
        const auto* data = session.library().xcb_randr_get_output_property_data(reply.get());
        edid.assign(data, data + session.library().xcb_randr_get_output_property_data_length(reply.get()));
    }
    return edid;
}
} // namespace

std::optional<RandRScreenResources> readRandRScreenResources(RandRConnection::Session& session) {
    const XcbLibrary& x = session.library();
    if (session.randrMinorVersion() >= 3) {
        const auto reply = session.reply<xcb_randr_get_screen_resources_current_reply_t>(
            x.xcb_randr_get_screen_resources_current(session.connection(), session.rootWindow()).sequence);
        if (!reply) return std::nullopt;
        struct {
            decltype(x.xcb_randr_get_screen_resources_current_outputs) outputs;
            decltype(x.xcb_randr_get_screen_resources_current_outputs_length) outputsLength;
            decltype(x.xcb_randr_get_screen_resources_current_crtcs) crtcs;
            decltype(x.xcb_randr_get_screen_resources_current_crtcs_length) crtcsLength;
            decltype(x.xcb_randr_get_screen_resources_current_modes) modes;
            decltype(x.xcb_randr_get_screen_resources_current_modes_length) modesLength;
            decltype(x.xcb_randr_get_screen_resources_current_names) names;
            decltype(x.xcb_randr_get_screen_resources_current_names_length) namesLength;
        } accessors{
            x.xcb_randr_get_screen_resources_current_outputs, x.xcb_randr_get_screen_resources_current_outputs_length,
            x.xcb_randr_get_screen_resources_current_crtcs,   x.xcb_randr_get_screen_resources_current_crtcs_length,
            x.xcb_randr_get_screen_resources_current_modes,   x.xcb_randr_get_screen_resources_current_modes_length,
            x.xcb_randr_get_screen_resources_current_names,   x.xcb_randr_get_screen_resources_current_names_length};
        return randrResourcesFromReply(*reply, accessors);
    }
    const auto reply = session.reply<xcb_randr_get_screen_resources_reply_t>(
        x.xcb_randr_get_screen_resources(session.connection(), session.rootWindow()).sequence);
    if (!reply) return std::nullopt;
    struct {
        decltype(x.xcb_randr_get_screen_resources_outputs) outputs;
        decltype(x.xcb_randr_get_screen_resources_outputs_length) outputsLength;
        decltype(x.xcb_randr_get_screen_resources_crtcs) crtcs;
        decltype(x.xcb_randr_get_screen_resources_crtcs_length) crtcsLength;
        decltype(x.xcb_randr_get_screen_resources_modes) modes;
        decltype(x.xcb_randr_get_screen_resources_modes_length) modesLength;
        decltype(x.xcb_randr_get_screen_resources_names) names;
        decltype(x.xcb_randr_get_screen_resources_names_length) namesLength;
    } accessors{x.xcb_randr_get_screen_resources_outputs, x.xcb_randr_get_screen_resources_outputs_length,
                x.xcb_randr_get_screen_resources_crtcs,   x.xcb_randr_get_screen_resources_crtcs_length,
                x.xcb_randr_get_screen_resources_modes,   x.xcb_randr_get_screen_resources_modes_length,
                x.xcb_randr_get_screen_resources_names,   x.xcb_randr_get_screen_resources_names_length};
    return randrResourcesFromReply(*reply, accessors);
}

std::vector<std::optional<RandROutputInfo>> readRandROutputInfos(RandRConnection::Session& session,
                                                                 const std::vector<std::uint32_t>& outputs,
                                                                 std::uint32_t configTimestamp) {
    const XcbLibrary& x = session.library();
    std::vector<unsigned int> requests;
    for (const auto output : outputs)
        requests.push_back(x.xcb_randr_get_output_info(session.connection(), output, configTimestamp).sequence);
    std::vector<std::optional<RandROutputInfo>> infos;
    for (const auto request : requests) {
        const auto reply = session.reply<xcb_randr_get_output_info_reply_t>(request);
        if (!reply) {
            infos.emplace_back();
            continue;
        }
        const auto* name = reinterpret_cast<const char*>(x.xcb_randr_get_output_info_name(reply.get()));
        infos.push_back(RandROutputInfo{
            std::string(name,
                        static_cast<std::size_t>(std::max(0, x.xcb_randr_get_output_info_name_length(reply.get())))),
            reply->connection, reply->crtc});
    }
    return infos;
}

std::optional<RandRScreenState> readRandRScreenState(RandRConnection::Session& session, bool withEdid) {
    const XcbLibrary& x = session.library();
    xcb_connection_t* connection = session.connection();
    session.clearErrors();
    const auto resources = readRandRScreenResources(session);
    if (!resources || session.lost()) return std::nullopt;

    RandRScreenState state;
    state.modes = resources->modes;
    // Every question is sent before the first answer is waited for: one round trip for all of them
    // (and one more for the EDIDs).
    const unsigned int edidAtom = withEdid ? askForEdidAtom(session) : 0;
    std::vector<unsigned int> outputRequests, crtcRequests;
    for (const auto output : resources->outputs)
        outputRequests.push_back(x.xcb_randr_get_output_info(connection, output, resources->configTimestamp).sequence);
    for (const auto crtc : resources->crtcs)
        crtcRequests.push_back(x.xcb_randr_get_crtc_info(connection, crtc, resources->configTimestamp).sequence);
    const bool primaryAsked = session.randrMinorVersion() >= 3;
    const unsigned int primaryRequest =
        primaryAsked ? x.xcb_randr_get_output_primary(connection, session.rootWindow()).sequence : 0;
    const auto geometryRequest = x.xcb_get_geometry(connection, session.rootWindow()).sequence;
    const auto sizeRangeRequest = x.xcb_randr_get_screen_size_range(connection, session.rootWindow()).sequence;

    std::uint32_t edidProperty = XCB_ATOM_NONE;
    if (withEdid)
        if (const auto atom = session.reply<xcb_intern_atom_reply_t>(edidAtom)) edidProperty = atom->atom;
    std::vector<std::pair<std::size_t, unsigned int>> edidRequests;
    for (std::size_t i = 0; i < resources->outputs.size(); ++i) {
        const auto info = session.reply<xcb_randr_get_output_info_reply_t>(outputRequests[i]);
        if (!info) continue;
        RandROutput output;
        output.id = resources->outputs[i];
        const auto* name = reinterpret_cast<const char*>(x.xcb_randr_get_output_info_name(info.get()));
        output.name.assign(name,
                           static_cast<std::size_t>(std::max(0, x.xcb_randr_get_output_info_name_length(info.get()))));
        output.connection = info->connection;
        output.crtc = info->crtc;
        const auto* modes = x.xcb_randr_get_output_info_modes(info.get());
        output.modes.assign(modes, modes + std::max(0, x.xcb_randr_get_output_info_modes_length(info.get())));
        output.preferredModeCount = info->num_preferred;
        if (edidProperty != XCB_ATOM_NONE && output.connection != XCB_RANDR_CONNECTION_DISCONNECTED)
            edidRequests.emplace_back(state.outputs.size(), askForOutputEdid(session, output.id, edidProperty));
        state.outputs.push_back(std::move(output));
    }
    for (std::size_t i = 0; i < resources->crtcs.size(); ++i) {
        const auto info = session.reply<xcb_randr_get_crtc_info_reply_t>(crtcRequests[i]);
        if (!info) continue;
        RandRCrtc crtc;
        crtc.id = resources->crtcs[i];
        crtc.x = info->x;
        crtc.y = info->y;
        crtc.width = info->width;
        crtc.height = info->height;
        crtc.mode = info->mode;
        crtc.rotation = info->rotation;
        const auto* outputs = x.xcb_randr_get_crtc_info_outputs(info.get());
        crtc.outputs.assign(outputs, outputs + std::max(0, x.xcb_randr_get_crtc_info_outputs_length(info.get())));
        state.crtcs.push_back(std::move(crtc));
    }
    if (primaryAsked)
        if (const auto primary = session.reply<xcb_randr_get_output_primary_reply_t>(primaryRequest))
            state.primaryOutput = primary->output;
    // The root window's geometry is the server's own size of the screen now.
    const auto geometry = session.reply<xcb_get_geometry_reply_t>(geometryRequest);
    const auto sizeRange = session.reply<xcb_randr_get_screen_size_range_reply_t>(sizeRangeRequest);
    for (const auto& [index, request] : edidRequests) state.outputs[index].edid = outputEdidFromReply(session, request);
    if (!geometry) return std::nullopt;
    state.screenWidth = geometry->width;
    state.screenHeight = geometry->height;
    // The physical size as of the connection's start, scaled: keeps the
    // screen's pixel density when the size changes.
    if (session.setupWidth() > 0 && session.setupHeight() > 0) {
        state.screenWidthMillimetres = static_cast<std::int32_t>(
            static_cast<double>(session.setupWidthMillimetres()) * geometry->width / session.setupWidth() + 0.5);
        state.screenHeightMillimetres = static_cast<std::int32_t>(
            static_cast<double>(session.setupHeightMillimetres()) * geometry->height / session.setupHeight() + 0.5);
    }
    if (sizeRange) {
        state.minimumScreenWidth = sizeRange->min_width;
        state.minimumScreenHeight = sizeRange->min_height;
        state.maximumScreenWidth = sizeRange->max_width;
        state.maximumScreenHeight = sizeRange->max_height;
    }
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
        if (oldPixels <= 0 || oldMillimetres <= 0) return std::max(1, pixels * 254 / 960);
        return std::max(1, static_cast<int>(static_cast<double>(pixels) * oldMillimetres / oldPixels + 0.5));
    };
    session.library().xcb_randr_set_screen_size(
        session.connection(), session.rootWindow(), static_cast<std::uint16_t>(width),
        static_cast<std::uint16_t>(height),
        static_cast<std::uint32_t>(millimetres(width, state.screenWidth, state.screenWidthMillimetres)),
        static_cast<std::uint32_t>(millimetres(height, state.screenHeight, state.screenHeightMillimetres)));
    if (session.syncAndTakeError() != 0) return false;
    current = {width, height};
    return true;
}

bool setCrtc(RandRConnection::Session& session, std::uint32_t configTimestamp, const RandRCrtc& crtc, std::int32_t x,
             std::int32_t y, std::uint32_t mode) {
    const auto reply = session.reply<xcb_randr_set_crtc_config_reply_t>(
        session.library()
            .xcb_randr_set_crtc_config(session.connection(), crtc.id, XCB_CURRENT_TIME, configTimestamp,
                                       static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), mode, crtc.rotation,
                                       static_cast<std::uint32_t>(crtc.outputs.size()), crtc.outputs.data())
            .sequence);
    const bool set = reply && reply->status == XCB_RANDR_SET_CONFIG_SUCCESS;
    return session.syncAndTakeError() == 0 && set;
}
} // namespace

std::int32_t applyRandRPlan(RandRConnection::Session& session, const RandRScreenState& state,
                            const RandRLayoutPlan& plan) {
    if (plan.placements.empty() && plan.screenWidth == state.screenWidth && plan.screenHeight == state.screenHeight)
        return DisplayErrorCode::success;
    const XcbLibrary& x = session.library();
    session.clearErrors();
    x.xcb_grab_server(session.connection());
    const auto resources = readRandRScreenResources(session);
    std::int32_t result = DisplayErrorCode::success;
    std::vector<const RandRCrtc*> changed;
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
            if (!crtc ||
                !setCrtc(session, resources->configTimestamp, *crtc, placement.x, placement.y, placement.mode)) {
                result = DisplayErrorCode::cannotComplete;
                break;
            }
            changed.push_back(crtc);
        }
        if (result == DisplayErrorCode::success &&
            !setScreenSize(session, state, size, plan.screenWidth, plan.screenHeight))
            result = DisplayErrorCode::cannotComplete;
    }
    if (result != DisplayErrorCode::success && resources && !session.lost()) {
        // Put back what was changed, then the screen size.
        setScreenSize(session, state, size, roomWidth, roomHeight);
        for (auto it = changed.rbegin(); it != changed.rend(); ++it)
            setCrtc(session, resources->configTimestamp, **it, (*it)->x, (*it)->y, (*it)->mode);
        setScreenSize(session, state, size, state.screenWidth, state.screenHeight);
    }
    x.xcb_ungrab_server(session.connection());
    session.syncAndTakeError();
    return result;
}

std::optional<RandRGammaTarget> gammaTargetOfOutput(RandRConnection::Session& session, std::uint32_t output) {
    const XcbLibrary& x = session.library();
    session.clearErrors();
    const auto resources = readRandRScreenResources(session);
    if (!resources) return std::nullopt;
    if (std::find(resources->outputs.begin(), resources->outputs.end(), output) == resources->outputs.end())
        return std::nullopt;
    const auto info = readRandROutputInfos(session, {output}, resources->configTimestamp).front();
    if (!info || info->connection == XCB_RANDR_CONNECTION_DISCONNECTED || info->crtc == XCB_NONE) return std::nullopt;
    const auto crtcRequest = x.xcb_randr_get_crtc_info(session.connection(), info->crtc, resources->configTimestamp);
    const auto sizeRequest = x.xcb_randr_get_crtc_gamma_size(session.connection(), info->crtc);
    const auto crtc = session.reply<xcb_randr_get_crtc_info_reply_t>(crtcRequest.sequence);
    const auto size = session.reply<xcb_randr_get_crtc_gamma_size_reply_t>(sizeRequest.sequence);
    if (!crtc || crtc->mode == XCB_NONE) return std::nullopt;
    if (session.syncAndTakeError() != 0 || !size || size->size == 0) return std::nullopt;
    return RandRGammaTarget{info->crtc, size->size};
}

std::vector<std::uint8_t> readOutputEdid(RandRConnection::Session& session, std::uint32_t output) {
    session.clearErrors();
    std::vector<std::uint8_t> edid;
    if (const auto atom = session.reply<xcb_intern_atom_reply_t>(askForEdidAtom(session));
        atom && atom->atom != XCB_ATOM_NONE)
        edid = outputEdidFromReply(session, askForOutputEdid(session, output, atom->atom));
    // An output that went meanwhile makes the server report an error: it has no EDID then.
    if (session.syncAndTakeError() != 0) edid.clear();
    return edid;
}

} // namespace ulvo::platform
