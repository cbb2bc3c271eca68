/*
 * Checks how the display store runs work modes on a schedule, at a daily time, on a wake or when a
 * display connects, and how those schedules are saved, edited, refused and journalled. A test
 * seeds the preferences first, then calls startAt, which builds the store on a virtual clock, and
 * then moves time or raises an event. Results are read from three places that must agree: the
 * colours written to the displays, the saved preferences and the recovery journal. Preferences and
 * journal belong to the fixture, so they outlive a store and let a test relaunch one over the same
 * data.
 */
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Models/Language.h"
#include "Models/RecoveryJournal/RecoveryJournal.h"
#include "Models/Schedules/ProfileScheduleRules.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/PresetsAndScenes.h"
#include "Services/DisplayStore/ProfileScheduler.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

// Seoul keeps UTC+9 all year, so its local times need no daylight-saving care. The store's
// clock starts at 09:00 on 1 January there.
Date seoulTime(unsigned day, int hour, int minute, int second = 0) {
    using namespace std::chrono;
    // Subtracting nine hours turns the local hour into UTC. The result may be negative and roll
    // into the previous day: seoulTime(2, 7, 58, 30) is 1 January 22:58:30 UTC.
    return Date(sys_days(year(2026) / January / day) + hours(hour - 9) + minutes(minute) + seconds(second));
}

// The first argument is the display ID that expected writes and journal targets refer to, so the 4
// in later tables is this display.
DisplaySnapshot scheduleDesk() {
    return externalDisplay(4, "Desk", 777, {0, 982, 2560, 1440});
}
DisplaySnapshot scheduleSide() {
    return externalDisplay(5, "Side", 778, {2560, 982, 2560, 1440});
}
// Two monitors of one model without serial numbers look alike.
DisplaySnapshot scheduleTwinA() {
    return externalDisplay(2, "Twin", 0, {1512, 0, 2560, 1440});
}
DisplaySnapshot scheduleTwinB() {
    return externalDisplay(3, "Twin", 0, {4072, 0, 2560, 1440});
}

std::string scheduleIdentity(const DisplaySnapshot& display) {
    return DisplayIdentity::of(display).rawValue;
}

ColorAdjustment scheduleNightAdjustment() {
    // Both the scene and its fallback colour are dereferenced unchecked, so "night" must be found
    // with an empty second argument and must carry a fallback value.
    return *ProfileScheduleRules::scene("night", {})->fallbackAdjustment;
}

// A custom work mode with a value for every display; with a hardware step when asked.
DisplayScene scheduleOwnScene(bool withHardwareStep) {
    // Both variants carry the same warmth of 0.35 and differ in id, name and step. A colour write
    // alone therefore can't tell which of the two ran; a test has to use the recorded run or the
    // status as well.
    DisplayScene scene;
    scene.id = withHardwareStep ? "own-with-steps" : "own-safe";
    scene.name = withHardwareStep ? "Studio" : "Reading";
    ColorAdjustment adjustment;
    adjustment.warmth = 0.35;
    scene.fallbackAdjustment = adjustment;
    if (withHardwareStep) {
        DisplaySceneHardwareAction step;
        step.id = "step-1";
        step.kind = DisplaySceneHardwareAction::Kind::brightness;
        step.normalizedValue = 0.4;
        scene.hardwareActions.push_back(step);
    }
    return scene;
}

// The name is fixed to "Daily", so tests that check a schedule's name in a message have to set one
// themselves.
ProfileSchedule dailySchedule(std::string id, std::int64_t hour, std::int64_t minute, std::string sceneID = "night",
                              bool enabled = true) {
    return {std::move(id), "Daily", std::move(sceneID), ProfileSchedule::Daily{hour, minute}, enabled};
}

class ProfileSchedulesTest : public SceneStoreTest {
protected:
    using SceneStoreTest::stored;
    // Declaring this overload would hide the base class's stored(display), which is why the
    // using-declaration above brings it back.
    Preferences& stored() { return preferencesStore->stored; }

    // A Korean store with software colour on, its schedules read in Seoul time, started at
    // `localStart` on `displays` and through its start-up refresh.
    void startAt(Date localStart, std::vector<DisplaySnapshot> displays) {
        // The clock is moved and the preferences are seeded before the store is made, so that
        // start-up already sees the right time, displays and settings. What a test puts into
        // stored() before this call is what the new store starts from.
        clock.advance(std::chrono::duration<double>(localStart - clock.now()).count());
        displayManager->displays = std::move(displays);
        stored().language = Language::korean;
        stored().softwareColorCorrectionEnabled = true;
        auto seeded = dependencies();
        seeded.profileScheduleTimeZoneID = "Asia/Seoul";
        store = DisplayStore::make(std::move(seeded));
        queue->runUntilIdle();
        finishFullRefreshes();
        // Taken last, after the start-up refresh, so that writes made while starting don't count
        // in writesOf. A schedule that runs during start-up therefore has to be checked through
        // saved() or lastRun().
        sceneWritesAtStart = gammaController->writes().size();
    }

    // Moves virtual time to a local moment, running the clock checks on the way.
    void advanceTo(Date localMoment) {
        // Goes through the queue rather than the clock alone, so tasks that fall due on the way
        // run at their own moments. A task due exactly at the target runs too: advancing to
        // 08:00:30 includes a check due at 08:00:30.
        queue->advance(std::chrono::duration<double>(localMoment - clock.now()).count());
    }

    // How often the display was given `adjustment` since the start.
    std::size_t writesOf(const ColorAdjustment& adjustment, DisplayID displayID) const {
        std::size_t count = 0;
        for (const auto& [id, written] : sceneWrites()) {
            // The comparison yields true or false, which adds one or nothing. Another display
            // given the same colour, or this display given another colour, doesn't count.
            count += id == displayID && written == adjustment;
        }
        return count;
    }

