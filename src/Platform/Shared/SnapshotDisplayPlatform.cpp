#include "Platform/Shared/SnapshotDisplayPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Foundation/FixedPointText.h"
#include "Platform/Shared/Edid.h"
#include "Platform/Shared/StableDisplayUUID.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

namespace {

// On a desktop that checks its layout (GNOME refuses one whose displays overlap or come apart), a
// display that changes size moves the displays wholly to its right (or below it) along with its
// right (or bottom) edge, so that they still touch it and none comes to overlap it: a user who
// picks a larger mode for the left of two displays expects the right one to make room, not a
// refusal. Other desktops take the layout as it comes and keep their displays where they are.
void keepNeighboursTouching(const DisplayConfigurationSnapshot& snapshot, const SnapshotOutput& output,
                            const SnapshotMode& mode, double scale, DesiredDisplayConfiguration& desired) {
    if (!snapshot.layoutMustTouch) return;
    if (!output.currentMode || *output.currentMode >= output.modes.size()) return;
    const auto before = snapshotLayoutSize(output, output.modes[*output.currentMode]);
    const auto after = snapshotLayoutSizeAt(output, mode, scale);
    const auto dx = after.width - before.width;
    const auto dy = after.height - before.height;
    if (dx == 0 && dy == 0) return;
    for (const auto& other : snapshot.outputs) {
        if (other.display == output.display || !isActiveSnapshotOutput(other)) continue;
        auto moved = currentDesiredOutput(other);
        if (dx != 0 && other.x >= std::int64_t{output.x} + before.width) moved.x += dx;
        if (dy != 0 && other.y >= std::int64_t{output.y} + before.height) moved.y += dy;
        if (moved.x != other.x || moved.y != other.y) desired.outputs.push_back(moved);
    }
}

// The mode as the record keeps it; `scale`, the one it is shown at, where known.
RecordedDisplayMode recordedSnapshotMode(const SnapshotMode& mode, std::optional<double> scale = std::nullopt) {
    return {mode.pixelWidth, mode.pixelHeight, std::isfinite(mode.refreshRate) ? mode.refreshRate : 0, scale};
}

// One of the output's listed modes and the scale to show it at.
struct ChosenSnapshotMode {
    const SnapshotMode* mode = nullptr;
    double scale = 1;
};

// The listed mode that `wanted` names, as callers see it now; else the same mode at another scale
// it supports: what the display showed before a switch that had to change its scale, as the undo
// of that switch asks for it.
std::optional<ChosenSnapshotMode> chosenSnapshotMode(const SnapshotOutput& output, const DisplayMode& wanted) {
    for (const auto& entry : output.modes) {
        if (entry.pixelWidth <= 0 || entry.pixelHeight <= 0) continue;
        const double scale = snapshotModeScale(output, entry);
        if (snapshotDisplayModeAt(entry, scale) == wanted) return ChosenSnapshotMode{&entry, scale};
    }
    for (const auto& entry : output.modes) {
        if (entry.pixelWidth <= 0 || entry.pixelHeight <= 0 || entry.logicalSize) continue;
        for (const double offered : entry.supportedScales) {
            if (std::isfinite(offered) && offered > 0 && snapshotDisplayModeAt(entry, offered) == wanted)
                return ChosenSnapshotMode{&entry, offered};
        }
    }
    return std::nullopt;
}

} // namespace

SnapshotDisplayPlatform::SnapshotDisplayPlatform(std::shared_ptr<DisplayConfigurationBackend> backend)
    : backend_(std::move(backend)) {}

SnapshotDisplayPlatform::~SnapshotDisplayPlatform() {
    backend_->stopWatching();
}

std::shared_ptr<void> SnapshotDisplayPlatform::holdReadings() {
    // The hold belongs to the thread that took it, wherever its last copy goes.
    const auto holder = std::this_thread::get_id();
    {
        std::lock_guard lock(held_->mutex);
        ++held_->byThread[holder].holds;
    }
    return std::shared_ptr<void>(nullptr, [held = held_, holder](void*) {
        std::lock_guard lock(held->mutex);
        const auto found = held->byThread.find(holder);
        if (found != held->byThread.end() && --found->second.holds == 0) held->byThread.erase(found);
    });
}

