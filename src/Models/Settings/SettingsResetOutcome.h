#pragma once

#include <optional>
#include <string>

#include "Models/Language.h"

namespace ulvo {

// What the recovery card says after asking the store to reset everything. A reset that completes
// reports itself ("모든 Ulvo 설정을 초기화했습니다", in the interface language, with its clean-up
// summary). A reset that stops because a hold-to-compare comparison could not be ended changes
// nothing, and leaves only the comparison's own failure in the status line, which does not tell the
// user that the reset did not happen; this names it, keeping the store's reason after it.
namespace SettingsResetOutcome {

inline constexpr const char* resetNotDoneKorean =
    "전체 초기화를 하지 못했습니다. 비교 중인 화면을 원래대로 돌려놓지 못해 아무 설정도 바꾸지 않았습니다.";

// Whether `statusAfterReset` is the store's report of a completed reset in `language`.
bool resetCompleted(const std::string& statusAfterReset, Language language);
// The status text to show instead when the reset did not complete, in `language`; none when it did.
std::optional<std::string> statusReplacement(const std::string& statusAfterReset, Language language);

} // namespace SettingsResetOutcome

} // namespace ulvo