    // Returns a copy, so a list taken before an action can be compared with the list after it.
    std::vector<ProfileSchedule> schedules() const { return store->state().profileSchedules.value(); }
    // Reads the saved preferences and not the store, so it also works after the store is gone. An
    // empty result means that no run is recorded for that id.
    std::optional<Date> lastRun(const std::string& scheduleID) {
        const auto& runs = stored().profileScheduleLastFiredAtByID;
        const auto found = runs.find(scheduleID);
        return found == runs.end() ? std::nullopt : std::optional<Date>(found->second);
    }
};

TEST_F(ProfileSchedulesTest, TheClockCheckRunsOnlyWhileAnEnabledDailyScheduleExists) {
    // Both schedules are enabled but neither has a time of day, so they must not arm a clock
    // check. The test starts at 07:00 and moves on by 600, 600 and 120 seconds, to 07:22, so no
    // daily schedule falls due and disturbs the count.
    stored().profileSchedules = {
        {"wake", "Wake", "work", ProfileSchedule::Wake{}, true},
        {"connected", "Connected", "work", ProfileSchedule::DisplayConnected{scheduleIdentity(scheduleDesk())}, true}};
    startAt(seoulTime(2, 7, 0), {scheduleDesk()});
    // What the start-up left to do is done first, so that only clock checks remain to count.
    queue->advance(600);
    // The baseline holds whatever tasks stay pending without a daily schedule. Later counts are
    // differences from it, so the test doesn't depend on what else the store keeps queued.
    const auto idle = queue->pendingTaskCount();
    const auto clockChecks = [&] { return queue->pendingTaskCount() - idle; };

    store->profileScheduler().saveProfileSchedule("Morning", "night", ProfileSchedule::Daily{8, 0});
    EXPECT_EQ(clockChecks(), 1U);
    // Every change re-arms the one check instead of adding another.
    store->profileScheduler().saveProfileSchedule("Later", "work", ProfileSchedule::Daily{9, 0});
    // New schedules are appended: the two seeded ones take places 0 and 1, "Morning" is 2 and
    // "Later" is 3.
    const auto morning = schedules()[2].id;
    store->profileScheduler().setProfileScheduleTime(8, 30, morning);
    EXPECT_EQ(clockChecks(), 1U);

    store->profileScheduler().setProfileScheduleEnabled(false, morning);
    EXPECT_EQ(clockChecks(), 1U) << "another daily schedule is still on";
    // With "Later" deleted, the one daily schedule left is "Morning", which is switched off. A
    // daily schedule that exists but is disabled doesn't keep the check alive.
    store->profileScheduler().deleteProfileSchedule(schedules()[3]);
    EXPECT_EQ(clockChecks(), 0U);
    store->profileScheduler().setProfileScheduleEnabled(true, morning);
    EXPECT_EQ(clockChecks(), 1U);
    store->profileScheduler().setProfileScheduleEnabled(false, morning);
    EXPECT_EQ(clockChecks(), 0U);
    EXPECT_EQ(queue->advance(600), 0U) << "nothing is checked while no daily schedule is on";

    // A store that is gone leaves no check that could reach it.
    store->profileScheduler().setProfileScheduleEnabled(true, morning);
    // The schedule is switched on just before, so a check is pending when the store goes. Its end
    // must cancel that check; the 120 seconds that follow cover the moments at which it would have
    // run.
    store.reset();
    EXPECT_EQ(clockChecks(), 0U);
    EXPECT_NO_FATAL_FAILURE(queue->advance(120));
}

TEST_F(ProfileSchedulesTest, ADailyScheduleRunsOncePerOccurrenceAndAgainAfterANewTime) {
    stored().profileSchedules = {dailySchedule("eight", 8, 0)};
    // Checks come a minute apart counted from when they were armed, so starting at 07:58:30 puts
    // them at 07:59:30 and 08:00:30. None falls on 08:00:00, which is why the run is recorded
    // thirty seconds late.
    startAt(seoulTime(2, 7, 58, 30), {scheduleDesk()});

    advanceTo(seoulTime(2, 7, 59, 59));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 0U);
    EXPECT_FALSE(lastRun("eight"));

    // The first check at or after 08:00 runs it, in software colour only.
    advanceTo(seoulTime(2, 8, 0, 30));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 1U);
    EXPECT_EQ(saved(scheduleDesk()), scheduleNightAdjustment());
    EXPECT_EQ(stored(scheduleDesk()), scheduleNightAdjustment());
    EXPECT_EQ(status(), "작업 모드 적용됨: 야간 (1개 디스플레이)");
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].actionTitle, "작업 모드");
    EXPECT_EQ(lastRun("eight"), seoulTime(2, 8, 0, 30));

    // Not again in the rest of its window.
    advanceTo(seoulTime(2, 8, 10));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 1U);

    // A new time is a new occurrence: the next check runs it again, once.
    store->profileScheduler().setProfileScheduleTime(8, 5, "eight");
    EXPECT_FALSE(lastRun("eight"));
    EXPECT_EQ(schedules()[0].trigger, (ProfileSchedule::Trigger{ProfileSchedule::Daily{8, 5}}));
    advanceTo(seoulTime(2, 8, 11));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 2U);
    advanceTo(seoulTime(2, 9, 0));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 2U);

    // And once the next day.
    advanceTo(seoulTime(3, 8, 6));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 3U);
    EXPECT_EQ(lastRun("eight"), seoulTime(3, 8, 5)) << "the check at the very minute counts";
}

