#include "Models/Preferences/PreferencesFixtures.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayStorePreferenceProperties.h"
#include "Services/DisplayStore/ConfigurationReplacement.h"

// The store mirrors the stored settings in its published properties and builds the record it
// saves back from them; every field must make the whole trip, whatever its type.

namespace ulvo::test {
namespace {

class PreferenceMirrorsTest : public DisplayStoreFixture {
protected:
    const Preferences full = everyFieldOffItsDefault();
    const Preferences defaults = Preferences::defaults();

    std::shared_ptr<DisplayStore> storeHoldingFullRecord() {
        preferencesStore->stored = full;
        return makeStore();
    }

    // Every published property shows `expected`'s value.
    static void expectPublished(const DisplayStore& store, const Preferences& expected) {
        forEachPublishedPreference([&]<typename Field>(Field field, auto property) {
            EXPECT_TRUE((store.state().*property).value() == expected.*Field::member) << field.key;
        });
    }
};

TEST_F(PreferenceMirrorsTest, ALoadedRecordIsPublishedAndReadBackWhole) {
    const auto store = storeHoldingFullRecord();
    expectPublished(*store, full);
    EXPECT_EQ(store->configurationReplacement().currentPreferences(), full);
}

TEST_F(PreferenceMirrorsTest, WhatThePropertiesShowIsWhatIsSaved) {
    const auto store = storeHoldingFullRecord();
    auto expected = full;
    forEachPublishedPreference([&]<typename Field>(Field, auto property) {
        editableState(*store).*property = defaults.*Field::member;
        expected.*Field::member = defaults.*Field::member;
    });

    ASSERT_TRUE(store->savePreferences());
    EXPECT_EQ(preferencesStore->stored, expected);
    // What no view shows is saved from the store's own record.
    EXPECT_EQ(preferencesStore->stored.schemaVersion, full.schemaVersion);
    EXPECT_EQ(preferencesStore->stored.lastSelectedDisplayIdentity, full.lastSelectedDisplayIdentity);
    EXPECT_EQ(preferencesStore->stored.profileScheduleLastFiredAtByID, full.profileScheduleLastFiredAtByID);
}

TEST_F(PreferenceMirrorsTest, AResetOfAFullRecordKeepsOnlyTheLanguage) {
    const auto store = storeHoldingFullRecord();
    store->configurationReplacement().resetAllSettings();

    auto expected = defaults;
    expected.language = full.language;
    expectPublished(*store, expected);
    EXPECT_EQ(store->configurationReplacement().currentPreferences(), expected);
    EXPECT_EQ(preferencesStore->stored, expected);
}

} // namespace
} // namespace ulvo::test
