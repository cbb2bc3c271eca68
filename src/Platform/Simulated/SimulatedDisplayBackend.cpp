/*
 * Presents the displays of a JSON world file as configuration snapshots and carries out desired
 * configurations by editing that file. Readings share a cached snapshot, guarded by
 * lastReadingMutex_ and rebuilt when the world's snapshot pointer changes. A desired configuration
 * is checked output by output and then carried out, all inside one world_.modify call. The
 * generation stored in each snapshot is the world's reconfiguration count, which later selects the
 * log records lying between two snapshots. The watcher passes file changes on to the function
 * given to startWatching.
 */
#include "Platform/Simulated/SimulatedDisplayBackend.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Platform/ProfileRegistryValue.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/SnapshotDisplayList.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {

namespace {
// Fills in the logical size and driver flags so that simulatedDisplayMode can restore the stored
// mode; apply compares that restored mode with the current one.
SnapshotMode simulatedSnapshotMode(const DisplayMode& mode, bool lowResolutionDuplicate) {
    SnapshotMode result;
    result.number = mode.modeNumber;
    result.pixelWidth = mode.pixelWidth;
    result.pixelHeight = mode.pixelHeight;
    result.refreshRate = mode.refreshRate;
    result.logicalSize = SnapshotSize{mode.width, mode.height};
    result.lowResolutionDuplicate = lowResolutionDuplicate;
    result.driverFlags = mode.driverFlags;
    return result;
}

// The stored mode a snapshot's mode stands for.
DisplayMode simulatedDisplayMode(const SnapshotMode& mode) {
    DisplayMode result;
    result.modeNumber = mode.number;
    result.pixelWidth = mode.pixelWidth;
    result.pixelHeight = mode.pixelHeight;
    // A mode without a logical size is taken as unscaled: 2560 by 1440 pixels gives a width of
    // 2560 and a height of 1440.
    result.width = mode.logicalSize ? mode.logicalSize->width : mode.pixelWidth;
    result.height = mode.logicalSize ? mode.logicalSize->height : mode.pixelHeight;
    result.refreshRate = mode.refreshRate;
    result.driverFlags = mode.driverFlags.value_or(0);
    return result;
}

SnapshotOutput simulatedSnapshotOutput(const nlohmann::json& entry) {
    SnapshotOutput output;
    // The entry must have a number, since the dereference is unchecked. Callers pass entries
    // obtained from displayEntries or findDisplay.
    output.display = *uint32Field(entry, "number");
    output.connector = stringField(entry, "connector").value_or("");
    output.identity.vendorNumber = uint32Field(entry, "vendor").value_or(0);
    output.identity.modelNumber = uint32Field(entry, "model").value_or(0);
    output.identity.serialNumber = uint32Field(entry, "serial").value_or(0);
    // An empty uuid counts as none. Others go through ProfileRegistryUUID so that the snapshot
    // carries the text form that type keeps.
    if (const auto uuid = stringField(entry, "uuid"); uuid && !uuid->empty())
        output.uuid = ProfileRegistryUUID(*uuid).text;
    output.name = stringField(entry, "name").value_or("");
    output.builtin = boolField(entry, "builtin").value_or(false);
    output.enabled = isOnline(entry);
    output.primary = boolField(entry, "main").value_or(false);
    const auto currentID = int32Field(entry, "currentModeID");
    for (const auto& [mode, lowResolution] : displayModes(entry)) {
        // Taken before the push, the size is the index the mode is about to get: 2 for the third
        // mode. The first match wins if several modes share the number, and with no match
        // currentMode stays unset.
        if (currentID && !output.currentMode && mode.modeNumber == *currentID) output.currentMode = output.modes.size();
        output.modes.push_back(simulatedSnapshotMode(mode, lowResolution));
    }
    const auto bounds = boundsOf(entry);
    output.x = static_cast<std::int32_t>(bounds.x);
    output.y = static_cast<std::int32_t>(bounds.y);
    output.colorSpaceName = stringField(entry, "colorSpace");
    const bool hdr = boolField(entry, "hdr").value_or(false);
    // The headroom counts only with hdr set and is never below 1: an edrHeadroom of 4 gives 4 with
    // hdr and 1 without, and 0.5 gives 1.
    output.maximumExtendedDynamicRange = hdr ? std::max(1.0, numberField(entry, "edrHeadroom").value_or(1.0)) : 1.0;
    return output;
}
} // namespace

SimulatedDisplayBackend::SimulatedDisplayBackend(SimulatedWorldFile world)
    : world_(std::move(world)),
      watcher_(std::make_unique<SimulatedWorldWatcher>(world_.path(), [this] { changed_.call(); })) {}

SimulatedDisplayBackend::~SimulatedDisplayBackend() {
    // The callback reaches changed_ through this object, so the watcher stops before the members
    // go.
    watcher_->stop();
}

SimulatedWorldFile::Snapshot SimulatedDisplayBackend::readWorld() const {
    try {
        return world_.snapshot();
    } catch (const std::exception&) {
        return nullptr;
    }
}

DisplaySnapshotReading SimulatedDisplayBackend::readSnapshot() {
    DisplaySnapshotReading reading;
    const auto world = readWorld();
    if (!world) {
        reading.error = DisplayErrorCode::failure;
        return reading;
    }
    // Guards lastWorld_ and lastSnapshot_ together, so a reader cannot pair one world with
    // another's snapshot.
    std::lock_guard lock(lastReadingMutex_);
    // Compares the pointers and not the contents, which spares converting a world already seen.
    if (world != lastWorld_) {
        DisplayConfigurationSnapshot snapshot;
        for (const auto* entry : displayEntries(*world)) snapshot.outputs.push_back(simulatedSnapshotOutput(*entry));
        snapshot.layoutIsGlobal = true;
        snapshot.generation = reconfigurationCount(*world);
        lastSnapshot_ = std::move(snapshot);
        // Set last: if the conversion throws, the old pointer remains and the next reading tries
        // again.
        lastWorld_ = world;
    }
    reading.snapshot = lastSnapshot_;
    return reading;
}