DisplaySnapshotReading SnapshotDisplayPlatform::reading() {
    // Only the holder's own questions share its reading: another thread (a refresh looking for a
    // change, say) that asks meanwhile reads afresh rather than being answered from the past.
    const auto asker = std::this_thread::get_id();
    {
        std::lock_guard lock(held_->mutex);
        const auto found = held_->byThread.find(asker);
        if (found == held_->byThread.end()) return backend_->readSnapshot();
        if (found->second.reading) return *found->second.reading;
    }
    // Read outside the lock, so that other threads' questions are not kept waiting.
    auto fresh = backend_->readSnapshot();
    std::lock_guard lock(held_->mutex);
    const auto found = held_->byThread.find(asker);
    if (found == held_->byThread.end() || fresh.error != DisplayErrorCode::success) return fresh;
    if (!found->second.reading) found->second.reading = std::move(fresh);
    return *found->second.reading;
}

void SnapshotDisplayPlatform::forgetHeldReading() {
    // A change through this object makes every held reading stale, whichever thread holds it.
    std::lock_guard lock(held_->mutex);
    for (auto& [thread, hold] : held_->byThread) hold.reading.reset();
}

std::optional<DisplayConfigurationSnapshot> SnapshotDisplayPlatform::currentSnapshot() {
    auto read = reading();
    if (read.error != DisplayErrorCode::success) return std::nullopt;
    return std::move(read.snapshot);
}

DisplayListResult SnapshotDisplayPlatform::activeDisplayList() {
    const auto reading = this->reading();
    if (reading.error != DisplayErrorCode::success) return {reading.error, {}};
    return {DisplayErrorCode::success, snapshotActiveDisplays(reading.snapshot)};
}

std::uint32_t SnapshotDisplayPlatform::vendorNumber(DisplayID display) {
    const auto found = connection(display);
    return found ? found->identity.vendorNumber : 0;
}

std::uint32_t SnapshotDisplayPlatform::modelNumber(DisplayID display) {
    const auto found = connection(display);
    return found ? found->identity.modelNumber : 0;
}

std::uint32_t SnapshotDisplayPlatform::serialNumber(DisplayID display) {
    const auto found = connection(display);
    return found ? found->identity.serialNumber : 0;
}

bool SnapshotDisplayPlatform::isMain(DisplayID display) {
    const auto snapshot = currentSnapshot();
    return snapshot && snapshotMainDisplay(*snapshot) == display;
}

bool SnapshotDisplayPlatform::isBuiltin(DisplayID display) {
    const auto snapshot = currentSnapshot();
    const auto* output = snapshot ? activeSnapshotOutput(*snapshot, display) : nullptr;
    return output && output->builtin;
}

PlatformRect SnapshotDisplayPlatform::bounds(DisplayID display) {
    const auto snapshot = currentSnapshot();
    return snapshot ? snapshotGlobalBounds(*snapshot, display) : PlatformRect{};
}

std::optional<std::string> SnapshotDisplayPlatform::displayUUID(DisplayID display) {
    const auto snapshot = currentSnapshot();
    const auto* output = snapshot ? activeSnapshotOutput(*snapshot, display) : nullptr;
    if (!output) return std::nullopt;
    if (output->uuid) return output->uuid;
    return stableDisplayUUID(output->identity.edid, output->connector);
}

std::optional<std::string> SnapshotDisplayPlatform::colorSpaceName(DisplayID display) {
    const auto snapshot = currentSnapshot();
    const auto* output = snapshot ? activeSnapshotOutput(*snapshot, display) : nullptr;
    return output ? output->colorSpaceName : std::nullopt;
}

std::optional<std::string> SnapshotDisplayPlatform::connectorName(DisplayID display) {
    const auto snapshot = currentSnapshot();
    const auto* output = snapshot ? activeSnapshotOutput(*snapshot, display) : nullptr;
    if (!output || output->connector.empty()) return std::nullopt;
    return output->connector;
}

std::optional<std::string> SnapshotDisplayPlatform::serialTextWithoutEdid(DisplayID display) {
    const auto snapshot = currentSnapshot();
    const auto* output = snapshot ? activeSnapshotOutput(*snapshot, display) : nullptr;
    if (!output || !output->identity.edid.empty() || output->identity.vendorNumber || output->identity.modelNumber ||
        output->identity.serialNumber)
        return std::nullopt;
    return output->identity.serial;
}

