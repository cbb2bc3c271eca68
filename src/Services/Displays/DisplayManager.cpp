/*
 * Turns what the display platform reports into snapshots and carries mode switches back to it.
 * Reading goes from the active display list through one snapshot per display to a last pass that
 * tells apart displays sharing an identity. Switching goes the other way: a snapshot is matched
 * against a freshly read mode list, and the platform mode found there is applied. Failed reads
 * give empty results, while failed changes return an error, so an empty optional from a change
 * means success.
 */
#include "Services/Displays/DisplayManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "Models/DisplayIdentity.h"
#include "Services/Displays/DisplayModeMatching.h"

namespace ulvo {
namespace {

// Used when no screen name is known for the ID: display 7 becomes "Display 7", while a built-in
// panel gets its fixed name whatever its number.
std::string fallbackName(DisplayID displayID, bool isBuiltin) {
    return isBuiltin ? std::string("Built-in Display") : "Display " + std::to_string(displayID);
}

DisplayRect displayRect(const platform::PlatformRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

// Rounds half away from zero; nothing when the result is not a signed 32-bit number.
std::optional<std::int32_t> originCoordinate(double value) {
    // NaN must be refused before the range test: its comparisons are all false, so it would pass,
    // and converting it to an integer is undefined.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double rounded = std::round(value);
    // The range is tested after rounding, since rounding can cross the limit: 2147483647.4 becomes
    // 2147483647 and fits, 2147483647.5 becomes 2147483648 and does not. A double holds both
    // limits exactly.
    if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(rounded);
}

// Displays without an EDID that say the same about themselves (two virtual or built-in panels of
// one desktop, named alike) would share one identity, and with it every setting, selector and
// place kept for them. Each is told apart by what the desktop gives: its serial text where every
// one of them has one of its own, else its connector where every one has its own.
void distinguishTwinDisplays(std::vector<DisplaySnapshot>& snapshots,
                             const std::vector<std::optional<std::string>>& serialTexts) {
    // serialTexts runs parallel to snapshots, one entry per index. Displays whose entry is empty
    // of a value are left out, so they neither count as twins nor get a distinction. The groups
    // are complete before the first twinDistinction is written.
    std::map<std::string, std::vector<std::size_t>> byIdentity;
    for (std::size_t index = 0; index < snapshots.size(); ++index)
        if (serialTexts[index]) byIdentity[DisplayIdentity::of(snapshots[index]).rawValue].push_back(index);
    for (const auto& entry : byIdentity) {
        // A plain reference: clang 14 lets no lambda capture a structured binding.
        const std::vector<std::size_t>& twins = entry.second;
        if (twins.size() < 2) continue;
        // True only when every twin has a non-empty value that no other twin shares; one missing
        // or repeated value rejects that source for the whole group.
        const auto distinct = [&](const auto& valueOf) {
            std::set<std::string> seen;
            for (const auto index : twins) {
                const std::string value = valueOf(index);
                if (value.empty() || !seen.insert(value).second) return false;
            }
            return true;
        };
        // The dereference relies on the grouping above, which took in only indexes that have a
        // serial text.
        const auto serialOf = [&](std::size_t index) { return *serialTexts[index]; };
        const auto connectorOf = [&](std::size_t index) { return snapshots[index].connector; };
        // A group uses one source throughout. Serial texts "A" and "A" fail, so connectors "DP-1"
        // and "DP-2" give "connector-DP-1" and "connector-DP-2". If the connectors fail too,
        // twinDistinction stays untouched.
        if (distinct(serialOf)) {
            for (const auto index : twins) snapshots[index].twinDistinction = "serial-" + serialOf(index);
        } else if (distinct(connectorOf)) {
            for (const auto index : twins) snapshots[index].twinDistinction = "connector-" + connectorOf(index);
        }
    }
}

} // namespace

DisplayManager::DisplayManager(std::shared_ptr<platform::DisplayPlatform> platform) : platform_(std::move(platform)) {}

// The held reading has to stay in scope until the return, so that list, modes and properties
// describe the same moment. A list error gives the same empty result as having no active display.
std::vector<DisplaySnapshot> DisplayManager::activeDisplays(BrightnessControlling& brightnessController,
                                                            const DisplaySnapshotRequest& request) {
    // Every fact of every display from one reading of the desktop.
    const auto oneReading = platform_->holdReadings();
    const auto list = platform_->activeDisplayList();
    std::vector<DisplaySnapshot> snapshots;
    if (list.error != platform::DisplayErrorCode::success) {
        return snapshots;
    }
    snapshots.reserve(list.displays.size());
    std::vector<std::optional<std::string>> serialTexts;
    for (const auto displayID : list.displays) {
        DisplaySnapshot snapshot;
        snapshot.id = displayID;

        if (request.includeModes) {
            // The current mode is read once and used both to mark its entry in the list and to
            // fill currentMode, so the two agree on what is current.
            const auto current = platform_->currentMode(displayID);
            snapshot.modes = displayModes(displayID, current);
            if (current) {
                snapshot.currentMode = displayModeSnapshot(*current, true);
            }
        }

        const auto name = request.screenNamesByDisplayID.find(displayID);
        snapshot.name = name != request.screenNamesByDisplayID.end()
                            ? name->second
                            : fallbackName(displayID, platform_->isBuiltin(displayID));

        snapshot.vendorNumber = platform_->vendorNumber(displayID);
        snapshot.modelNumber = platform_->modelNumber(displayID);
        snapshot.serialNumber = platform_->serialNumber(displayID);
        snapshot.isMain = platform_->isMain(displayID);
        snapshot.isBuiltin = platform_->isBuiltin(displayID);
        snapshot.bounds = displayRect(platform_->bounds(displayID));
        // A missing connector becomes an empty string, which the twin check refuses as a
        // distinction.
        snapshot.connector = platform_->connectorName(displayID).value_or("");
        // Pushed for each display, even without a value, to keep the indexes in line with
        // snapshots.
        serialTexts.push_back(platform_->serialTextWithoutEdid(displayID));

        if (request.includeHardwareBrightness) {
            snapshot.hardwareBrightness = brightnessController.brightness(displayID);
        }
        snapshots.push_back(std::move(snapshot));
    }
    // Has to wait until the loop ends, because twins can only be found by comparing all snapshots.
    distinguishTwinDisplays(snapshots, serialTexts);
    return snapshots;
}

std::map<DisplayID, std::string> DisplayManager::screenNamesByDisplayID() {
    std::map<DisplayID, std::string> names;
    const auto oneReading = platform_->holdReadings();
    for (const auto& screen : platform_->screens()) {
        // Screens without a number cannot be tied to a display and are left out; such a display
        // later gets the fallback name.
        if (screen.screenNumber) {
            // Two screens never share a number; should they, the first name stays.
            names.emplace(*screen.screenNumber, screen.localizedName);
        }
    }
    return names;
}

std::vector<DisplayModeSnapshot> DisplayManager::displayModes(DisplayID displayID,
                                                              const std::optional<platform::DisplayMode>& currentMode) {
    const auto modes = platform_->allModes(displayID, true);
    std::vector<DisplayModeSnapshot> snapshots;
    if (!modes) {
        return snapshots;
    }
    std::set<std::string> seenIDs;
    for (const auto& mode : *modes) {
        // Without a current mode nothing is marked, but the list is still returned.
        const bool isCurrent = currentMode && sameDisplayMode(mode, *currentMode);
        auto snapshot = displayModeSnapshot(mode, isCurrent);
        // Modes that differ only in what a snapshot does not record would show up twice.
        if (seenIDs.insert(snapshot.id).second) {
            snapshots.push_back(std::move(snapshot));
        }
    }
    // Compares width, then height, then refresh rate: 3840x2160 at 60 Hz comes before 3840x2160 at
    // 30 Hz, and both before 2560x1440 at 144 Hz. The sort must be stable for equal modes to keep
    // their order.
    std::stable_sort(snapshots.begin(), snapshots.end(), [](const auto& first, const auto& second) {
        if (first.pixelWidth != second.pixelWidth) {
            return first.pixelWidth > second.pixelWidth;
        }
        if (first.pixelHeight != second.pixelHeight) {
            return first.pixelHeight > second.pixelHeight;
        }
        return first.refreshRate > second.refreshRate;
    });
    return snapshots;
}

// A snapshot does not carry the platform's own mode object, so the list is read again to find it.
// An unreadable list and a list without a match both give nothing, which setMode reports as
// modeNotFound.
std::optional<platform::DisplayMode> DisplayManager::findMode(const DisplayModeSnapshot& mode, DisplayID displayID) {
    const auto modes = platform_->allModes(displayID, true);
    if (!modes) {
        return std::nullopt;
    }
    const auto found =
        std::find_if(modes->begin(), modes->end(), [&](const auto& candidate) { return modeMatches(candidate, mode); });
    if (found == modes->end()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<DisplayControlError> DisplayManager::setMode(const DisplayModeSnapshot& mode, DisplayID displayID) {
    const auto target = findMode(mode, displayID);
    if (!target) {
        return DisplayControlError::modeNotFound();
    }
    const auto result = platform_->setMode(displayID, *target);
    if (result != platform::DisplayErrorCode::success) {
        // The problem text belongs to the platform's last configuration attempt, so it is fetched
        // right after the failed call, before another one can replace it.
        return DisplayControlError::displayService(result, platform_->lastConfigurationProblem());
    }
    return std::nullopt;
}

std::optional<DisplayControlError> DisplayManager::keepAppliedConfiguration() {
    const auto result = platform_->keepAppliedConfiguration();
    if (result != platform::DisplayErrorCode::success) {
        return DisplayControlError::displayService(result, platform_->lastConfigurationProblem());
    }
    return std::nullopt;
}

std::variant<DisplayOriginCoordinates, DisplayControlError> DisplayManager::validatedOriginCoordinates(
    platform::PlatformPoint point) {
    const auto x = originCoordinate(point.x);
    const auto y = originCoordinate(point.y);
    // One bad coordinate refuses the whole point: (10.5, -0.5) gives (11, -1), while (1e10, 0)
    // gives layoutUnsupported.
    if (!x || !y) {
        return DisplayControlError::layoutUnsupported();
    }
    return DisplayOriginCoordinates{*x, *y};
}

} // namespace ulvo
