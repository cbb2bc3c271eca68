#include "Platform/Simulated/SimulatedDisplayPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Platform/ColorSyncValue.h"

#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {

namespace {
// Runs a change of the world and turns its failure into an error code.
std::int32_t changeWorld(const SimulatedWorldFile& world, const std::function<void(nlohmann::json&)>& change) {
    try {
        world.modify(change);
        return DisplayErrorCode::success;
    } catch (const SimulatedWorldChangeError& error) {
        return error.code();
    } catch (const std::exception&) {
        return DisplayErrorCode::failure;
    }
}

std::int32_t displayFaultCode(const nlohmann::json& display, std::string_view name) {
    const auto code = displayFault(display, name);
    return code >= INT32_MIN && code <= INT32_MAX ? static_cast<std::int32_t>(code) : DisplayErrorCode::failure;
}
} // namespace

SimulatedDisplayPlatform::SimulatedDisplayPlatform(SimulatedWorldFile world)
    : world_(std::move(world)),
      watcher_(std::make_unique<SimulatedWorldWatcher>(world_.path(), [this] { checkForReconfiguration(); })) {}

SimulatedDisplayPlatform::~SimulatedDisplayPlatform() {
    watcher_->stop();
}

SimulatedWorldFile::Snapshot SimulatedDisplayPlatform::readWorld() const {
    try {
        return world_.snapshot();
    } catch (const std::exception&) {
        return nullptr;
    }
}

SimulatedDisplayPlatform::DisplayEntry SimulatedDisplayPlatform::onlineDisplay(DisplayID display) const {
    auto world = readWorld();
    if (!world) return {};
    const auto* entry = findOnlineDisplay(*world, display);
    if (!entry) return {};
    return {std::move(world), entry};
}

DisplayListResult SimulatedDisplayPlatform::activeDisplayList() {
    DisplayListResult result;
    auto world = readWorld();
    if (!world) {
        result.error = DisplayErrorCode::failure;
        return result;
    }
    for (const auto* entry : displayEntries(*world))
        if (isOnline(*entry)) result.displays.push_back(*uint32Field(*entry, "number"));
    return result;
}

std::uint32_t SimulatedDisplayPlatform::vendorNumber(DisplayID display) {
    auto entry = onlineDisplay(display);
    return entry ? uint32Field(*entry, "vendor").value_or(0) : 0;
}

std::uint32_t SimulatedDisplayPlatform::modelNumber(DisplayID display) {
    auto entry = onlineDisplay(display);
    return entry ? uint32Field(*entry, "model").value_or(0) : 0;
}

std::uint32_t SimulatedDisplayPlatform::serialNumber(DisplayID display) {
    auto entry = onlineDisplay(display);
    return entry ? uint32Field(*entry, "serial").value_or(0) : 0;
}

bool SimulatedDisplayPlatform::isMain(DisplayID display) {
    auto entry = onlineDisplay(display);
    return entry && boolField(*entry, "main").value_or(false);
}

bool SimulatedDisplayPlatform::isBuiltin(DisplayID display) {
    auto entry = onlineDisplay(display);
    return entry && boolField(*entry, "builtin").value_or(false);
}

PlatformRect SimulatedDisplayPlatform::bounds(DisplayID display) {
    auto entry = onlineDisplay(display);
    return entry ? boundsOf(*entry) : PlatformRect{};
}

std::optional<std::string> SimulatedDisplayPlatform::displayUUID(DisplayID display) {
    auto entry = onlineDisplay(display);
    if (!entry) return std::nullopt;
    auto uuid = stringField(*entry, "uuid");
    if (!uuid || uuid->empty()) return std::nullopt;
    return ColorSyncUUID(*uuid).text;
}

std::optional<std::string> SimulatedDisplayPlatform::colorSpaceName(DisplayID display) {
    auto entry = onlineDisplay(display);
    return entry ? stringField(*entry, "colorSpace") : std::nullopt;
}

std::optional<std::string> SimulatedDisplayPlatform::connectorName(DisplayID display) {
    auto entry = onlineDisplay(display);
    auto connector = entry ? stringField(*entry, "connector") : std::nullopt;
    if (!connector || connector->empty()) return std::nullopt;
    return connector;
}

