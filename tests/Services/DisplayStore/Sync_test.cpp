/*
 * Changes the brightness of one display in a store built on fakes and checks which other displays
 * follow, with what value, and which status text the user reads. Preferences, fake brightness
 * levels and saved DDC evidence are put in place first, because makeSyncStore builds the store
 * from them and completes its start-up. Writes are queued, so a test runs the queue until it is
 * idle before it looks at what the fake brightness controller recorded. A display with a hardware
 * brightness reading is a native target, while one without a reading needs DDC evidence to take
 * part.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DisplayIdentity.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayBrightness.h"

namespace ulvo::test {
namespace {

// The value 1 also makes a display built-in and main in syncTestDisplay, and the other identity
// numbers derive from the ID, so renumbering these constants changes the saved identities too.
constexpr DisplayID syncSource = 1;
constexpr DisplayID syncPanel = 2;
constexpr DisplayID syncConfirmedMonitor = 3;
constexpr DisplayID syncUncheckedMonitor = 4;

// Derives the numbers from the ID, so two calls with one ID describe the same display. ID 3 gives
// vendor 4003, model 5003, serial 6003 and a left edge at 6000. Passing nullopt leaves the display
// without a native reading, which makes it depend on DDC.
DisplaySnapshot syncTestDisplay(DisplayID id, std::optional<double> hardwareBrightness) {
    DisplaySnapshot display;
    display.id = id;
    display.name = "Sync " + std::to_string(id);
    display.vendorNumber = 4000 + id;
    display.modelNumber = 5000 + id;
    display.serialNumber = 6000 + id;
    display.isBuiltin = id == syncSource;
    display.isMain = id == syncSource;
    display.bounds = {static_cast<double>(id) * 2000, 0, 2560, 1440};
    display.hardwareBrightness = hardwareBrightness;
    return display;
}

class BrightnessSyncStoreTest : public DisplayStoreFixture {
protected:
    void SetUp() override {
        // The expected messages below are Korean, so the language has to be set before the store
        // is built.
        preferencesStore->stored.language = Language::korean;
        preferencesStore->stored.brightnessSyncEnabled = true;
        // Tests that give other displays a native reading replace this map before they build their
        // store.
        brightnessController->levels = {{syncSource, 0.5}, {syncPanel, 0.5}};
    }

    // The brightness of 0 is a filler. The result must equal the identity of the snapshot a test
    // connects, whatever reading that one has, or saved offsets and cache entries would not be
    // found.
    static std::string identityOf(DisplayID id) { return DisplayIdentity::of(syncTestDisplay(id, 0)).rawValue; }

    // Saved, fresh evidence that the monitor answers brightness with a maximum of 100.
    void confirmMonitor(DisplayID id) {
        const auto display = syncTestDisplay(id, std::nullopt);
        DDCCapabilityEntry entry;
        // The fingerprint comes from a snapshot built like the one the tests connect, again
        // without a native reading, so the saved key fits the connected monitor.
        entry.key = {identityOf(id), DDCCapabilityCacheKey::connectionFingerprintFor(display)};
        entry.hasReliableSerial = true;
        // The record's age is zero on the fake clock and grows only when a test advances it.
        entry.lastCheckedAt = clock.now();
        DDCCapabilityControlRecord brightness;
        brightness.codeRawValue = 0x10;
        brightness.state = DDCCapabilityControlState::supported;
        brightness.currentValue = 50;
        brightness.maximumValue = 100;
        // The key is the decimal form of the code set above: 0x10 is 16.
        entry.controls["16"] = brightness;
        // This fills the fake's stored data directly, so it must run before makeSyncStore.
        capabilityCacheStore->stored.entriesByDisplayIdentity[identityOf(id)] = entry;
    }

    // A store that has listed the displays the platform shows, its start-up refresh done.
    std::shared_ptr<DisplayStore> makeSyncStore(const std::vector<DisplaySnapshot>& displays) {
        displayManager->displays = displays;
        // A monitor its saved check vouches for is read again after the refresh: it answers what
        // that check read.
        DDCSnapshot answer;
        answer.busCount = 1;
        answer.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 50, 100};
        ddcController->answerProbesAtOnce(answer);
        auto store = makeStore();
        // Start-up work runs to its end before a test changes brightness, so the last status text
        // a test reads comes from the sync.
        queue->runUntilIdle();
        finishFullRefreshes();
        return store;
    }

    // Keeps the order of the writes and their repeats: an empty list means the display was not
    // touched, and two entries reveal a double write.
    std::vector<double> writesTo(DisplayID displayID) const {
        std::vector<double> values;
        for (const auto& write : brightnessController->writes())
            if (write.displayID == displayID) values.push_back(write.value);
        return values;
    }
};

TEST_F(BrightnessSyncStoreTest, CalibrationOffsetsMoveEachTargetsValue) {
    struct Case {
        const char* name;
        double sourceValue;
        std::optional<double> sourceOffset;
        std::optional<double> targetOffset;
        double written;
    };
    const Case cases[] = {
        {"no offsets", 0.5, std::nullopt, std::nullopt, 0.5},
        {"+0.1 source, -0.2 target", 0.5, 0.1, -0.2, 0.2},
        {"the lower bound holds", 0.1, 0.1, -0.2, 0.05},
        {"the upper bound holds", 0.9, std::nullopt, 0.3, 1.0},
        {"a stored offset beyond the limit counts as 0.3", 0.5, -0.8, std::nullopt, 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake drops the writes of the case before, without which the count of one below
        // would fail from the second case on.
        brightnessController = std::make_shared<FakeBrightnessController>();
        brightnessController->levels = {{syncSource, 0.5}, {syncPanel, 0.5}};
        auto& offsets = preferencesStore->stored.brightnessSyncCalibrationOffsetsByDisplayIdentity;
        // The preferences live as long as the test, so an offset of the previous case would
        // otherwise leak into this one.
        offsets.clear();
        if (c.sourceOffset) offsets[identityOf(syncSource)] = *c.sourceOffset;
        if (c.targetOffset) offsets[identityOf(syncPanel)] = *c.targetOffset;
        const auto store = makeSyncStore({syncTestDisplay(syncSource, 0.5), syncTestDisplay(syncPanel, 0.5)});

        store->displayBrightness().setHardwareBrightness(c.sourceValue, syncSource);
        queue->runUntilIdle();
        // An assertion that stops the test, because the next line reads the first element.
        ASSERT_EQ(writesTo(syncPanel).size(), 1u);
        // Sums such as 0.5 - 0.1 - 0.2 are not exact in binary floating point, hence the
        // tolerance.
        EXPECT_NEAR(writesTo(syncPanel)[0], c.written, 1e-12);
        EXPECT_EQ(store->state().statusMessage.value(), "밝기 동기화: 1개 적용 요청");
    }
}

TEST_F(BrightnessSyncStoreTest, LookAlikeDisplaysShareNoOffset) {
    // Two monitors of one model without serial numbers cannot be told apart by identity: the
    // offset saved under that identity must not move either of them.
    auto twin = [](DisplayID id) {
        auto display = syncTestDisplay(id, 0.5);
        display.vendorNumber = 7000;
        display.modelNumber = 7001;
        display.serialNumber = 0;
        display.name = "Twin";
        display.isBuiltin = false;
        return display;
    };
    brightnessController->levels = {{syncSource, 0.5}, {5, 0.5}, {6, 0.5}};
    // The map is keyed by identity, so this one entry fits both twins. If it were applied, each
    // would be written 0.5 + 0.2 = 0.7.
    preferencesStore->stored.brightnessSyncCalibrationOffsetsByDisplayIdentity[DisplayIdentity::of(twin(5)).rawValue] =
        0.2;
    const auto store = makeSyncStore({syncTestDisplay(syncSource, 0.5), twin(5), twin(6)});
    EXPECT_EQ(store->displayBrightness().brightnessSyncCalibrationOffset(5), 0.0);
    // Handing the targets in directly keeps the slider's own write and the choice of targets out
    // of this test.
    store->displayBrightness().applySynchronizedBrightness(syncSource, 0.5, {twin(5), twin(6)});
    queue->runUntilIdle();
    EXPECT_EQ(writesTo(5), std::vector<double>{0.5});
    EXPECT_EQ(writesTo(6), std::vector<double>{0.5});
}

// Covers a source, a native panel, a monitor with saved evidence and one without. The maximum that
// the store reports is what tells the last two apart: 100 or nullopt.
TEST_F(BrightnessSyncStoreTest, SkipsTheSourceAndMonitorsItCannotTrust) {
    confirmMonitor(syncConfirmedMonitor);
    const auto store = makeSyncStore({syncTestDisplay(syncSource, 0.5), syncTestDisplay(syncPanel, 0.5),
                                      syncTestDisplay(syncConfirmedMonitor, std::nullopt),
                                      syncTestDisplay(syncUncheckedMonitor, std::nullopt)});
    EXPECT_EQ(
        store->displayBrightness().eligibleDDCBrightnessMaximum(syncTestDisplay(syncConfirmedMonitor, std::nullopt)),
        std::optional<std::uint16_t>(100));
    EXPECT_EQ(
        store->displayBrightness().eligibleDDCBrightnessMaximum(syncTestDisplay(syncUncheckedMonitor, std::nullopt)),
        std::nullopt);

    store->displayBrightness().setHardwareBrightness(0.6, syncSource);
    queue->runUntilIdle();
    // The source is written once, by the slider; the panel follows; the confirmed monitor is
    // asked for a DDC write; the unchecked one is named.
    EXPECT_EQ(writesTo(syncSource), std::vector<double>{0.6});
    EXPECT_EQ(writesTo(syncPanel), std::vector<double>{0.6});
    // The two requests are the panel and the confirmed monitor. The source is not counted, and the
    // skipped monitor appears with its label and the reason.
    EXPECT_EQ(store->state().statusMessage.value(), "밝기 동기화: 2개 적용 요청, 1개 건너뜀 — " +
                                                        store->displayLabel(syncUncheckedMonitor) +
                                                        ": 모니터 밝기 확인 필요");

    // A monitor whose evidence went stale (older than a week) is skipped as well.
    clock.advance(604'801);
    // A week is 7 × 86,400 = 604,800 seconds, so the record is now one second too old.
    EXPECT_EQ(
        store->displayBrightness().eligibleDDCBrightnessMaximum(syncTestDisplay(syncConfirmedMonitor, std::nullopt)),
        std::nullopt);
}

TEST_F(BrightnessSyncStoreTest, AVCPDumpKeepsAConfirmedMonitorOutOfTheSync) {
    confirmMonitor(syncConfirmedMonitor);
    const auto store =
        makeSyncStore({syncTestDisplay(syncSource, 0.5), syncTestDisplay(syncConfirmedMonitor, std::nullopt)});
    // The saved evidence is still fresh here, so this mark alone has to make the monitor
    // ineligible.
    editableState(*store).ddcVCPDumpSettlingDisplayIDs = std::set<DisplayID>{syncConfirmedMonitor};
    EXPECT_EQ(
        store->displayBrightness().eligibleDDCBrightnessMaximum(syncTestDisplay(syncConfirmedMonitor, std::nullopt)),
        std::nullopt);
    // A snapshot's maximum wins over the saved record's once the dump is over.
    editableState(*store).ddcVCPDumpSettlingDisplayIDs = std::set<DisplayID>{};
    DDCSnapshot snapshot;
    // The maximum of 60 differs from the saved 100, so the result shows which of the two sources
    // was used.
    snapshot.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 10, 60};
    editableState(*store).ddcSnapshots = std::map<DisplayID, DDCSnapshot>{{syncConfirmedMonitor, snapshot}};
    EXPECT_EQ(
        store->displayBrightness().eligibleDDCBrightnessMaximum(syncTestDisplay(syncConfirmedMonitor, std::nullopt)),
        std::optional<std::uint16_t>(60));
}

// The group setting picks the targets. Without a group ID the connected displays are considered;
// with one, both the group and the source's membership must be found, or nothing is written and
// the message says why.
TEST_F(BrightnessSyncStoreTest, TheScopeDecidesOrRefusesTheSync) {
    DisplayGroup group;
    group.id = "desk";
    group.displayIdentityRawValues = {identityOf(syncPanel), identityOf(syncSource)};
    preferencesStore->stored.customDisplayGroups = {group};
    struct Case {
        const char* name;
        std::optional<std::string> groupID;
        std::vector<DisplaySnapshot> displays;
        DisplayID source;
        std::vector<double> panelWrites;
        const char* message;
    };
    const Case cases[] = {
        {"only the source is connected",
         std::nullopt,
         {syncTestDisplay(syncSource, 0.5)},
         syncSource,
         {},
         "밝기 동기화: 연결된 다른 디스플레이 없음"},
        {"the group's other member follows",
         "desk",
         {syncTestDisplay(syncSource, 0.5), syncTestDisplay(syncPanel, 0.5)},
         syncSource,
         {0.4},
         "밝기 동기화: 1개 적용 요청"},
        {"the group is gone",
         "deleted",
         {syncTestDisplay(syncSource, 0.5), syncTestDisplay(syncPanel, 0.5)},
         syncSource,
         {},
         "밝기 동기화: 선택한 그룹을 찾지 못했습니다"},
        {"the source is not a member",
         "desk",
         {syncTestDisplay(syncPanel, 0.5), syncTestDisplay(syncUncheckedMonitor, 0.5)},
         syncUncheckedMonitor,
         {},
         "밝기 동기화: 선택한 그룹에 이 디스플레이가 없습니다"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        brightnessController = std::make_shared<FakeBrightnessController>();
        // The third level is for the last case, where the monitor outside the group is the source.
        brightnessController->levels = {{syncSource, 0.5}, {syncPanel, 0.5}, {syncUncheckedMonitor, 0.5}};
        preferencesStore->stored.brightnessSyncGroupID = c.groupID;
        const auto store = makeSyncStore(c.displays);
        store->displayBrightness().setHardwareBrightness(0.4, c.source);
        queue->runUntilIdle();
        // The panel is connected in both refused cases, so an empty list there means it was left
        // alone and not that it was absent.
        EXPECT_EQ(writesTo(syncPanel), c.panelWrites);
        EXPECT_EQ(store->state().statusMessage.value(), c.message);
    }
}

TEST_F(BrightnessSyncStoreTest, ANativeTargetsFailureNamesIt) {
    // The code 7 comes back in the final message, which ties the text to this failure.
    brightnessController->failures.insert_or_assign(syncPanel, DisplayControlError::backlightService(7));
    const auto store = makeSyncStore({syncTestDisplay(syncSource, 0.5), syncTestDisplay(syncPanel, 0.5)});
    store->displayBrightness().applySynchronizedBrightness(syncSource, 0.5, {syncTestDisplay(syncPanel, 0.5)});
    // The summary comes first, before any write has finished.
    EXPECT_EQ(store->state().statusMessage.value(), "밝기 동기화: 1개 적용 요청");
    queue->runUntilIdle();
    // The failure replaces the summary, so the user last reads which display did not follow.
    EXPECT_EQ(store->state().statusMessage.value(),
              store->displayLabel(syncPanel) + ": 화면 밝기를 조절하지 못했습니다. (코드 7)");
}

} // namespace
} // namespace ulvo::test