// A run whose save another process refused (a held settings lock) has not happened: the next
// check of its window tries it again, and once it ran, it does not run twice. A refusal that
// lasts past the window leaves that day's run out, as a closed application would.
TEST_F(ProfileSchedulesTest, ARunRefusedForWantOfTheSaveIsTriedAgainWhileItsWindowLasts) {
    stored().profileSchedules = {dailySchedule("eight", 8, 0)};
    startAt(seoulTime(2, 7, 59, 30), {scheduleDesk()});
    // Refusal begins after start-up, so the store starts normally and the first save to fail is
    // that of the schedule's run.
    preferencesStore->refuseReservations = true;
    preferencesStore->refusalWords = "Cannot take the lock file /defaults/ulvo-preferences.lock.";

    advanceTo(seoulTime(2, 8, 0, 30));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 0U);
    EXPECT_NE(saved(scheduleDesk()), scheduleNightAdjustment());
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
    EXPECT_FALSE(lastRun("eight"));
    // Taken after the first refusal, so an unchanged size at the next check shows that the retry
    // left no second entry.
    const auto refusals = journal().size();
    // Still held at the next check: refused again, still not run, and not journalled again.
    advanceTo(seoulTime(2, 8, 1, 30));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 0U);
    EXPECT_EQ(journal().size(), refusals);
    EXPECT_FALSE(lastRun("eight"));

    // Released: the next check runs it, once.
    preferencesStore->refuseReservations = false;
    // The retry is the regular check at 08:02:30, and that moment is recorded, not 08:00 or the
    // first attempt at 08:00:30.
    advanceTo(seoulTime(2, 8, 2, 30));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 1U);
    EXPECT_EQ(stored(scheduleDesk()), scheduleNightAdjustment());
    EXPECT_EQ(status(), "작업 모드 적용됨: 야간 (1개 디스플레이)");
    EXPECT_EQ(lastRun("eight"), seoulTime(2, 8, 2, 30));
    advanceTo(seoulTime(2, 8, 25));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 1U);

    // The next day the lock is held through the whole window: released after it, nothing runs.
    preferencesStore->refuseReservations = true;
    // Checks still fall on the half minute, so the last one inside the window is at 08:29:30. The
    // lock is released at 08:30:30 and the next check comes at 08:31:30, too late for this day.
    // The last run stays that of the day before.
    advanceTo(seoulTime(3, 8, 30, 30));
    preferencesStore->refuseReservations = false;
    advanceTo(seoulTime(3, 9, 0));
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 1U);
    EXPECT_EQ(lastRun("eight"), seoulTime(2, 8, 2, 30));
}

// From `from` (seconds after 08:00 on the case's first day) on, until the next step, the save is
// refused with `refusal`; nothing: it goes through.
struct RefusalStep {
    int from;
    std::optional<std::string> refusal;
};

// An entry the journal gains: its status and, for a refusal, the words it was refused with.
struct AddedEntry {
    RecoveryJournalStatus status;
    std::string refusal;
};

// The entries expected are those the journal gains on top of the older ones. They are compared by
// position from the front, because the journal keeps its newest entry first.
struct RefusedWindowCase {
    const char* name;
    std::vector<RefusalStep> steps;
    // Seconds after 08:00 on the case's first day.
    int until;
    // Newest first.
    std::vector<AddedEntry> added;
};

// A refused run is tried again at every check of its window, once a minute. The journal hears of
// it once for its window and cause, saying until when it is tried again, and keeps the entries
// before it: twenty minutes of refusals must not push out what the user recovers from.
TEST_F(ProfileSchedulesTest, ARefusedRunIsJournalledOncePerWindowAndCauseAndKeepsTheOlderEntries) {
    const std::string stopped =
        "잠금 파일 /defaults/ulvo-preferences.lock을(를) 얻지 못했습니다: 다른 프로그램 (프로세스 4242 "
        "(ulvo), 멈춘 상태)이(가) 잡고 있었습니다.";
    const std::string full = "장치에 남은 공간이 없음";
    constexpr int minute = 60;
    constexpr int day = 24 * 60 * minute;
    // With a start at 07:59:30 the checks fall on the half minute. In the changing case 08:00:30
    // to 08:02:30 fail with one cause, 08:03:30 to 08:05:30 with another, and from 08:06:30 with
    // the first again. That makes three entries, since a returning cause counts as new. In the
    // two-window case the cause never changes, but the second day's 08:00 is a new occurrence and
    // gets its own entry.
    const RefusedWindowCase cases[] = {
        {"HeldThroughTheWholeWindow", {{-30, stopped}}, 60 * minute, {{RecoveryJournalStatus::blocked, stopped}}},
        {"HeldThenLetGo",
         {{-30, stopped}, {5 * minute, std::nullopt}},
         60 * minute,
         {{RecoveryJournalStatus::applied, ""}, {RecoveryJournalStatus::blocked, stopped}}},
        {"ACauseThatChangesIsANewRefusal",
         {{-30, stopped}, {3 * minute, full}, {6 * minute, stopped}},
         60 * minute,
         {{RecoveryJournalStatus::blocked, stopped},
          {RecoveryJournalStatus::blocked, full},
          {RecoveryJournalStatus::blocked, stopped}}},
        {"HeldThroughTwoWindows",
         {{-30, stopped}},
         day + 60 * minute,
         {{RecoveryJournalStatus::blocked, stopped}, {RecoveryJournalStatus::blocked, stopped}}},
    };
    // The end time in the text is the daily time plus the thirty-minute window. It holds neither
    // cause nor attempt time, so one text fits each blocked entry of the table.
    const std::string detail =
        "화면 색은 그대로 두었습니다. ‘Morning’ 일정은 08:30까지 1분마다 다시 시도하며, 같은 이유로 "
        "막히는 동안에는 일지에 더 남기지 않습니다.";
    // A case reaches at most 09:00 on its second day. Moving three days on between cases keeps the
    // clock going forward and the windows of two cases apart.
    unsigned firstDay = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto at = [&](int seconds) { return seoulTime(firstDay, 8, 0) + std::chrono::seconds(seconds); };
        // What the user recovers from: display-config applies and automation before the schedule.
        RecoveryJournal older;
        // Nineteen entries, one second apart from 07:00 on, with two alternating titles and
        // numbered summaries. The distinct summaries make a lost or reordered entry show up in the
        // comparison below.
        for (int index = 0; index < 19; ++index) {
            older = older.appending({UUID::random(),
                                     at(-3600 + index),
                                     RecoveryJournalStatus::applied,
                                     index % 2 == 0 ? "display-config" : "자동화",
                                     "older " + std::to_string(index),
                                     "",
                                     {}});
        }
        // Journal, schedules and last runs are reset by hand because the fixture carries them from
        // case to case. Without clearing the last runs, the run recorded by "HeldThenLetGo" would
        // still be there for the next case.
        journalStore->stored = older;
        stored().profileSchedules = {{"eight", "Morning", "night", ProfileSchedule::Daily{8, 0}, true}};
        stored().profileScheduleLastFiredAtByID.clear();
        preferencesStore->refuseReservations = false;
        startAt(at(c.steps.front().from), {scheduleDesk()});
        for (const auto& step : c.steps) {
            // Time moves to the step first and the refusal changes afterwards, so checks on the
            // way still meet the previous step's state. An empty refusal lets saves through: with
            // release at 08:05:00, the check at 08:05:30 succeeds.
            advanceTo(at(step.from));
            preferencesStore->refuseReservations = step.refusal.has_value();
            preferencesStore->refusalWords = step.refusal;
        }
        advanceTo(at(c.until));

        const auto& entries = journal();
        // The journal has an upper limit, so the expected size is the smaller of that limit and
        // the sum, which is at most 19 + 3 = 22. This is an ASSERT because the indexing and
        // iterator steps below rely on the size.
        ASSERT_EQ(entries.size(), std::min(RecoveryJournal::maximumEntryCount, older.entries.size() + c.added.size()));
        for (std::size_t index = 0; index < c.added.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(entries[index].status, c.added[index].status) << entries[index].summary;
            // A successful run is checked by its status alone; the cause and the retry text belong
            // to refusals.
            if (c.added[index].status != RecoveryJournalStatus::blocked) continue;
            EXPECT_NE(entries[index].summary.find(c.added[index].refusal), std::string::npos) << entries[index].summary;
            EXPECT_EQ(entries[index].detail, detail);
            // The journal keeps the Korean sentence, and English is made from it when shown. The
            // schedule's name and the time have to survive that translation.
            EXPECT_EQ(localizedString(Language::english, entries[index].detail),
                      "The screens were left as they were. Schedule “Morning” is tried again every minute until "
                      "08:30; while the same cause keeps blocking it, nothing more is added to this journal.");
        }
        // The first range sets the length, so just the older entries that still fit are compared,
        // starting with the newest. Any that the journal's limit pushed out are the oldest and
        // aren't looked at.
        EXPECT_TRUE(std::equal(entries.begin() + static_cast<std::ptrdiff_t>(c.added.size()), entries.end(),
                               older.entries.begin()))
            << "the entries before the schedule are kept";
        store.reset();
        firstDay += 3;
    }
}

