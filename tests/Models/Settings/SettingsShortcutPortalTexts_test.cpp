// The Shortcuts card's texts where the desktop binds the keys through its shortcut portal.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Models/Settings/SettingsShortcutTexts.h"
#include "Platform/Linux/Gnome/GnomeWords.h"
#include "Platform/Linux/Kde/KdeWords.h"
#include "Platform/Linux/Sway/SwayWords.h"
#include "Platform/Linux/Xfce/XfceWords.h"

namespace ulvo {
namespace {

using platform::DesktopWords;

// The words of a desktop that cannot be told.
const DesktopWords unknownDesktop{};

TEST(SettingsShortcutPortalTextsTest, EachGrantedKeyIsALineWithTheDesktopsKeyOrItsAbsence) {
    // The second key has an empty trigger, which stands for a granted shortcut with no key set.
    const std::vector<DesktopGrantedKey> keys = {
        {"Emergency recovery shortcut", "Meta+Shift+L"},
        {"Brighter", ""},
    };
    // Lines are joined by a line break with none after the last, so an empty list gives an empty
    // string.
    EXPECT_EQ(SettingsHotKeyTexts::desktopGrantedKeyLines(keys, Language::english),
              "Emergency recovery shortcut: Meta+Shift+L\nBrighter: no key set in the desktop's settings");
    // The shortcut's name is printed as given; only the words for a missing key follow the
    // language.
    EXPECT_EQ(SettingsHotKeyTexts::desktopGrantedKeyLines({{"비상 복구 단축키", ""}}, Language::korean),
              "비상 복구 단축키: 데스크톱 설정에서 정한 키 없음");
    EXPECT_EQ(SettingsHotKeyTexts::desktopGrantedKeyLines({}, Language::english), "");
}

TEST(SettingsShortcutPortalTextsTest, TheGuideSaysWhereKeysChangeOrWhatToBindWhenNoneWasBound) {
    using SettingsHotKeyTexts::DesktopPortalKeys;
    // Each guide must contain holds and must not contain lacks, so advice meant for another state
    // cannot slip in.
    struct PortalGuideCase {
        DesktopPortalKeys keys;
        Language language;
        const char* holds;
        const char* lacks;
    };
    const PortalGuideCase cases[] = {
        {DesktopPortalKeys::granted, Language::english,
         "KDE's settings → Shortcuts (the systemsettings program) and find Ulvo", "ulvo://"},
        {DesktopPortalKeys::granted, Language::korean, "KDE 설정 → 단축키(systemsettings 프로그램)에서 Ulvo를 찾으세요",
         "ulvo://"},
        {DesktopPortalKeys::noneSwitchedOn, Language::english, "Switch a shortcut on", "Shortcuts"},
        {DesktopPortalKeys::noneSwitchedOn, Language::korean, "단축키를 켜면", "KDE 설정"},
        {DesktopPortalKeys::noneGranted, Language::english,
         "ulvo 'ulvo://apply-safe-preset?preset=night&scope=all-visible'", "find Ulvo"},
        {DesktopPortalKeys::noneGranted, Language::korean, "명령 단축키를 추가하세요", "Ulvo를 찾으세요"},
    };
    for (const auto& c : cases) {
        const auto guide = SettingsHotKeyTexts::desktopPortalGuide(c.keys, platform::kdeWords(), c.language);
        EXPECT_NE(guide.find(c.holds), std::string::npos) << guide;
        EXPECT_EQ(guide.find(c.lacks), std::string::npos) << guide;
    }
}

// The names of each desktop's own settings and programs that advice may use only on that desktop.
struct ForeignDesktopWords {
    DesktopWords desktop;
    // Searched for with case taken into account, hence both "Xfce" and "xfce4".
    std::vector<std::string> words;
};

const std::vector<ForeignDesktopWords>& desktopOwnWords() {
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const std::vector<ForeignDesktopWords> words{
        {platform::gnomeWords(), {"GNOME", "gnome-settings-daemon"}},
        {platform::kdeWords(), {"KDE", "PowerDevil", "kglobalaccel", "systemsettings"}},
        {platform::swayWords(), {"sway", "bindsym"}},
        {platform::xfceWords(), {"Xfce", "xfce4"}},
    };
    return words;
}

// Advice names the desktop that runs, never another one.
void expectNoOtherDesktopNamed(const std::string& advice, const DesktopWords& running) {
    for (const auto& own : desktopOwnWords()) {
        // Desktops are told apart by name. Skipping the running one lets its advice use its own
        // words, such as kglobalaccel on KDE.
        if (own.desktop.name == running.name) continue;
        for (const auto& word : own.words) EXPECT_EQ(advice.find(word), std::string::npos) << word << " in\n" << advice;
    }
}

TEST(SettingsShortcutPortalTextsTest, AdviceAboutKeysNamesTheRunningDesktopAndTheCauseSeenOnly) {
    using Status = MediaKeyInterceptionStatus;
    // advice takes only the language, which lets one loop run three different guide functions in
    // English and Korean.
    struct AdviceCase {
        const char* name;
        std::function<std::string(Language)> advice;
        DesktopWords desktop;
        std::string englishHolds;
        std::string koreanHolds;
    };
    // The outer lambda takes the desktop by reference, but the inner one captures with [=], which
    // copies the words themselves. The function stored in the table therefore keeps its own copy
    // and does not depend on the argument still existing when the loop calls it. The two helpers
    // below work the same way.
    const auto keysHeld = [](Status status, const DesktopWords& desktop) {
        return [=](Language language) { return SettingsHotKeyTexts::mediaKeysHeldGuide(status, desktop, language); };
    };
    const auto wayland = [](const DesktopWords& desktop) {
        return [=](Language language) { return SettingsHotKeyTexts::waylandKeysGuide(desktop, language); };
    };
    // Fixed to noneGranted, the state in which the guide has to explain binding a command by hand.
    const auto portal = [](const DesktopWords& desktop) {
        return [=](Language language) {
            return SettingsHotKeyTexts::desktopPortalGuide(SettingsHotKeyTexts::DesktopPortalKeys::noneGranted, desktop,
                                                           language);
        };
    };
    // The desktop is given twice in each case: once to produce the advice and once to tell the
    // check which words are allowed. The two must agree, or a desktop's own words would be
    // reported as foreign. Cases with unknownDesktop expect general wording, such as "the
    // compositor's own configuration", in place of a named program.
    const std::vector<AdviceCase> cases{
        {"X11 keys held on GNOME", keysHeld(Status::accessibilityPermissionRequired, platform::gnomeWords()),
         platform::gnomeWords(), "gnome-settings-daemon", "GNOME 설정 → 키보드"},
        {"X11 keys held on KDE", keysHeld(Status::accessibilityPermissionRequired, platform::kdeWords()),
         platform::kdeWords(), "kglobalaccel", "KDE 설정 → 단축키"},
        {"X11 keys held on Xfce", keysHeld(Status::accessibilityPermissionRequired, platform::xfceWords()),
         platform::xfceWords(), "xfce4-power-manager", "xfce4-power-manager"},
        {"X11 keys held elsewhere", keysHeld(Status::accessibilityPermissionRequired, unknownDesktop), unknownDesktop,
         "Another program on this X display", "이 X 화면의 다른 프로그램"},
        {"KDE's portal kept the keys", keysHeld(Status::keptByDesktop, platform::kdeWords()), platform::kdeWords(),
         "KDE's shortcut portal answered without binding", "KDE의 단축키 포털이"},
        {"a portal kept the keys elsewhere", keysHeld(Status::keptByDesktop, unknownDesktop), unknownDesktop,
         "the desktop's own shortcut settings", "데스크톱의 단축키 설정"},
        {"sway without a portal", wayland(platform::swayWords()), platform::swayWords(),
         "bindsym $mod+Shift+n exec ulvo", "sway 설정"},
        {"KDE without its portal", wayland(platform::kdeWords()), platform::kdeWords(), "xdg-desktop-portal-kde",
         "KDE 설정 → 단축키"},
        {"another compositor", wayland(unknownDesktop), unknownDesktop, "the compositor's own configuration",
         "컴포지터의 설정"},
        {"a portal binding none elsewhere", portal(unknownDesktop), unknownDesktop,
         "the desktop's own shortcut settings", "데스크톱의 단축키 설정"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto english = c.advice(Language::english);
        const auto korean = c.advice(Language::korean);
        EXPECT_NE(english.find(c.englishHolds), std::string::npos) << english;
        EXPECT_NE(korean.find(c.koreanHolds), std::string::npos) << korean;
        // Both languages are checked, since program names such as systemsettings stay in Latin
        // letters in the Korean text too.
        expectNoOtherDesktopNamed(english, c.desktop);
        expectNoOtherDesktopNamed(korean, c.desktop);
    }
    // Keys that were taken, or never asked for, need no advice.
    for (const auto status : {Status::ready, Status::disabled, Status::unavailable}) {
        // KDE's words are passed on purpose: the empty result must come from the status, not from
        // a desktop without advice.
        EXPECT_EQ(SettingsHotKeyTexts::mediaKeysHeldGuide(status, platform::kdeWords(), Language::english), "");
    }
}

} // namespace
} // namespace ulvo
