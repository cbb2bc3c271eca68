// What another process saves in the stored settings reaches the store without the application
// being activated: the watch on the settings tells the store, on the main queue, and the store
// reads the settings again, keeping its own changes that are not saved yet.

#include <memory>
#include <thread>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/SystemDisplayEventObservers.h"
#include "Support/Fakes/FakeSettingsChangePlatform.h"

namespace ulvo::test {
namespace {

class SettingsSavedElsewhereTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<FakeSettingsChangePlatform> settingsChanges = std::make_shared<FakeSettingsChangePlatform>();
    DisplaySnapshot desk = externalDisplay(2, "Desk", 21, {0, 0, 2560, 1440});
    DisplaySnapshot side = externalDisplay(3, "Side", 31, {2560, 0, 1920, 1080});

    // The store as the application composes it: the settings watch's notices reach it through
    // the main queue.
    std::shared_ptr<DisplayStore> startWatchedStore() {
        displayManager->displays = {desk, side};
        preferencesStore->stored.language = Language::korean;
        auto deps = dependencies();
        deps.settingsChangeObserverInstaller = makeSettingsChangeObserverInstaller(settingsChanges, queue);
        auto store = DisplayStore::make(deps);
        finishFullRefreshes();
        return store;
    }

    // Another process of this user saves: its record goes into the stored settings and the
    // watch tells of it from the watcher's thread.
    void saveElsewhere(const std::function<void(Preferences&)>& change) {
        change(preferencesStore->stored);
        std::thread watcher([this] { settingsChanges->announce(); });
        watcher.join();
    }

    static ColorAdjustment warmer(double warmth) {
        ColorAdjustment adjustment;
        adjustment.warmth = warmth;
        return adjustment;
    }
};

// The notices of one burst of saves are read once, on a later turn of the main queue, and what
// was saved is what the store shows.
TEST_F(SettingsSavedElsewhereTest, ASaveElsewhereIsShownWithoutActivationAndABurstIsReadOnce) {
    const auto store = startWatchedStore();
    const auto deskKey = DisplayIdentity::of(desk).rawValue;
    ASSERT_FALSE(store->state().colorAdjustments.value().contains(deskKey));
    const int loadsBefore = preferencesStore->loadCount;

    saveElsewhere([&](Preferences& stored) { stored.displayAdjustments[deskKey] = warmer(0.3); });
    saveElsewhere([&](Preferences& stored) { stored.urlPresetAutomationEnabled = true; });
    saveElsewhere([](Preferences&) {});
    EXPECT_FALSE(store->state().colorAdjustments.value().contains(deskKey)) << "never on the watcher's thread";

    queue->runUntilIdle();
    ASSERT_TRUE(store->state().colorAdjustments.value().contains(deskKey));
    EXPECT_EQ(store->state().colorAdjustments.value().at(deskKey), warmer(0.3));
    EXPECT_TRUE(store->state().urlPresetAutomationEnabled.value());
    EXPECT_EQ(preferencesStore->loadCount, loadsBefore + 1);

    // A later save elsewhere is read again.
    saveElsewhere([&](Preferences& stored) { stored.displayAdjustments[deskKey] = warmer(-0.2); });
    queue->runUntilIdle();
    EXPECT_EQ(store->state().colorAdjustments.value().at(deskKey), warmer(-0.2));
}

// A change of this process that is not saved yet (its save was refused) stays over what another
// process saved meanwhile, and the next save stores both.
TEST_F(SettingsSavedElsewhereTest, AChangeNotSavedHereYetStaysAndTheNextSaveStoresBoth) {
    const auto store = startWatchedStore();
    const auto sideKey = DisplayIdentity::of(side).rawValue;
    preferencesStore->refuseMutations = true;
    store->storedSettings().setPreferenceSwitch<&Preferences::urlPresetAutomationEnabled>(true);
    queue->runUntilIdle();
    ASSERT_TRUE(store->state().urlPresetAutomationEnabled.value());
    ASSERT_FALSE(preferencesStore->stored.urlPresetAutomationEnabled) << "the switch is not saved";

    saveElsewhere([&](Preferences& stored) {
        stored.displayAdjustments[sideKey] = warmer(0.4);
        stored.brightnessSyncEnabled = !stored.brightnessSyncEnabled;
    });
    const bool syncElsewhere = preferencesStore->stored.brightnessSyncEnabled;
    queue->runUntilIdle();
    EXPECT_TRUE(store->state().urlPresetAutomationEnabled.value()) << "this process's change stays";
    EXPECT_EQ(store->state().brightnessSyncEnabled.value(), syncElsewhere);
    ASSERT_TRUE(store->state().colorAdjustments.value().contains(sideKey));
    EXPECT_EQ(store->state().colorAdjustments.value().at(sideKey), warmer(0.4));

    preferencesStore->refuseMutations = false;
    ASSERT_TRUE(store->savePreferences());
    EXPECT_TRUE(preferencesStore->stored.urlPresetAutomationEnabled);
    EXPECT_EQ(preferencesStore->stored.brightnessSyncEnabled, syncElsewhere);
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.at(sideKey), warmer(0.4));
}

// The watch's notices reach a handler only through the main queue, and only while its token is
// kept; a watch that cannot see changes gives no token.
TEST_F(SettingsSavedElsewhereTest, NoticesArriveOnTheMainQueueWhileTheTokenIsKept) {
    const auto install = makeSettingsChangeObserverInstaller(settingsChanges, queue);
    int handled = 0;
    auto token = install([&handled] { ++handled; });
    ASSERT_NE(token, nullptr);

    std::thread([this] { settingsChanges->announce(); }).join();
    EXPECT_EQ(handled, 0);
    queue->runUntilIdle();
    EXPECT_EQ(handled, 1);

    // Told before the token went, run after: nothing.
    settingsChanges->announce();
    token.reset();
    queue->runUntilIdle();
    settingsChanges->announce();
    queue->runUntilIdle();
    EXPECT_EQ(handled, 1);

    settingsChanges->availability = {false, "the settings folder cannot be watched"};
    EXPECT_EQ(install([&handled] { ++handled; }), nullptr);
    EXPECT_EQ(makeSettingsChangeObserverInstaller(nullptr, queue)([&handled] { ++handled; }), nullptr);
}

} // namespace
} // namespace ulvo::test