DisplayApplyResult SimulatedDisplayBackend::apply(const DesiredDisplayConfiguration& desired) {
    try {
        world_.modify([&](nlohmann::json& world) {
            std::vector<std::pair<DisplayID, DisplayMode>> switches;
            std::vector<ConfiguredOrigin> moves;
            // This loop only checks and collects. A refusal for a later output therefore comes
            // before anything has been switched or moved for an earlier one.
            for (const auto& wanted : desired.outputs) {
                const auto* entry = findDisplay(world, wanted.display);
                if (!entry) throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "no such display");
                const auto now = simulatedSnapshotOutput(*entry);
                const bool shown = isActiveSnapshotOutput(now);
                if (wanted.enabled && !shown)
                    throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "display not shown");
                // Turning off a shown display, changing the primary one, scaling and transforming
                // are all refused. For a display that is not shown the primary flag is ignored,
                // but scale must still be 1 and transform 0.
                if (wanted.enabled != shown || (shown && wanted.primary != now.primary) || wanted.scale != 1 ||
                    wanted.transform != 0)
                    throw SimulatedWorldChangeError(DisplayErrorCode::notImplemented,
                                                    "the simulated world changes this only through its own commands");
                if (!shown) continue;
                if (wanted.mode) {
                    const auto mode = simulatedDisplayMode(*wanted.mode);
                    // A scripted mode fault applies only to a real switch; asking for the current
                    // mode again succeeds despite it.
                    if (currentDisplayMode(*entry) != mode) {
                        if (const auto code = displayFaultErrorCode(*entry, "setModeError"))
                            throw SimulatedWorldChangeError(code, "scripted mode switch failure");
                        switches.emplace_back(wanted.display, mode);
                    }
                }
                if (wanted.x != now.x || wanted.y != now.y) {
                    // Checked before the casts below, which would otherwise change the value: an x
                    // of 2147483648, one past INT32_MAX, is refused with rangeCheck.
                    if (wanted.x < INT32_MIN || wanted.x > INT32_MAX || wanted.y < INT32_MIN || wanted.y > INT32_MAX)
                        throw SimulatedWorldChangeError(DisplayErrorCode::rangeCheck, "position out of range");
                    if (const auto code = displayFaultErrorCode(*entry, "completeConfigurationError"))
                        throw SimulatedWorldChangeError(code, "scripted configuration failure");
                    moves.push_back(
                        {wanted.display, static_cast<std::int32_t>(wanted.x), static_cast<std::int32_t>(wanted.y)});
                }
            }
            // Modes go first, so moveDisplays works on the world as the switches left it.
            for (const auto& [display, mode] : switches) switchMode(world, display, mode);
            if (!moves.empty()) moveDisplays(world, moves);
        });
        return {};
    } catch (const SimulatedWorldChangeError& error) {
        // Passes on the specific code thrown above; other exceptions are reported below as a plain
        // failure.
        return {error.code(), {}, false};
    } catch (const std::exception&) {
        return {DisplayErrorCode::failure, {}, false};
    }
}

bool SimulatedDisplayBackend::startWatching(std::function<void()> changed) {
    // Set before the watcher starts, so that its first call already finds the function.
    changed_.set(std::move(changed));
    return watcher_->start();
}

void SimulatedDisplayBackend::stopWatching() {
    watcher_->stop();
}

std::optional<std::vector<DisplayReconfiguration>> SimulatedDisplayBackend::reconfigurationsBetween(
    const DisplayConfigurationSnapshot& before, const DisplayConfigurationSnapshot& after) {
    const auto previous = before.generation.value_or(0);
    const auto count = after.generation.value_or(0);
    std::vector<ReconfigurationRecord> records;
    if (count > previous) {
        if (const auto world = readWorld())
            for (auto& record : reconfigurationLog(*world))
                if (record.count > previous && record.count <= count) records.push_back(std::move(record));
        std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.count < b.count; });
        // The records must run without gaps. From 4 to 7 the log must hold 5, 6 and 7: having only
        // 6 and 7 fails on the number, and 5, 5, 7 fails on the second record. The check by
        // position needs the sort above.
        bool complete = records.size() == count - previous;
        for (std::size_t i = 0; complete && i < records.size(); ++i) complete = records[i].count == previous + 1 + i;
        if (!complete) records.clear();
    }
    std::vector<DisplayReconfiguration> result;
    for (auto& record : records) result.push_back(std::move(record.changes));
    if (result.empty()) {
        // The log cannot say what happened (too many changes, or a reset): one reconfiguration
        // that touched every online display.
        DisplayReconfiguration everything;
        for (const auto& output : after.outputs)
            if (output.enabled) everything.emplace_back(output.display, DisplayChange::desktopShapeChanged);
        // Added even when no display is enabled, so the caller gets at least one reconfiguration,
        // possibly an empty one.
        result.push_back(std::move(everything));
    }
    return result;
}

std::optional<PlatformPoint> SimulatedDisplayBackend::cursorLocation() {
    const auto world = readWorld();
    // The key is checked first because operator[] on a const JSON object requires it to exist.
    if (!world || !world->contains("cursor")) return std::nullopt;
    const auto& cursor = (*world)["cursor"];
    auto x = numberField(cursor, "x");
    auto y = numberField(cursor, "y");
    if (!x || !y) return std::nullopt;
    return PlatformPoint{*x, *y};
}

} // namespace ulvo::platform::sim
