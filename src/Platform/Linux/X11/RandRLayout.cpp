#include "Platform/Linux/X11/RandRLayout.h"

#include <algorithm>
#include <limits>
#include <map>

#include "Platform/Linux/StableDisplayUUID.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

const RandROutput* RandRScreenState::output(std::uint32_t id) const {
    for (const auto& entry : outputs)
        if (entry.id == id) return &entry;
    return nullptr;
}

const RandRCrtc* RandRScreenState::crtc(std::uint32_t id) const {
    for (const auto& entry : crtcs)
        if (entry.id == id) return &entry;
    return nullptr;
}

const RandRMode* RandRScreenState::mode(std::uint32_t id) const {
    for (const auto& entry : modes)
        if (entry.id == id) return &entry;
    return nullptr;
}

namespace {
constexpr int disconnected = 1;
constexpr std::uint16_t rotate90 = 2;
constexpr std::uint16_t rotate270 = 8;

bool isActive(const RandRScreenState& state, const RandROutput& output) {
    if (output.connection == disconnected || output.crtc == 0) return false;
    const auto* crtc = state.crtc(output.crtc);
    return crtc && crtc->mode != 0 && crtc->width > 0 && crtc->height > 0;
}

// Every CRTC that shows something, by id.
std::map<std::uint32_t, RandRCrtc> activeCrtcs(const RandRScreenState& state) {
    std::map<std::uint32_t, RandRCrtc> result;
    for (const auto& crtc : state.crtcs)
        if (crtc.mode != 0 && crtc.width > 0 && crtc.height > 0) result[crtc.id] = crtc;
    return result;
}

// Places the CRTCs so the arrangement starts at 0, 0 and works out the screen
// that holds it; the placements list only CRTCs that change.
RandRPlanResult finishPlan(const RandRScreenState& state, std::map<std::uint32_t, RandRCrtc> planned) {
    if (planned.empty()) return DisplayErrorCode::illegalArgument;
    std::int64_t minimumX = std::numeric_limits<std::int64_t>::max();
    std::int64_t minimumY = std::numeric_limits<std::int64_t>::max();
    for (const auto& [id, crtc] : planned) {
        minimumX = std::min<std::int64_t>(minimumX, crtc.x);
        minimumY = std::min<std::int64_t>(minimumY, crtc.y);
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    for (auto& [id, crtc] : planned) {
        const std::int64_t x = crtc.x - minimumX;
        const std::int64_t y = crtc.y - minimumY;
        width = std::max<std::int64_t>(width, x + crtc.width);
        height = std::max<std::int64_t>(height, y + crtc.height);
        if (width > std::numeric_limits<std::int32_t>::max() || height > std::numeric_limits<std::int32_t>::max())
            return DisplayErrorCode::rangeCheck;
        crtc.x = static_cast<std::int32_t>(x);
        crtc.y = static_cast<std::int32_t>(y);
    }
    if ((state.maximumScreenWidth > 0 && width > state.maximumScreenWidth) ||
        (state.maximumScreenHeight > 0 && height > state.maximumScreenHeight) || width < state.minimumScreenWidth ||
        height < state.minimumScreenHeight)
        return DisplayErrorCode::rangeCheck;

    RandRLayoutPlan plan;
    plan.screenWidth = static_cast<std::int32_t>(width);
    plan.screenHeight = static_cast<std::int32_t>(height);
    for (const auto& [id, crtc] : planned) {
        const auto* current = state.crtc(id);
        if (current && current->x == crtc.x && current->y == crtc.y && current->mode == crtc.mode) continue;
        plan.placements.push_back({id, crtc.x, crtc.y, crtc.mode});
    }
    return plan;
}
} // namespace

std::optional<std::uint32_t> mainOutput(const RandRScreenState& state) {
    if (const auto* primary = state.output(state.primaryOutput); primary && isActive(state, *primary))
        return primary->id;
    std::optional<std::uint32_t> first;
    for (const auto& output : state.outputs) {
        if (!isActive(state, output)) continue;
        const auto* crtc = state.crtc(output.crtc);
        if (crtc->x == 0 && crtc->y == 0) return output.id;
        if (!first) first = output.id;
    }
    return first;
}

std::vector<std::uint32_t> activeOutputs(const RandRScreenState& state) {
    std::vector<std::uint32_t> result;
    const auto main = mainOutput(state);
    if (main) result.push_back(*main);
    for (const auto& output : state.outputs)
        if (isActive(state, output) && output.id != main) result.push_back(output.id);
    return result;
}

const RandRCrtc* crtcOfActiveOutput(const RandRScreenState& state, std::uint32_t output) {
    const auto* entry = state.output(output);
    if (!entry || !isActive(state, *entry)) return nullptr;
    return state.crtc(entry->crtc);
}

PlatformRect globalBounds(const RandRScreenState& state, std::uint32_t output) {
    const auto* crtc = crtcOfActiveOutput(state, output);
    const auto main = mainOutput(state);
    const auto* mainCrtc = main ? crtcOfActiveOutput(state, *main) : nullptr;
    if (!crtc || !mainCrtc) return {};
    return {static_cast<double>(crtc->x) - mainCrtc->x, static_cast<double>(crtc->y) - mainCrtc->y,
            static_cast<double>(crtc->width), static_cast<double>(crtc->height)};
}

double modeRefreshRate(const RandRMode& mode) {
    double vTotal = mode.vTotal;
    if (mode.flags & randrDoubleScanFlag) vTotal *= 2;
    if (mode.flags & randrInterlaceFlag) vTotal /= 2;
    if (mode.dotClock == 0 || mode.hTotal == 0 || vTotal <= 0) return 0;
    return static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * vTotal);
}