std::optional<DisplayMode> SnapshotDisplayPlatform::currentMode(DisplayID display) {
    const auto snapshot = currentSnapshot();
    const auto* output = snapshot ? activeSnapshotOutput(*snapshot, display) : nullptr;
    if (!output) return std::nullopt;
    return snapshotDisplayMode(*output, output->modes[*output->currentMode]);
}

std::optional<std::vector<DisplayMode>> SnapshotDisplayPlatform::allModes(DisplayID display,
                                                                          bool includeDuplicateLowResolutionModes) {
    const auto snapshot = currentSnapshot();
    const auto* output = snapshot ? activeSnapshotOutput(*snapshot, display) : nullptr;
    if (!output) return std::nullopt;
    std::vector<DisplayMode> modes;
    for (const auto& mode : output->modes) {
        if (mode.pixelWidth <= 0 || mode.pixelHeight <= 0) continue;
        if (mode.lowResolutionDuplicate && !includeDuplicateLowResolutionModes) continue;
        modes.push_back(snapshotDisplayMode(*output, mode));
    }
    // The mode shown before a switch that changed the scale, at the scale it was shown at, where
    // the mode still takes that scale: the way back (what the undo of the switch asks for).
    std::optional<ShownBeforeScaleChange> before;
    {
        std::lock_guard lock(shownBeforeScaleChangeMutex_);
        if (const auto found = shownBeforeScaleChange_.find(display); found != shownBeforeScaleChange_.end())
            before = found->second;
    }
    if (before && before->mode.scale && before->monitor == arrangementMonitor(output->identity)) {
        for (const auto& mode : output->modes) {
            if (mode.pixelWidth <= 0 || mode.pixelHeight <= 0 || mode.logicalSize) continue;
            if (mode.lowResolutionDuplicate && !includeDuplicateLowResolutionModes) continue;
            if (!sameRecordedDisplayMode(recordedSnapshotMode(mode), before->mode)) continue;
            if (!sameSnapshotScale(snapshotModeScaleNear(mode, *before->mode.scale), *before->mode.scale)) continue;
            const auto earlier = snapshotDisplayModeAt(mode, *before->mode.scale);
            if (std::find(modes.begin(), modes.end(), earlier) == modes.end()) modes.push_back(earlier);
            break;
        }
    }
    return modes;
}

void SnapshotDisplayPlatform::setLastProblem(std::string problem) {
    std::lock_guard lock(problemMutex_);
    lastProblem_ = std::move(problem);
}

std::string SnapshotDisplayPlatform::lastConfigurationProblem() const {
    std::lock_guard lock(problemMutex_);
    return lastProblem_;
}

std::int32_t SnapshotDisplayPlatform::changeRefusal(const DisplaySnapshotReading& reading) {
    if (reading.error != DisplayErrorCode::success) {
        setLastProblem(reading.problem);
        return reading.error;
    }
    if (reading.snapshot.readOnlyReason) {
        setLastProblem(*reading.snapshot.readOnlyReason);
        return DisplayErrorCode::notImplemented;
    }
    return DisplayErrorCode::success;
}

std::int32_t SnapshotDisplayPlatform::applyChange(
    const std::function<Plan(const DisplayConfigurationSnapshot&)>& makePlan) {
    DisplayApplyResult result;
    {
        std::lock_guard lock(applyMutex_);
        setLastProblem({});
        // A configuration made from outputs that changed meanwhile is made once more from the
        // fresh snapshot before that counts as a failure.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto reading = backend_->readSnapshot();
            if (const auto refusal = changeRefusal(reading); refusal != DisplayErrorCode::success) return refusal;
            const auto plan = makePlan(reading.snapshot);
            if (const auto* error = std::get_if<std::int32_t>(&plan)) return *error;
            const auto& desired = std::get<DesiredDisplayConfiguration>(plan);
            result = backend_->apply(desired);
            if (result.overtaken) continue;
            if (result.applied()) {
                if (desired.lifetime == DesiredConfigurationLifetime::permanent) {
                    // Everything shown now is stored, an earlier change for the session with it.
                    sessionChange_.reset();
                    keepWhenModesGoBack_ = false;
                } else if (reading.snapshot.storesConfigurations) {
                    const auto after = backend_->readSnapshot();
                    sessionChange_ = SessionChange{after.error == DisplayErrorCode::success ? after.snapshot.generation
                                                                                            : std::nullopt};
                }
            }
            break;
        }
        if (!result.applied()) {
            setLastProblem(result.problem);
            return result.error;
        }
    }
    forgetHeldReading();
    checkForReconfiguration();
    return DisplayErrorCode::success;
}

