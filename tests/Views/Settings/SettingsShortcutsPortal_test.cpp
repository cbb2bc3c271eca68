// The Shortcuts card where the desktop binds the keys through its shortcut portal: the store's keys
// go through a stand-in portal on a private session bus, and the card shows what it granted.

#include <gtest/gtest.h>
#include <QApplication>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Linux/Kde/KdeWords.h"
#include "Platform/Linux/Portal/PortalGlobalHotKeyPlatform.h"
#include "Platform/Linux/Sway/SwayWords.h"
#include "Platform/Linux/Portal/PortalGlobalShortcuts.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Views/Support/DeferredDeletes.h"
#include "Support/PrivateSessionBus.h"
#include "Views/Support/SimulatedViewStore.h"
#include "Support/StandInShortcutPortal.h"
#include "Support/TempDir.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsShortcutsCard.h"
#include "Views/Settings/SettingsToggleRow.h"
#include "Views/Components/StatusPill.h"
#include "Views/Settings/SettingsStatusPill.h"
#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/MediaKeys.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo {
namespace {

// The ids of the shortcuts the last binding asked for.
std::vector<std::string> lastBoundShortcutIDs(const ulvo::test::StandInShortcutPortal& portal) {
    // Calls are read in the order recorded, so back() is the latest request. With no call yet,
    // back() would be undefined, so the empty list is returned first. Each request names the full
    // set then wanted, which lets a test see a removed shortcut as an id that is no longer there.
    const auto binds = portal.calls("BindShortcuts");
    std::vector<std::string> ids;
    if (binds.empty()) return ids;
    for (const auto& shortcut : binds.back()["shortcuts"]) ids.push_back(shortcut["id"].get<std::string>());
    return ids;
}

class ShortcutsCardThroughThePortalTest : public ::testing::Test {
protected:
    // QApplication keeps a reference to argc and the argv array, so both are members declared
    // ahead of it and outlive it.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    ulvo::test::TempDir folder;
    ulvo::test::PrivateSessionBus bus{folder.path()};
    std::unique_ptr<ulvo::test::StandInShortcutPortal> portalService;
    std::shared_ptr<platform::PortalGlobalShortcuts> shortcuts;
    std::unique_ptr<ulvo::test::SimulatedViewStore> world;
    std::unique_ptr<ViewContext> context;

    void start(ulvo::test::StandInShortcutPortal::Options options,
               platform::DesktopWords desktop = platform::kdeWords()) {
        // The bus was made with the fixture, where no assertion could run, so its failure is
        // reported here before anything connects to it.
        ASSERT_FALSE(bus.failure()) << *bus.failure();
        portalService = std::make_unique<ulvo::test::StandInShortcutPortal>(bus, folder / "portal", options);
        ASSERT_FALSE(portalService->failure()) << *portalService->failure();
        platform::PortalGlobalShortcuts::Options portalOptions;
        portalOptions.busAddress = bus.address();
        // One client is shared by the hot keys, the media keys and the card's view of the grants.
        // That is why a single binding request can hold both "key-" and "media-" ids.
        shortcuts = std::make_shared<platform::PortalGlobalShortcuts>(portalOptions);
        world = std::make_unique<ulvo::test::SimulatedViewStore>(
            ulvo::test::SimulatedViewStore::DefaultsPreparation{}, [this](platform::PlatformServices& services) {
                // The factories read the member when they are called, so the client has to be in
                // place before the store is built.
                services.makeGlobalHotKeys = [this] {
                    return std::make_shared<platform::PortalGlobalHotKeyPlatform>(shortcuts);
                };
                services.makeMediaKeys = [this] {
                    return std::make_shared<platform::PortalMediaKeyPlatform>(shortcuts);
                };
                services.globalShortcutGrants = shortcuts;
            });
        ASSERT_TRUE(world->isReady());
        context = std::make_unique<ViewContext>(world->queue(), world->store(), world->fileWriter());
        context->setSystemColorScheme(ColorScheme::light);
        // As on a Wayland session: the desktop keeps the keys unless its portal binds them.
        context->setGlobalKeysHolder(GlobalKeysHolder::waylandCompositor);
        context->setRunningDesktop(desktop);
        context->setGlobalShortcutGrants(shortcuts);
    }