std::optional<DisplayMode> SimulatedDisplayPlatform::currentMode(DisplayID display) {
    auto entry = onlineDisplay(display);
    return entry ? currentDisplayMode(*entry) : std::nullopt;
}

std::optional<std::vector<DisplayMode>> SimulatedDisplayPlatform::allModes(DisplayID display,
                                                                           bool includeDuplicateLowResolutionModes) {
    auto entry = onlineDisplay(display);
    if (!entry) return std::nullopt;
    std::vector<DisplayMode> modes;
    for (const auto& [mode, lowResolution] : displayModes(*entry))
        if (!lowResolution || includeDuplicateLowResolutionModes) modes.push_back(mode);
    return modes;
}

std::int32_t SimulatedDisplayPlatform::setMode(DisplayID display, const DisplayMode& mode) {
    bool changed = false;
    const auto result = changeWorld(world_, [&](nlohmann::json& world) {
        const auto* entry = findOnlineDisplay(world, display);
        if (!entry) throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "no such display");
        if (const auto code = displayFaultCode(*entry, "setModeError"))
            throw SimulatedWorldChangeError(code, "scripted mode switch failure");
        changed = switchMode(world, display, mode);
    });
    if (result == DisplayErrorCode::success && changed) checkForReconfiguration();
    return result;
}

std::int32_t SimulatedDisplayPlatform::beginConfiguration(DisplayConfigurationRef* configuration) {
    return configurations_.begin(configuration);
}

std::int32_t SimulatedDisplayPlatform::configureOrigin(DisplayConfigurationRef configuration, DisplayID display,
                                                       std::int32_t x, std::int32_t y) {
    if (!configurations_.contains(configuration)) return DisplayErrorCode::illegalArgument;
    auto entry = onlineDisplay(display);
    if (!entry) return DisplayErrorCode::illegalArgument;
    if (const auto code = displayFaultCode(*entry, "configureOriginError")) return code;
    return configurations_.configureOrigin(configuration, {display, x, y});
}

std::int32_t SimulatedDisplayPlatform::completeConfiguration(DisplayConfigurationRef configuration,
                                                             DisplayConfigureOption option) {
    const auto taken = configurations_.take(configuration);
    if (!taken) return DisplayErrorCode::illegalArgument;
    const auto& moves = *taken;
    const auto rawOption = static_cast<std::uint32_t>(option);
    if (rawOption > static_cast<std::uint32_t>(DisplayConfigureOption::permanently))
        return DisplayErrorCode::illegalArgument;
    if (moves.empty()) return DisplayErrorCode::success;
    bool changed = false;
    const auto result = changeWorld(world_, [&](nlohmann::json& world) {
        for (const auto& move : moves) {
            const auto* entry = findOnlineDisplay(world, move.display);
            if (!entry) throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "no such display");
            if (const auto code = displayFaultCode(*entry, "completeConfigurationError"))
                throw SimulatedWorldChangeError(code, "scripted configuration failure");
        }
        changed = moveDisplays(world, moves);
    });
    if (result == DisplayErrorCode::success && changed) checkForReconfiguration();
    return result;
}

std::int32_t SimulatedDisplayPlatform::cancelConfiguration(DisplayConfigurationRef configuration) {
    return configurations_.cancel(configuration);
}

std::vector<ScreenDescription> SimulatedDisplayPlatform::screens() {
    std::vector<ScreenDescription> result;
    auto world = readWorld();
    if (!world) return result;
    for (const auto* entry : displayEntries(*world)) {
        if (!isOnline(*entry)) continue;
        ScreenDescription screen;
        screen.screenNumber = *uint32Field(*entry, "number");
        screen.localizedName = stringField(*entry, "name").value_or("");
        screen.frame = boundsOf(*entry);
        const bool hdr = boolField(*entry, "hdr").value_or(false);
        screen.maximumExtendedDynamicRangeColorComponentValue =
            hdr ? std::max(1.0, numberField(*entry, "edrHeadroom").value_or(1.0)) : 1.0;
        result.push_back(std::move(screen));
    }
    return result;
}

