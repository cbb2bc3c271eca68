#include "Models/DisplayControlError.h"
#include "Models/DisplayProblemKorean.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Models/HardwareAccessMessage.h"
#include "Platform/Linux/Kde/KdeProblemTexts.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/Linux/Wayland/WaylandProblemTexts.h"

namespace ulvo {

namespace {

// KDE's texts about one display, named by its connector, in Korean; nothing for another text.
// Each candidate is checked by writing the English again from what was read out of it.
std::optional<std::string> koreanKdeDisplayProblem(const std::string& reason) {
    namespace Kde = platform::KdeProblemTexts;
    // The connector between `lead` and `follow`, or nothing when the text has not that shape.
    const auto between = [&reason](std::string_view lead, std::string_view follow) -> std::optional<std::string> {
        if (!reason.starts_with(lead)) return std::nullopt;
        const auto end = reason.find(follow, lead.size());
        if (end == std::string::npos || end == lead.size()) return std::nullopt;
        return reason.substr(lead.size(), end - lead.size());
    };
    if (const auto connector = between("the display at ", " does not offer the mode ")) {
        const auto sizeAt =
            reason.find(" does not offer the mode ") + std::string_view(" does not offer the mode ").size();
        const auto sizeEnd = reason.find(',', sizeAt);
        const auto cross = reason.find('x', sizeAt);
        if (sizeEnd != std::string::npos && cross != std::string::npos && cross < sizeEnd) {
            const std::string width = reason.substr(sizeAt, cross - sizeAt);
            const std::string height = reason.substr(cross + 1, sizeEnd - cross - 1);
            const auto isNumber = [](const std::string& text) {
                return !text.empty() && text.size() < 19 &&
                       std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            };
            if (isNumber(width) && isNumber(height) &&
                reason == Kde::modeNotOffered(*connector, std::stoll(width), std::stoll(height))) {
                return *connector + "의 디스플레이가 " + width + "×" + height +
                       " 모드를 제공하지 않아 아무것도 바뀌지 않았습니다. 그 디스플레이가 나열하는 모드 중에서 "
                       "고르세요";
            }
        }
    }
    if (const auto connector = between("the display at ", " offers no mode");
        connector && reason == Kde::noModeToTurnOn(*connector)) {
        return *connector + "의 디스플레이가 제공하는 모드가 없어 켤 수 없습니다. 케이블을 확인하세요";
    }
    if (const auto connector = between("the display at ", " is placed too far");
        connector && reason == Kde::placedTooFar(*connector)) {
        return *connector + "의 디스플레이가 다른 디스플레이에서 너무 멀리 놓여 아무것도 바뀌지 않았습니다. 다른 "
                            "디스플레이의 가장자리에 붙여 놓으세요";
    }
    if (const auto connector = between("the rotation or scale asked for the display at ", " is not one KDE takes");
        connector && reason == Kde::unusableRotationOrScale(*connector)) {
        return *connector + "의 디스플레이에 요청한 회전이나 배율은 KDE가 받지 않는 값이라 아무것도 바뀌지 "
                            "않았습니다. 회전은 0, 90, 180, 270도 중에서, 배율은 0보다 큰 값으로 고르세요";
    }
    return std::nullopt;
}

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
        {platform::KdeProblemTexts::colourTablesWithheld,
         "화면 색감을 쓸 수 없습니다. KDE Plasma는 다른 프로그램에 색상 표를 주지 않아 Plasma 세션에서는 Ulvo의 화면 "
         "색감 조정을 쓸 수 없습니다. KDE 설정의 야간 색상이나 색 프로필을 사용하세요"},
        {platform::KdeProblemTexts::connectionLost,
         "KDE 컴포지터(KWin)와의 연결이 끊겼습니다. 실행 중인 Plasma 세션에서 Ulvo를 다시 시작하세요"},
        {platform::KdeProblemTexts::lostBeforeAnswer,
         "KDE 컴포지터(KWin)가 답하기 전에 연결이 끊겼습니다. 디스플레이를 확인한 뒤 실행 중인 Plasma 세션에서 Ulvo를 "
         "다시 시작하세요"},
        {platform::KdeProblemTexts::managementNotOffered,
         "KDE 컴포지터가 Ulvo에 출력 관리(kde_output_management_v2)를 제공하지 않아 아무것도 바뀌지 않았습니다. KDE의 "
         "디스플레이 설정(디스플레이 구성)을 사용하세요"},
        {platform::KdeProblemTexts::orderNotOffered,
         "이 KDE 버전에서는 다른 프로그램이 주 디스플레이를 정할 수 없어 아무것도 바뀌지 않았습니다. KDE의 디스플레이 "
         "설정(디스플레이 구성)에서 주 디스플레이를 고르세요"},
        {platform::KdeProblemTexts::configurationRefused,
         "KDE가 새 디스플레이 구성을 거부해 아무것도 바뀌지 않았습니다. KDE의 디스플레이 설정(디스플레이 구성)이 "
         "제공하는 모드, 배율, 위치를 고르세요"},
        {platform::KdeProblemTexts::outputsChangedMeanwhile,
         "새 구성을 보내는 동안 디스플레이가 바뀌어 아무것도 바뀌지 않았습니다. Ulvo가 디스플레이를 다시 읽었습니다. "
         "디스플레이를 확인하고 다시 시도하세요"},
        {platform::KdeProblemTexts::displayGone, "새 구성의 디스플레이 하나가 더 이상 연결되어 있지 않아 아무것도 "
                                                 "바뀌지 않았습니다. 디스플레이를 다시 읽고 연결된 것 중에서 고르세요"},
        {platform::KdeProblemTexts::everyDisplayOff,
         "새 구성이 모든 디스플레이를 꺼서 아무것도 바뀌지 않았습니다. 디스플레이를 하나 이상 켜 두세요"},
        {platform::GnomeProblemTexts::serviceMissing,
         "GNOME 디스플레이 서비스(org.gnome.Mutter.DisplayConfig)가 세션 버스에서 실행되고 있지 않습니다. 실행 중인 "
         "GNOME 세션에서 Ulvo를 시작하세요"},
        {platform::GnomeProblemTexts::serviceGone, "GNOME 디스플레이 서비스가 답하기 전에 끝났습니다. 디스플레이를 "
                                                   "확인한 뒤 실행 중인 GNOME 세션에서 Ulvo를 다시 시작하세요"},
        {platform::GnomeProblemTexts::noAnswer, "GNOME 디스플레이 서비스가 제때 답하지 않아 Ulvo가 기다리기를 "
                                                "멈췄습니다. GNOME 설정에서 디스플레이를 확인하고 다시 시도하세요"},
        {platform::GnomeProblemTexts::sessionBusUnreachable, "세션 버스에 닿을 수 없어 GNOME 디스플레이 서비스에 물을 "
                                                             "수 없습니다. 실행 중인 GNOME 세션에서 Ulvo를 시작하세요"},
        {platform::GnomeProblemTexts::unreadableAnswer,
         "GNOME 디스플레이 서비스가 Ulvo가 읽을 수 없는 답을 주었습니다. GNOME이 최신인지 확인하세요"},
        {platform::GnomeProblemTexts::changesNotAllowed,
         "이 세션에서는 GNOME이 다른 프로그램의 디스플레이 변경을 허용하지 않아 아무것도 바뀌지 않았습니다. GNOME의 "
         "디스플레이 설정을 사용하세요"},
        {platform::GnomeProblemTexts::configurationChangedMeanwhile,
         "새 구성을 준비하는 동안 디스플레이가 바뀌어 아무것도 바뀌지 않았습니다. Ulvo가 디스플레이를 다시 읽었습니다. "
         "디스플레이를 확인하고 다시 시도하세요"},
        {platform::GnomeProblemTexts::displaysNotAdjacent,
         "새 배치의 디스플레이들이 서로 닿지 않아 아무것도 바뀌지 않았습니다. 각 디스플레이를 다른 디스플레이의 "
         "가장자리에 붙여 놓으세요"},
        {platform::GnomeProblemTexts::modeNotOffered, "디스플레이가 고른 모드를 제공하지 않아 아무것도 바뀌지 "
                                                      "않았습니다. 그 디스플레이가 나열하는 모드 중에서 고르세요"},
        {platform::GnomeProblemTexts::configurationRefused,
         "GNOME이 새 구성을 거부해 아무것도 바뀌지 않았습니다. GNOME의 디스플레이 설정이 제공하는 모드, 배율, 위치를 "
         "고르세요"},
        {platform::GnomeProblemTexts::colourTablesWithheld,
         "화면 색감을 쓸 수 없습니다. GNOME은 다른 프로그램에 색상 표를 주지 않아(GNOME의 야간 조명이 씁니다) GNOME "
         "세션에서는 Ulvo의 화면 색감 조정을 쓸 수 없습니다. GNOME 설정의 야간 조명이나 색 프로필을 사용하세요"},
    };
    for (const auto& [english, korean] : koreanDisplayProblems) {
        if (reason == english) return std::string(korean);
        // GNOME's own reason, when it gave one, follows in its words.
        if (reason.starts_with(english) && reason.substr(english.size()).starts_with(" (GNOME: ") &&
            reason.ends_with(")")) {
            return std::string(korean) + reason.substr(english.size());
        }
    }
    if (auto korean = koreanKdeDisplayProblem(reason)) return *std::move(korean);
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
