/*
 * Each test drives a display store built on fake controllers and checks three outcomes: the values
 * written, the state published and the status texts posted. A request only takes full effect once
 * the test runs `queue`, and the refresh it starts ends in `finishFullRefreshes()`, so the order
 * of those calls decides what a check sees. Preferences, brightness levels and replacement fakes
 * are put in place before the store is made. The first fixture covers hardware brightness
 * requests, sync and recovery; the second builds on it for dimming through the gamma tables when a
 * DDC brightness write fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayIdentity.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayBrightness.h"
#include "Services/DisplayStore/SoftwareColor.h"

namespace ulvo::test {
namespace {

// Display 1 is the one `brightnessTestDisplay` marks as built-in and main. Display 3 is listed
// without hardware brightness, which makes it the one that depends on DDC.
constexpr DisplayID brightnessBuiltInPanel = 1;
constexpr DisplayID brightnessOtherPanel = 2;
constexpr DisplayID brightnessMonitor = 3;
const std::string refreshingStatus = "화면 정보 새로 읽는 중…";

// Every identifying number is derived from the id, so no two test displays share an identity: id 3
// gets 1003, 2003 and 3003. The bounds are spaced the same way: id 1 spans x 2000 to 3920 and id 2
// starts at 4000, so the displays never overlap. Passing `std::nullopt` gives a display with no
// brightness level.
DisplaySnapshot brightnessTestDisplay(DisplayID id, std::optional<double> hardwareBrightness) {
    DisplaySnapshot display;
    display.id = id;
    display.name = "Display " + std::to_string(id);
    display.vendorNumber = 1000 + id;
    display.modelNumber = 2000 + id;
    display.serialNumber = 3000 + id;
    display.isBuiltin = id == brightnessBuiltInPanel;
    display.isMain = id == brightnessBuiltInPanel;
    display.bounds = {static_cast<double>(id) * 2000, 0, 1920, 1080};
    display.hardwareBrightness = hardwareBrightness;
    return display;
}

class BrightnessStoreTest : public DisplayStoreFixture {
protected:
    // The expected texts below are Korean, so the language has to be stored before a test makes
    // its store.
    void SetUp() override { preferencesStore->stored.language = Language::korean; }

    // A store that has listed the three displays the platform shows, its start-up refresh done.
    // Every status it posts from then on is kept in `statuses`.
    std::shared_ptr<DisplayStore> makeStoreWithDisplays() {
        // The order matters: `RestoringAllRestoresEveryDimmedDisplayOnce` removes the second entry
        // by position and expects it to be the other panel.
        displayManager->displays = std::vector<DisplaySnapshot>{brightnessTestDisplay(brightnessBuiltInPanel, 0.5),
                                                                brightnessTestDisplay(brightnessOtherPanel, 0.5),
                                                                brightnessTestDisplay(brightnessMonitor, std::nullopt)};
        // The start-up refresh is driven to its end before the subscription is made, so its texts
        // do not reach `statuses`.
        auto store = makeStore();
        queue->runUntilIdle();
        finishFullRefreshes();
        statusSubscription =
            store->state().statusMessage.subscribe([this](const std::string& text) { statuses.push_back(text); });
        // Clearing after subscribing also drops any text delivered by the subscribe call itself,
        // so a test starts from an empty list.
        statuses.clear();
        // The start-up refresh writes each display's saved picture; tests count the writes after it.
        gammaWritesAtReady = gammaController->writes().size();
        return store;
    }

    // Returns the tail of the gamma log after the baseline: with 2 writes at ready and 5 now, the
    // last 3. The `std::min` keeps the start iterator inside the log if the log is shorter than
    // the baseline.
    std::vector<std::pair<DisplayID, ColorAdjustment>> gammaWritesSinceReady() const {
        const auto all = gammaController->writes();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(gammaWritesAtReady, all.size())), all.end()};
    }
    // Length of the gamma log when the store became ready, set anew by each
    // `makeStoreWithDisplays()` call. While it is 0, `gammaWritesSinceReady()` returns the whole
    // log.
    std::size_t gammaWritesAtReady = 0;

    // The statuses posted since the last call, oldest first.
    std::vector<std::string> takeStatuses() {
        // A moved-from vector has an unspecified content, so it is cleared explicitly before it
        // collects again.
        auto taken = std::move(statuses);
        statuses.clear();
        return taken;
    }

    // Declared before `statusSubscription`, whose callback appends here; members are destroyed in
    // reverse order, so the subscription goes first.
    std::vector<std::string> statuses;
    Subscription statusSubscription;

    // The result is `std::nullopt` both for a display that is not listed and for a listed one
    // without a level; a test that must tell them apart has to look at the list itself.
    static std::optional<double> shownBrightness(const DisplayStore& store, DisplayID displayID) {
        for (const auto& display : store.state().displays.value())
            if (display.id == displayID) return display.hardwareBrightness;
        return std::nullopt;
    }

    // Reads the controller's whole log, oldest first, with no baseline as the gamma helper has. A
    // check for an exact list therefore also proves that start-up wrote nothing to that display.
    std::vector<double> writesTo(DisplayID displayID) const {
        std::vector<double> values;
        for (const auto& write : brightnessController->writes())
            if (write.displayID == displayID) values.push_back(write.value);
        return values;
    }

    static std::string status(const DisplayStore& store) { return store.state().statusMessage.value(); }
};

// One store serves all cases, so each round has to finish its refresh before the next request. The
// lower limit is 0.05 and the upper 1.0. The percentage is cut off, not rounded: 0.567 is written
// unchanged, and 56.7 is shown as 56%.
TEST_F(BrightnessStoreTest, SliderValuesAreLimitedAndTheMessageCarriesTheWrittenPercentage) {
    struct Case {
        double requested;
        double written;
        const char* message;
    };
    const Case cases[] = {
        {0, 0.05, "모니터 밝기 5% 적용됨"},
        {1.2, 1.0, "모니터 밝기 100% 적용됨"},
        {0.567, 0.567, "모니터 밝기 56% 적용됨"},
    };
    brightnessController->levels[brightnessBuiltInPanel] = 0.5;
    const auto store = makeStoreWithDisplays();
    for (const auto& c : cases) {
        store->displayBrightness().setHardwareBrightness(c.requested, brightnessBuiltInPanel);
        queue->runUntilIdle();
        // Stops the test here if nothing was written, because `back()` on an empty vector is
        // undefined.
        ASSERT_FALSE(writesTo(brightnessBuiltInPanel).empty());
        EXPECT_DOUBLE_EQ(writesTo(brightnessBuiltInPanel).back(), c.written) << c.requested;
        // The message carries the written percentage; the refresh the write starts then says
        // that it reads the displays again.
        EXPECT_EQ(takeStatuses(), (std::vector<std::string>{c.message, refreshingStatus})) << c.requested;
        finishFullRefreshes();
        // The optional is compared with a plain double, so a display that lost its level fails
        // this check too.
        EXPECT_EQ(shownBrightness(*store, brightnessBuiltInPanel), c.written) << c.requested;
        EXPECT_EQ(status(*store), refreshingStatus) << c.requested;
    }
    EXPECT_TRUE(store->state().hardwareBrightnessWriteFailures.value().empty());
}

// The refresh a write starts lists the displays before it reads their brightness. In between, a
// display keeps the brightness shown for it: published without one, its brightness control would
// vanish for a moment, and the keyboard focus with it.
TEST_F(BrightnessStoreTest, TheRefreshAfterAWriteNeverShowsTheDisplayWithoutItsBrightness) {
    brightnessController->levels[brightnessBuiltInPanel] = 0.5;
    const auto store = makeStoreWithDisplays();
    std::vector<std::optional<double>> shown;
    // The callback fills `shown` by reference, so `shown` is declared first and outlives this
    // handle. A publication that lacks the panel altogether adds nothing to the list.
    const auto watching = store->state().displays.subscribe([&shown](const std::vector<DisplaySnapshot>& displays) {
        for (const auto& display : displays)
            if (display.id == brightnessBuiltInPanel) shown.push_back(display.hardwareBrightness);
    });
    // Only publications from the write onwards count, not those received while subscribing.
    shown.clear();
    store->displayBrightness().setHardwareBrightness(0.7, brightnessBuiltInPanel);
    queue->runUntilIdle();
    finishFullRefreshes();
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(shown.empty()) << "the write and its refresh published the displays";
    for (const auto& level : shown) EXPECT_TRUE(level.has_value()) << "a publication without the brightness";
    EXPECT_EQ(shownBrightness(*store, brightnessBuiltInPanel), 0.7);
}

// Two requests for the same panel overlap: 0.3 completes while 0.8 is held back. The older one may
// update the shown level, but only the newest posts its result, refreshes and copies its level to
// the other panel.
TEST_F(BrightnessStoreTest, OnlyTheNewestSliderRequestReportsRefreshesAndSyncs) {
    // Writes run on the display's own lane here, so that the older request can finish while the
    // newer one is still on its way.
    brightnessIOExecutor = std::make_shared<BrightnessIOExecutor>(false);
    brightnessController->levels = {{brightnessBuiltInPanel, 0.5}, {brightnessOtherPanel, 0.5}};
    preferencesStore->stored.brightnessSyncEnabled = true;
    // The gate is shared between the test and the thread that writes: `newerMayRun` is touched
    // only under `gateMutex`, and `gateChanged` wakes the waiting write.
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool newerMayRun = false;
    // Holds back only the 0.8 write to the built-in panel. The 0.3 write passes, and so does the
    // sync's 0.8 write to the other panel, because the display differs. Waiting with a predicate
    // means a notification sent before the wait starts is not lost.
    brightnessController->beforeWrite = [&](DisplayID displayID, double value) {
        if (displayID != brightnessBuiltInPanel || value != 0.8) return;
        std::unique_lock lock(gateMutex);
        gateChanged.wait(lock, [&] { return newerMayRun; });
    };
    const auto store = makeStoreWithDisplays();

    store->displayBrightness().setHardwareBrightness(0.3, brightnessBuiltInPanel);
    store->displayBrightness().setHardwareBrightness(0.8, brightnessBuiltInPanel);
    // Writes complete on another thread, so the test waits for the state it needs instead of
    // draining the queue once. Seeing exactly 0.3 proves that the older write has completed while
    // the newer is still held.
    ASSERT_TRUE(queue->runUntil([&] { return shownBrightness(*store, brightnessBuiltInPanel) == 0.3; }));
    // The older request's value is on the screen, but it says nothing and starts no sync.
    EXPECT_EQ(status(*store), "준비됨");
    EXPECT_TRUE(writesTo(brightnessOtherPanel).empty());

    {
        // The flag is set under the same mutex the waiting write checks it with; otherwise the
        // wake-up could fall between its check and its sleep.
        std::lock_guard lock(gateMutex);
        newerMayRun = true;
    }
    gateChanged.notify_all();
    ASSERT_TRUE(queue->runUntil([&] { return !writesTo(brightnessOtherPanel).empty(); }));
    // Exactly one synced write, carrying the newest level; a sync started by the older request
    // would have put 0.3 in front.
    EXPECT_EQ(writesTo(brightnessOtherPanel), std::vector<double>{0.8});
    queue->runUntilIdle();
    finishFullRefreshes();
    EXPECT_EQ(shownBrightness(*store, brightnessBuiltInPanel), 0.8);
    // The sync's own write to the other panel starts no sync back.
    EXPECT_EQ(writesTo(brightnessBuiltInPanel), (std::vector<double>{0.3, 0.8}));
    // The monitor without checked DDC evidence is left out.
    EXPECT_EQ(status(*store), "밝기 동기화: 1개 적용 요청, 1개 건너뜀 — " + store->displayLabel(brightnessMonitor) +
                                  ": 모니터 밝기 확인 필요");
}

// Goes through three outcomes on one panel: a failure that is recorded, a failure that is
// superseded, and a success that empties the record.
TEST_F(BrightnessStoreTest, FailuresAreRecordedOnlyForTheNewestRequestAndClearedBySuccess) {
    brightnessController->levels[brightnessBuiltInPanel] = 0.5;
    const auto store = makeStoreWithDisplays();

    brightnessController->failures.insert_or_assign(brightnessBuiltInPanel,
                                                    DisplayControlError::backlightService(-536870201));
    store->displayBrightness().setHardwareBrightness(0.02, brightnessBuiltInPanel);
    queue->runUntilIdle();
    // This refers to the observable and not to a copy of its value, so each later
    // `failures.value()` reads the current record.
    const auto& failures = store->state().hardwareBrightnessWriteFailures;
    ASSERT_EQ(failures.value().count(brightnessBuiltInPanel), 1u);
    // The record holds the limited value that was sent, not the one asked for: 0.02 became 0.05.
    EXPECT_EQ(failures.value().at(brightnessBuiltInPanel).requestedValue, 0.05);
    EXPECT_EQ(status(*store), "화면 밝기를 조절하지 못했습니다. (코드 -536870201)");
    // A failed write leaves the shown level at what it was before the request.
    EXPECT_EQ(shownBrightness(*store, brightnessBuiltInPanel), 0.5);

    // A failure overtaken by a newer request is dropped; the newer success clears the record.
    store->displayBrightness().setHardwareBrightness(0.4, brightnessBuiltInPanel);
    brightnessController->failures.clear();
    // The queue has not run since the 0.4 request, so 0.6 is already the newest when the outcome
    // of 0.4 is handled.
    store->displayBrightness().setHardwareBrightness(0.6, brightnessBuiltInPanel);
    // Drops the texts of the first failure, so the check below covers only what the two later
    // requests post.
    takeStatuses();
    queue->runUntilIdle();
    EXPECT_TRUE(failures.value().empty());
    EXPECT_EQ(takeStatuses(), (std::vector<std::string>{"모니터 밝기 60% 적용됨", refreshingStatus}));
    finishFullRefreshes();
    EXPECT_EQ(shownBrightness(*store, brightnessBuiltInPanel), 0.6);
}

// The other panel is listed with a level of 0.5 but has no entry in the controller's `levels`, so
// its write is refused there. Display 9 is the reverse: the controller knows it and the list does
// not, and its write still goes through and is reported.
TEST_F(BrightnessStoreTest, ADisplayWithoutBrightnessControlOrOneThatLeftTheList) {
    const auto store = makeStoreWithDisplays();
    // No brightness service: the controller's own text.
    store->displayBrightness().setHardwareBrightness(0.5, brightnessOtherPanel);
    queue->runUntilIdle();
    EXPECT_EQ(status(*store),
              "이 디스플레이는 시스템 백라이트 제어를 제공하지 않습니다. 외장 모니터라면 모니터 기능 확인을 "
              "실행해보세요.");

    // Written, but the display is no longer listed: the list stays as it was.
    brightnessController->levels[9] = 0.2;
    // `auto` takes a copy here, so the comparison at the end is against the old list and not
    // against the live one.
    const auto before = store->state().displays.value();
    takeStatuses();
    store->displayBrightness().setHardwareBrightness(0.7, 9);
    queue->runUntilIdle();
    EXPECT_EQ(takeStatuses(), (std::vector<std::string>{"모니터 밝기 70% 적용됨", refreshingStatus}));
    finishFullRefreshes();
    EXPECT_EQ(store->state().displays.value(), before);
}

// The store is released between the request and the run of the queue. The count above zero proves
// that work was still pending at that moment, so the test really runs a late completion; the write
// itself had to go out regardless.
TEST_F(BrightnessStoreTest, ACompletionAfterTheStoreIsGoneDoesNothing) {
    brightnessController->levels[brightnessBuiltInPanel] = 0.5;
    auto store = makeStoreWithDisplays();
    store->displayBrightness().setHardwareBrightness(0.9, brightnessBuiltInPanel);
    store.reset();
    EXPECT_GT(queue->runUntilIdle(), 0u);
    EXPECT_EQ(writesTo(brightnessBuiltInPanel), std::vector<double>{0.9});
}

// The recovery's write shows at once in the display's snapshot, which every brightness control
// reads; a failed one leaves the level the display still has.
TEST_F(BrightnessStoreTest, ARecoveryWriteShowsTheNewLevelAtOnce) {
    // The panel starts at 0.8 so that the recovery level of 0.5 is a visible change; the shared
    // set-up lists it at 0.5 already, where the check would prove nothing.
    brightnessController->levels[brightnessBuiltInPanel] = 0.8;
    displayManager->displays = std::vector<DisplaySnapshot>{brightnessTestDisplay(brightnessBuiltInPanel, 0.8)};
    const auto store = makeStore();
    queue->runUntilIdle();
    finishFullRefreshes();
    // Both returns must have the same type for the lambda's return type to be deduced, hence the
    // spelled-out empty optional.
    const auto shownLevel = [&store] {
        for (const auto& display : store->state().displays.value()) {
            if (display.id == brightnessBuiltInPanel) return display.hardwareBrightness;
        }
        return std::optional<double>();
    };
    ASSERT_EQ(shownLevel(), std::optional<double>(0.8));

    // The call takes no level, the store chooses 0.5 itself. No full refresh is finished
    // afterwards, so the level checked below comes from the write and not from a new reading.
    store->displayBrightness().requestRecoveryHardwareBrightness(brightnessBuiltInPanel);
    queue->runUntilIdle();

    EXPECT_EQ(writesTo(brightnessBuiltInPanel), std::vector<double>{0.5});
    EXPECT_EQ(shownLevel(), std::optional<double>(0.5));
}

// The fake logs a write even when it refuses it, so the attempted 0.5 can be checked beside the
// error. Unlike the slider's message, this one starts with the display's label.
TEST_F(BrightnessStoreTest, AFailedRecoveryWriteNamesTheDisplay) {
    brightnessController->failures.insert_or_assign(brightnessBuiltInPanel, DisplayControlError::backlightService(5));
    const auto store = makeStoreWithDisplays();
    store->displayBrightness().requestRecoveryHardwareBrightness(brightnessBuiltInPanel);
    queue->runUntilIdle();
    EXPECT_EQ(writesTo(brightnessBuiltInPanel), std::vector<double>{0.5});
    EXPECT_EQ(status(*store), store->displayLabel(brightnessBuiltInPanel) +
                                  " 모니터 밝기 복구 실패: 화면 밝기를 조절하지 못했습니다. (코드 5)");
}

// ---- The software-dimming fallback ----

class SoftwareDimmingFallbackStoreTest : public BrightnessStoreTest {
protected:
    // The base set-up runs first for the language. Both options start switched on, so a test about
    // a refusal has to switch one off itself.
    void SetUp() override {
        BrightnessStoreTest::SetUp();
        preferencesStore->stored.softwareDimmingFallbackEnabled = true;
        preferencesStore->stored.softwareColorCorrectionEnabled = true;
        // The monitor's saved picture: everything but the software brightness matters too.
        const auto displays = std::vector<DisplaySnapshot>{brightnessTestDisplay(brightnessMonitor, std::nullopt)};
        // Two fields differ from the neutral picture: brightness is what the fallback scales, and
        // warmth shows whether the rest of the picture is carried along.
        saved.softwareBrightness = 0.8;
        saved.warmth = 0.25;
        preferencesStore->stored
            .displayAdjustments[DisplayAdjustmentKeying::decision(displays[0], displays, {}).storageKey] = saved;
    }

    // Puts a confirmed DDC brightness straight into the store's state, with 100 as the maximum and
    // no DDC read. The default of 80 makes a request for 40 exactly half of what the monitor
    // confirmed.
    std::shared_ptr<DisplayStore> makeDimmableStore(std::uint16_t confirmed = 80) {
        auto store = makeStoreWithDisplays();
        DDCSnapshot snapshot;
        snapshot.displayID = brightnessMonitor;
        snapshot.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, confirmed, 100};
        editableState(*store).ddcSnapshots = std::map<DisplayID, DDCSnapshot>{{brightnessMonitor, snapshot}};
        return store;
    }

    // Builds the result of a failed write by hand, so no DDC transfer runs. The defaults describe
    // the case that qualifies for dimming; a test overrides just the part it is about.
    static DDCWriteResult failedWrite(std::uint16_t requested,
                                      DDCWriteRequestKind kind = DDCWriteRequestKind::sliderFinalValue,
                                      DDCVCPCode code = DDCVCPCode::brightness,
                                      DisplayID displayID = brightnessMonitor) {
        DDCWriteResult result;
        result.key = {displayID, code};
        result.requestedRawValue = requested;
        result.kind = kind;
        result.outcome = DDCWriteResultOutcome::failed("응답 없음");
        return result;
    }

    ColorAdjustment saved;
};

// The fallback multiplies the saved software brightness by the requested over the confirmed level:
// 40 / 80 = 0.5, and 0.5 times 0.8 gives 0.4. The first two cases qualify; each of the others
// breaks one condition and must return false and write nothing.
TEST_F(SoftwareDimmingFallbackStoreTest, DimsByTheMissingRatioOnlyWhenEverythingNeededIsThere) {
    struct Case {
        const char* name;
        bool fallbackEnabled;
        bool correctionEnabled;
        DDCWriteResult result;
        bool withSnapshot;
        bool gammaRefuses;
        // Empty means that the call has to refuse.
        std::optional<double> dimmedTo;
    };
    const auto slider = DDCWriteRequestKind::sliderFinalValue;
    const Case cases[] = {
        {"80 of 100 confirmed, 40 asked, saved 0.8", true, true, failedWrite(40), true, false, 0.4},
        {"a hot-key failure qualifies", true, true, failedWrite(40, DDCWriteRequestKind::brightnessHotKey), true, false,
         0.4},
        {"the option is off", false, true, failedWrite(40), true, false, std::nullopt},
        {"software colour correction is off", true, false, failedWrite(40), true, false, std::nullopt},
        {"emergency recovery never dims", true, true, failedWrite(40, DDCWriteRequestKind::emergencyRecovery), true,
         false, std::nullopt},
        {"not a brightness write", true, true, failedWrite(40, slider, DDCVCPCode::contrast), true, false,
         std::nullopt},
        {"no DDC brightness known", true, true, failedWrite(40), false, false, std::nullopt},
        {"the display is not listed", true, true, failedWrite(40, slider, DDCVCPCode::brightness, 7), true, false,
         std::nullopt},
        {"the transfer tables cannot be written", true, true, failedWrite(40), true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These are stored again in every round, before that round's store is made, so a
        // switched-off option does not carry over to the next case.
        preferencesStore->stored.softwareDimmingFallbackEnabled = c.fallbackEnabled;
        preferencesStore->stored.softwareColorCorrectionEnabled = c.correctionEnabled;
        // A new fake per case starts with an empty log and no refusals left from an earlier round.
        gammaController = std::make_shared<FakeGammaController>();
        if (c.gammaRefuses) gammaController->refusing[brightnessMonitor] = -1;
        const auto store = c.withSnapshot ? makeDimmableStore() : makeStoreWithDisplays();
        // Display 7 gets a confirmed brightness as well, so its absence from the list is the only
        // thing left that can stop the dimming.
        if (c.result.key.displayID == 7) {
            auto snapshots = store->state().ddcSnapshots.value();
            snapshots[7] = snapshots[brightnessMonitor];
            editableState(*store).ddcSnapshots = snapshots;
        }

        EXPECT_EQ(store->displayBrightness().applySoftwareDimmingFallbackIfEnabled(c.result), c.dimmedTo.has_value());
        const auto writes = gammaWritesSinceReady();
        if (!c.dimmedTo) {
            EXPECT_TRUE(writes.empty());
            continue;
        }
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].first, brightnessMonitor);
        // The expected level is the product of a division and a multiplication in floating point,
        // so it is compared with a tolerance.
        EXPECT_NEAR(writes[0].second.softwareBrightness, *c.dimmedTo, 1e-12);
        EXPECT_EQ(writes[0].second.warmth, saved.warmth);
        // Temporary: the saved adjustment is untouched.
        EXPECT_EQ(store->softwareColor().colorAdjustment(brightnessMonitor), saved);
    }
}

// A confirmed level of 0 cannot serve as a divisor, so the floor of 5 takes its place. The first
// request gives 5 / 5 = 1 and keeps 0.8; the second gives 100 / 5 = 20, and 20 times 0.8 is 16,
// which the limit cuts to 1.5.
TEST_F(SoftwareDimmingFallbackStoreTest, ASecondFailureRecomputesFromTheSavedPicture) {
    const auto store = makeDimmableStore(0);
    ASSERT_TRUE(store->displayBrightness().applySoftwareDimmingFallbackIfEnabled(failedWrite(5)));
    ASSERT_TRUE(store->displayBrightness().applySoftwareDimmingFallbackIfEnabled(failedWrite(100)));
    const auto writes = gammaWritesSinceReady();
    ASSERT_EQ(writes.size(), 2u);
    // Confirmed at 0 counts as 5 percent: 5 asked keeps the saved 0.8, 100 asked is capped at 1.5.
    EXPECT_NEAR(writes[0].second.softwareBrightness, 0.8, 1e-12);
    EXPECT_NEAR(writes[1].second.softwareBrightness, 1.5, 1e-12);
}

// The restore runs twice in each case, and the second call must find nothing left to do.
TEST_F(SoftwareDimmingFallbackStoreTest, ALaterSuccessRestoresThePictureOnce) {
    struct Case {
        const char* name;
        bool correctionStaysOn;
        ColorAdjustment restored;
    };
    const Case cases[] = {
        {"the saved picture", true, saved},
        {"the neutral picture once correction is off", false, ColorAdjustment()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gammaController = std::make_shared<FakeGammaController>();
        const auto store = makeDimmableStore();
        ASSERT_TRUE(store->displayBrightness().applySoftwareDimmingFallbackIfEnabled(failedWrite(40)));
        // Changed only after the dimming, which needs correction switched on, and in the live
        // state, because the store has already been made.
        editableState(*store).softwareColorCorrectionEnabled = c.correctionStaysOn;

        store->displayBrightness().restoreSoftwareDimmingFallbackIfNeeded(brightnessMonitor);
        store->displayBrightness().restoreSoftwareDimmingFallbackIfNeeded(brightnessMonitor);
        const auto writes = gammaWritesSinceReady();
        // One write for the dimming and one for the restore; a third would mean that the second
        // call restored again.
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[1], (std::pair<DisplayID, ColorAdjustment>{brightnessMonitor, c.restored}));
    }

    // Nothing dimmed: nothing to restore.
    gammaController = std::make_shared<FakeGammaController>();
    const auto store = makeDimmableStore();
    store->displayBrightness().restoreSoftwareDimmingFallbackIfNeeded(brightnessMonitor);
    store->displayBrightness().restoreAllSoftwareDimmingFallbacks();
    EXPECT_TRUE(gammaWritesSinceReady().empty());
}

// Two displays are dimmed and one of them then leaves the list. Of the three writes expected, the
// first two are the dimmings and the last is the monitor's restore; the second call adds none.
TEST_F(SoftwareDimmingFallbackStoreTest, RestoringAllRestoresEveryDimmedDisplayOnce) {
    const auto store = makeDimmableStore();
    ASSERT_TRUE(store->displayBrightness().applySoftwareDimmingFallbackIfEnabled(failedWrite(40)));
    // A dimmed display that has left the list is forgotten without a write.
    auto snapshots = store->state().ddcSnapshots.value();
    // The other panel borrows the monitor's confirmed 80 of 100, since without a known DDC
    // brightness it would not be dimmed at all.
    snapshots[brightnessOtherPanel] = snapshots[brightnessMonitor];
    editableState(*store).ddcSnapshots = snapshots;
    ASSERT_TRUE(store->displayBrightness().applySoftwareDimmingFallbackIfEnabled(
        failedWrite(40, DDCWriteRequestKind::sliderFinalValue, DDCVCPCode::brightness, brightnessOtherPanel)));
    auto displays = store->state().displays.value();
    // Position 1 is the other panel, following the order given in `makeStoreWithDisplays()`.
    displays.erase(displays.begin() + 1);
    editableState(*store).displays = displays;

    store->displayBrightness().restoreAllSoftwareDimmingFallbacks();
    store->displayBrightness().restoreAllSoftwareDimmingFallbacks();
    const auto writes = gammaWritesSinceReady();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[2], (std::pair<DisplayID, ColorAdjustment>{brightnessMonitor, saved}));
}

} // namespace
} // namespace ulvo::test
