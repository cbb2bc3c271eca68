/*
 * Turns the update state into the pill's versions, texts and opacities. The presentation comes
 * first: when it is empty there is nothing to build texts from. Colours depend on the scheme
 * alone.
 */
#include "Models/MainWindow/UpdateStatusPillContent.h"

namespace ulvo {
namespace {

std::string updatePillVersionText(const AppVersion& version) {
    return version.version + " (" + version.build + ")";
}

} // namespace

std::optional<AppUpdateSidebarPresentation> AppUpdateSidebarPresentation::of(const AppUpdateState& state) {
    if (state.kind != AppUpdateState::Case::updateAvailable) return std::nullopt;
    return AppUpdateSidebarPresentation{state.currentVersion, state.latestVersion};
}

UpdateStatusPillTexts UpdateStatusPillTexts::make(const AppUpdateSidebarPresentation& presentation, Language language) {
    // Takes English first, whereas choosing takes Korean first, so the arguments are swapped here.
    const auto pick = [language](const char* english, const char* korean) {
        return std::string(choosing(language, korean, english));
    };
    const std::string current = updatePillVersionText(presentation.current);
    const std::string latest = updatePillVersionText(presentation.latest);
    UpdateStatusPillTexts texts;
    texts.title = pick("Update available", "새 버전 있음");
    texts.currentVersionLine = pick("Current ", "현재 ") + current;
    texts.latestVersionLine = pick("Latest ", "최신 ") + latest;
    // Joins both versions into one sentence, for example "Update available, current 1.2 (40),
    // latest 1.3 (45)".
    texts.accessibilityLabel =
        pick("Update available, current ", "새 버전 있음, 현재 ") + current + pick(", latest ", ", 최신 ") + latest;
    texts.installHint = pick("Download and install the update", "업데이트 다운로드 및 설치");
    return texts;
}

UpdateStatusPillColors UpdateStatusPillColors::of(ColorScheme scheme) {
    UpdateStatusPillColors colors;
    // Any scheme other than dark gets the second values, equal to the struct's defaults. Dark
    // raises the background and border opacity but lowers that of the current-version line.
    const bool dark = scheme == ColorScheme::dark;
    colors.backgroundOpacity = dark ? 0.14 : 0.10;
    colors.borderOpacity = dark ? 0.34 : 0.24;
    colors.currentLineOpacity = dark ? 0.78 : 0.86;
    return colors;
}

} // namespace ulvo
