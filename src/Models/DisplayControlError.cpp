#include "Models/DisplayControlError.h"
#include "Models/DisplayProblemKorean.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Models/HardwareAccessMessage.h"
#include "Platform/Desktop.h"
#include "Platform/Linux/Wayland/WaylandProblemTexts.h"

namespace ulvo {

namespace {

// The display backend's reason in Korean, the language the interface's texts are written in (the
// English interface gets the backend's own words back through its translation rows); a reason
// this table does not know is kept as it is.
std::string koreanDisplayProblem(const std::string& reason) {
    namespace Texts = platform::WaylandProblemTexts;
    static constexpr std::pair<std::string_view, std::string_view> koreanDisplayProblems[] = {
        {Texts::compositorConnectionLost,
         "Wayland 컴포지터와의 연결이 끊겼습니다. 실행 중인 세션에서 Ulvo를 다시 시작하세요"},
        {Texts::compositorRefusesOutputChanges,
         "Wayland 컴포지터가 다른 프로그램의 출력 변경을 허용하지 않습니다(wlr-output-management 없음). 데스크톱의 "
         "디스플레이 설정을 사용하세요"},
        {Texts::compositorRefusedConfiguration,
         "Wayland 컴포지터가 새 출력 구성을 거부해 아무것도 바뀌지 않았습니다. 컴포지터의 출력 설정이 받아들이는 "
         "모드나 위치를 고르세요"},
        {Texts::compositorLostBeforeAnswer,
         "Wayland 컴포지터가 답하기 전에 연결이 끊겼습니다. 디스플레이를 확인한 뒤 실행 중인 세션에서 Ulvo를 다시 "
         "시작하세요"},
        {Texts::outputsChangedMeanwhile,
         "새 구성을 보내는 동안 출력이 바뀌어 아무것도 바뀌지 않았습니다. 디스플레이가 안정된 뒤 다시 시도하세요"},
        {Texts::colourConnectionLost, "화면 색감을 쓸 수 없습니다. Wayland 컴포지터와의 연결이 끊겼습니다"},
        {Texts::colourControlNotOffered,
         "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. 컴포지터가 색상 표 제어를 제공하지 않습니다"},
    };
    for (const auto& [english, korean] : koreanDisplayProblems) {
        if (reason == english) return std::string(korean);
    }
    for (const auto& desktop : platform::desktops()) {
        if (!desktop.problemInKorean) continue;
        if (auto korean = desktop.problemInKorean(reason)) return *std::move(korean);
    }
    if (reason.starts_with(Texts::colourControlWithheldBeforeName) &&
        reason.ends_with(Texts::colourControlWithheldAfterName) &&
        reason.size() > Texts::colourControlWithheldBeforeName.size() + Texts::colourControlWithheldAfterName.size()) {
        const auto name = reason.substr(Texts::colourControlWithheldBeforeName.size(),
                                        reason.size() - Texts::colourControlWithheldBeforeName.size() -
                                            Texts::colourControlWithheldAfterName.size());
        return "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. 컴포지터가 " + name +
               "의 색상 표 제어를 주지 않습니다(감마 표가 없는 출력이거나, 야간 조명 도구 같은 다른 프로그램이 쥐고 "
               "있습니다. Ulvo 색감을 쓰려면 그 프로그램을 끝내세요)";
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
