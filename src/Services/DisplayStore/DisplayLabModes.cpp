// The display lab's mode actions: the recommended HiDPI mode and the mode with the most pixels,
// each through the lab's safety gate on a snapshot read just before the switch, and confirmed on
// one read just after it.

#include "Services/DisplayStore/DisplayLab.h"

#include <utility>
#include <variant>

#include "Services/Brightness/BrightnessControlling.h"
#include "Services/Diagnostics/PrivateDisplayLabModeGate.h"
#include "Services/Diagnostics/PrivateDisplayLabReporter.h"
#include "Services/Displays/DisplayManaging.h"
#include "Services/Displays/DisplaySnapshotRequest.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreMediaKeyOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

// Takes the mode from the lab report and leaves the switch itself to applyMode. A missing report
// is shown to the user as display not found, a report without a recommendation as a message of its
// own, and in neither case is a switch attempted.
void DisplayLab::applyPrivateDisplayLabRecommendedHiDPIMode(DisplayID displayID) {
    const auto report = privateDisplayLabReport(displayID);
    if (!report) {
        store_.reportStatus(DisplayControlError::displayNotFound(displayID).description());
        return;
    }
    if (!report->recommendedHiDPIMode) {
        store_.reportStatus("적용할 추천 HiDPI 모드가 없습니다");
        return;
    }
    // The final true reaches the gate as requiresHiDPI. The maximum-pixel action below passes
    // false, so there the gate is not asked to insist on HiDPI.
    applyMode(*report->recommendedHiDPIMode, *facets_.directory.displaySnapshot(displayID), "추천 HiDPI 모드 적용됨",
              true);
}

void DisplayLab::applyPrivateDisplayLabMaximumPixelMode(DisplayID displayID) {
    const auto report = privateDisplayLabReport(displayID);
    if (!report) {
        store_.reportStatus(DisplayControlError::displayNotFound(displayID).description());
        return;
    }
    if (!report->maximumPixelMode) {
        store_.reportStatus("적용할 최대 해상도 모드가 없습니다");
        return;
    }
    applyMode(*report->maximumPixelMode, *facets_.directory.displaySnapshot(displayID), "최대 해상도 모드 적용됨",
              false);
}

// Reads the display, asks the gate, switches, then reads again. Each failure on the way reports
// its reason and returns before the display list or the refresh is touched. Only the id of the
// given snapshot is used, as its other values may have aged.
void DisplayLab::applyMode(const DisplayModeSnapshot& mode, const DisplaySnapshot& display,
                           std::string_view successTitle, bool requiresHiDPI) {
    const DisplayID displayID = display.id;
    const auto fresh = freshSnapshot(displayID);
    if (!fresh) {
        store_.reportStatus(DisplayControlError::displayNotFound(displayID).description());
        return;
    }
    const auto decision = PrivateDisplayLabModeGate::decide(mode, fresh->modes, fresh->currentMode, requiresHiDPI);
    if (const auto* refused = std::get_if<PrivateDisplayLabModeGate::Refused>(&decision)) {
        store_.reportStatus(refused->message);
        return;
    }
    // From here on the gate's mode counts, not the one passed in: it is what gets set and what the
    // outcome text is compared with.
    const DisplayModeSnapshot found = std::get<PrivateDisplayLabModeGate::Switch>(decision).mode;
    if (const auto error = store_.dependencies().displayManager->setMode(found, displayID)) {
        store_.reportStatus(error->description());
        return;
    }
    // A display can be missing from this second read. The list then stays as it is, but the
    // refresh still starts and the outcome text is built without a current mode.
    const auto afterwards = freshSnapshot(displayID);
    if (afterwards) {
        replaceDisplaySnapshot(*afterwards);
    }
    store_.startProgressiveFullRefresh(RefreshIntent::explicitUserRefresh,
                                       store_.dependencies().screenNamesByDisplayIDProvider());
    store_.reportStatus(PrivateDisplayLabModeGate::switchOutcomeText(
        found, afterwards ? afterwards->currentMode : std::nullopt, successTitle));
}

// Asks for the active displays with modes and hardware brightness and picks one by id. The result
// is empty when the display is not among them.
std::optional<DisplaySnapshot> DisplayLab::freshSnapshot(DisplayID displayID) {
    DisplaySnapshotRequest request;
    request.includeModes = true;
    request.includeHardwareBrightness = true;
    request.screenNamesByDisplayID = store_.dependencies().screenNamesByDisplayIDProvider();
    for (auto& display :
         store_.dependencies().displayManager->activeDisplays(*store_.dependencies().brightnessController, request)) {
        if (display.id == displayID) {
            return std::move(display);
        }
    }
    return std::nullopt;
}

// Works on a copy of the list so that one publish carries the whole change. A known id is replaced
// in its place, an unknown one appended: displays 1 and 2 with a snapshot of 3 become 1, 2, 3.
void DisplayLab::replaceDisplaySnapshot(const DisplaySnapshot& snapshot) {
    auto displays = state().displays.value();
    bool replaced = false;
    for (auto& display : displays) {
        if (display.id == snapshot.id) {
            display = snapshot;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        displays.push_back(snapshot);
    }
    store_.publishIfChanged(state().displays, std::move(displays));
    facets_.mediaKeys.updateAdmissionSnapshot();
}

} // namespace ulvo