    void TearDown() override {
        // The store is null when start() stopped early or when a test has already torn down by
        // hand, so a second call does no harm. Pending work and deferred widget deletes run first,
        // while the context and store they may use still exist.
        if (world) world->queue().runUntilIdle();
        ulvo::test::processDeferredDeletes();
        context.reset();
        world.reset();
    }

    // Runs the main queue and the toolkit until `condition` holds on the card (bounded).
    bool settleUntil(const std::function<bool()>& condition) {
        // The toolkit's events are handled before each check, so the condition sees what they
        // changed on the card. A condition that never holds ends the wait with false instead of
        // hanging the test.
        return world->queue().runUntil(
            [&] {
                QApplication::processEvents();
                return condition();
            },
            std::chrono::seconds(20));
    }

    // Makes the comparison independent of line order: "b\na" and "a\nb" both give a, b. A missing
    // or doubled line still differs, and empty text gives one empty line, not an empty list.
    static QStringList sortedLines(const QString& text) {
        auto lines = text.split(QLatin1Char('\n'));
        lines.sort();
        return lines;
    }
};

TEST_F(ShortcutsCardThroughThePortalTest, TheCardShowsTheKeysTheDesktopGrantedAndWhereToChangeThem) {
    ulvo::test::StandInShortcutPortal::Options options;
    // The user gave the darker key another key in the desktop's settings.
    options.triggers = {{"key-CTRL-ALT-LOGO-bracketleft", "Meta+F5"}};
    start(options);
    auto& store = world->store();
    store.storedSettings().setLanguage(Language::english);
    // These three switches ask for five keys: one for recovery, two for darker and brighter, and
    // two media brightness keys.
    store.globalHotKeys().setEmergencyRecoveryHotKeyEnabled(true);
    store.globalHotKeys().setBrightnessHotKeysEnabled(true);
    store.mediaKeys().setMediaKeyBrightnessEnabled(true);
    // The card is a local, so it is destroyed when the test body ends, before TearDown releases
    // the context it was given.
    SettingsShortcutsCard card(*context);
    card.resize(760, 1200);
    card.show();

    // Only the darker key has an overridden trigger. The others come back as asked, in the
    // desktop's spelling: CTRL+ALT+LOGO+bracketright reads Meta+Ctrl+Alt+bracketright.
    const QStringList expected = sortedLines(QStringLiteral("Emergency recovery shortcut: Meta+Shift+L\n"
                                                            "Darker: Meta+F5\n"
                                                            "Brighter: Meta+Ctrl+Alt+bracketright\n"
                                                            "Brightness up key: XF86MonBrightnessUp\n"
                                                            "Brightness down key: XF86MonBrightnessDown"));
    // Grants arrive after the card is shown, so the test waits for the whole list and not for the
    // first line to appear.
    ASSERT_TRUE(settleUntil([&] {
        return card.desktopShortcutCommands().isVisible() &&
               sortedLines(card.desktopShortcutCommands().text()) == expected;
    })) << card.desktopShortcutCommands().text().toStdString();
    const auto hint = card.desktopShortcutsHint().text().toStdString();
    EXPECT_TRUE(card.desktopShortcutsHint().isVisible());
    EXPECT_NE(hint.find("KDE's settings → Shortcuts"), std::string::npos) << hint;
    EXPECT_EQ(hint.find("bindsym"), std::string::npos) << "no advice to bind commands where keys are bound\n" << hint;
    // The rows report registrations, not a desktop that withholds keys.
    EXPECT_EQ(card.emergencyRow().statusPill().text().toStdString(), "Super+Shift+L · registered");
    EXPECT_EQ(card.mediaBrightnessRow().statusPill().text().toStdString(),
              "Ready. Brightness keys control the display under the cursor.");

    // What Ulvo asked for: its combinations as the preferred triggers.
    const auto binds = portalService->calls("BindShortcuts");
    ASSERT_FALSE(binds.empty());
    std::vector<std::string> preferred;
    for (const auto& shortcut : binds.back()["shortcuts"])
        preferred.push_back(shortcut["preferred_trigger"].get<std::string>());
    // Sorting leaves the request order free. The darker key is still asked for as
    // CTRL+ALT+LOGO+bracketleft although Meta+F5 was granted: the user's choice in the desktop
    // does not replace Ulvo's preference.
    std::sort(preferred.begin(), preferred.end());
    EXPECT_EQ(preferred, (std::vector<std::string>{"CTRL+ALT+LOGO+bracketleft", "CTRL+ALT+LOGO+bracketright",
                                                   "SHIFT+LOGO+l", "XF86MonBrightnessDown", "XF86MonBrightnessUp"}));

    // Switched off in Ulvo, the brightness keys are unbound and leave the card.
    store.globalHotKeys().setBrightnessHotKeysEnabled(false);
    const QStringList remaining = sortedLines(QStringLiteral("Emergency recovery shortcut: Meta+Shift+L\n"
                                                             "Brightness up key: XF86MonBrightnessUp\n"
                                                             "Brightness down key: XF86MonBrightnessDown"));
    ASSERT_TRUE(settleUntil([&] { return sortedLines(card.desktopShortcutCommands().text()) == remaining; }))
        << card.desktopShortcutCommands().text().toStdString();
    // The card's text has settled by now, so the last request is the one made without the two
    // brightness keys. An id is "key-" and the trigger with its plus signs as hyphens:
    // SHIFT+LOGO+l becomes key-SHIFT-LOGO-l.
    auto ids = lastBoundShortcutIDs(*portalService);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"key-SHIFT-LOGO-l", "media-brightness-down", "media-brightness-up"}));
    EXPECT_FALSE(portalService->activate("key-CTRL-ALT-LOGO-bracketright"));

    // The card is already open, so this checks that it changes its words in place while the
    // granted trigger, Meta+Shift+L, stays as it was.
    store.storedSettings().setLanguage(Language::korean);
    ASSERT_TRUE(settleUntil([&] {
        return card.desktopShortcutCommands().text().contains(QStringLiteral("비상 복구 단축키: Meta+Shift+L"));
    })) << card.desktopShortcutCommands().text().toStdString();
    EXPECT_NE(card.desktopShortcutsHint().text().toStdString().find("KDE 설정 → 단축키"), std::string::npos)
        << card.desktopShortcutsHint().text().toStdString();
}

