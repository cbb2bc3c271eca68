/*
 * Supplies GNOME's wording in English and Korean: help for the shortcut settings and translations
 * of the problem sentences. The two directions work differently: gnomeProblemInKorean compares a
 * reason with the English constants of GnomeProblemTexts, while gnomeEnglishRows hands out Korean
 * patterns, their punctuation escaped, each paired with its English sentence. Each Korean problem
 * sentence therefore stands in both tables, and a change to one has to be carried into the other.
 */
#include "Platform/Linux/Gnome/GnomeWords.h"

#include <string_view>
#include <utility>

#include "Platform/Linux/Gnome/GnomeProblemTexts.h"

namespace ulvo::platform {

namespace {

DesktopText gnomeMediaKeysHeldOnX11() {
    // English comes first, then Korean. Neighbouring literals join into one, so the single comma
    // between the languages is what parts them, and each piece has to bring its own space at the
    // break.
    return {"On GNOME, GNOME's own media keys (gnome-settings-daemon) hold the brightness and volume keys. "
            "Turn a key off in GNOME's Settings → Keyboard → Keyboard Shortcuts where it is listed, then "
            "switch this off and on again.",
            "GNOME에서는 GNOME의 미디어 키 처리(gnome-settings-daemon)가 밝기·볼륨 키를 잡고 있습니다. "
            "GNOME 설정 → 키보드 → 키보드 단축키에 있는 키는 거기서 끈 뒤 이 스위치를 껐다 다시 켜세요."};
}

DesktopText gnomeKeysWithheldStatus() {
    return {"Not available on GNOME", "GNOME에서는 쓸 수 없음"};
}

// The text speaks of shortcuts and of a command "below", so it makes sense only when shown above
// them.
DesktopText gnomeCommandShortcutsGuide() {
    return {"GNOME lets no program take keys for the whole desktop, so the global shortcuts and media keys "
            "below do not work. Instead, add a shortcut in GNOME's Settings → Keyboard → Custom Shortcuts "
            "and enter the command below as its command. Work modes and presets change software colour, "
            "which GNOME gives no program, so they have no command here; emergency recovery and the "
            "brightness shortcuts have none either: use GNOME's own brightness keys and Night Light.",
            "GNOME에서는 어떤 프로그램도 데스크톱 전체의 키를 가져갈 수 없어 아래의 전역 단축키와 미디어 키가 "
            "작동하지 않습니다. 대신 GNOME의 설정 → 키보드 → 사용자 지정 단축키에서 단축키를 추가하고 아래 "
            "명령을 명령으로 입력하세요. 작업 모드와 프리셋은 화면 색감을 바꾸는데 GNOME은 어떤 프로그램에도 "
            "색상 표를 주지 않으므로 여기에는 명령이 없습니다. 비상 복구와 밝기 단축키에도 명령이 없으니 GNOME의 "
            "밝기 키와 야간 조명을 사용하세요."};
}

// The English interface's rows for the Korean problem texts this file gives.
constexpr DesktopEnglishRow gnomeEnglishRowTable[] = {
    {R"~(GNOME 디스플레이 서비스\(org\.gnome\.Mutter\.DisplayConfig\)가 세션 버스에서 실행되고 있지 않습니다\. 실행 중인 GNOME 세션에서 Ulvo를 시작하세요)~",
     GnomeProblemTexts::serviceMissing},
    {R"~(GNOME 디스플레이 서비스가 답하기 전에 끝났습니다\. 디스플레이를 확인한 뒤 실행 중인 GNOME 세션에서 Ulvo를 다시 시작하세요)~",
     GnomeProblemTexts::serviceGone},
    {R"~(GNOME 디스플레이 서비스가 제때 답하지 않아 Ulvo가 기다리기를 멈췄습니다\. GNOME 설정에서 디스플레이를 확인하고 다시 시도하세요)~",
     GnomeProblemTexts::noAnswer},
    {R"~(세션 버스에 닿을 수 없어 GNOME 디스플레이 서비스에 물을 수 없습니다\. 실행 중인 GNOME 세션에서 Ulvo를 시작하세요)~",
     GnomeProblemTexts::sessionBusUnreachable},
    {R"~(GNOME 디스플레이 서비스가 Ulvo가 읽을 수 없는 답을 주었습니다\. GNOME이 최신인지 확인하세요)~",
     GnomeProblemTexts::unreadableAnswer},
    {R"~(이 세션에서는 GNOME이 다른 프로그램의 디스플레이 변경을 허용하지 않아 아무것도 바뀌지 않았습니다\. GNOME의 디스플레이 설정을 사용하세요)~",
     GnomeProblemTexts::changesNotAllowed},
    {R"~(새 구성을 준비하는 동안 디스플레이가 바뀌어 아무것도 바뀌지 않았습니다\. Ulvo가 디스플레이를 다시 읽었습니다\. 디스플레이를 확인하고 다시 시도하세요)~",
     GnomeProblemTexts::configurationChangedMeanwhile},
    {R"~(새 배치의 디스플레이들이 서로 닿지 않아 아무것도 바뀌지 않았습니다\. 각 디스플레이를 다른 디스플레이의 가장자리에 붙여 놓으세요)~",
     GnomeProblemTexts::displaysNotAdjacent},
    {R"~(디스플레이가 고른 모드를 제공하지 않아 아무것도 바뀌지 않았습니다\. 그 디스플레이가 나열하는 모드 중에서 고르세요)~",
     GnomeProblemTexts::modeNotOffered},
    {R"~(GNOME이 새 구성을 거부해 아무것도 바뀌지 않았습니다\. GNOME의 디스플레이 설정이 제공하는 모드, 배율, 위치를 고르세요)~",
     GnomeProblemTexts::configurationRefused},
    {R"~(화면 색감을 쓸 수 없습니다\. GNOME은 다른 프로그램에 색상 표를 주지 않아\(GNOME의 야간 조명이 씁니다\) GNOME 세션에서는 Ulvo의 화면 색감 조정을 쓸 수 없습니다\. GNOME 설정의 야간 조명이나 색 프로필을 사용하세요)~",
     "software colour unavailable: GNOME gives other programs no colour tables (its own Night Light uses them), so "
     "Ulvo's software colour adjustments are not available in a GNOME session; use Night Light or a colour profile "
     "in GNOME's settings"},
};

} // namespace

DesktopWords gnomeWords() {
    // Filled by position, so the order must follow the members of DesktopWords. The null entries
    // are words GNOME does not supply, and a caller has to test for them. The others are passed as
    // functions, which build their text only when called.
    return {"GNOME",
            nullptr,
            nullptr,
            gnomeMediaKeysHeldOnX11,
            nullptr,
            gnomeKeysWithheldStatus,
            gnomeCommandShortcutsGuide};
}

std::optional<std::string> gnomeProblemInKorean(const std::string& reason) {
    // Keyed by the same constants the backend's messages are made from, so a reworded English
    // sentence still finds its Korean one; only the Korean text then needs adapting. The views
    // refer to literals that last as long as the program.
    static constexpr std::pair<std::string_view, std::string_view> koreanProblems[] = {
        {GnomeProblemTexts::serviceMissing,
         "GNOME 디스플레이 서비스(org.gnome.Mutter.DisplayConfig)가 세션 버스에서 실행되고 있지 않습니다. 실행 중인 "
         "GNOME 세션에서 Ulvo를 시작하세요"},
        {GnomeProblemTexts::serviceGone, "GNOME 디스플레이 서비스가 답하기 전에 끝났습니다. 디스플레이를 "
                                         "확인한 뒤 실행 중인 GNOME 세션에서 Ulvo를 다시 시작하세요"},
        {GnomeProblemTexts::noAnswer, "GNOME 디스플레이 서비스가 제때 답하지 않아 Ulvo가 기다리기를 "
                                      "멈췄습니다. GNOME 설정에서 디스플레이를 확인하고 다시 시도하세요"},
        {GnomeProblemTexts::sessionBusUnreachable, "세션 버스에 닿을 수 없어 GNOME 디스플레이 서비스에 물을 "
                                                   "수 없습니다. 실행 중인 GNOME 세션에서 Ulvo를 시작하세요"},
        {GnomeProblemTexts::unreadableAnswer,
         "GNOME 디스플레이 서비스가 Ulvo가 읽을 수 없는 답을 주었습니다. GNOME이 최신인지 확인하세요"},
        {GnomeProblemTexts::changesNotAllowed,
         "이 세션에서는 GNOME이 다른 프로그램의 디스플레이 변경을 허용하지 않아 아무것도 바뀌지 않았습니다. GNOME의 "
         "디스플레이 설정을 사용하세요"},
        {GnomeProblemTexts::configurationChangedMeanwhile,
         "새 구성을 준비하는 동안 디스플레이가 바뀌어 아무것도 바뀌지 않았습니다. Ulvo가 디스플레이를 다시 읽었습니다. "
         "디스플레이를 확인하고 다시 시도하세요"},
        {GnomeProblemTexts::displaysNotAdjacent,
         "새 배치의 디스플레이들이 서로 닿지 않아 아무것도 바뀌지 않았습니다. 각 디스플레이를 다른 디스플레이의 "
         "가장자리에 붙여 놓으세요"},
        {GnomeProblemTexts::modeNotOffered, "디스플레이가 고른 모드를 제공하지 않아 아무것도 바뀌지 "
                                            "않았습니다. 그 디스플레이가 나열하는 모드 중에서 고르세요"},
        {GnomeProblemTexts::configurationRefused,
         "GNOME이 새 구성을 거부해 아무것도 바뀌지 않았습니다. GNOME의 디스플레이 설정이 제공하는 모드, 배율, 위치를 "
         "고르세요"},
        {GnomeProblemTexts::colourTablesWithheld,
         "화면 색감을 쓸 수 없습니다. GNOME은 다른 프로그램에 색상 표를 주지 않아(GNOME의 야간 조명이 씁니다) GNOME "
         "세션에서는 Ulvo의 화면 색감 조정을 쓸 수 없습니다. GNOME 설정의 야간 조명이나 색 프로필을 사용하세요"},
    };
    for (const auto& [english, korean] : koreanProblems) {
        // The bare sentence is tried first. The longer form is what withGnomeReason builds, so the
        // " (GNOME: " and the closing parenthesis have to stay the same in both places. Asking for
        // that marker directly after the sentence keeps a text that merely begins alike from
        // matching, and testing the beginning first keeps substr within the string.
        if (reason == english) return std::string(korean);
        // GNOME's own reason, when it gave one, follows in its words.
        if (reason.starts_with(english) && reason.substr(english.size()).starts_with(" (GNOME: ") &&
            reason.ends_with(")")) {
            // The tail is copied untranslated: the refusal sentence followed by " (GNOME: Invalid
            // scale)" becomes the Korean sentence followed by the same " (GNOME: Invalid scale)".
            return std::string(korean) + reason.substr(english.size());
        }
    }
    // Reached for a reason that is none of these sentences, an empty one included; the caller has
    // to decide what to show then.
    return std::nullopt;
}

// The span refers to a table with static storage, so it stays valid after the call. The English of
// the colour-table row is written out and not taken from the constant, because it begins with
// "software colour unavailable: ", which the Korean says in a sentence of its own.
std::span<const DesktopEnglishRow> gnomeEnglishRows() {
    return gnomeEnglishRowTable;
}

} // namespace ulvo::platform
