/*
 * Gets fresh snapshots from the display manager without modes and fills the modes in from matching
 * previous snapshots. The two refreshes differ when a display has no match: the passive one drops
 * its result and reads everything again with modes, while the lightweight one leaves that display
 * without them.
 */
#include "Services/Displays/DisplaySnapshotBuilder.h"

#include <utility>

#include "Services/Displays/PreviousSnapshotMatching.h"

namespace ulvo {
namespace {

void takeModes(DisplaySnapshot& fresh, const DisplaySnapshot& previous) {
    fresh.currentMode = previous.currentMode;
    fresh.modes = previous.modes;
}

} // namespace

DisplaySnapshotBuilder::DisplaySnapshotBuilder(std::shared_ptr<DisplayManaging> displayManager,
                                               std::shared_ptr<BrightnessControlling> brightnessController)
    : displayManager_(std::move(displayManager)), brightnessController_(std::move(brightnessController)) {}

std::vector<DisplaySnapshot> DisplaySnapshotBuilder::passiveDisplaySnapshots(
    const std::vector<DisplaySnapshot>& previousDisplays,
    const std::map<DisplayID, std::string>& screenNamesByDisplayID) {
    auto fresh = displayManager_->activeDisplays(*brightnessController_, {false, true, screenNamesByDisplayID});
    // Points into previousDisplays, which must stay unchanged until the modes are copied. Entry i
    // belongs to fresh[i], an alignment the copy loop below relies on.
    std::vector<const DisplaySnapshot*> matches;
    matches.reserve(fresh.size());
    // Only fresh displays are looked up, so a display that disappeared does not force a full read:
    // with A and B before and only A now, A keeps its modes.
    for (const auto& snapshot : fresh) {
        const auto* match = matchingPreviousSnapshot(snapshot, previousDisplays);
        if (!match) {
            // Something was connected, renamed or moved: the old mode lists may be wrong for it.
            return displayManager_->activeDisplays(*brightnessController_, {true, true, screenNamesByDisplayID});
        }
        matches.push_back(match);
    }
    for (std::size_t index = 0; index < fresh.size(); ++index) {
        takeModes(fresh[index], *matches[index]);
    }
    return fresh;
}

std::vector<DisplaySnapshot> DisplaySnapshotBuilder::lightweightDisplaySnapshots(
    const std::vector<DisplaySnapshot>& previousDisplays,
    const std::map<DisplayID, std::string>& screenNamesByDisplayID) {
    auto fresh = displayManager_->activeDisplays(*brightnessController_, {false, false, screenNamesByDisplayID});
    for (auto& snapshot : fresh) {
        if (const auto* match = matchingPreviousSnapshot(snapshot, previousDisplays)) {
            takeModes(snapshot, *match);
        }
        // Cleared whether or not a match was found, so the result holds no brightness even if the
        // manager supplied one.
        snapshot.hardwareBrightness.reset();
    }
    return fresh;
}

} // namespace ulvo
