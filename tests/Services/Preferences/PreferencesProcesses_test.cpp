#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Services/Preferences/PreferencesStoreFixtures.h"
#include "Support/ForkedProcesses.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// Runs `work` in `count` child processes, each after loading the preferences, all of them
// saving at the same time from the same stored record.
void runTogetherAfterLoading(
    int count, const std::filesystem::path& folder,
    const std::function<bool(int index, SettingsSuitePreferencesStore& store, const Preferences& loaded)>& work) {
    test::runForkedTogether(count, [&](int index) -> test::ForkedWork {
        auto store = std::make_shared<SettingsSuitePreferencesStore>(test::productionStoreIn(folder));
        const auto preferences = store->loadResult().preferences;
        return [&work, index, store, preferences] { return work(index, *store, preferences); };
    });
}

// The interface's way of saving: its own changes since it last loaded, merged into whatever is
// stored now.
std::optional<Preferences> saveChanges(SettingsSuitePreferencesStore& store, const Preferences& base,
                                       const Preferences& changed) {
    return store.mutateLatest(
        [&](Preferences& latest) { latest = Preferences::mergingChanges(base, changed, latest); });
}

TEST(PreferencesProcesses, TwoProcessesChangingDifferentFieldsAtOnceKeepBoth) {
    test::TempDir folder;
    runTogetherAfterLoading(2, folder.path(), [](int index, auto& store, const Preferences& loaded) {
        auto changed = loaded;
        if (index == 0) {
            changed.textSize = TextSize::extraLarge;
            changed.displayAdjustments["D1"].softwareBrightness = 0.5;
        } else {
            changed.appearance = Appearance::dark;
            changed.displayAdjustments["D2"].warmth = 0.5;
        }
        return saveChanges(store, loaded, changed).has_value();
    });

    const auto stored = test::productionStoreIn(folder.path()).loadResult();
    EXPECT_FALSE(stored.recoveredFromCorruption);
    EXPECT_EQ(stored.preferences.textSize, TextSize::extraLarge);
    EXPECT_EQ(stored.preferences.appearance, Appearance::dark);
    ASSERT_EQ(stored.preferences.displayAdjustments.size(), 2u);
    EXPECT_EQ(stored.preferences.displayAdjustments.at("D1").softwareBrightness, 0.5);
    EXPECT_EQ(stored.preferences.displayAdjustments.at("D2").warmth, 0.5);
}

// Without the lock around the reload and the write, two writers that read the same record
// would each write back a record without the other's key.
TEST(PreferencesProcesses, RepeatedReadModifyWritesFromSeveralProcessesLoseNothing) {
    constexpr int processes = 4;
    constexpr int writesEach = 6;
    test::TempDir folder;
    runTogetherAfterLoading(processes, folder.path(), [](int index, auto& store, const Preferences&) {
        for (int round = 0; round < writesEach; ++round) {
            const auto key = "P" + std::to_string(index) + "-" + std::to_string(round);
            if (!store.mutateLatest([&](Preferences& latest) { latest.displayAliasesByKey[key] = key; })) {
                return false;
            }
        }
        return true;
    });

    const auto aliases = test::productionStoreIn(folder.path()).loadResult().preferences.displayAliasesByKey;
    std::map<std::string, std::string> expected;
    for (int index = 0; index < processes; ++index) {
        for (int round = 0; round < writesEach; ++round) {
            const auto key = "P" + std::to_string(index) + "-" + std::to_string(round);
            expected.emplace(key, key);
        }
    }
    EXPECT_EQ(aliases, expected);
}

} // namespace
} // namespace ulvo
