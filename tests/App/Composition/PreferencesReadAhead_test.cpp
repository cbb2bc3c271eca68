#include "App/Composition/PreferencesReadAhead.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Models/Presets/DisplayPreset.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// A run's defaults in a folder of the test's own, opened as the interface opens them.
class PreferencesReadAheadTest : public ::testing::Test {
protected:
    std::filesystem::path defaultsFolder() const { return folder / "defaults"; }

    PreferencesReadAhead::OpenDefaults openDefaults() const {
        const std::map<std::string, std::string> variables{{"ULVO_DEFAULTS_DIR", defaultsFolder().string()}};
        return [variables] {
            return platform::PlatformServices::productionSettingsSuite(
                [variables](const char* name) -> std::optional<std::string> {
                    const auto found = variables.find(name);
                    if (found == variables.end()) return std::nullopt;
                    return found->second;
                });
        };
    }

    // A store of another process over the same settings.
    SettingsSuitePreferencesStore otherStore() const {
        auto opened = platform::JSONFileSettingsSuite::open(
            std::string(platform::JSONFileSettingsSuite::standardSuiteName), defaultsFolder());
        return SettingsSuitePreferencesStore::production(std::move(opened.defaults));
    }

    std::filesystem::path suiteFile() const {
        return defaultsFolder() / (std::string(platform::JSONFileSettingsSuite::standardSuiteName) + ".json");
    }

    ulvo::test::TempDir folder;
};

TEST_F(PreferencesReadAheadTest, TheSavedRecordIsReadOnceAndSavesAndLaterLoadsGoToTheSuite) {
    auto saved = otherStore().mutateLatest([](Preferences& preferences) {
        preferences.customPresets.push_back(
            DisplayPreset{"A0A0A0A0-0000-4000-8000-000000000001", "Evening", {}, SavedRecordKind::custom});
    });
    ASSERT_TRUE(saved);

    PreferencesReadAhead reading(openDefaults());
    auto read = reading.take();
    ASSERT_TRUE(read.defaults);
    ASSERT_TRUE(read.preferencesStore);
    const auto& defaults = dynamic_cast<platform::JSONFileSettingsSuite&>(*read.defaults);
    EXPECT_EQ(defaults.filePath(), suiteFile());

    const auto first = read.preferencesStore->loadResult();
    EXPECT_EQ(first.preferences, *saved);
    EXPECT_FALSE(first.recoveredFromCorruption);
    // The store's first load is the one made ahead: the suite was parsed once, by the read.
    EXPECT_EQ(defaults.parseCount(), 1u);

    // Saves go through the run's defaults to the suite every process reads.
    ASSERT_TRUE(read.preferencesStore->mutateLatest([](Preferences& p) { p.autoApplyEnabled = false; }));
    EXPECT_FALSE(otherStore().loadResult().preferences.autoApplyEnabled);
    auto reservation = read.preferencesStore->reserveWrite();
    ASSERT_TRUE(reservation);
    ASSERT_TRUE(reservation->mutateLatest([](Preferences& p) { p.customPresets.clear(); }));
    reservation.reset();
    EXPECT_TRUE(otherStore().loadResult().preferences.customPresets.empty());

    // A later load reads what is stored now, also what another process changed.
    ASSERT_TRUE(otherStore().mutateLatest([](Preferences& p) { p.autoApplyEnabled = true; }));
    const auto later = read.preferencesStore->loadResult();
    EXPECT_TRUE(later.preferences.autoApplyEnabled);
    EXPECT_TRUE(later.preferences.customPresets.empty());

    // Taken once: the store and its defaults belong to one run.
    const auto again = reading.take();
    EXPECT_FALSE(again.defaults);
    EXPECT_FALSE(again.preferencesStore);
}

// The read that finds a damaged settings file moves it aside, so only that read can say so: the
// run's first load must be that read, not a second one that finds the file gone.
TEST_F(PreferencesReadAheadTest, ADamagedSuiteFoundAheadIsStillReportedByTheFirstLoad) {
    std::filesystem::create_directories(defaultsFolder());
    { std::ofstream(suiteFile()) << "{ damaged"; }

    PreferencesReadAhead reading(openDefaults());
    auto read = reading.take();
    ASSERT_TRUE(read.preferencesStore);
    // Found and moved aside already: a read now finds no file and nothing wrong.
    EXPECT_FALSE(std::filesystem::exists(suiteFile()));
    EXPECT_FALSE(otherStore().loadResult().damageNotice.has_value());

    const auto first = read.preferencesStore->loadResult();
    EXPECT_TRUE(first.recoveredFromCorruption);
    EXPECT_EQ(first.preferences, Preferences::defaults());
    ASSERT_TRUE(first.damageNotice.has_value());
    EXPECT_NE(first.damageNotice->find(suiteFile().string() + " was damaged"), std::string::npos)
        << *first.damageNotice;

    // Reported once, as by a store that read the file itself.
    const auto later = read.preferencesStore->loadResult();
    EXPECT_FALSE(later.recoveredFromCorruption);
    EXPECT_FALSE(later.damageNotice.has_value());
}

TEST_F(PreferencesReadAheadTest, DefaultsThatCannotBeOpenedLeaveTheRunToOpenThemAsBefore) {
    PreferencesReadAhead reading([] {
        return platform::StandardSettingsSuiteResult{nullptr, std::string("no folder for the settings suites")};
    });
    const auto read = reading.take();
    EXPECT_FALSE(read.defaults);
    EXPECT_FALSE(read.preferencesStore);
}

} // namespace
} // namespace ulvo