// A wake or a connection is an occasion of its own: a schedule refused at one is journalled once
// for it, saying that the next one tries it again.
TEST_F(ProfileSchedulesTest, ARunRefusedAtAWakeOrAConnectionSaysWhenItIsTriedAgain) {
    const struct {
        const char* name;
        ProfileSchedule::Trigger trigger;
        std::string detail;
        std::string english;
    } cases[] = {
        {"Wake", ProfileSchedule::Wake{},
         "화면 색은 그대로 두었습니다. ‘Morning’ 일정은 다음에 화면이 깨어날 때 다시 시도합니다.",
         "The screens were left as they were. Schedule “Morning” is tried again the next time the displays wake."},
        {"DisplayConnected", ProfileSchedule::DisplayConnected{scheduleIdentity(scheduleSide())},
         "화면 색은 그대로 두었습니다. ‘Morning’ 일정은 그 화면이 다시 연결될 때 다시 시도합니다.",
         "The screens were left as they were. Schedule “Morning” is tried again when its display is connected "
         "again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stored().profileSchedules = {{"event", "Morning", "night", c.trigger, true}};
        startAt(seoulTime(2, 12, 0), {scheduleDesk()});
        preferencesStore->refuseReservations = true;
        preferencesStore->refusalWords = "Cannot take the lock file /defaults/ulvo-preferences.lock.";
        const auto journalBefore = journal().size();
        // One call is one complete occasion. For the connection case the side monitor is attached,
        // refreshed, removed and refreshed again, so that the next call finds it newly connected
        // once more.
        const auto occasion = [&] {
            if (std::holds_alternative<ProfileSchedule::Wake>(c.trigger)) {
                systemDisplayEventHandler(DisplaySystemEvent::wake);
                finishFullRefreshes();
                return;
            }
            displayManager->displays = {scheduleDesk(), scheduleSide()};
            store->refresh(RefreshIntent::explicitUserRefresh);
            finishFullRefreshes();
            displayManager->displays = {scheduleDesk()};
            store->refresh(RefreshIntent::explicitUserRefresh);
            finishFullRefreshes();
        };
        occasion();
        ASSERT_EQ(journal().size(), journalBefore + 1);
        EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
        EXPECT_EQ(journal()[0].detail, c.detail);
        EXPECT_EQ(localizedString(Language::english, journal()[0].detail), c.english);
        // A minute passes between the two occasions, longer than the 30 seconds within which a
        // wake or connection schedule doesn't repeat, so that limit can't explain the outcome.
        queue->advance(60);
        occasion();
        EXPECT_EQ(journal().size(), journalBefore + 2) << "the next occasion is journalled as its own";
        EXPECT_FALSE(lastRun("event"));
        store.reset();
    }
}

TEST_F(ProfileSchedulesTest, ARelaunchInsideTheWindowDoesNotRunTheScheduleAgain) {
    stored().profileSchedules = {dailySchedule("eight", 8, 0)};
    startAt(seoulTime(2, 7, 59, 30), {scheduleDesk()});
    advanceTo(seoulTime(2, 8, 0, 30));
    ASSERT_EQ(lastRun("eight"), seoulTime(2, 8, 0, 30));

    store.reset();
    // startAt takes a new write baseline, so the write of the first run no longer counts and zero
    // means that the relaunched store wrote nothing. Both ways to catch up are tried: activation
    // and then a clock check.
    startAt(seoulTime(2, 8, 20), {scheduleDesk()});
    applicationActivationHandler();
    queue->advance(60);
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 0U);
    EXPECT_EQ(lastRun("eight"), seoulTime(2, 8, 0, 30));
}

