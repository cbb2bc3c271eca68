#include "Platform/Simulated/SimulatedDisplayPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Platform/ColorSyncValue.h"

#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {

namespace {
// Runs a change of the world and turns its failure into an error code.
std::int32_t changeWorld(const SimulatedWorldFile& world, const std::function<void(nlohmann::json&)>& change)
{
    try {
        world.modify(change);
        return DisplayErrorCode::success;
    } catch (const SimulatedWorldChangeError& error) {
        return error.code();
    } catch (const std::exception&) {
        return DisplayErrorCode::failure;
    }
}

std::int32_t faultCode(const nlohmann::json& display, std::string_view name)
{
    const auto code = displayFault(display, name);
    return code >= INT32_MIN && code <= INT32_MAX ? static_cast<std::int32_t>(code) : DisplayErrorCode::failure;
}
} // namespace

SimulatedDisplayPlatform::SimulatedDisplayPlatform(SimulatedWorldFile world)
    : world_(std::move(world)),
      watcher_(std::make_unique<SimulatedWorldWatcher>(world_.path(), [this] { checkForReconfiguration(); }))
{
}

SimulatedDisplayPlatform::~SimulatedDisplayPlatform()
{
    watcher_->stop();
}

std::optional<nlohmann::json> SimulatedDisplayPlatform::readWorld() const
{
    try {
        return world_.read();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> SimulatedDisplayPlatform::onlineDisplay(DisplayID display) const
{
    auto world = readWorld();
    if (!world) return std::nullopt;
    const auto* entry = findOnlineDisplay(*world, display);
    if (!entry) return std::nullopt;
    return *entry;
}

DisplayListResult SimulatedDisplayPlatform::activeDisplayList()
{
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

std::uint32_t SimulatedDisplayPlatform::vendorNumber(DisplayID display)
{
    auto entry = onlineDisplay(display);
    return entry ? uint32Field(*entry, "vendor").value_or(0) : 0;
}

std::uint32_t SimulatedDisplayPlatform::modelNumber(DisplayID display)
{
    auto entry = onlineDisplay(display);
    return entry ? uint32Field(*entry, "model").value_or(0) : 0;
}

std::uint32_t SimulatedDisplayPlatform::serialNumber(DisplayID display)
{
    auto entry = onlineDisplay(display);
    return entry ? uint32Field(*entry, "serial").value_or(0) : 0;
}

bool SimulatedDisplayPlatform::isMain(DisplayID display)
{
    auto entry = onlineDisplay(display);
    return entry && boolField(*entry, "main").value_or(false);
}

bool SimulatedDisplayPlatform::isBuiltin(DisplayID display)
{
    auto entry = onlineDisplay(display);
    return entry && boolField(*entry, "builtin").value_or(false);
}

PlatformRect SimulatedDisplayPlatform::bounds(DisplayID display)
{
    auto entry = onlineDisplay(display);
    return entry ? boundsOf(*entry) : PlatformRect{};
}

std::optional<std::string> SimulatedDisplayPlatform::displayUUID(DisplayID display)
{
    auto entry = onlineDisplay(display);
    if (!entry) return std::nullopt;
    auto uuid = stringField(*entry, "uuid");
    if (!uuid || uuid->empty()) return std::nullopt;
    return ColorSyncUUID(*uuid).text;
}

std::optional<std::string> SimulatedDisplayPlatform::colorSpaceName(DisplayID display)
{
    auto entry = onlineDisplay(display);
    return entry ? stringField(*entry, "colorSpace") : std::nullopt;
}

std::optional<DisplayMode> SimulatedDisplayPlatform::currentMode(DisplayID display)
{
    auto entry = onlineDisplay(display);
    return entry ? currentDisplayMode(*entry) : std::nullopt;
}

std::optional<std::vector<DisplayMode>> SimulatedDisplayPlatform::allModes(DisplayID display,
                                                                          bool includeDuplicateLowResolutionModes)
{
    auto entry = onlineDisplay(display);
    if (!entry) return std::nullopt;
    std::vector<DisplayMode> modes;
    for (const auto& [mode, lowResolution] : displayModes(*entry))
        if (!lowResolution || includeDuplicateLowResolutionModes) modes.push_back(mode);
    return modes;
}

std::int32_t SimulatedDisplayPlatform::setMode(DisplayID display, const DisplayMode& mode)
{
    bool changed = false;
    const auto result = changeWorld(world_, [&](nlohmann::json& world) {
        const auto* entry = findOnlineDisplay(world, display);
        if (!entry) throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "no such display");
        if (const auto code = faultCode(*entry, "setModeError"))
            throw SimulatedWorldChangeError(code, "scripted mode switch failure");
        changed = switchMode(world, display, mode);
    });
    if (result == DisplayErrorCode::success && changed) checkForReconfiguration();
    return result;
}

std::int32_t SimulatedDisplayPlatform::beginConfiguration(DisplayConfigurationRef* configuration)
{
    if (!configuration) return DisplayErrorCode::illegalArgument;
    std::lock_guard lock(configurationsMutex_);
    const auto handle = nextConfiguration_++;
    configurations_[handle] = {};
    *configuration = handle;
    return DisplayErrorCode::success;
}

std::int32_t SimulatedDisplayPlatform::configureOrigin(DisplayConfigurationRef configuration, DisplayID display,
                                                       std::int32_t x, std::int32_t y)
{
    {
        std::lock_guard lock(configurationsMutex_);
        if (!configurations_.count(configuration)) return DisplayErrorCode::illegalArgument;
    }
    auto entry = onlineDisplay(display);
    if (!entry) return DisplayErrorCode::illegalArgument;
    if (const auto code = faultCode(*entry, "configureOriginError")) return code;
    std::lock_guard lock(configurationsMutex_);
    auto found = configurations_.find(configuration);
    if (found == configurations_.end()) return DisplayErrorCode::illegalArgument;
    found->second.push_back({display, x, y});
    return DisplayErrorCode::success;
}

std::int32_t SimulatedDisplayPlatform::completeConfiguration(DisplayConfigurationRef configuration,
                                                             DisplayConfigureOption option)
{
    std::vector<OriginMove> moves;
    {
        std::lock_guard lock(configurationsMutex_);
        auto found = configurations_.find(configuration);
        if (found == configurations_.end()) return DisplayErrorCode::illegalArgument;
        moves = std::move(found->second);
        configurations_.erase(found);
    }
    const auto rawOption = static_cast<std::uint32_t>(option);
    if (rawOption > static_cast<std::uint32_t>(DisplayConfigureOption::permanently))
        return DisplayErrorCode::illegalArgument;
    if (moves.empty()) return DisplayErrorCode::success;
    bool changed = false;
    const auto result = changeWorld(world_, [&](nlohmann::json& world) {
        for (const auto& move : moves) {
            const auto* entry = findOnlineDisplay(world, move.display);
            if (!entry) throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "no such display");
            if (const auto code = faultCode(*entry, "completeConfigurationError"))
                throw SimulatedWorldChangeError(code, "scripted configuration failure");
        }
        changed = moveDisplays(world, moves);
    });
    if (result == DisplayErrorCode::success && changed) checkForReconfiguration();
    return result;
}

std::int32_t SimulatedDisplayPlatform::cancelConfiguration(DisplayConfigurationRef configuration)
{
    std::lock_guard lock(configurationsMutex_);
    return configurations_.erase(configuration) ? DisplayErrorCode::success : DisplayErrorCode::illegalArgument;
}

std::vector<ScreenDescription> SimulatedDisplayPlatform::screens()
{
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

std::optional<PlatformPoint> SimulatedDisplayPlatform::cursorLocation()
{
    auto world = readWorld();
    if (!world || !world->contains("cursor")) return std::nullopt;
    const auto& cursor = (*world)["cursor"];
    auto x = numberField(cursor, "x");
    auto y = numberField(cursor, "y");
    if (!x || !y) return std::nullopt;
    return PlatformPoint{*x, *y};
}

bool SimulatedDisplayPlatform::moveCursor(PlatformPoint location)
{
    return changeWorld(world_, [&](nlohmann::json& world) { setCursorLocation(world, location.x, location.y); }) ==
           DisplayErrorCode::success;
}

bool SimulatedDisplayPlatform::setDisplayFaults(DisplayID display, const DisplayFaults& faults)
{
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

ReconfigurationRegistration SimulatedDisplayPlatform::registerReconfigurationCallback(ReconfigurationCallback callback)
{
    if (!callback) return {DisplayErrorCode::illegalArgument, 0};
    auto world = readWorld();
    std::lock_guard lock(callbacksMutex_);
    // Notices start with the world as it is now.
    if (!lastSeenCount_ && world) lastSeenCount_ = reconfigurationCount(*world);
    const auto token = nextToken_++;
    callbacks_[token] = std::make_shared<ReconfigurationCallback>(std::move(callback));
    return {DisplayErrorCode::success, token};
}

std::int32_t SimulatedDisplayPlatform::removeReconfigurationCallback(ReconfigurationCallbackToken token)
{
    std::lock_guard lock(callbacksMutex_);
    return callbacks_.erase(token) ? DisplayErrorCode::success : DisplayErrorCode::illegalArgument;
}

void SimulatedDisplayPlatform::checkForReconfiguration()
{
    std::lock_guard delivery(deliveryMutex_);
    auto world = readWorld();
    if (!world) return;
    const auto count = reconfigurationCount(*world);
    std::uint64_t previous;
    std::vector<ReconfigurationCallbackToken> tokens;
    {
        std::lock_guard lock(callbacksMutex_);
        if (!lastSeenCount_) {
            lastSeenCount_ = count;
            return;
        }
        if (*lastSeenCount_ == count) return;
        previous = *lastSeenCount_;
        lastSeenCount_ = count;
        for (const auto& [token, callback] : callbacks_) tokens.push_back(token);
    }

    std::vector<ReconfigurationRecord> records;
    if (count > previous) {
        for (auto& record : reconfigurationLog(*world))
            if (record.count > previous && record.count <= count) records.push_back(std::move(record));
        std::sort(records.begin(), records.end(),
                  [](const auto& a, const auto& b) { return a.count < b.count; });
        bool complete = records.size() == count - previous;
        for (std::size_t i = 0; complete && i < records.size(); ++i)
            complete = records[i].count == previous + 1 + i;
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

    auto deliver = [&](DisplayID display, DisplayChangeFlags flags) {
        for (auto token : tokens) {
            std::shared_ptr<ReconfigurationCallback> callback;
            {
                std::lock_guard lock(callbacksMutex_);
                auto found = callbacks_.find(token);
                if (found == callbacks_.end()) continue;
                callback = found->second;
            }
            (*callback)(display, flags);
        }
    };
    for (const auto& record : records) {
        for (const auto& [display, flags] : record.changes) deliver(display, DisplayChange::beginConfiguration);
        for (const auto& [display, flags] : record.changes) deliver(display, flags);
    }
}

bool SimulatedDisplayPlatform::startReconfigurationWatcher()
{
    {
        // The watcher reports changes relative to the world as it is now.
        auto world = readWorld();
        std::lock_guard lock(callbacksMutex_);
        if (!lastSeenCount_ && world) lastSeenCount_ = reconfigurationCount(*world);
    }
    return watcher_->start();
}

void SimulatedDisplayPlatform::stopReconfigurationWatcher()
{
    watcher_->stop();
}

} // namespace ulvo::platform::sim