// Where no portal offers the keys, the card says what to bind in the desktop that runs: sway's
// configuration line on sway, KDE's portal and shortcut settings on KDE (whose portal may lack
// its KDE backend), never another desktop's.
TEST_F(ShortcutsCardThroughThePortalTest, WhereThePortalDoesNotOfferShortcutsTheGuidanceIsTheRunningDesktops) {
    // The hint must contain the text in holds and must not contain the text in lacks, so advice
    // for the wrong desktop fails even beside the right advice.
    struct DesktopCase {
        platform::DesktopWords desktop;
        std::string holds;
        std::string lacks;
    };
    // The last case has empty desktop words, which must lead to general advice that names no
    // desktop.
    const DesktopCase cases[] = {
        {platform::swayWords(), "bindsym", "KDE"},
        {platform::kdeWords(), "KDE's settings → Shortcuts", "bindsym"},
        {platform::DesktopWords{}, "the compositor's own configuration", "sway"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name.empty() ? "a desktop that cannot be told" : std::string(c.desktop.name));
        ulvo::test::StandInShortcutPortal::Options options;
        options.offered = false;
        start(options, c.desktop);
        auto& store = world->store();
        store.storedSettings().setLanguage(Language::english);
        store.globalHotKeys().setEmergencyRecoveryHotKeyEnabled(true);
        {
            // The inner block ends the card's life before TearDown below destroys the context and
            // store.
            SettingsShortcutsCard card(*context);
            card.resize(760, 1200);
            card.show();
            ASSERT_TRUE(settleUntil([&] {
                return card.emergencyRow().statusPill().text().toStdString() ==
                       "Not available on this desktop (Wayland)";
            })) << card.emergencyRow().statusPill().text().toStdString();
            const auto hint = card.desktopShortcutsHint().text().toStdString();
            EXPECT_TRUE(card.desktopShortcutsHint().isVisible());
            EXPECT_NE(hint.find(c.holds), std::string::npos) << hint;
            EXPECT_EQ(hint.find(c.lacks), std::string::npos) << hint;
            EXPECT_FALSE(card.desktopShortcutCommands().isVisible());
            // No call of any kind is recorded, so nothing was asked of a portal that lacks the
            // feature.
            EXPECT_TRUE(portalService->calls().empty());
        }
        // The next desktop gets a portal and a store of its own.
        TearDown();
        shortcuts.reset();
        portalService.reset();
    }
}