// The outputs' modes as the mode keeper sees them, through the platform's own readings.
class SnapshotDisplayPlatform::ModeAccess final : public OutputModeAccess {
public:
    explicit ModeAccess(SnapshotDisplayPlatform& platform) : platform_(platform) {}

    std::optional<Shown> shown(const std::string& connector) override {
        const auto reading = platform_.backend_->readSnapshot();
        if (reading.error != DisplayErrorCode::success) return std::nullopt;
        for (const auto& output : reading.snapshot.outputs) {
            if (output.connector != connector || !isActiveSnapshotOutput(output)) continue;
            return Shown{recordedSnapshotMode(output.modes[*output.currentMode], usableSnapshotScale(output.scale)),
                         arrangementMonitor(output.identity)};
        }
        return std::nullopt;
    }
    bool switchTo(const std::string& connector, const RecordedDisplayMode& mode) override {
        return platform_.switchOutputTo(connector, mode);
    }

private:
    SnapshotDisplayPlatform& platform_;
};

RestorationReport SnapshotDisplayPlatform::keepModeRecord(const std::filesystem::path& recordPath) {
    ModeAccess access(*this);
    return modeKeeper_.begin(access, recordPath);
}

RestorationReport SnapshotDisplayPlatform::giveModesBack() {
    ModeAccess access(*this);
    // A configuration kept while a mode was switched is stored only if nobody else has changed the
    // configuration since: asked before the modes going back change it.
    bool keep = false;
    {
        std::lock_guard lock(applyMutex_);
        if (keepWhenModesGoBack_ && sessionChange_) {
            const auto reading = backend_->readSnapshot();
            keep = reading.error == DisplayErrorCode::success &&
                   (!sessionChange_->generation || reading.snapshot.generation == sessionChange_->generation);
        }
        keepWhenModesGoBack_ = false;
    }
    auto report = modeKeeper_.giveBack(access, true);
    if (!keep) return report;
    // A display that could not be given its mode back would store the switched one.
    if (showsModesToGiveBack()) return report;
    std::lock_guard lock(applyMutex_);
    if (keepShownConfigurationLocked(false) != DisplayErrorCode::success)
        report.problems.push_back("The arrangement kept in Ulvo was not stored for the next login: " +
                                  lastConfigurationProblem());
    return report;
}

bool SnapshotDisplayPlatform::showsModesToGiveBack() {
    ModeAccess access(*this);
    return modeKeeper_.showsModesToGiveBack(access);
}

bool SnapshotDisplayPlatform::switchOutputTo(const std::string& connector, const RecordedDisplayMode& mode) {
    const auto result = applyChange([&](const DisplayConfigurationSnapshot& snapshot) -> Plan {
        const SnapshotOutput* output = nullptr;
        for (const auto& entry : snapshot.outputs)
            if (entry.connector == connector && isActiveSnapshotOutput(entry)) output = &entry;
        if (!output) return DisplayErrorCode::illegalArgument;
        // The listed mode of those pixels and rate; of several, one that is not a low-resolution
        // duplicate, as the desktop would list it to a user.
        const SnapshotMode* found = nullptr;
        for (const auto& entry : output->modes) {
            if (!sameRecordedDisplayMode(recordedSnapshotMode(entry), mode)) continue;
            if (!found || (found->lowResolutionDuplicate && !entry.lowResolutionDuplicate)) found = &entry;
        }
        if (!found) return DisplayErrorCode::illegalArgument;
        DesiredDisplayConfiguration desired;
        desired.basedOnGeneration = snapshot.generation;
        desired.outputs.push_back(currentDesiredOutput(*output));
        desired.outputs.back().mode = *found;
        // The scale it had with that mode (switching away may have changed it), else the output's own.
        desired.outputs.back().scale =
            mode.scale ? snapshotModeScaleNear(*found, *mode.scale) : snapshotModeScale(*output, *found);
        keepNeighboursTouching(snapshot, *output, *found, desired.outputs.back().scale, desired);
        return desired;
    });
    return result == DisplayErrorCode::success;
}

