// The Shortcuts card's texts where the desktop binds the keys through its shortcut portal.

#include <gtest/gtest.h>

#include "Models/Settings/SettingsShortcutTexts.h"

namespace ulvo {
namespace {

TEST(SettingsShortcutPortalTextsTest, EachGrantedKeyIsALineWithTheDesktopsKeyOrItsAbsence) {
    const std::vector<DesktopGrantedKey> keys = {
        {"Emergency recovery shortcut", "Meta+Shift+L"},
        {"Brighter", ""},
    };
    EXPECT_EQ(SettingsHotKeyTexts::desktopGrantedKeyLines(keys, QuillaneLanguage::english),
              "Emergency recovery shortcut: Meta+Shift+L\nBrighter: no key set in the desktop's settings");
    EXPECT_EQ(SettingsHotKeyTexts::desktopGrantedKeyLines({{"비상 복구 단축키", ""}}, QuillaneLanguage::korean),
              "비상 복구 단축키: 데스크톱 설정에서 정한 키 없음");
    EXPECT_EQ(SettingsHotKeyTexts::desktopGrantedKeyLines({}, QuillaneLanguage::english), "");
}

TEST(SettingsShortcutPortalTextsTest, TheGuideSaysWhereKeysChangeOrWhatToBindWhenNoneWasBound) {
    using SettingsHotKeyTexts::DesktopPortalKeys;
    struct PortalGuideCase {
        DesktopPortalKeys keys;
        QuillaneLanguage language;
        const char* holds;
        const char* lacks;
    };
    const PortalGuideCase cases[] = {
        {DesktopPortalKeys::granted, QuillaneLanguage::english,
         "KDE's settings → Shortcuts (the systemsettings program) and find Ulvo", "ulvo://"},
        {DesktopPortalKeys::granted, QuillaneLanguage::korean,
         "KDE 설정 → 단축키(systemsettings 프로그램)에서 Ulvo를 찾으세요", "ulvo://"},
        {DesktopPortalKeys::noneSwitchedOn, QuillaneLanguage::english, "Switch a shortcut on", "Shortcuts"},
        {DesktopPortalKeys::noneSwitchedOn, QuillaneLanguage::korean, "단축키를 켜면", "KDE 설정"},
        {DesktopPortalKeys::noneGranted, QuillaneLanguage::english,
         "ulvo 'ulvo://apply-safe-preset?preset=night&scope=all-visible'", "find Ulvo"},
        {DesktopPortalKeys::noneGranted, QuillaneLanguage::korean, "명령 단축키를 추가하세요", "Ulvo를 찾으세요"},
    };
    for (const auto& c : cases) {
        const auto guide = SettingsHotKeyTexts::desktopPortalGuide(c.keys, c.language);
        EXPECT_NE(guide.find(c.holds), std::string::npos) << guide;
        EXPECT_EQ(guide.find(c.lacks), std::string::npos) << guide;
    }
}

} // namespace
} // namespace ulvo
