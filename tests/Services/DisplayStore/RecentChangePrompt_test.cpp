#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/RecoveryJournal/RecoveryJournalFixtures.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

using RecentChangePresentation = RecentChangeRecoveryPromptPresentation;

// A journal store whose saves fail while `refusing` is set, as when the defaults suite cannot be
// locked or written; otherwise it merges as the real one does.
class RefusingRecoveryJournalStore final : public RecoveryJournalStoring {
public:
    bool refusing = true;
    int saveCount = 0;
    RecoveryJournal stored;
    RecoveryJournalLoadResult loadResult() override { return {stored, false, std::nullopt}; }
    std::optional<RecoveryJournal> save(const RecoveryJournal& journal) override {
        ++saveCount;
        if (refusing) return std::nullopt;
        stored = journal.merging(stored);
        return stored;
    }
};

class RecentChangePromptTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;
    DisplaySnapshot left = externalDisplay(2, "Studio", 77, {1512, 0, 2560, 1440});
    // The same monitor model and serial under another number: one identity, two displays.
    DisplaySnapshot twin = externalDisplay(3, "Studio", 77, {4072, 0, 2560, 1440});

    RecentChangePromptTest() { preferencesStore->stored.language = Language::korean; }

    void start(DisplayStoreDependencies deps) {
        displayManager->displays = {builtInDisplay(1), left, twin};
        store = DisplayStore::make(std::move(deps));
        finishFullRefreshes();
    }
    void start() { start(dependencies()); }

    const std::optional<RecentChangeRecoveryPrompt>& prompt() const {
        return store->state().recentChangeRecoveryPrompt.value();
    }
    const std::vector<RecoveryJournalEntry>& journal() const { return store->state().recoveryJournal.value().entries; }
    void publishFor(std::vector<DisplaySnapshot> displays, const std::string& kind = "색상 조정") {
        store->recentChanges().publishRecentChangeRecoveryPrompt(displays, kind, RecoveryJournalStatus::applied,
                                                                 std::nullopt);
    }
    std::string identity(const DisplaySnapshot& display) const { return DisplayIdentity::of(display).rawValue; }
};

// The built-in panel's platform name is "Built-in Display"; the Korean window around the prompt
// and the journal calls it "내장 디스플레이", and so do they, while English says "Built-in Display".
TEST_F(RecentChangePromptTest, TheBuiltInPanelIsNamedAsTheWindowAroundTheTextNamesIt) {
    start();
    auto panel = builtInDisplay(1);
    panel.name = "Built-in Display";
    publishFor({panel});
    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->message, "내장 디스플레이의 색상 조정 변경을 이전 Ulvo 색상값으로 되돌립니다.");
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal().front().summary, prompt()->message);
    EXPECT_EQ(localizedString(Language::english, prompt()->message),
              "Reverts Built-in Display’s color adjustment change to previous Ulvo color values.");
}

TEST_F(RecentChangePromptTest, APromptNamesEachDisplayOnceAndJournalsTheChange) {
    start();
    const auto publishedAt = clock.now();

    publishFor({left, left}, "프리셋");

    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->title, "방금 변경을 되돌릴 수 있어요");
    // Its look-alike is connected too: the message says which of the two.
    EXPECT_EQ(prompt()->message, "Studio (#2)의 프리셋 변경을 이전 Ulvo 색상값으로 되돌립니다.");
    EXPECT_EQ(prompt()->targets, (std::vector<RecentChangeRecoveryTarget>{{2, identity(left), "Studio"}}));
    EXPECT_EQ(prompt()->presentation, RecentChangePresentation::expanded);
    EXPECT_EQ(prompt()->createdAt, publishedAt);

    ASSERT_EQ(journal().size(), 1u);
    const auto& entry = journal()[0];
    EXPECT_NE(entry.id, prompt()->id);
    EXPECT_EQ(entry.createdAt, publishedAt);
    EXPECT_EQ(entry.status, RecoveryJournalStatus::applied);
    EXPECT_EQ(entry.actionTitle, "프리셋");
    EXPECT_EQ(entry.summary, prompt()->message);
    EXPECT_EQ(entry.detail, "요청한 Ulvo 화면 색감 변경을 안전하게 마쳤습니다.");
    // The journal names the display as the interface does: apart from its look-alike.
    EXPECT_EQ(entry.targets, (std::vector<RecoveryJournalTarget>{{2, identity(left), "Studio (#2)"}}));
    EXPECT_EQ(journalStore->stored.entries, journal());

    // Several displays are counted; a given detail is used as it stands.
    store->recentChanges().publishRecentChangeRecoveryPrompt({left, builtInDisplay(1), twin}, "비상 복구",
                                                             RecoveryJournalStatus::partial, std::string("둘만 복구"));
    EXPECT_EQ(prompt()->title, "여러 화면 변경을 되돌릴 수 있어요");
    EXPECT_EQ(prompt()->message, "3개 디스플레이의 비상 복구 변경을 직전 Ulvo 색상값으로 되돌립니다.");
    EXPECT_EQ(prompt()->targets.size(), 3u);
    ASSERT_EQ(journal().size(), 2u);
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::partial);
    EXPECT_EQ(journal()[0].detail, "둘만 복구");
}