std::int32_t SnapshotDisplayPlatform::setMode(DisplayID display, const DisplayMode& mode) {
    // What the display shows before the switch is recorded first, to be given back when this
    // process ends; once given back, no switch is made any more.
    std::optional<ShownBeforeScaleChange> shownBefore;
    if (const auto reading = this->reading(); reading.error == DisplayErrorCode::success) {
        if (const auto* output = activeSnapshotOutput(reading.snapshot, display)) {
            const auto listed = chosenSnapshotMode(*output, mode);
            ModeAccess access(*this);
            if (listed && !modeKeeper_.willSwitch(access, output->connector,
                                                  recordedSnapshotMode(*listed->mode, listed->scale))) {
                setLastProblem("Ulvo is ending and has given the displays their modes back, so it switches no more");
                return DisplayErrorCode::cannotComplete;
            }
            const double scale = usableSnapshotScale(output->scale);
            if (listed && !sameSnapshotScale(listed->scale, scale))
                shownBefore = ShownBeforeScaleChange{recordedSnapshotMode(output->modes[*output->currentMode], scale),
                                                     arrangementMonitor(output->identity)};
        }
    }
    const auto result = applyChange([&](const DisplayConfigurationSnapshot& snapshot) -> Plan {
        const auto* output = activeSnapshotOutput(snapshot, display);
        if (!output) return DisplayErrorCode::illegalArgument;
        const auto listed = chosenSnapshotMode(*output, mode);
        if (!listed) {
            const std::string rate = mode.refreshRate > 0 ? " at " + fixedPointText(mode.refreshRate, 2) + " Hz" : "";
            setLastProblem("the display" + (output->connector.empty() ? std::string() : " at " + output->connector) +
                           " does not offer the mode " + std::to_string(mode.pixelWidth) + "x" +
                           std::to_string(mode.pixelHeight) + rate +
                           ", so nothing was changed; choose one of the modes it lists");
            return DisplayErrorCode::illegalArgument;
        }
        DesiredDisplayConfiguration desired;
        desired.basedOnGeneration = snapshot.generation;
        desired.outputs.push_back(currentDesiredOutput(*output));
        desired.outputs.back().mode = *listed->mode;
        // A mode the desktop shows only at another scale takes that scale with it.
        desired.outputs.back().scale = listed->scale;
        keepNeighboursTouching(snapshot, *output, *listed->mode, listed->scale, desired);
        return desired;
    });
    if (result == DisplayErrorCode::success && shownBefore) {
        std::lock_guard lock(shownBeforeScaleChangeMutex_);
        shownBeforeScaleChange_[display] = std::move(*shownBefore);
    }
    return result;
}

std::int32_t SnapshotDisplayPlatform::beginConfiguration(DisplayConfigurationRef* configuration) {
    return configurations_.begin(configuration);
}

bool SnapshotDisplayPlatform::isPendingConfiguration(DisplayConfigurationRef configuration) const {
    return configurations_.contains(configuration);
}

std::int32_t SnapshotDisplayPlatform::configureOrigin(DisplayConfigurationRef configuration, DisplayID display,
                                                      std::int32_t x, std::int32_t y) {
    if (!configurations_.contains(configuration)) return DisplayErrorCode::illegalArgument;
    const auto reading = this->reading();
    if (reading.error != DisplayErrorCode::success) return reading.error;
    if (!activeSnapshotOutput(reading.snapshot, display)) return DisplayErrorCode::illegalArgument;
    return configurations_.configureOrigin(configuration, {display, x, y});
}

