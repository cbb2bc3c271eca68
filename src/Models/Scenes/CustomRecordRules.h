#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulvo {

// The rules of the user's own presets, work modes and display groups that do not need the store:
// the names they are saved under and the texts that report their changes.
namespace CustomRecordRules {

// Korean status texts; a name follows the texts that end in ": ".
inline constexpr const char* emptyPresetNameStatus = "프리셋 이름을 입력하세요";
inline constexpr const char* emptySceneNameStatus = "작업 모드 이름을 입력하세요";
inline constexpr const char* emptyGroupNameStatus = "그룹 이름을 입력하세요";
// A preset is the saved colour of one display; a display that is not connected has none to give.
inline constexpr const char* presetDisplayMissingStatus =
    "프리셋으로 저장할 디스플레이를 찾지 못했습니다. 연결된 디스플레이를 선택하세요.";
inline constexpr const char* presetSavedPrefix = "커스텀 프리셋 저장됨: ";
inline constexpr const char* presetRenamedPrefix = "커스텀 프리셋 이름 변경됨: ";
inline constexpr const char* presetDeletedPrefix = "커스텀 프리셋 삭제됨: ";
inline constexpr const char* sceneSavedPrefix = "커스텀 작업 모드 저장됨: ";
inline constexpr const char* sceneRenamedPrefix = "작업 모드 이름 변경됨: ";
inline constexpr const char* sceneDeletedPrefix = "커스텀 작업 모드 삭제됨: ";
inline constexpr const char* groupSavedPrefix = "모니터 묶음 저장됨: ";
inline constexpr const char* groupDeletedPrefix = "모니터 묶음 삭제됨: ";

// The name a record is saved under: `typed` without white space and line breaks at either end;
// nothing when no character is left. Names need not be unique.
std::optional<std::string> savedName(std::string_view typed);

} // namespace CustomRecordRules

} // namespace ulvo
