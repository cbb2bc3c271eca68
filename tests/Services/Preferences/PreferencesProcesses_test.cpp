#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Services/Preferences/PreferencesStoreFixtures.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// Runs `work` in `count` child processes. Each child first loads the preferences, then waits
// until every child has loaded before it goes on, so that all of them start from the same
// stored record and save at the same time. The work's result is the child's exit status.
void runTogetherAfterLoading(int count, const std::filesystem::path& folder,
                             const std::function<bool(int index, UserDefaultsPreferencesStore& store,
                                                      const QuillanePreferences& loaded)>& work) {
    int loaded[2];
    int go[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int index = 0; index < count; ++index) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(loaded[0]);
            ::close(go[1]);
            auto store = test::productionStoreIn(folder);
            const auto preferences = store.loadResult().preferences;
            char signal = 'l';
            if (::write(loaded[1], &signal, 1) != 1 || ::read(go[0], &signal, 1) != 1) {
                ::_exit(2);
            }
            ::_exit(work(index, store, preferences) ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(loaded[1]);
    ::close(go[0]);
    int ready = 0;
    char signal = 0;
    while (ready < count && ::read(loaded[0], &signal, 1) == 1) {
        ++ready;
    }
    EXPECT_EQ(ready, count);
    const std::string release(static_cast<std::size_t>(count), 'g');
    EXPECT_EQ(::write(go[1], release.data(), release.size()), static_cast<ssize_t>(release.size()));
    ::close(loaded[0]);
    ::close(go[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << " status " << status;
    }
}

// The interface's way of saving: its own changes since it last loaded, merged into whatever is
// stored now.
std::optional<QuillanePreferences> saveChanges(UserDefaultsPreferencesStore& store, const QuillanePreferences& base,
                                               const QuillanePreferences& changed) {
    return store.mutateLatest([&](QuillanePreferences& latest) {
        latest = QuillanePreferences::mergingChanges(base, changed, latest);
    });
}

TEST(PreferencesProcesses, TwoProcessesChangingDifferentFieldsAtOnceKeepBoth) {
    test::TempDir folder;
    runTogetherAfterLoading(2, folder.path(), [](int index, auto& store, const QuillanePreferences& loaded) {
        auto changed = loaded;
        if (index == 0) {
            changed.textSize = QuillaneTextSize::extraLarge;
            changed.displayAdjustments["D1"].softwareBrightness = 0.5;
        } else {
            changed.appearance = QuillaneAppearance::dark;
            changed.displayAdjustments["D2"].warmth = 0.5;
        }
        return saveChanges(store, loaded, changed).has_value();
    });

    const auto stored = test::productionStoreIn(folder.path()).loadResult();
    EXPECT_FALSE(stored.recoveredFromCorruption);
    EXPECT_EQ(stored.preferences.textSize, QuillaneTextSize::extraLarge);
    EXPECT_EQ(stored.preferences.appearance, QuillaneAppearance::dark);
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
    runTogetherAfterLoading(processes, folder.path(), [](int index, auto& store, const QuillanePreferences&) {
        for (int round = 0; round < writesEach; ++round) {
            const auto key = "P" + std::to_string(index) + "-" + std::to_string(round);
            if (!store.mutateLatest([&](QuillanePreferences& latest) { latest.displayAliasesByKey[key] = key; })) {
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