DisplayMode displayModeOf(const RandRMode& mode, bool preferred) {
    DisplayMode result;
    result.ioDisplayModeID = static_cast<std::int32_t>(mode.id);
    result.width = result.pixelWidth = mode.width;
    result.height = result.pixelHeight = mode.height;
    result.refreshRate = modeRefreshRate(mode);
    result.ioFlags = displayModeValidFlag | displayModeSafeFlag;
    if (preferred) result.ioFlags |= displayModeDefaultFlag;
    if (mode.flags & randrInterlaceFlag) result.ioFlags |= displayModeInterlacedFlag;
    return result;
}

std::optional<std::vector<DisplayMode>> displayModes(const RandRScreenState& state, std::uint32_t output) {
    if (!crtcOfActiveOutput(state, output)) return std::nullopt;
    const auto* entry = state.output(output);
    std::vector<DisplayMode> result;
    for (std::size_t i = 0; i < entry->modes.size(); ++i)
        if (const auto* mode = state.mode(entry->modes[i]))
            result.push_back(displayModeOf(*mode, static_cast<int>(i) < entry->preferredModeCount));
    return result;
}

std::optional<DisplayMode> currentDisplayMode(const RandRScreenState& state, std::uint32_t output) {
    const auto* crtc = crtcOfActiveOutput(state, output);
    if (!crtc) return std::nullopt;
    const auto* mode = state.mode(crtc->mode);
    if (!mode) return std::nullopt;
    const auto* entry = state.output(output);
    const auto position = std::find(entry->modes.begin(), entry->modes.end(), crtc->mode);
    const bool preferred =
        position != entry->modes.end() && position - entry->modes.begin() < entry->preferredModeCount;
    return displayModeOf(*mode, preferred);
}

RandRPlanResult planOriginMoves(const RandRScreenState& state, const std::vector<ConfiguredOrigin>& moves) {
    const auto main = mainOutput(state);
    const auto* mainCrtc = main ? crtcOfActiveOutput(state, *main) : nullptr;
    if (!mainCrtc) return DisplayErrorCode::illegalArgument;
    auto planned = activeCrtcs(state);
    for (const auto& move : moves) {
        const auto* crtc = crtcOfActiveOutput(state, move.display);
        if (!crtc) return DisplayErrorCode::illegalArgument;
        const std::int64_t x = std::int64_t{move.x} + mainCrtc->x;
        const std::int64_t y = std::int64_t{move.y} + mainCrtc->y;
        if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max() ||
            y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max())
            return DisplayErrorCode::rangeCheck;
        planned[crtc->id].x = static_cast<std::int32_t>(x);
        planned[crtc->id].y = static_cast<std::int32_t>(y);
    }
    return finishPlan(state, std::move(planned));
}

RandRPlanResult planModeSwitch(const RandRScreenState& state, std::uint32_t output, std::uint32_t mode) {
    const auto* crtc = crtcOfActiveOutput(state, output);
    const auto* entry = state.output(output);
    const auto* modeInfo = state.mode(mode);
    if (!crtc || !modeInfo || std::find(entry->modes.begin(), entry->modes.end(), mode) == entry->modes.end())
        return DisplayErrorCode::illegalArgument;
    auto planned = activeCrtcs(state);
    auto& changed = planned[crtc->id];
    const bool sideways = (crtc->rotation & (rotate90 | rotate270)) != 0;
    changed.mode = mode;
    changed.width = sideways ? modeInfo->height : modeInfo->width;
    changed.height = sideways ? modeInfo->width : modeInfo->height;
    return finishPlan(state, std::move(planned));
}

std::vector<DisplayArrangement> displayArrangement(const RandRScreenState& state) {
    std::vector<DisplayArrangement> result;
    const auto main = mainOutput(state);
    for (const auto output : activeOutputs(state))
        result.push_back({output, globalBounds(state, output), crtcOfActiveOutput(state, output)->mode, output == main,
                          randrMonitorOfEdid(state.output(output)->edid)});
    return result;
}

std::string randrMonitorOfEdid(const std::vector<std::uint8_t>& edid) {
    if (edid.empty()) return {};
    return std::to_string(fnv1a64(std::string_view(reinterpret_cast<const char*>(edid.data()), edid.size())));
}

} // namespace ulvo::platform