std::optional<PlatformPoint> SimulatedDisplayPlatform::cursorLocation() {
    auto world = readWorld();
    if (!world || !world->contains("cursor")) return std::nullopt;
    const auto& cursor = (*world)["cursor"];
    auto x = numberField(cursor, "x");
    auto y = numberField(cursor, "y");
    if (!x || !y) return std::nullopt;
    return PlatformPoint{*x, *y};
}

bool SimulatedDisplayPlatform::moveCursor(PlatformPoint location) {
    return changeWorld(world_, [&](nlohmann::json& world) { setCursorLocation(world, location.x, location.y); }) ==
           DisplayErrorCode::success;
}

bool SimulatedDisplayPlatform::setDisplayFaults(DisplayID display, const DisplayFaults& faults) {
    return changeWorld(world_, [&](nlohmann::json& world) {
               auto* entry = findDisplay(world, display);
               if (!entry) throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "no such display");
               auto& stored = (*entry)["faults"];
               if (!stored.is_object()) stored = nlohmann::json::object();
               stored["setModeError"] = faults.setModeError;
               stored["configureOriginError"] = faults.configureOriginError;
               stored["completeConfigurationError"] = faults.completeConfigurationError;
           }) == DisplayErrorCode::success;
}

std::optional<std::uint64_t> SimulatedDisplayPlatform::currentReconfigurationCount() const {
    const auto world = readWorld();
    if (!world) return std::nullopt;
    return reconfigurationCount(*world);
}

ReconfigurationRegistration SimulatedDisplayPlatform::registerReconfigurationCallback(
    ReconfigurationCallback callback) {
    if (!callback) return {DisplayErrorCode::illegalArgument, 0};
    // Notices start with the world as it is now.
    return {DisplayErrorCode::success, callbacks_.add(std::move(callback), currentReconfigurationCount())};
}

std::int32_t SimulatedDisplayPlatform::removeReconfigurationCallback(ReconfigurationCallbackToken token) {
    return callbacks_.remove(token) ? DisplayErrorCode::success : DisplayErrorCode::illegalArgument;
}

void SimulatedDisplayPlatform::checkForReconfiguration() {
    const auto delivery = callbacks_.hold();
    auto world = readWorld();
    if (!world) return;
    const auto count = reconfigurationCount(*world);
    std::uint64_t previous = 0;
    const auto tokens = callbacks_.advance(count, [&](std::uint64_t before, std::uint64_t now) {
        previous = before;
        return before != now;
    });
    if (!tokens) return;

    std::vector<ReconfigurationRecord> records;
    if (count > previous) {
        for (auto& record : reconfigurationLog(*world))
            if (record.count > previous && record.count <= count) records.push_back(std::move(record));
        std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.count < b.count; });
        bool complete = records.size() == count - previous;
        for (std::size_t i = 0; complete && i < records.size(); ++i) complete = records[i].count == previous + 1 + i;
        if (!complete) records.clear();
    }
    if (records.empty()) {
        // The log cannot say what happened (too many changes, or a reset):
        // report one reconfiguration that touched every online display.
        ReconfigurationRecord everything;
        everything.count = count;
        for (const auto* entry : displayEntries(*world))
            if (isOnline(*entry))
                everything.changes.emplace_back(*uint32Field(*entry, "number"), DisplayChange::desktopShapeChanged);
        records.push_back(std::move(everything));
    }

    for (const auto& record : records) {
        for (const auto& [display, flags] : record.changes)
            callbacks_.deliver(*tokens, display, DisplayChange::beginConfiguration);
        for (const auto& [display, flags] : record.changes) callbacks_.deliver(*tokens, display, flags);
    }
}

bool SimulatedDisplayPlatform::startReconfigurationWatcher() {
    // The watcher reports changes relative to the world as it is now.
    callbacks_.startFrom(currentReconfigurationCount());
    return watcher_->start();
}

void SimulatedDisplayPlatform::stopReconfigurationWatcher() {
    watcher_->stop();
}

} // namespace ulvo::platform::sim