struct ScheduleLaunchCase {
    const char* name;
    Date launchedAt;
    std::optional<Date> ranAt;
    bool byActivation; // else by the first clock check
    bool runs;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ScheduleLaunchCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture isn't itself a parameterized one, so the parameter interface is mixed in beside it;
// startAt and the helpers stay usable.
class ProfileScheduleLaunchTest : public ProfileSchedulesTest,
                                  public ::testing::WithParamInterface<ScheduleLaunchCase> {};

// The last run is kept with the preferences, so a relaunch inside the window does not run the
// work mode twice, while a time that passed unseen still runs when the application is opened.
TEST_P(ProfileScheduleLaunchTest, ADailyTimeThatPassedRunsOnlyIfItHasNotRunInItsWindow) {
    const auto& c = GetParam();
    stored().profileSchedules = {dailySchedule("eight", 8, 0)};
    // An entry is written just when the case has an earlier run, so that "never ran" is a missing
    // key and not some default date.
    if (c.ranAt) stored().profileScheduleLastFiredAtByID["eight"] = *c.ranAt;
    startAt(c.launchedAt, {scheduleDesk()});
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 0U)
        << "the start-up itself runs no daily schedule";

    if (c.byActivation) {
        applicationActivationHandler();
        queue->runUntilIdle();
    } else {
        queue->advance(60);
    }
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), c.runs ? 1U : 0U);
    // Virtual time stands still while the run happens, so its recorded time equals the present:
    // 08:20 for an activation, 08:21 for the check a minute after launch. If nothing ran, the
    // earlier record must be left as it was, including when there was none.
    EXPECT_EQ(lastRun("eight"), c.runs ? std::optional<Date>(clock.now()) : c.ranAt);
}

// The window for 2 January opens at 08:00 and lasts until 08:30. A run at 08:00:30 the day before
// lies before that opening and doesn't count, while one at 08:00:30 the same day does. A launch at
// 08:31 is past the end, so nothing is caught up even though no run is recorded.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileScheduleLaunchTest,
    ::testing::Values(
        ScheduleLaunchCase{"NotYetRunActivation", seoulTime(2, 8, 20), std::nullopt, true, true},
        ScheduleLaunchCase{"NotYetRunClockCheck", seoulTime(2, 8, 20), std::nullopt, false, true},
        ScheduleLaunchCase{"RanYesterday", seoulTime(2, 8, 20), seoulTime(1, 8, 0, 30), true, true},
        ScheduleLaunchCase{"RanBeforeTheRelaunch", seoulTime(2, 8, 20), seoulTime(2, 8, 0, 30), true, false},
        ScheduleLaunchCase{"RanBeforeTheRelaunchClockCheck", seoulTime(2, 8, 20), seoulTime(2, 8, 0, 30), false, false},
        ScheduleLaunchCase{"LaunchedAfterTheWindow", seoulTime(2, 8, 31), std::nullopt, true, false}),
    [](const ::testing::TestParamInfo<ScheduleLaunchCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileSchedulesTest, WakeSchedulesRunOnAWakeButNotTwiceWithin30Seconds) {
    // The enabled daily schedule is there to show that a wake leaves schedules of another kind
    // alone; its record must still be empty at the end.
    stored().profileSchedules = {{"wake", "Wake", "night", ProfileSchedule::Wake{}, true},
                                 dailySchedule("other", 3, 0)};
    startAt(seoulTime(2, 12, 0), {scheduleDesk()});

    // Other system events are not wakes.
    systemDisplayEventHandler(DisplaySystemEvent::screenParametersChanged);
    queue->advance(1);
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 0U);
    EXPECT_FALSE(lastRun("wake"));

    // The refresh a wake starts writes the saved colour again, so the runs are read from the
    // recorded run times after the first one.
    systemDisplayEventHandler(DisplaySystemEvent::wake);
    const auto firstWake = clock.now();
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 1U) << "it runs before the wake's refresh";
    EXPECT_EQ(lastRun("wake"), firstWake);
    queue->advance(10);
    systemDisplayEventHandler(DisplaySystemEvent::wake);
    queue->advance(10);
    EXPECT_EQ(lastRun("wake"), firstWake);
    // The third wake comes 10 + 10 + 11 = 31 seconds after the first run and so runs. It is 21
    // seconds after the second wake, which shows that the 30 seconds count from the last recorded
    // run and that an ignored wake doesn't prolong them.
    queue->advance(11);
    systemDisplayEventHandler(DisplaySystemEvent::wake);
    EXPECT_EQ(lastRun("wake"), firstWake + std::chrono::seconds(31));
    EXPECT_FALSE(lastRun("other"));
}