TEST_F(ShortcutsCardThroughThePortalTest, WhereTheDesktopBindsNoneOfTheKeysTheCardSaysWhatToBindInstead) {
    // As Plasma 5.27's portal answers a program it knows no application id of: granted, with no key.
    ulvo::test::StandInShortcutPortal::Options options;
    // These are all the keys this test switches on. Leaving one out would let it be granted, and
    // the case would no longer be one where nothing is bound.
    options.declinedIDs = {"key-SHIFT-LOGO-l", "media-brightness-up", "media-brightness-down"};
    start(options);
    auto& store = world->store();
    store.storedSettings().setLanguage(Language::english);
    store.globalHotKeys().setEmergencyRecoveryHotKeyEnabled(true);
    store.mediaKeys().setMediaKeyBrightnessEnabled(true);
    SettingsShortcutsCard card(*context);
    card.resize(760, 1200);
    card.show();
    ASSERT_TRUE(settleUntil([&] {
        return card.desktopShortcutsHint().text().contains(QStringLiteral("bound none of the keys"));
    })) << card.desktopShortcutsHint().text().toStdString();
    EXPECT_NE(card.desktopShortcutsHint().text().toStdString().find("ulvo://apply-safe-preset"), std::string::npos);
    EXPECT_FALSE(card.desktopShortcutCommands().isVisible());
    // A portal that answers without a key counts as a failed registration, unlike the missing
    // portal above, where the row says the keys are not available on this desktop.
    EXPECT_EQ(card.emergencyRow().statusPill().text().toStdString(), "Registration failed · Super+Shift+L");
    // The brightness keys: KDE kept them, which is what the row and its advice say, naming KDE's
    // own settings and no other desktop's programs.
    ASSERT_TRUE(settleUntil([&] {
        return card.mediaBrightnessRow().statusPill().text().toStdString() == "The desktop kept the keys";
    })) << card.mediaBrightnessRow().statusPill().text().toStdString();
    EXPECT_TRUE(card.keysHeldHint().isVisible());
    const auto advice = card.keysHeldHint().text().toStdString();
    EXPECT_NE(advice.find("KDE's shortcut portal answered without binding the brightness and volume keys"),
              std::string::npos)
        << advice;
    for (const char* foreign : {"gnome-settings-daemon", "PowerDevil", "xfce4", "xbindkeys", "bindsym"})
        EXPECT_EQ(advice.find(foreign), std::string::npos) << foreign << " in " << advice;
}

} // namespace
} // namespace ulvo
