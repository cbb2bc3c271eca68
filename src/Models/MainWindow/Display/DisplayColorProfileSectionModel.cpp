/*
 * Decides which colour profile is selected, whether it can be applied and which texts describe it.
 * The selection starts from the user's draft and falls back to the current profile;
 * colorProfileIDToApply then narrows it to an id that is worth applying. The functions keep no
 * state, so the caller holds the draft and passes it in each time. Some texts are localized here
 * through a Language argument, while those without one are returned in Korean.
 */
#include "Models/MainWindow/Display/DisplayColorProfileSectionModel.h"

#include <algorithm>
#include <vector>

#include "Models/UnicodeText.h"

namespace ulvo {

namespace {

std::string joinedWithMiddleDot(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        // Testing the accumulated text rather than an index puts the separator only between parts:
        // "A" and "B" give "A · B", and an empty list gives an empty string.
        if (!joined.empty()) joined += " · ";
        joined += part;
    }
    return joined;
}

} // namespace

std::string selectedColorProfileID(const DisplayColorProfileState& state, const std::optional<std::string>& draft) {
    // An engaged draft wins even when it holds an empty string; colorProfileIDToApply then finds
    // nothing to apply.
    if (draft) return *draft;
    return currentColorProfileID(state);
}

std::string currentColorProfileID(const DisplayColorProfileState& state) {
    if (const auto current = state.currentProfile()) return current->id;
    // The recorded id is still reported when currentProfile() yields no profile, so picking that
    // same id does not count as a change.
    return state.currentProfileID.value_or(std::string());
}

std::optional<std::string> colorProfileIDToApply(const DisplayColorProfileState& state,
                                                 const std::optional<std::string>& draft) {
    // Trimming comes before both comparisons, so a draft of " p2 " is treated as "p2" and is
    // returned in that form.
    const std::string selected = unicode::trimmingWhitespaceAndNewlines(selectedColorProfileID(state, draft));
    if (selected.empty() || selected == currentColorProfileID(state)) return std::nullopt;
    // A draft is held apart from the state and can name a profile that the list no longer
    // contains; such an id is refused here.
    const bool known = std::any_of(state.profiles.begin(), state.profiles.end(),
                                   [&](const DisplayColorProfile& profile) { return profile.id == selected; });
    if (!known) return std::nullopt;
    return selected;
}

bool profileApplyDisabled(const DisplayColorProfileState& state, const std::optional<std::string>& draft) {
    // Derived from the apply rule itself, so the button and the action cannot disagree.
    return !colorProfileIDToApply(state, draft).has_value();
}

std::string profileConfirmationTarget(const std::string& profileID, const DisplayColorProfileState& state,
                                      const std::string& displayLabel, Language language) {
    const auto named = std::find_if(state.profiles.begin(), state.profiles.end(),
                                    [&](const DisplayColorProfile& profile) { return profile.id == profileID; });
    // The display name is used as it is; only the fallback text goes through localization.
    const std::string profileName =
        named != state.profiles.end() ? named->displayName() : localizedString(language, "선택한 프로파일");
    return profileName + " · " + displayLabel;
}

std::string profileSummary(const DisplayColorProfile& profile, Language language) {
    std::vector<std::string> parts;
    parts.push_back(localizedString(language, profile.isFactory ? "시스템 기본 프로파일" : "사용자 지정 프로파일"));
    for (const auto& badge : profile.statusBadges()) parts.push_back(localizedString(language, badge));
    // Only the last path component is shown, so the folder does not appear in the summary.
    if (profile.url) parts.push_back(profile.url->filename().string());
    return joinedWithMiddleDot(parts);
}

std::string profileFileHelp(const DisplayColorProfile& profile, Language language) {
    if (!profile.url) return localizedString(language, "프로파일 파일 위치를 시스템이 제공하지 않았습니다.");
    const char* prefix = language == Language::english ? "Profile file: " : "프로파일 파일: ";
    return prefix + profile.url->filename().string();
}

std::string profileStatusBadgeLine(const DisplayColorProfile& profile, Language language) {
    std::vector<std::string> badges;
    for (const auto& badge : profile.statusBadges()) badges.push_back(localizedString(language, badge));
    return joinedWithMiddleDot(badges);
}

bool restoreDefaultColorProfileDisabled(const DisplayColorProfileState& state) {
    const auto current = state.currentProfile();
    // Without a current profile this is false, so restoring stays possible when nothing is known
    // to be assigned.
    return current && current->isFactory;
}

std::string profileDynamicRangePreviewText(DisplayProfileDynamicRangeIntent intent) {
    switch (intent) {
    case DisplayProfileDynamicRangeIntent::sdr: return "프로파일 이름 기준 SDR로 보임";
    case DisplayProfileDynamicRangeIntent::hdr: return "프로파일 이름 기준 HDR로 보임";
    case DisplayProfileDynamicRangeIntent::unknown: break;
    }
    return "프로파일 이름만으로 판단할 수 없음";
}

bool showsColorProfileBlock(const std::optional<DisplayColorProfileState>& state) {
    // An absent state counts the same as one with any other availability: both lead to the empty
    // state.
    return state && state->availability == DisplayColorProfileState::Availability::available;
}

std::string colorProfileEmptyStateTitle(const std::optional<DisplayColorProfileState>& state) {
    // An absent state takes the second title, since nothing has yet established that no profile is
    // set.
    return state && state->noProfileSet ? "지정된 프로파일 없음" : "프로파일 정보 없음";
}

std::string colorProfileEmptyStateDescription(const std::optional<DisplayColorProfileState>& state) {
    if (state && state->message) return *state->message;
    return "이 디스플레이의 색상 프로파일 정보를 아직 읽지 못했습니다.";
}

} // namespace ulvo
