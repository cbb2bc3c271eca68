/*
 * Gathers what is known about one display into a plain record and words parts of it for the user.
 * observe() copies the facts and settles the profile freshness once; the text methods then only
 * read the stored fields. The record therefore describes the moment it was made, and a later
 * change needs a new observation.
 */
#include "Models/Support/QuillaneDisplayStateObservation.h"

namespace ulvo {

QuillaneDisplayStateObservation QuillaneDisplayStateObservation::observe(
    const DisplaySnapshot& display, const std::optional<std::string>& colorSpaceName,
    const std::optional<DisplayColorProfileState>& profileState, bool externalProfileChanged) {
    QuillaneDisplayStateObservation observation;
    observation.displayID = display.id;
    // A display without a current mode leaves the mode label as the record initialises it.
    if (display.currentMode) {
        observation.currentModeLabel = display.currentMode->label();
    }
    observation.colorSpaceName = colorSpaceName;
    // The order ranks the reasons: no state at all, then a failed read, and only then the change
    // signal. With externalProfileChanged true and no profile state the result is still notRead,
    // because there is no earlier value to check again.
    if (!profileState) {
        observation.profileFreshness = QuillaneDisplayProfileFreshness::notRead;
    } else if (profileState->availability == DisplayColorProfileState::Availability::unavailable) {
        observation.profileFreshness = QuillaneDisplayProfileFreshness::readFailed;
    } else {
        observation.profileFreshness = externalProfileChanged ? QuillaneDisplayProfileFreshness::mayNeedRecheck
                                                              : QuillaneDisplayProfileFreshness::read;
    }
    // The name is filled in separately from the freshness, so a profile that may need a recheck
    // still shows its last known name.
    if (profileState) {
        if (const auto profile = profileState->currentProfile()) {
            observation.currentProfileName = profile->displayName();
        }
    }
    return observation;
}

std::string QuillaneDisplayStateObservation::colorSpaceText(QuillaneLanguage language) const {
    // A missing name and an empty one get the same replacement text; the stored field keeps the
    // difference.
    if (colorSpaceName && !colorSpaceName->empty()) {
        return *colorSpaceName;
    }
    return std::string(choosing(language, "색공간을 읽지 못함", "Color space not read"));
}

std::optional<std::string> QuillaneDisplayStateObservation::freshnessAdvice(QuillaneLanguage language) const {
    switch (profileFreshness) {
    case QuillaneDisplayProfileFreshness::read: return std::nullopt;
    case QuillaneDisplayProfileFreshness::mayNeedRecheck:
        return std::string(choosing(
            language,
            "시스템이 화면 색상 프로파일이 달라졌을 수 있다고 알렸습니다. 창을 다른 화면으로 옮길 때도 생기므로, "
            "프로파일 정보를 새로고침해 현재 값을 확인하세요.",
            "The system signalled that a screen color profile may differ. This also happens when a window moves to "
            "another screen, so refresh the profile information to see the current value."));
    case QuillaneDisplayProfileFreshness::readFailed:
        return std::string(choosing(language, "프로파일 정보를 읽지 못했습니다. 다시 새로고침해 보세요.",
                                    "Reading the profile information failed. Try refreshing it again."));
    case QuillaneDisplayProfileFreshness::notRead:
        return std::string(choosing(language, "프로파일 정보를 새로고침하면 현재 값을 읽습니다.",
                                    "Refresh the profile information to read the current value."));
    }
    // noProfileSet has no case above and ends here, without advice.
    return std::nullopt;
}

} // namespace ulvo
