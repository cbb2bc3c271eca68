/*
 * Holds what KDE Plasma's backend says to the user in English and Korean: advice about keys, and
 * Korean versions of the texts in KdeProblemTexts. kdeWords() hands out the advice functions,
 * which build both languages at once. kdeProblemInKorean() first compares a text with the fixed
 * problems, then takes apart those that name a display. kdeEnglishRows() goes the other way, with
 * patterns that match the Korean sentences and give back the English. Each Korean problem sentence
 * therefore stands here twice, as text and as pattern, and both must change together.
 */
#include "Platform/Linux/Kde/KdeWords.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "Platform/Linux/Kde/KdeProblemTexts.h"

namespace ulvo::platform {

namespace {

// A phrase without closing punctuation, because kdeMediaKeysKeptByPortal() sets it inside its
// sentences. The other two advice texts write the same place out by hand, so a new wording has to
// be made there too.
DesktopText kdeShortcutSettingsPlace() {
    return {"KDE's settings → Shortcuts (the systemsettings program)", "KDE 설정 → 단축키(systemsettings 프로그램)"};
}

DesktopText kdeWaylandKeysGuide(std::string_view commandText) {
    // A string_view cannot be joined to a literal with +, so the command is copied into a string
    // first; the same copy then serves both languages.
    const std::string command(commandText);
    return {"On KDE Plasma a program gets global keys through the desktop's shortcut portal "
            "(xdg-desktop-portal with its KDE backend, xdg-desktop-portal-kde). Until that portal offers "
            "them, the global shortcuts and media keys below do not work: install or start "
            "xdg-desktop-portal-kde, then switch a shortcut off and on again; or add a command shortcut "
            "in KDE's settings → Shortcuts (the systemsettings program) that runs a command such as " +
                command + ". Such commands run only while D-Bus and URL automation is on.",
            "KDE Plasma에서는 프로그램이 데스크톱의 단축키 포털(xdg-desktop-portal과 그 KDE 백엔드인 "
            "xdg-desktop-portal-kde)을 통해 전역 키를 받습니다. 그 포털이 키를 제공하기 전에는 아래의 "
            "전역 단축키와 미디어 키가 작동하지 않습니다. xdg-desktop-portal-kde를 설치하거나 실행한 뒤 "
            "단축키를 껐다 다시 켜거나, KDE 설정 → 단축키(systemsettings 프로그램)에서 " +
                command +
                " 같은 명령을 실행하는 명령 단축키를 추가하세요. 이 명령들은 D-Bus·URL 자동화가 켜져 "
                "있을 때만 실행됩니다."};
}

DesktopText kdeMediaKeysHeldOnX11() {
    return {"On KDE Plasma, KDE's global shortcuts (kglobalaccel) hold the brightness and volume keys for "
            "its Power Management and Audio Volume shortcuts. Remove those keys in KDE's settings → "
            "Shortcuts (the systemsettings program), then switch this off and on again.",
            "KDE Plasma에서는 KDE의 전역 단축키(kglobalaccel)가 전원 관리·오디오 볼륨 단축키로 밝기·볼륨 "
            "키를 잡고 있습니다. KDE 설정 → 단축키(systemsettings 프로그램)에서 그 키를 지운 뒤 이 "
            "스위치를 껐다 다시 켜세요."};
}

// Differs from the X11 text in what it claims: there KDE's shortcuts hold the keys, here they only
// may, since all that is known is that the portal answered without binding them.
DesktopText kdeMediaKeysKeptByPortal() {
    const auto place = kdeShortcutSettingsPlace();
    return {"KDE's shortcut portal answered without binding the brightness and volume keys for Ulvo "
            "(KDE's own Power Management and Audio Volume shortcuts may use them). Find Ulvo in " +
                place.english + " and give it those keys, then switch this off and on again.",
            "KDE의 단축키 포털이 Ulvo에 밝기·볼륨 키를 연결하지 않고 응답했습니다(KDE의 전원 관리·오디오 "
            "볼륨 단축키가 그 키를 쓰고 있을 수 있습니다). " +
                place.korean + "에서 Ulvo를 찾아 그 키를 정한 뒤 이 스위치를 껐다 다시 켜세요."};
}

// KDE's texts about one display, named by its connector, in Korean; nothing for another text.
// Each candidate is checked by writing the English again from what was read out of it.
std::optional<std::string> kdeDisplayProblemInKorean(const std::string& reason) {
    namespace Kde = KdeProblemTexts;
    // The connector between `lead` and `follow`, or nothing when the text has not that shape.
    const auto between = [&reason](std::string_view lead, std::string_view follow) -> std::optional<std::string> {
        // Once this holds, the text is at least as long as `lead`, so the search below starts
        // inside it or at its end.
        if (!reason.starts_with(lead)) return std::nullopt;
        const auto end = reason.find(follow, lead.size());
        // An empty connector counts as no match. The first `follow` after the lead ends the
        // connector, so a connector that itself contained those words would be cut short; the
        // comparison with the rewritten English then fails and no wrong name gets out.
        if (end == std::string::npos || end == lead.size()) return std::nullopt;
        return reason.substr(lead.size(), end - lead.size());
    };
    if (const auto connector = between("the display at ", " does not offer the mode ")) {
        // Position just after the words before the size. In "the display at DP-1 does not offer
        // the mode 1920x1080, so ..." the connector starts at 15 and ends at 19, the 25 characters
        // of the phrase follow, and the size starts at 44. With the x at 48 and the comma at 53,
        // width and height are four characters each.
        const auto sizeAt =
            reason.find(" does not offer the mode ") + std::string_view(" does not offer the mode ").size();
        const auto sizeEnd = reason.find(',', sizeAt);
        const auto cross = reason.find('x', sizeAt);
        // The x has to lie before the comma. Otherwise it would not belong to the size, and the
        // length computed for the height would wrap around to a huge unsigned number.
        if (sizeEnd != std::string::npos && cross != std::string::npos && cross < sizeEnd) {
            const std::string width = reason.substr(sizeAt, cross - sizeAt);
            const std::string height = reason.substr(cross + 1, sizeEnd - cross - 1);
            // Digits only, and at most 18 of them: the largest 64-bit number has 19, so std::stoll
            // below can neither throw for want of a number nor overflow. A minus sign is turned
            // down as well.
            const auto isNumber = [](const std::string& text) {
                return !text.empty() && text.size() < 19 &&
                       std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            };
            // Writing the English again checks everything the cutting did not look at, such as the
            // ending. It also refuses numbers in another spelling: "0800" reads as 800, the
            // rewritten text differs, and the search goes on to the other shapes.
            if (isNumber(width) && isNumber(height) &&
                reason == Kde::modeNotOffered(*connector, std::stoll(width), std::stoll(height))) {
                return *connector + "의 디스플레이가 " + width + "×" + height +
                       " 모드를 제공하지 않아 아무것도 바뀌지 않았습니다. 그 디스플레이가 나열하는 모드 중에서 "
                       "고르세요";
            }
        }
    }
    // This shape and the next begin like the mode text, so the words after the connector tell them
    // apart. Those words are only the start of the ending; the comparison covers the rest, so the
    // search words here must stay part of what KdeProblemTexts writes.
    if (const auto connector = between("the display at ", " offers no mode");
        connector && reason == Kde::noModeToTurnOn(*connector)) {
        return *connector + "의 디스플레이가 제공하는 모드가 없어 켤 수 없습니다. 케이블을 확인하세요";
    }
    if (const auto connector = between("the display at ", " is placed too far");
        connector && reason == Kde::placedTooFar(*connector)) {
        return *connector + "의 디스플레이가 다른 디스플레이에서 너무 멀리 놓여 아무것도 바뀌지 않았습니다. 다른 "
                            "디스플레이의 가장자리에 붙여 놓으세요";
    }
    // The only shape with a lead of its own. The rewritten text holds no requested value, just the
    // connector, so the Korean cannot name the rotation or scale either.
    if (const auto connector = between("the rotation or scale asked for the display at ", " is not one KDE takes");
        connector && reason == Kde::unusableRotationOrScale(*connector)) {
        return *connector + "의 디스플레이에 요청한 회전이나 배율은 KDE가 받지 않는 값이라 아무것도 바뀌지 "
                            "않았습니다. 회전은 0, 90, 180, 270도 중에서, 배율은 0보다 큰 값으로 고르세요";
    }
    return std::nullopt;
}

// The English interface's rows for the Korean problem texts this file gives.
constexpr DesktopEnglishRow kdeEnglishRowTable[] = {
    {R"~(KDE 컴포지터\(KWin\)와의 연결이 끊겼습니다\. 실행 중인 Plasma 세션에서 Ulvo를 다시 시작하세요)~",
     KdeProblemTexts::connectionLost},
    {R"~(KDE 컴포지터\(KWin\)가 답하기 전에 연결이 끊겼습니다\. 디스플레이를 확인한 뒤 실행 중인 Plasma 세션에서 Ulvo를 다시 시작하세요)~",
     KdeProblemTexts::lostBeforeAnswer},
    {R"~(KDE 컴포지터가 Ulvo에 출력 관리\(kde_output_management_v2\)를 제공하지 않아 아무것도 바뀌지 않았습니다\. KDE의 디스플레이 설정\(디스플레이 구성\)을 사용하세요)~",
     KdeProblemTexts::managementNotOffered},
    {R"~(이 KDE 버전에서는 다른 프로그램이 주 디스플레이를 정할 수 없어 아무것도 바뀌지 않았습니다\. KDE의 디스플레이 설정\(디스플레이 구성\)에서 주 디스플레이를 고르세요)~",
     KdeProblemTexts::orderNotOffered},
    {R"~(KDE가 새 디스플레이 구성을 거부해 아무것도 바뀌지 않았습니다\. KDE의 디스플레이 설정\(디스플레이 구성\)이 제공하는 모드, 배율, 위치를 고르세요)~",
     KdeProblemTexts::configurationRefused},
    {R"~(새 구성을 보내는 동안 디스플레이가 바뀌어 아무것도 바뀌지 않았습니다\. Ulvo가 디스플레이를 다시 읽었습니다\. 디스플레이를 확인하고 다시 시도하세요)~",
     KdeProblemTexts::outputsChangedMeanwhile},
    {R"~(새 구성의 디스플레이 하나가 더 이상 연결되어 있지 않아 아무것도 바뀌지 않았습니다\. 디스플레이를 다시 읽고 연결된 것 중에서 고르세요)~",
     KdeProblemTexts::displayGone},
    {R"~(새 구성이 모든 디스플레이를 꺼서 아무것도 바뀌지 않았습니다\. 디스플레이를 하나 이상 켜 두세요)~",
     KdeProblemTexts::everyDisplayOff},
    {R"~(([^\s:]+)의 디스플레이가 (\d+)×(\d+) 모드를 제공하지 않아 아무것도 바뀌지 않았습니다\. 그 디스플레이가 나열하는 모드 중에서 고르세요)~",
     "the display at $1 does not offer the mode $2x$3, so nothing was changed; choose one of the modes it lists"},
    {R"~(([^\s:]+)의 디스플레이가 제공하는 모드가 없어 켤 수 없습니다\. 케이블을 확인하세요)~",
     "the display at $1 offers no mode, so it cannot be turned on; check its cable"},
    {R"~(([^\s:]+)의 디스플레이에 요청한 회전이나 배율은 KDE가 받지 않는 값이라 아무것도 바뀌지 않았습니다\. 회전은 0, 90, 180, 270도 중에서, 배율은 0보다 큰 값으로 고르세요)~",
     "the rotation or scale asked for the display at $1 is not one KDE takes, so nothing was changed; choose a "
     "rotation of 0, 90, 180 or 270 degrees and a scale above 0"},
    {R"~(([^\s:]+)의 디스플레이가 다른 디스플레이에서 너무 멀리 놓여 아무것도 바뀌지 않았습니다\. 다른 디스플레이의 가장자리에 붙여 놓으세요)~",
     "the display at $1 is placed too far from the others, so nothing was changed; place it against an edge of another "
     "display"},
    {R"~(화면 색감을 쓸 수 없습니다\. KDE Plasma는 다른 프로그램에 색상 표를 주지 않아 Plasma 세션에서는 Ulvo의 화면 색감 조정을 쓸 수 없습니다\. KDE 설정의 야간 색상이나 색 프로필을 사용하세요)~",
     "software colour unavailable: KDE Plasma gives other programs no colour tables, so Ulvo's software colour "
     "adjustments are not available in a Plasma session; use Night Color or a colour profile in KDE's "
     "settings"},
};

} // namespace

// The functions are passed uncalled, so a text is built when it is asked for. They are matched by
// position, and three of them have the same signature: the compiler would not notice if two of
// those were swapped.
DesktopWords kdeWords() {
    return {"KDE Plasma", kdeShortcutSettingsPlace, kdeWaylandKeysGuide, kdeMediaKeysHeldOnX11,
            kdeMediaKeysKeptByPortal};
}

std::optional<std::string> kdeProblemInKorean(const std::string& reason) {
    static constexpr std::pair<std::string_view, std::string_view> koreanProblems[] = {
        {KdeProblemTexts::colourTablesWithheld,
         "화면 색감을 쓸 수 없습니다. KDE Plasma는 다른 프로그램에 색상 표를 주지 않아 Plasma 세션에서는 Ulvo의 화면 "
         "색감 조정을 쓸 수 없습니다. KDE 설정의 야간 색상이나 색 프로필을 사용하세요"},
        {KdeProblemTexts::connectionLost,
         "KDE 컴포지터(KWin)와의 연결이 끊겼습니다. 실행 중인 Plasma 세션에서 Ulvo를 다시 시작하세요"},
        {KdeProblemTexts::lostBeforeAnswer,
         "KDE 컴포지터(KWin)가 답하기 전에 연결이 끊겼습니다. 디스플레이를 확인한 뒤 실행 중인 Plasma 세션에서 Ulvo를 "
         "다시 시작하세요"},
        {KdeProblemTexts::managementNotOffered,
         "KDE 컴포지터가 Ulvo에 출력 관리(kde_output_management_v2)를 제공하지 않아 아무것도 바뀌지 않았습니다. KDE의 "
         "디스플레이 설정(디스플레이 구성)을 사용하세요"},
        {KdeProblemTexts::orderNotOffered,
         "이 KDE 버전에서는 다른 프로그램이 주 디스플레이를 정할 수 없어 아무것도 바뀌지 않았습니다. KDE의 디스플레이 "
         "설정(디스플레이 구성)에서 주 디스플레이를 고르세요"},
        {KdeProblemTexts::configurationRefused,
         "KDE가 새 디스플레이 구성을 거부해 아무것도 바뀌지 않았습니다. KDE의 디스플레이 설정(디스플레이 구성)이 "
         "제공하는 모드, 배율, 위치를 고르세요"},
        {KdeProblemTexts::outputsChangedMeanwhile,
         "새 구성을 보내는 동안 디스플레이가 바뀌어 아무것도 바뀌지 않았습니다. Ulvo가 디스플레이를 다시 읽었습니다. "
         "디스플레이를 확인하고 다시 시도하세요"},
        {KdeProblemTexts::displayGone, "새 구성의 디스플레이 하나가 더 이상 연결되어 있지 않아 아무것도 "
                                       "바뀌지 않았습니다. 디스플레이를 다시 읽고 연결된 것 중에서 고르세요"},
        {KdeProblemTexts::everyDisplayOff,
         "새 구성이 모든 디스플레이를 꺼서 아무것도 바뀌지 않았습니다. 디스플레이를 하나 이상 켜 두세요"},
    };
    // Whole texts are compared, so a reason with anything put before or after it is not found
    // here. Such a text falls through to the display shapes, which are as strict, and ends as
    // nothing.
    for (const auto& [english, korean] : koreanProblems) {
        if (reason == english) return std::string(korean);
    }
    return kdeDisplayProblemInKorean(reason);
}

// The span points into a table that lives as long as the program, so callers may keep it.
std::span<const DesktopEnglishRow> kdeEnglishRows() {
    return kdeEnglishRowTable;
}

} // namespace ulvo::platform
