#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/DisplayControlError.h"
#include "Models/Layout/DisplayLayoutRestoreResult.h"
#include "Models/Layout/DisplayOrigins.h"
#include "Models/Language.h"

namespace ulvo {

// Moving drifted displays back to the protected layout in one configuration that holds every
// display's final origin: the desktop takes or refuses the arrangement whole, so it is never sent
// one on the way (two displays stacked at one origin, say), and a refusal moves nothing.
namespace DisplayLayoutRestore {

// Applies every origin of `origins` in one configuration; nothing when applied, else why not.
using OriginsMove = std::function<std::optional<DisplayControlError>(const DisplayOrigins& origins)>;

// The arrangement a restore asks for: every display of `shown` (where they stand now) at its
// origin there, each drift's display at its saved origin instead; a drift whose display `shown`
// lacks comes last, in the drifts' order.
DisplayOrigins restoredArrangement(const std::vector<DisplayLayoutDrift>& drifts, const DisplayOrigins& shown);

// Moves every drift to its saved origin together with the displays of `shown` that stay where they
// are (restoredArrangement), in one move. Applied: every drift is restored. Refused: every drift
// is a failure with the error's description in `language` (nothing moved, so nothing is rolled
// back).
DisplayLayoutRestoreResult restore(const std::vector<DisplayLayoutDrift>& drifts, const DisplayOrigins& shown,
                                   const OriginsMove& moveOrigins, Language language);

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
