/*
 * Turns a display-control error into the Korean sentence shown to the user. The description visits
 * the variant and picks the text by the type it holds, adding a number where the case carries one.
 * A reason given by the display system is first offered to the desktops for translation, and that
 * translation can also be asked for by itself.
 */
#include "Models/DisplayControlError.h"
#include "Models/DisplayProblemKorean.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Models/HardwareAccessMessage.h"
#include "Platform/Desktop.h"

namespace ulvo {

namespace {

// The display backend's reason in Korean, the language the interface's texts are written in (the
// English interface gets the backend's own words back through its translation rows); a reason
// this table does not know is kept as it is.
std::string koreanDisplayProblem(const std::string& reason) {
    // Desktops are asked in list order and the first one that knows the reason wins. One without a
    // translator is skipped, since there is nothing to call.
    for (const auto& desktop : platform::desktops()) {
        if (!desktop.problemInKorean) continue;
        if (auto korean = desktop.problemInKorean(reason)) return *std::move(korean);
    }
    return reason;
}

} // namespace

std::string DisplayControlError::description() const {
    return std::visit(
        [](const auto& error) -> std::string {
            using Error = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<Error, DisplayNotFound>) {
                return "디스플레이 " + std::to_string(error.displayID) + "를 찾지 못했습니다.";
            } else if constexpr (std::is_same_v<Error, DisplayService>) {
                // Both texts end with the code, so a code of 5 shows as "(코드 5)" either way; only
                // an empty reason brings the advice to try again later.
                if (!error.reason.empty())
                    return "화면 설정을 변경하지 못했습니다: " + koreanDisplayProblem(error.reason) + " (코드 " +
                           std::to_string(error.code) + ")";
                return "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 " +
                       std::to_string(error.code) + ")";
            } else if constexpr (std::is_same_v<Error, BacklightService>) {
                return "화면 밝기를 조절하지 못했습니다. (코드 " + std::to_string(error.code) + ")";
            } else if constexpr (std::is_same_v<Error, NoActiveDisplays>) {
                return "활성 디스플레이를 찾지 못했습니다.";
            } else if constexpr (std::is_same_v<Error, ModeNotFound>) {
                return "요청한 해상도/주사율 모드를 찾지 못했습니다.";
            } else if constexpr (std::is_same_v<Error, BrightnessUnsupported>) {
                return "이 디스플레이는 시스템 백라이트 제어를 제공하지 않습니다. 외장 모니터라면 모니터 기능 확인을 "
                       "실행해보세요.";
            } else if constexpr (std::is_same_v<Error, LayoutUnsupported>) {
                return "이 화면 환경에서는 디스플레이 배치를 변경할 수 없습니다.";
            } else {
                // A case added to the variant without a branch above ends up here and fails to
                // compile, instead of being treated as a hardware access problem.
                static_assert(std::is_same_v<Error, HardwareAccess>);
                return hardwareAccessMessage(error.problem);
            }
        },
        value);
}

std::string koreanDisplayProblemText(const std::string& reason) {
    return koreanDisplayProblem(reason);
}

} // namespace ulvo
