/*
 * Interprets a RandR state that was read beforehand and plans changes to it, without talking to
 * the server. The lookups by id and one shared test for an active output carry the main display,
 * the snapshot and the plan. Planning starts from the CRTCs that show something, lays the wanted
 * modes and positions over them, and hands the result to finishPlan, which moves it to the origin,
 * checks the screen size and keeps the differences. The pointers that the lookups return lead into
 * the given state and last only as long as its lists stay unchanged.
 */
#include "Platform/Linux/X11/RandRLayout.h"

#include <algorithm>
#include <limits>
#include <map>

#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Shared/StableDisplayUUID.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

// Null for an id the state does not hold. mainOutput relies on this when no primary output is set.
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
// RandR's rotation is a bit mask. These two quarter turns are the ones that swap a mode's width
// and height on the screen.
constexpr std::uint16_t rotate90 = 2;
constexpr std::uint16_t rotate270 = 8;

// An output whose connection the server reports as unknown still counts, as only "disconnected"
// rules it out. When this is true, state.crtc(output.crtc) is not null, and mainOutput
// dereferences it on that ground.
bool isActive(const RandRScreenState& state, const RandROutput& output) {
    if (output.connection == disconnected || output.crtc == 0) return false;
    const auto* crtc = state.crtc(output.crtc);
    return crtc && crtc->mode != 0 && crtc->width > 0 && crtc->height > 0;
}

// Every CRTC that shows something, by id.
std::map<std::uint32_t, RandRCrtc> activeCrtcs(const RandRScreenState& state) {
    // Keyed by CRTC, so mirrored outputs share one entry and count once in the bounding box.
    std::map<std::uint32_t, RandRCrtc> result;
    for (const auto& crtc : state.crtcs)
        if (crtc.mode != 0 && crtc.width > 0 && crtc.height > 0) result[crtc.id] = crtc;
    return result;
}

// Places the CRTCs so the arrangement starts at 0, 0 and works out the screen
// that holds it; the placements list only CRTCs that change.
RandRPlanResult finishPlan(const RandRScreenState& state, std::map<std::uint32_t, RandRCrtc> planned) {
    // Without a CRTC there is no bounding box, and the minima below would keep their starting
    // values.
    if (planned.empty()) return DisplayErrorCode::illegalArgument;
    // Counted in 64 bits because the distance between two 32-bit positions may not fit in 32: from
    // -2000000000 to 2000000000 it is 4000000000.
    std::int64_t minimumX = std::numeric_limits<std::int64_t>::max();
    std::int64_t minimumY = std::numeric_limits<std::int64_t>::max();
    for (const auto& [id, crtc] : planned) {
        minimumX = std::min<std::int64_t>(minimumX, crtc.x);
        minimumY = std::min<std::int64_t>(minimumY, crtc.y);
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Example: one CRTC 1920 wide at x = -1920 and one 2560 wide at x = 0 give a minimum of -1920.
    // They move to 0 and 1920, and the screen becomes 4480 wide.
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
    // A maximum of 0 means that no upper limit is known. An arrangement below the minimum is
    // refused, not padded.
    if ((state.maximumScreenWidth > 0 && width > state.maximumScreenWidth) ||
        (state.maximumScreenHeight > 0 && height > state.maximumScreenHeight) || width < state.minimumScreenWidth ||
        height < state.minimumScreenHeight)
        return DisplayErrorCode::rangeCheck;

    RandRLayoutPlan plan;
    plan.screenWidth = static_cast<std::int32_t>(width);
    plan.screenHeight = static_cast<std::int32_t>(height);
    for (const auto& [id, crtc] : planned) {
        const auto* current = state.crtc(id);
        // Compared after the shift, so a CRTC that nobody asked to move is still listed when the
        // shift moved it.
        if (current && current->x == crtc.x && current->y == crtc.y && current->mode == crtc.mode) continue;
        plan.placements.push_back({id, crtc.x, crtc.y, crtc.mode});
    }
    return plan;
}
} // namespace

std::optional<std::uint32_t> mainOutput(const RandRScreenState& state) {
    // The primary output may be set and yet show nothing; the search by position then takes over.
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

const RandRCrtc* crtcOfActiveOutput(const RandRScreenState& state, std::uint32_t output) {
    const auto* entry = state.output(output);
    if (!entry || !isActive(state, *entry)) return nullptr;
    return state.crtc(entry->crtc);
}

// Example: 148500000 / (2200 × 1125) is 60. An interlaced mode with a clock of 74250000 and the
// same totals counts 562.5 lines and also gives 60, its rate in fields.
double modeRefreshRate(const RandRMode& mode) {
    double vTotal = mode.vTotal;
    if (mode.flags & randrDoubleScanFlag) vTotal *= 2;
    if (mode.flags & randrInterlaceFlag) vTotal /= 2;
    if (mode.dotClock == 0 || mode.hTotal == 0 || vTotal <= 0) return 0;
    return static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * vTotal);
}

// 0 to 3 are quarter turns, 4 to 7 the same turns with a horizontal flip. Example: rotation 34 (90
// degrees and reflect Y) starts with 1 turn, the vertical flip makes it 3, and the one flip left
// gives 7. With both reflections the flips cancel out and only the half turn stays.
std::int32_t randrTransform(std::uint16_t rotation) {
    constexpr std::uint16_t rotate180 = 4;
    constexpr std::uint16_t reflectX = 16;
    constexpr std::uint16_t reflectY = 32;
    std::int32_t turns = 0;
    if (rotation & rotate90) turns = 1;
    if (rotation & rotate180) turns = 2;
    if (rotation & rotate270) turns = 3;
    const bool flipX = (rotation & reflectX) != 0;
    const bool flipY = (rotation & reflectY) != 0;
    // A vertical flip is a horizontal one turned half round.
    if (flipY) turns = (turns + 2) % 4;
    return flipX != flipY ? turns + 4 : turns;
}