std::int32_t SnapshotDisplayPlatform::completeConfiguration(DisplayConfigurationRef configuration,
                                                            DisplayConfigureOption option) {
    const auto moves = configurations_.take(configuration);
    if (!moves) return DisplayErrorCode::illegalArgument;
    if (static_cast<std::uint32_t>(option) > static_cast<std::uint32_t>(DisplayConfigureOption::permanently))
        return DisplayErrorCode::illegalArgument;
    if (moves->empty()) return DisplayErrorCode::success;
    // Stored now, a mode switched for the session would come back at every login: the arrangement
    // is stored once the modes have gone back.
    const bool deferKeep = option == DisplayConfigureOption::permanently && showsModesToGiveBack();
    bool deferred = false;
    const auto result = applyChange([&](const DisplayConfigurationSnapshot& snapshot) -> Plan {
        // Origins are asked for in the global display space, whose origin is the main display's
        // top-left corner.
        const auto main = snapshotMainDisplay(snapshot);
        const auto* mainOutput = main ? activeSnapshotOutput(snapshot, *main) : nullptr;
        if (!mainOutput) return DisplayErrorCode::illegalArgument;
        const auto origin = snapshotGlobalOrigin(snapshot, *mainOutput);
        DesiredDisplayConfiguration desired;
        desired.basedOnGeneration = snapshot.generation;
        deferred = deferKeep && snapshot.storesConfigurations;
        desired.lifetime = option == DisplayConfigureOption::permanently && !deferred
                               ? DesiredConfigurationLifetime::permanent
                               : DesiredConfigurationLifetime::session;
        // In the order the displays were first named; a later origin replaced an earlier one.
        for (const auto& move : *moves) {
            const auto* output = activeSnapshotOutput(snapshot, move.display);
            if (!output) return DisplayErrorCode::illegalArgument;
            desired.outputs.push_back(currentDesiredOutput(*output));
            desired.outputs.back().x = std::int64_t{move.x} + origin.first;
            desired.outputs.back().y = std::int64_t{move.y} + origin.second;
        }
        return desired;
    });
    if (result == DisplayErrorCode::success && deferred) {
        std::lock_guard lock(applyMutex_);
        keepWhenModesGoBack_ = true;
    }
    return result;
}

std::int32_t SnapshotDisplayPlatform::keepAppliedConfiguration() {
    const bool modesToGiveBack = showsModesToGiveBack();
    std::lock_guard lock(applyMutex_);
    return keepShownConfigurationLocked(modesToGiveBack);
}

std::int32_t SnapshotDisplayPlatform::keepShownConfigurationLocked(bool modesToGiveBack) {
    setLastProblem({});
    if (!sessionChange_) return DisplayErrorCode::success;
    const auto reading = backend_->readSnapshot();
    // Still to keep where it fails: a later call may reach the desktop.
    if (const auto refusal = changeRefusal(reading); refusal != DisplayErrorCode::success) return refusal;
    if (sessionChange_->generation && reading.snapshot.generation != sessionChange_->generation) {
        // Another program has changed the configuration since: what shows now is not ours to store.
        sessionChange_.reset();
        keepWhenModesGoBack_ = false;
        return DisplayErrorCode::success;
    }
    if (modesToGiveBack) {
        // What shows carries a mode this process gives back when it ends: stored now, the desktop
        // would give that mode again at every login. It is stored once the modes are back.
        keepWhenModesGoBack_ = true;
        return DisplayErrorCode::success;
    }
    DesiredDisplayConfiguration desired;
    desired.lifetime = DesiredConfigurationLifetime::permanent;
    desired.basedOnGeneration = reading.snapshot.generation;
    for (const auto& output : reading.snapshot.outputs)
        if (isActiveSnapshotOutput(output)) desired.outputs.push_back(currentDesiredOutput(output));
    const auto result = backend_->apply(desired);
    forgetHeldReading();
    if (!result.applied() && !result.overtaken) {
        setLastProblem(result.problem);
        return result.error;
    }
    // Stored, or overtaken by another program's change, which is its own.
    sessionChange_.reset();
    keepWhenModesGoBack_ = false;
    return DisplayErrorCode::success;
}

std::int32_t SnapshotDisplayPlatform::cancelConfiguration(DisplayConfigurationRef configuration) {
    return configurations_.cancel(configuration);
}

std::vector<ScreenDescription> SnapshotDisplayPlatform::screens() {
    std::vector<ScreenDescription> result;
    const auto snapshot = currentSnapshot();
    if (!snapshot) return result;
    for (const auto display : snapshotActiveDisplays(*snapshot)) {
        const auto* output = activeSnapshotOutput(*snapshot, display);
        ScreenDescription screen;
        screen.screenNumber = display;
        if (output->name)
            screen.localizedName = *output->name;
        else if (const auto edid = parseEdid(output->identity.edid))
            screen.localizedName = edid->displayName();
        else
            screen.localizedName = output->builtin ? "Built-in Display" : output->connector;
        screen.frame = snapshotGlobalBounds(*snapshot, display);
        screen.maximumExtendedDynamicRangeColorComponentValue = output->maximumExtendedDynamicRange;
        result.push_back(std::move(screen));
    }
    return result;
}