TEST_F(ProfileSchedulesTest, ConnectionSchedulesRunForDisplaysNewlySeenByARefresh) {
    const ProfileSchedule forDesk{"desk", "Desk", "night",
                                  ProfileSchedule::DisplayConnected{scheduleIdentity(scheduleDesk())}, true};
    const ProfileSchedule forSide{"side", "Side", "night",
                                  ProfileSchedule::DisplayConnected{scheduleIdentity(scheduleSide())}, true};
    stored().profileSchedules = {forDesk, forSide};
    // The start-up refresh sees every display as newly connected: the desk's schedule runs at once.
    startAt(seoulTime(2, 12, 0), {scheduleDesk()});
    EXPECT_EQ(lastRun("desk"), seoulTime(2, 12, 0));
    EXPECT_FALSE(lastRun("side"));
    // The run happened during start-up, before the write baseline was taken, so the saved colour
    // is checked instead of the count.
    EXPECT_EQ(saved(scheduleDesk()), scheduleNightAdjustment());

    // A later refresh with the same displays runs nothing; one that sees the side monitor runs
    // only its schedule; a refresh for a view being shown runs none.
    queue->advance(60);
    store->refresh(RefreshIntent::explicitUserRefresh);
    finishFullRefreshes();
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleSide().id), 0U);
    EXPECT_FALSE(lastRun("side"));

    displayManager->displays = {scheduleDesk(), scheduleSide()};
    // The passive refresh must not use up the side monitor's newness. If it marked the monitor as
    // seen, the explicit refresh that follows would find nothing new and its schedule would be
    // missed.
    store->refresh(RefreshIntent::passiveViewAppearance);
    finishFullRefreshes();
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleSide().id), 0U);
    store->refresh(RefreshIntent::explicitUserRefresh);
    finishFullRefreshes();
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleSide().id), 1U);
    EXPECT_EQ(lastRun("side"), clock.now());
    // The desk stayed connected throughout, and more than 30 seconds have passed since its run, so
    // it is the lack of a new connection that keeps it from running again.
    EXPECT_EQ(lastRun("desk"), seoulTime(2, 12, 0));
}

TEST_F(ProfileSchedulesTest, AtLaunchAConnectionScheduleThatRanWithin30SecondsWaits) {
    stored().profileSchedules = {
        {"desk", "Desk", "night", ProfileSchedule::DisplayConnected{scheduleIdentity(scheduleDesk())}, true}};
    // The recorded run is 15 seconds before the start. Start-up counts the desk as newly
    // connected, so without this record the schedule would run at once.
    stored().profileScheduleLastFiredAtByID["desk"] = seoulTime(2, 11, 59, 45);
    startAt(seoulTime(2, 12, 0), {scheduleDesk()});
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 0U);
    EXPECT_EQ(lastRun("desk"), seoulTime(2, 11, 59, 45));
}

TEST_F(ProfileSchedulesTest, ADueScheduleWhoseWorkModeIsGoneOrUnsafeIsSkippedSilentlyAndStaysDue) {
    // Of the two custom work modes just the one with a hardware step exists, so "gone" points to a
    // missing id and "unsafe" to one that may not run by itself.
    stored().customScenes = {scheduleOwnScene(true)};
    stored().profileSchedules = {dailySchedule("gone", 8, 0, "own-safe"),
                                 dailySchedule("unsafe", 8, 0, "own-with-steps")};
    startAt(seoulTime(2, 7, 59, 30), {scheduleDesk()});
    const auto statusBefore = status();
    const auto journalBefore = journal();

    advanceTo(seoulTime(2, 8, 0, 30));
    EXPECT_TRUE(sceneWrites().empty());
    EXPECT_EQ(status(), statusBefore);
    EXPECT_EQ(journal(), journalBefore);
    EXPECT_FALSE(lastRun("gone"));
    EXPECT_FALSE(lastRun("unsafe"));

    // Still inside the window, the work mode is back: the next check runs it.
    auto scenes = store->state().customScenes.value();
    scenes.push_back(scheduleOwnScene(false));
    // The work mode is put straight into the store's state, so nothing but the next clock check
    // can start the schedule. As no run was recorded at 08:00:30, it is still due at 08:01:30.
    editableState(*store).customScenes = scenes;
    advanceTo(seoulTime(2, 8, 1, 30));
    // Both work modes would write the same colour, so a count of one also shows that the unsafe
    // schedule wrote nothing.
    EXPECT_EQ(writesOf(*scheduleOwnScene(false).fallbackAdjustment, scheduleDesk().id), 1U);
    EXPECT_EQ(lastRun("gone"), seoulTime(2, 8, 1, 30));
    EXPECT_FALSE(lastRun("unsafe"));
    EXPECT_EQ(status(), "작업 모드 적용됨: Reading (1개 디스플레이)");
}

TEST_F(ProfileSchedulesTest, SavingNeedsANameAndASafeWorkMode) {
    stored().customScenes = {scheduleOwnScene(true), scheduleOwnScene(false)};
    startAt(seoulTime(2, 12, 0), {scheduleDesk()});
    const struct {
        const char* name;
        std::string named;
        std::string sceneID;
    } refusals[] = {
        {"BlankName", " \t\n ", "night"},
        {"EmptyName", "", "night"},
        {"UnknownWorkMode", "Evening", "nowhere"},
        {"WorkModeWithHardwareSteps", "Evening", "own-with-steps"},
    };
    for (const auto& c : refusals) {
        // A blank or empty name, an unknown work mode and one with hardware steps share a single
        // message. A refused save must leave both the live list and the saved one empty.
        store->profileScheduler().saveProfileSchedule(c.named, c.sceneID, ProfileSchedule::Daily{20, 0});
        EXPECT_EQ(status(), "자동화할 안전한 작업 모드와 이름을 확인하세요") << c.name;
        EXPECT_TRUE(schedules().empty()) << c.name;
        EXPECT_TRUE(stored().profileSchedules.empty()) << c.name;
    }

    // The name is trimmed; the trigger is kept as given, even out of range.
    store->profileScheduler().saveProfileSchedule("  Evening\n", "own-safe", ProfileSchedule::Daily{25, 70});
    store->profileScheduler().saveProfileSchedule("Evening", "night", ProfileSchedule::Wake{});
    ASSERT_EQ(schedules().size(), 2U);
    const auto first = schedules()[0];
    EXPECT_EQ(first.name, "Evening");
    EXPECT_EQ(first.sceneID, "own-safe");
    EXPECT_EQ(first.trigger, (ProfileSchedule::Trigger{ProfileSchedule::Daily{25, 70}}));
    EXPECT_TRUE(first.isEnabled);
    // The id is a UUID in text form: 32 hexadecimal digits and four hyphens make 36 characters.
    EXPECT_EQ(first.id.size(), 36U);
    // The two schedules have the same name after trimming, so a name can't serve as the key; later
    // calls address a schedule by its id.
    EXPECT_NE(first.id, schedules()[1].id) << "each schedule gets an id of its own";
    EXPECT_EQ(stored().profileSchedules, schedules());
    EXPECT_EQ(status(), "프로필 일정 저장됨: Evening");
}

