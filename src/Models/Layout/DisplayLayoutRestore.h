#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"
#include "Models/Layout/DisplayLayoutPoint.h"
#include "Models/Layout/DisplayLayoutRestoreResult.h"
#include "Models/Language.h"

namespace ulvo {

// Moving drifted displays back to the protected layout, all or nothing as far as the platform
// allows: each display is moved in a transaction of its own, and when one move fails the displays
// already moved are returned, last moved first, to where they stood before.
namespace DisplayLayoutRestore {

// Moves one display's top-left corner to `origin`; nothing when it moved, else why not.
using OriginMove = std::function<std::optional<DisplayControlError>(DisplayID displayID, DisplayLayoutPoint origin)>;

// Moves every drift to its saved origin, in order, and stops at the first failure; after a
// failure it returns the moved drifts to their current origin in reverse order, going on past
// a failed return. A failure's message is the error's description in `language`.
DisplayLayoutRestoreResult restore(const std::vector<DisplayLayoutDrift>& drifts, const OriginMove& moveOrigin,
                                   Language language);

// The status line of a restore that had drifts to move, in `language`; after a failure it ends with
// the failed move's message, which says why.
std::string statusText(const DisplayLayoutRestoreResult& result, Language language);

// The status texts of the protected layout's operations (Korean; shown through the
// interface language).
inline constexpr std::string_view savedStatus = "현재 디스플레이 배치를 보호 기준으로 저장했습니다";
inline constexpr std::string_view clearedStatus = "디스플레이 배치 보호 기준을 삭제했습니다";
inline constexpr std::string_view unchangedStatus = "보호된 디스플레이 배치와 현재 배치가 같습니다";
inline constexpr std::string_view restoredHead = "디스플레이 배치 복원됨";
inline constexpr std::string_view rolledBackStatus = "디스플레이 배치 복원 실패 · 이전 배치로 롤백됨";
inline constexpr std::string_view rollbackFailedStatus = "디스플레이 배치 복원과 일부 롤백에 실패했습니다";

} // namespace DisplayLayoutRestore
} // namespace ulvo
