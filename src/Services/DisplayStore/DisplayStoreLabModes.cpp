// The display lab's mode actions: the recommended HiDPI mode and the mode with the most pixels,
// each through the lab's safety gate on a snapshot read just before the switch, and confirmed on
// one read just after it.

#include <utility>
#include <variant>

#include "Services/Brightness/BrightnessControlling.h"
#include "Services/Diagnostics/QuillanePrivateDisplayLabModeGate.h"
#include "Services/Diagnostics/QuillanePrivateDisplayLabReporter.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/Displays/DisplayManaging.h"
#include "Services/Displays/DisplaySnapshotRequest.h"

namespace ulvo {

// The report supplies the candidate mode. An unknown display and a report without such a mode each
// end in a status line, before anything is switched.
void DisplayStore::applyPrivateDisplayLabRecommendedHiDPIMode(DisplayID displayID) {
    const auto report = privateDisplayLabReport(displayID);
    if (!report) {
        reportStatus(DisplayControlError::displayNotFound(displayID).description());
        return;
    }
    if (!report->recommendedHiDPIMode) {
        reportStatus("적용할 추천 HiDPI 모드가 없습니다");
        return;
    }
    // The final true makes HiDPI a requirement in the gate; the maximum-pixel action below passes
    // false, so its mode may be a plain one.
    applyPrivateDisplayLabMode(*report->recommendedHiDPIMode, *displaySnapshot(displayID), "추천 HiDPI 모드 적용됨",
                               true);
}

void DisplayStore::applyPrivateDisplayLabMaximumPixelMode(DisplayID displayID) {
    const auto report = privateDisplayLabReport(displayID);
    if (!report) {
        reportStatus(DisplayControlError::displayNotFound(displayID).description());
        return;
    }
    if (!report->maximumPixelMode) {
        reportStatus("적용할 최대 해상도 모드가 없습니다");
        return;
    }
    applyPrivateDisplayLabMode(*report->maximumPixelMode, *displaySnapshot(displayID), "최대 해상도 모드 적용됨",
                               false);
}

// The mode comes from a report that may be older than the display's present state, so it is judged
// against a fresh mode list and current mode. The display argument supplies just its id. Each
// early return leaves the published display list as it was.
void DisplayStore::applyPrivateDisplayLabMode(const DisplayModeSnapshot& mode, const DisplaySnapshot& display,
                                              std::string_view successTitle, bool requiresHiDPI) {
    const DisplayID displayID = display.id;
    const auto fresh = freshPrivateDisplayLabSnapshot(displayID);
    if (!fresh) {
        reportStatus(DisplayControlError::displayNotFound(displayID).description());
        return;
    }
    const auto decision =
        QuillanePrivateDisplayLabModeGate::decide(mode, fresh->modes, fresh->currentMode, requiresHiDPI);
    if (const auto* refused = std::get_if<QuillanePrivateDisplayLabModeGate::Refused>(&decision)) {
        reportStatus(refused->message);
        return;
    }
    // The switch uses the mode carried by the gate's verdict, not the one passed in.
    const DisplayModeSnapshot found = std::get<QuillanePrivateDisplayLabModeGate::Switch>(decision).mode;
    if (const auto error = dependencies_.displayManager->setMode(found, displayID)) {
        reportStatus(error->description());
        return;
    }
    // A successful setMode is not taken as proof. If the display can't be found in this second
    // read, the stored snapshot stays and the outcome text is built without a current mode.
    const auto afterwards = freshPrivateDisplayLabSnapshot(displayID);
    if (afterwards) {
        replaceDisplaySnapshot(*afterwards);
    }
    startProgressiveFullRefresh(RefreshIntent::explicitUserRefresh, dependencies_.screenNamesByDisplayIDProvider());
    reportStatus(QuillanePrivateDisplayLabModeGate::switchOutcomeText(
        found, afterwards ? afterwards->currentMode : std::nullopt, successTitle));
}

std::optional<DisplaySnapshot> DisplayStore::freshPrivateDisplayLabSnapshot(DisplayID displayID) {
    DisplaySnapshotRequest request;
    request.includeModes = true;
    // The result can replace the stored snapshot whole, and the stored hardwareBrightness decides
    // whether brightness keys take the native or the DDC route, so the reading is requested along
    // with the modes.
    request.includeHardwareBrightness = true;
    request.screenNamesByDisplayID = dependencies_.screenNamesByDisplayIDProvider();
    for (auto& display : dependencies_.displayManager->activeDisplays(*dependencies_.brightnessController, request)) {
        if (display.id == displayID) {
            return std::move(display);
        }
    }
    return std::nullopt;
}

// Works on a copy of the list and publishes it in one step. A display with a known id keeps its
// position; an unknown id is appended.
void DisplayStore::replaceDisplaySnapshot(const DisplaySnapshot& snapshot) {
    auto displays = state_.displays.value();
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
    publishIfChanged(state_.displays, std::move(displays));
    // Runs after the publish, so the media-key admission data is refreshed once the new list is in
    // place.
    updateMediaKeyAdmissionSnapshot();
}

} // namespace ulvo