TEST_F(ProfileSchedulesTest, SwitchingOnNeedsASafeWorkModeAndSwitchingOffAlwaysWorks) {
    stored().customScenes = {scheduleOwnScene(true)};
    stored().profileSchedules = {dailySchedule("unsafe-on", 8, 0, "own-with-steps", true),
                                 dailySchedule("unsafe-off", 9, 0, "own-with-steps", false),
                                 dailySchedule("safe-off", 10, 0, "night", false)};
    startAt(seoulTime(2, 12, 0), {scheduleDesk()});
    // The placeholder makes silence testable: if it is still there after a call, that call
    // reported nothing.
    store->assignStatusMessage("-");
    const auto before = schedules();

    store->profileScheduler().setProfileScheduleEnabled(true, "unsafe-off");
    EXPECT_EQ(status(), "소프트웨어 색감만 사용하는 작업 모드를 선택해야 일정을 켤 수 있습니다");
    EXPECT_EQ(schedules(), before);

    // Unknown ids do nothing and say nothing.
    store->assignStatusMessage("-");
    store->profileScheduler().setProfileScheduleEnabled(true, "nowhere");
    store->profileScheduler().setProfileScheduleEnabled(false, "nowhere");
    EXPECT_EQ(status(), "-");
    EXPECT_EQ(schedules(), before);

    // Switching off skips the work mode check, so a schedule whose work mode has gained a hardware
    // step can still be stopped. Switching one on is refused in that state, as shown above.
    store->profileScheduler().setProfileScheduleEnabled(false, "unsafe-on");
    store->profileScheduler().setProfileScheduleEnabled(true, "safe-off");
    EXPECT_EQ(status(), "-");
    EXPECT_FALSE(schedules()[0].isEnabled);
    EXPECT_TRUE(schedules()[2].isEnabled);
    EXPECT_EQ(stored().profileSchedules, schedules());
}

TEST_F(ProfileSchedulesTest, RetimingLimitsTheTimeAndTouchesOnlyDailySchedules) {
    stored().profileSchedules = {dailySchedule("daily", 8, 0),
                                 {"wake", "Wake", "night", ProfileSchedule::Wake{}, true}};
    stored().profileScheduleLastFiredAtByID = {{"daily", seoulTime(1, 8, 0)}, {"wake", seoulTime(1, 11, 0)}};
    startAt(seoulTime(2, 12, 0), {scheduleDesk()});
    const struct {
        std::int64_t hour, minute;
        // Hour and minute are limited separately, without carrying over: 25:70 becomes 23:59
        // rather than 02:10 of the next day, and -1:-5 becomes 00:00. Saving a new schedule, by
        // contrast, keeps its numbers as given.
        ProfileSchedule::Daily stored;
    } cases[] = {{25, 70, {23, 59}}, {-1, -5, {0, 0}}, {7, 30, {7, 30}}};
    for (const auto& c : cases) {
        store->profileScheduler().setProfileScheduleTime(c.hour, c.minute, "daily");
        EXPECT_EQ(schedules()[0].trigger, ProfileSchedule::Trigger{c.stored}) << c.hour << ":" << c.minute;
        EXPECT_EQ(stored().profileSchedules, schedules());
    }
    EXPECT_FALSE(lastRun("daily"));

    // A wake schedule has no time to change, so the call must neither turn it into a daily one nor
    // clear its last run.
    store->profileScheduler().setProfileScheduleTime(9, 0, "wake");
    store->profileScheduler().setProfileScheduleTime(9, 0, "nowhere");
    EXPECT_EQ(schedules()[1].trigger, ProfileSchedule::Trigger{ProfileSchedule::Wake{}});
    EXPECT_EQ(lastRun("wake"), seoulTime(1, 11, 0));
}

TEST_F(ProfileSchedulesTest, DeletingRemovesTheScheduleAndItsLastRunAndAlwaysReports) {
    stored().profileSchedules = {dailySchedule("a", 8, 0), dailySchedule("b", 9, 0)};
    stored().profileScheduleLastFiredAtByID = {{"a", seoulTime(1, 8, 0)}, {"b", seoulTime(1, 9, 0)}};
    startAt(seoulTime(2, 12, 0), {scheduleDesk()});

    auto deleted = schedules()[0];
    // Just the copy is renamed; the stored schedule is still called "Daily". Deletion finds it by
    // id, while the message takes its name from the copy passed in.
    deleted.name = "Morning";
    store->profileScheduler().deleteProfileSchedule(deleted);
    ASSERT_EQ(schedules().size(), 1U);
    EXPECT_EQ(schedules()[0].id, "b");
    EXPECT_EQ(stored().profileSchedules, schedules());
    EXPECT_FALSE(lastRun("a"));
    EXPECT_EQ(lastRun("b"), seoulTime(1, 9, 0));
    EXPECT_EQ(status(), "프로필 일정 삭제됨: Morning");

    deleted.name = "Again";
    // The id is already gone, so the list stays as it is, yet the message is given again with the
    // name passed in.
    store->profileScheduler().deleteProfileSchedule(deleted);
    EXPECT_EQ(schedules().size(), 1U);
    EXPECT_EQ(status(), "프로필 일정 삭제됨: Again");
}

