#pragma once

#include <optional>
#include <string>

#include "Models/ColorOutput/DisplayProfileDynamicRangeIntent.h"
#include "Models/DisplayColorProfile.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/Language.h"

namespace ulvo {

// The rules of the Display page's colour profile section: which profile the picker shows, which
// one apply would assign, and the texts of the profile rows. Pure; the section widget binds them.
// `draft` is the profile the user picked for the page's display and has not applied yet.

// The draft; else the current profile's id; else the state's recorded current id; else "".
std::string selectedColorProfileID(const DisplayColorProfileState& state, const std::optional<std::string>& draft);

// The current profile's id; else the state's recorded current id; else "".
std::string currentColorProfileID(const DisplayColorProfileState& state);

// The profile id that applying would assign: the selection trimmed of white space and line ends,
// only when it names a profile of the state other than the current one. Enabling the apply button
// and the apply itself both use this one id, so a selection padded with blanks can never enable a
// button whose action then asks the store for an id it does not know.
std::optional<std::string> colorProfileIDToApply(const DisplayColorProfileState& state,
                                                 const std::optional<std::string>& draft);

// Whether "선택한 프로파일 적용…" is disabled.
bool profileApplyDisabled(const DisplayColorProfileState& state, const std::optional<std::string>& draft);

// The name the apply confirmation quotes: the named profile's display name (or "선택한 프로파일"
// in the interface language when no profile has that id), " · ", the display's label.
std::string profileConfirmationTarget(const std::string& profileID, const DisplayColorProfileState& state,
                                      const std::string& displayLabel, Language language);

// "시스템 기본 프로파일" or "사용자 지정 프로파일", the status badges, each in the interface
// language, then the file name as it is; joined with " · ".
std::string profileSummary(const DisplayColorProfile& profile, Language language);

// The tooltip of a profile row: "Profile file: " / "프로파일 파일: " and the file name, or the
// translated note that the system gave no file location.
std::string profileFileHelp(const DisplayColorProfile& profile, Language language);

// The profile's badges in the interface language joined with " · "; "" without badges.
std::string profileStatusBadgeLine(const DisplayColorProfile& profile, Language language);

// Whether "기본 프로파일로 복원…" is disabled: only while the current profile is the factory one.
bool restoreDefaultColorProfileDisabled(const DisplayColorProfileState& state);

// The SDR/HDR preview line for the current profile's intent (Korean source text).
std::string profileDynamicRangePreviewText(DisplayProfileDynamicRangeIntent intent);

// Whether the section shows the profile block (an available state) rather than the empty state.
bool showsColorProfileBlock(const std::optional<DisplayColorProfileState>& state);

// The empty state's title (Korean source text): that no profile is set when the registry was read
// and lists none, else that there is no profile information.
std::string colorProfileEmptyStateTitle(const std::optional<DisplayColorProfileState>& state);

// The empty state's description (Korean source text): the state's message, or the note that the
// profiles have not been read yet.
std::string colorProfileEmptyStateDescription(const std::optional<DisplayColorProfileState>& state);

} // namespace ulvo