TEST_F(RecentChangePromptTest, NoDisplaysLeavesThePreviousPromptAndJournalsNothing) {
    start();
    publishFor({left});
    const auto previous = prompt();
    publishFor({});
    EXPECT_EQ(prompt(), previous);
    EXPECT_EQ(journal().size(), 1u);
}

TEST_F(RecentChangePromptTest, JournalTargetsAreOnePerDisplayNumberAndIdentity) {
    start();
    ASSERT_EQ(identity(left), identity(twin));
    const std::vector<RecoveryJournalTarget> expected = {{2, identity(left), "Studio (#2)"},
                                                         {3, identity(left), "Studio (#3)"}};
    EXPECT_EQ(store->recentChanges().recoveryJournalTargets(std::vector<DisplaySnapshot>{left, left, twin}), expected);
    // A prompt's targets keep the names the prompt gave them.
    EXPECT_EQ(store->recentChanges().recoveryJournalTargets(std::vector<RecentChangeRecoveryTarget>{
                  {2, identity(left), "Studio"}, {2, identity(left), "Other name"}, {3, identity(left), "Studio"}}),
              (std::vector<RecoveryJournalTarget>{{2, identity(left), "Studio"}, {3, identity(left), "Studio"}}));
    // Journal targets carry the label the interface shows, the prompt the plain name.
    EXPECT_EQ(store->recentChanges()
                  .recoveryJournalTargets(std::vector<DisplaySnapshot>{builtInDisplay(1)})
                  .at(0)
                  .displayName,
              store->displayLabel(builtInDisplay(1)));
}

// Two changes 5 s apart: the first prompt's condense never touches the second, which condenses
// 8 s after it was published.
TEST_F(RecentChangePromptTest, OnlyTheLatestPromptCondensesEightSecondsAfterItAppeared) {
    start();
    const auto tasksBefore = queue->pendingTaskCount();
    publishFor({left});
    const auto first = prompt()->id;
    queue->advance(5);
    publishFor({twin});
    const auto second = prompt()->id;
    ASSERT_NE(first, second);

    queue->advance(3.5); // 8.5 s after the first prompt
    EXPECT_EQ(prompt()->id, second);
    EXPECT_EQ(prompt()->presentation, RecentChangePresentation::expanded);
    queue->advance(4.4); // 7.9 s after the second
    EXPECT_EQ(prompt()->presentation, RecentChangePresentation::expanded);
    queue->advance(0.2);
    EXPECT_EQ(prompt()->id, second);
    EXPECT_EQ(prompt()->presentation, RecentChangePresentation::condensed);

    // A late request for the first prompt changes nothing.
    auto condensed = prompt();
    store->recentChanges().condenseRecentChangeRecoveryPrompt(first);
    EXPECT_EQ(prompt(), condensed);
    EXPECT_EQ(queue->pendingTaskCount(), tasksBefore);
}

TEST_F(RecentChangePromptTest, DismissingAnOldPromptLeavesTheNewOneAndDismissingTheNewOneEndsItsTimer) {
    start();
    const auto tasksBefore = queue->pendingTaskCount();
    publishFor({left});
    const auto first = prompt()->id;
    publishFor({twin});
    const auto second = prompt()->id;

    store->recentChanges().clearRecentChangeRecoveryPrompt(first);
    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->id, second);

    store->recentChanges().clearRecentChangeRecoveryPrompt(second);
    EXPECT_FALSE(prompt().has_value());
    EXPECT_EQ(queue->pendingTaskCount(), tasksBefore);

    // Without an id any prompt goes.
    publishFor({left});
    store->recentChanges().clearRecentChangeRecoveryPrompt(std::nullopt);
    EXPECT_FALSE(prompt().has_value());
    queue->advance(10);
    EXPECT_FALSE(prompt().has_value());
}