TEST_F(ProfileSchedulesTest, TextsFollowTheInterfaceLanguageButNamesStayAsTyped) {
    startAt(seoulTime(2, 12, 0), {scheduleDesk()});
    // Changed after start-up, because startAt always begins in Korean. The messages that follow
    // must use the new language at once, without a restart.
    store->storedSettings().setLanguage(Language::english);
    store->profileScheduler().saveProfileSchedule("야간 모드", "night", ProfileSchedule::Wake{});
    EXPECT_EQ(status(), "Profile schedule saved: 야간 모드");
    store->profileScheduler().saveProfileSchedule(" ", "night", ProfileSchedule::Wake{});
    EXPECT_EQ(status(), "Check the name and choose a safe work mode to automate");
    store->profileScheduler().deleteProfileSchedule(schedules()[0]);
    EXPECT_EQ(status(), "Profile schedule deleted: 야간 모드");
    // A default scene holds no colour value for any display, so this reaches the "nothing to
    // apply" message in English.
    store->presetsAndScenes().applySceneToVisibleDisplays(DisplayScene{});
    EXPECT_EQ(status(), "There are no work-mode color values to apply to the connected displays");
}

TEST_F(ProfileSchedulesTest, AWorkModeOnEveryVisibleDisplayLeavesLookAlikesAloneAndSaysWhenNothingIsLeft) {
    DisplayScene forAbsentDisplay;
    forAbsentDisplay.id = "absent";
    forAbsentDisplay.name = "Elsewhere";
    // The one value belongs to an identity that neither connected monitor has, and there is no
    // fallback colour, so no display gets a value.
    forAbsentDisplay.softwareAdjustmentsByDisplayIdentity["vendor-1-model-2-serial-3-external"] =
        scheduleNightAdjustment();
    const auto night = *ProfileScheduleRules::scene("night", {});
    // Displays that look alike are left out first, as a value could land on the wrong one. If none
    // remain the result is "skipped" and lists the twins, 2 and 3; if the desk remains the result
    // is "partial" and lists just display 4. Hardware steps don't block a work mode applied by
    // hand: its colour is written and the status says that the steps were left out.
    const struct {
        const char* name;
        std::vector<DisplaySnapshot> displays;
        DisplayScene scene;
        std::vector<DisplayID> written;
        std::string status;
        RecoveryJournalStatus journalStatus;
        std::string journalDetail; // empty: the scene's own journaling, not checked here
        std::vector<DisplayID> journalTargets;
    } cases[] = {
        {"NoValueForAnyDisplay",
         {scheduleDesk(), scheduleSide()},
         forAbsentDisplay,
         {},
         "연결된 디스플레이에 적용할 작업 모드 색상값이 없습니다",
         RecoveryJournalStatus::blocked,
         "연결된 화면 중 이 작업 모드에 맞는 저장값을 찾지 못했습니다.",
         {}},
        {"NoDisplayAtAll",
         {},
         night,
         {},
         "연결된 디스플레이에 적용할 작업 모드 색상값이 없습니다",
         RecoveryJournalStatus::blocked,
         "연결된 화면 중 이 작업 모드에 맞는 저장값을 찾지 못했습니다.",
         {}},
        {"OnlyLookAlikes",
         {scheduleTwinA(), scheduleTwinB()},
         night,
         {},
         "동일하게 보이는 모니터 2개는 작업 모드 자동 적용을 건너뜁니다",
         RecoveryJournalStatus::skipped,
         "구분이 불확실한 화면에는 작업 모드를 자동 적용하지 않았습니다.",
         {2, 3}},
        {"LookAlikesBesideADistinctDisplay",
         {scheduleTwinA(), scheduleTwinB(), scheduleDesk()},
         night,
         {4},
         "작업 모드 적용됨: 야간 (1개 디스플레이) · 구분 불확실 2개 건너뜀",
         RecoveryJournalStatus::partial,
         "",
         {4}},
        {"HardwareStepsAreOnlyMentioned",
         {scheduleDesk()},
         scheduleOwnScene(true),
         {4},
         "작업 모드 적용됨: Studio (1개 디스플레이) · 모니터 자체 설정 변경은 자동 적용하지 않았습니다",
         RecoveryJournalStatus::applied,
         "",
         {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at the present moment moves the clock by nothing; the call is needed to build a
        // store for this case's displays and take a new write baseline.
        startAt(clock.now(), c.displays);
        const auto journalSize = journal().size();
        store->presetsAndScenes().applySceneToVisibleDisplays(c.scene);

        std::vector<DisplayID> written;
        for (const auto& [id, adjustment] : sceneWrites()) written.push_back(id);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(status(), c.status);
        // One application leaves exactly one journal entry, also when nothing was written. ASSERT
        // keeps the reads of the first entry below from running on an empty journal.
        ASSERT_EQ(journal().size(), journalSize + 1);
        EXPECT_EQ(journal()[0].status, c.journalStatus);
        EXPECT_EQ(journal()[0].actionTitle, "작업 모드");
        if (!c.journalDetail.empty()) {
            EXPECT_EQ(journal()[0].summary, c.status);
            EXPECT_EQ(journal()[0].detail, c.journalDetail);
        }
        EXPECT_EQ(journalDisplayIDs(journal()[0]), c.journalTargets);
        EXPECT_TRUE(ddcWriteQueue->submissions().empty()) << "no monitor setting is ever changed";
        store.reset();
    }
}

TEST_F(ProfileSchedulesTest, ASceneHotKeyPutsItsWorkModeOnTheVisibleDisplays) {
    // The switch and the bindings are set before startAt because the store is built there and
    // starts from these preferences.
    stored().sceneHotKeysEnabled = true;
    stored().sceneHotKeyBindings = SceneHotKeyBinding::defaultBindings();
    startAt(seoulTime(2, 12, 0), {scheduleDesk(), scheduleSide()});
    globalHotKeyRegistrar->press("scene-night");
    queue->runUntilIdle();
    // One key press gives each display a single write. Neither has a saved value of its own, so
    // both take the night mode's fallback colour.
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleDesk().id), 1U);
    EXPECT_EQ(writesOf(scheduleNightAdjustment(), scheduleSide().id), 1U);
    EXPECT_EQ(stored(scheduleSide()), scheduleNightAdjustment());
    EXPECT_EQ(status(), "작업 모드 적용됨: 야간 (2개 디스플레이)");
}

} // namespace
} // namespace ulvo::test