namespace {
SnapshotMode randrSnapshotMode(const RandRMode& mode, bool preferred) {
    SnapshotMode result;
    result.number = static_cast<std::int32_t>(mode.id);
    result.pixelWidth = mode.width;
    result.pixelHeight = mode.height;
    result.refreshRate = modeRefreshRate(mode);
    result.preferred = preferred;
    result.interlaced = (mode.flags & randrInterlaceFlag) != 0;
    return result;
}
} // namespace

DisplayConfigurationSnapshot randrSnapshot(const RandRScreenState& state) {
    DisplayConfigurationSnapshot snapshot;
    const auto main = mainOutput(state);
    for (const auto& output : state.outputs) {
        SnapshotOutput entry;
        entry.display = output.id;
        entry.connector = output.name;
        entry.identity.edid = output.edid;
        entry.builtin = isBuiltinConnectorName(output.name);
        entry.primary = output.id == main;
        // The position in the output's own list decides whether a mode is preferred, so an id that
        // the state does not know is skipped without shifting the count.
        for (std::size_t i = 0; i < output.modes.size(); ++i)
            if (const auto* mode = state.mode(output.modes[i]))
                entry.modes.push_back(randrSnapshotMode(*mode, static_cast<int>(i) < output.preferredModeCount));
        if (const auto* crtc = crtcOfActiveOutput(state, output.id)) {
            entry.enabled = true;
            for (std::size_t i = 0; i < entry.modes.size() && !entry.currentMode; ++i)
                if (entry.modes[i].number == static_cast<std::int32_t>(crtc->mode)) entry.currentMode = i;
            // A mode the output does not list is still the one it shows.
            if (const auto* mode = state.mode(crtc->mode); mode && !entry.currentMode) {
                // Taken before the push, so it is the index of the entry about to be added.
                entry.currentMode = entry.modes.size();
                auto shown = randrSnapshotMode(*mode, false);
                // Such a mode can be kept but not chosen: planRandRConfiguration accepts it while
                // the CRTC already shows it and otherwise demands a listed one.
                shown.listed = false;
                entry.modes.push_back(shown);
            }
            entry.x = crtc->x;
            entry.y = crtc->y;
            entry.transform = randrTransform(crtc->rotation);
        }
        snapshot.outputs.push_back(std::move(entry));
    }
    return snapshot;
}

RandRPlanResult planRandRConfiguration(const RandRScreenState& state, const DesiredDisplayConfiguration& desired) {
    const auto main = mainOutput(state);
    // CRTCs whose outputs `desired` does not mention stay in the plan with their present mode and
    // place, so they still count for the screen size.
    auto planned = activeCrtcs(state);
    for (const auto& output : state.outputs) {
        const auto* wanted = desired.output(output.id);
        if (!wanted) continue;
        const auto* crtc = crtcOfActiveOutput(state, output.id);
        if (wanted->enabled != (crtc != nullptr)) return DisplayErrorCode::illegalArgument;
        if (!crtc) continue;
        // Values equal to the present ones pass, so a caller can hand back what the snapshot gave
        // and change only mode and position.
        if (wanted->scale != 1 || wanted->transform != randrTransform(crtc->rotation) ||
            wanted->primary != (output.id == main))
            return DisplayErrorCode::notImplemented;
        // The entry exists already, because an active output's CRTC meets the same conditions that
        // activeCrtcs asks for.
        auto& placed = planned[crtc->id];
        if (wanted->mode && static_cast<std::uint32_t>(wanted->mode->number) != crtc->mode) {
            const auto mode = static_cast<std::uint32_t>(wanted->mode->number);
            const auto* modeInfo = state.mode(mode);
            if (!modeInfo || std::find(output.modes.begin(), output.modes.end(), mode) == output.modes.end())
                return DisplayErrorCode::illegalArgument;
            // A CRTC's size is measured after rotation: a 1920 × 1080 mode turned by 90 degrees
            // covers 1080 × 1920.
            const bool sideways = (crtc->rotation & (rotate90 | rotate270)) != 0;
            placed.mode = mode;
            placed.width = sideways ? modeInfo->height : modeInfo->width;
            placed.height = sideways ? modeInfo->width : modeInfo->height;
        }
        // The wanted position is checked before the casts below, which would otherwise change a
        // value that does not fit.
        if (wanted->x < std::numeric_limits<std::int32_t>::min() ||
            wanted->x > std::numeric_limits<std::int32_t>::max() ||
            wanted->y < std::numeric_limits<std::int32_t>::min() ||
            wanted->y > std::numeric_limits<std::int32_t>::max())
            return DisplayErrorCode::rangeCheck;
        placed.x = static_cast<std::int32_t>(wanted->x);
        placed.y = static_cast<std::int32_t>(wanted->y);
    }
    return finishPlan(state, std::move(planned));
}

std::string randrMonitorOfEdid(const std::vector<std::uint8_t>& edid) {
    if (edid.empty()) return {};
    // A 64-bit FNV-1a hash in decimal. std::hash would not do, as it need not give the same value
    // in another run.
    return std::to_string(fnv1a64(std::string_view(reinterpret_cast<const char*>(edid.data()), edid.size())));
}

} // namespace ulvo::platform