TEST_F(RecentChangePromptTest, APendingCondenseOutlivingTheStoreDoesNothing) {
    start();
    publishFor({left});
    store.reset();
    EXPECT_NO_FATAL_FAILURE(queue->advance(10));
}

TEST_F(RecentChangePromptTest, TheJournalKeepsTheNewestTwentyEntries) {
    const auto older = journalOfEntries(20, utcDate(2025, 12, 31, 23, 0));
    journalStore->stored = older;
    start();
    ASSERT_EQ(journal().size(), 20u);

    publishFor({left});

    ASSERT_EQ(journal().size(), 20u);
    EXPECT_EQ(journal()[0].actionTitle, "색상 조정");
    EXPECT_EQ(journal()[1], older.entries[0]);
    EXPECT_EQ(journal()[19], older.entries[18]);
    EXPECT_EQ(journalStore->stored.entries, journal());
}

// An entry that fails to be stored is still shown, and the next append stores it.
TEST_F(RecentChangePromptTest, AnEntryWhoseSaveFailedIsKeptAndStoredByTheNextAppend) {
    auto refusing = std::make_shared<RefusingRecoveryJournalStore>();
    auto deps = dependencies();
    deps.recoveryJournalStore = refusing;
    start(deps);

    publishFor({left}, "프리셋");
    EXPECT_EQ(refusing->saveCount, 1);
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal()[0].actionTitle, "프리셋");
    EXPECT_TRUE(refusing->stored.entries.empty());

    refusing->refusing = false;
    clock.advance(1);
    publishFor({twin}, "작업 모드");
    ASSERT_EQ(refusing->stored.entries.size(), 2u);
    EXPECT_EQ(refusing->stored.entries[0].actionTitle, "작업 모드");
    EXPECT_EQ(refusing->stored.entries[1].actionTitle, "프리셋");
    EXPECT_EQ(journal(), refusing->stored.entries);
}

// The command line appends to the same journal: what it stored after the store loaded the
// journal survives the store's next append.
TEST_F(RecentChangePromptTest, AnEntryAnotherProcessStoredSurvivesTheNextAppend) {
    TempDir folder;
    const auto openSuite = [&] {
        auto opened = platform::JSONFileSettingsSuite::open(
            std::string(platform::JSONFileSettingsSuite::standardSuiteName), folder.path());
        EXPECT_TRUE(opened.defaults) << (opened.error ? opened.error->message : "");
        return std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults));
    };
    // Each process opens the journal as the application and the command line do.
    const auto openJournal = [&] {
        return std::make_shared<SettingsSuiteRecoveryJournalStore>(
            SettingsSuiteRecoveryJournalStore::production(openSuite()));
    };
    auto deps = dependencies();
    deps.recoveryJournalStore = openJournal();
    start(deps);
    publishFor({left}, "프리셋");
    ASSERT_EQ(journal().size(), 1u);
    const auto storedValue = openSuite()->value("com.pelloran.ulvo.recoveryJournal.v1");
    ASSERT_TRUE(storedValue.value.has_value());
    EXPECT_NE(storedValue.value->getIf<platform::SettingsData>(), nullptr);

    // A command-line process loads the journal and appends its own entry.
    const auto commandLine = openJournal();
    auto theirs = commandLine->loadResult().journal;
    ASSERT_EQ(theirs.entries.size(), 1u);
    clock.advance(1);
    const auto commandLineEntry = journalEntry(900, clock.now());
    ASSERT_TRUE(commandLine->save(theirs.appending(commandLineEntry)).has_value());

    clock.advance(1);
    publishFor({twin}, "작업 모드");

    const auto stored = openJournal()->loadResult().journal.entries;
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].actionTitle, "작업 모드");
    EXPECT_EQ(stored[1], commandLineEntry);
    EXPECT_EQ(stored[2].actionTitle, "프리셋");
    EXPECT_EQ(journal(), stored);
}

} // namespace
} // namespace ulvo::test
