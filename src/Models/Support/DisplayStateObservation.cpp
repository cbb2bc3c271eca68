/*
 * Condenses a display snapshot and the last colour-profile state into the values shown for that
 * display. The factory fills the record once, and the two text methods then work from its fields
 * alone, so a later change in the sources shows up only after a new observation is made.
 */
#include "Models/Support/DisplayStateObservation.h"

namespace ulvo {

DisplayStateObservation DisplayStateObservation::observe(const DisplaySnapshot& display,
                                                         const std::optional<std::string>& colorSpaceName,
                                                         const std::optional<DisplayColorProfileState>& profileState,
                                                         bool externalProfileChanged) {
    DisplayStateObservation observation;
    observation.displayID = display.id;
    // A display without a current mode leaves the label as nullopt rather than an empty string.
    if (display.currentMode) {
        observation.currentModeLabel = display.currentMode->label();
    }
    observation.colorSpaceName = colorSpaceName;
    // A missing state outranks a change notice: with nothing read yet there is nothing to go
    // stale, so externalProfileChanged is ignored in this branch.
    if (!profileState) {
        observation.profileFreshness = DisplayProfileFreshness::notRead;
    } else if (profileState->availability == DisplayColorProfileState::Availability::unavailable) {
        // A registry that lists nothing was read all the same; a notice since then may mean a
        // profile has been added.
        observation.profileFreshness = !profileState->noProfileSet ? DisplayProfileFreshness::readFailed
                                       : externalProfileChanged    ? DisplayProfileFreshness::mayNeedRecheck
                                                                   : DisplayProfileFreshness::noProfileSet;
    } else {
        observation.profileFreshness =
            externalProfileChanged ? DisplayProfileFreshness::mayNeedRecheck : DisplayProfileFreshness::read;
    }
    // The name is filled in independently of the freshness chosen above, so an observation marked
    // mayNeedRecheck can still carry the profile name from the last read.
    if (profileState) {
        if (const auto profile = profileState->currentProfile()) {
            observation.currentProfileName = profile->displayName();
        }
    }
    return observation;
}

std::string DisplayStateObservation::colorSpaceText(Language language) const {
    // An empty name counts as missing here, because observe copies the name as it was given and
    // does not filter it.
    if (colorSpaceName && !colorSpaceName->empty()) {
        return *colorSpaceName;
    }
    return std::string(choosing(language, "색공간을 읽지 못함", "Color space not read"));
}

std::optional<std::string> DisplayStateObservation::freshnessAdvice(Language language) const {
    switch (profileFreshness) {
    case DisplayProfileFreshness::read: return std::nullopt;
    case DisplayProfileFreshness::mayNeedRecheck:
        return std::string(choosing(
            language,
            "시스템이 화면 색상 프로파일이 달라졌을 수 있다고 알렸습니다. 창을 다른 화면으로 옮길 때도 생기므로, "
            "프로파일 정보를 새로고침해 현재 값을 확인하세요.",
            "The system signalled that a screen color profile may differ. This also happens when a window moves to "
            "another screen, so refresh the profile information to see the current value."));
    case DisplayProfileFreshness::readFailed:
        return std::string(choosing(language, "프로파일 정보를 읽지 못했습니다. 다시 새로고침해 보세요.",
                                    "Reading the profile information failed. Try refreshing it again."));
    case DisplayProfileFreshness::notRead:
        return std::string(choosing(language, "프로파일 정보를 새로고침하면 현재 값을 읽습니다.",
                                    "Refresh the profile information to read the current value."));
    case DisplayProfileFreshness::noProfileSet:
        return std::string(choosing(
            language,
            "이 화면에는 색상 프로파일이 지정되어 있지 않아, 앱이 색을 이 화면에 맞춰 보정하지 않고 그대로 "
            "보냅니다. 프로파일을 지정하면 색을 관리하는 앱이 이 화면의 색 특성에 맞춰 색을 보정합니다.",
            "No color profile is set for this screen, so apps send it colors without correcting them for it. With a "
            "profile set, color-managed apps correct colors for this screen's characteristics."));
    }
    // Only a value outside the enumeration gets here; it gives no advice, the same result as read.
    return std::nullopt;
}

} // namespace ulvo