std::optional<PlatformPoint> SnapshotDisplayPlatform::cursorLocation() {
    return backend_->cursorLocation();
}

std::optional<DisplayConnection> SnapshotDisplayPlatform::connection(DisplayID display) {
    const auto snapshot = currentSnapshot();
    const auto* output = snapshot ? activeSnapshotOutput(*snapshot, display) : nullptr;
    if (!output) return std::nullopt;
    DisplayConnection result;
    result.identity = snapshotDisplayIdentity(*output);
    result.edid = output->identity.edid;
    result.outputName = output->connector;
    return result;
}

std::vector<DisplayReconfiguration> SnapshotDisplayPlatform::reconfigurationsBetween(
    const DisplayConfigurationSnapshot& before, const DisplayConfigurationSnapshot& after) {
    if (before.generation && after.generation) {
        if (*before.generation == *after.generation) return {};
        if (auto told = backend_->reconfigurationsBetween(before, after)) {
            std::erase_if(*told, [](const DisplayReconfiguration& entry) { return entry.empty(); });
            return std::move(*told);
        }
    }
    auto changes = arrangementChanges(snapshotArrangement(before), snapshotArrangement(after));
    if (changes.empty()) return {};
    return {std::move(changes)};
}

ReconfigurationRegistration SnapshotDisplayPlatform::registerReconfigurationCallback(ReconfigurationCallback callback) {
    if (!callback) return {DisplayErrorCode::illegalArgument, 0};
    // Notices start with the configuration as it is now.
    return {DisplayErrorCode::success, notices_.add(std::move(callback), currentSnapshot())};
}

std::int32_t SnapshotDisplayPlatform::removeReconfigurationCallback(ReconfigurationCallbackToken token) {
    return notices_.remove(token) ? DisplayErrorCode::success : DisplayErrorCode::illegalArgument;
}

void SnapshotDisplayPlatform::checkForReconfiguration() {
    // Under the delivery hold, so that the notices of two looks never interleave.
    const auto delivery = notices_.hold();
    forgetHeldReading();
    auto snapshot = currentSnapshot();
    if (!snapshot) return;
    std::vector<DisplayReconfiguration> reconfigurations;
    const auto tokens = notices_.advance(std::move(*snapshot), [&](const DisplayConfigurationSnapshot& before,
                                                                   const DisplayConfigurationSnapshot& after) {
        reconfigurations = reconfigurationsBetween(before, after);
        return !reconfigurations.empty();
    });
    if (!tokens) return;
    for (const auto& reconfiguration : reconfigurations) {
        for (const auto& [display, flags] : reconfiguration)
            notices_.deliver(*tokens, display, DisplayChange::beginConfiguration);
        for (const auto& [display, flags] : reconfiguration) notices_.deliver(*tokens, display, flags);
    }
}

bool SnapshotDisplayPlatform::startReconfigurationWatcher() {
    // The watch reports changes relative to the configuration as it is now.
    notices_.startFrom(currentSnapshot());
    return backend_->startWatching([this] { checkForReconfiguration(); });
}

void SnapshotDisplayPlatform::stopReconfigurationWatcher() {
    backend_->stopWatching();
}

SnapshotDisplayModeRestoration::SnapshotDisplayModeRestoration(std::shared_ptr<SnapshotDisplayPlatform> platform,
                                                               std::string desktopName)
    : platform_(std::move(platform)), desktopName_(std::move(desktopName)) {}

RestorationReport SnapshotDisplayModeRestoration::keepRecord(const std::filesystem::path& folder,
                                                             const std::string& ownerName) {
    return platform_->keepModeRecord(folder / recordFileName(ownerName, desktopName_));
}

RestorationReport SnapshotDisplayModeRestoration::giveBack() {
    return platform_->giveModesBack();
}

std::string SnapshotDisplayModeRestoration::recordFileName(const std::string& ownerName,
                                                           const std::string& desktopName) {
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(fnv1a64(desktopName)));
    return ownerName + ".display-modes-" + digest + ".json";
}

} // namespace ulvo::platform
