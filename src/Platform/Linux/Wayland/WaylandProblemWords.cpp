/*
 * Turns the backend's English problem texts into Korean sentences, and holds the rows that lead
 * from those Korean sentences back to English. The two directions are written out separately: a
 * fixed text has a Korean sentence in one table and the same sentence as a pattern, with its full
 * stops and parentheses escaped, in the other. A change to a Korean sentence therefore has to be
 * made in both places, or its row no longer matches it. The English side of the fixed texts comes
 * from the shared constants, so it cannot drift.
 */
#include "Platform/Linux/Wayland/WaylandProblemWords.h"

#include <string_view>
#include <utility>

#include "Platform/Linux/Wayland/WaylandProblemTexts.h"

namespace ulvo::platform {

namespace {

// The English interface's rows for the Korean problem texts this file gives.
constexpr DesktopEnglishRow waylandEnglishRowTable[] = {
    {R"~(Wayland 컴포지터와의 연결이 끊겼습니다\. 실행 중인 세션에서 Ulvo를 다시 시작하세요)~",
     WaylandProblemTexts::compositorConnectionLost},
    {R"~(Wayland 컴포지터가 다른 프로그램의 출력 변경을 허용하지 않습니다\(wlr-output-management 없음\)\. 데스크톱의 디스플레이 설정을 사용하세요)~",
     WaylandProblemTexts::compositorRefusesOutputChanges},
    {R"~(Wayland 컴포지터가 새 출력 구성을 거부해 아무것도 바뀌지 않았습니다\. 컴포지터의 출력 설정이 받아들이는 모드나 위치를 고르세요)~",
     WaylandProblemTexts::compositorRefusedConfiguration},
    {R"~(Wayland 컴포지터가 답하기 전에 연결이 끊겼습니다\. 디스플레이를 확인한 뒤 실행 중인 세션에서 Ulvo를 다시 시작하세요)~",
     WaylandProblemTexts::compositorLostBeforeAnswer},
    {R"~(새 구성을 보내는 동안 출력이 바뀌어 아무것도 바뀌지 않았습니다\. 디스플레이가 안정된 뒤 다시 시도하세요)~",
     WaylandProblemTexts::outputsChangedMeanwhile},
    {R"~(화면 색감을 쓸 수 없습니다\. Wayland 컴포지터와의 연결이 끊겼습니다)~",
     WaylandProblemTexts::colourConnectionLost},
    {R"~(이 디스플레이에서는 화면 색감을 쓸 수 없습니다\. 컴포지터가 색상 표 제어를 제공하지 않습니다)~",
     WaylandProblemTexts::colourControlNotOffered},
    {R"~(이 디스플레이에서는 화면 색감을 쓸 수 없습니다\. 컴포지터가 (.+?)의 색상 표 제어를 주지 않습니다\(감마 표가 없는 출력이거나, 야간 조명 도구 같은 다른 프로그램이 쥐고 있습니다\. Ulvo 색감을 쓰려면 그 프로그램을 끝내세요\))~",
     "software colour unavailable for this display: the compositor gives no colour-table control of $1 (an output "
     "without gamma tables, or another program, such as a night-light tool, holds it; quit that program to use "
     "Ulvo's colour)"},
};

} // namespace

std::optional<std::string> waylandProblemInKorean(const std::string& reason) {
    namespace Texts = WaylandProblemTexts;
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
        // The whole text must be equal: a reason with anything added before or after it finds no
        // entry here.
        if (reason == english) return std::string(korean);
    }
    // The strict size comparison demands a name of at least one character, as the row's (.+?)
    // does, and keeps the two parts from overlapping, so the subtraction below cannot wrap around.
    if (reason.starts_with(Texts::colourControlWithheldBeforeName) &&
        reason.ends_with(Texts::colourControlWithheldAfterName) &&
        reason.size() > Texts::colourControlWithheldBeforeName.size() + Texts::colourControlWithheldAfterName.size()) {
        // What lies between the two parts is the name: for DP-1 the reason is four characters
        // longer than both parts together, so four are taken from the end of the first part.
        const auto name = reason.substr(Texts::colourControlWithheldBeforeName.size(),
                                        reason.size() - Texts::colourControlWithheldBeforeName.size() -
                                            Texts::colourControlWithheldAfterName.size());
        // The last row captures the name from this sentence and puts it in place of $1. That row
        // spells its English out in full, so a rewording of the two constants must be repeated
        // there.
        return "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. 컴포지터가 " + name +
               "의 색상 표 제어를 주지 않습니다(감마 표가 없는 출력이거나, 야간 조명 도구 같은 다른 프로그램이 쥐고 "
               "있습니다. Ulvo 색감을 쓰려면 그 프로그램을 끝내세요)";
    }
    return std::nullopt;
}

std::span<const DesktopEnglishRow> waylandEnglishRows() {
    // The span refers to a table with static storage, so it stays valid after the call and nothing
    // is copied.
    return waylandEnglishRowTable;
}

} // namespace ulvo::platform
