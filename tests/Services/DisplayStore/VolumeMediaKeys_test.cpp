/*
 * Drives volume and mute key presses through the store with fake collaborators and checks the
 * monitor writes and on-screen feedback that result. makeProbedStore has to run first, because it
 * builds the store and probes the monitor for its current volume and mute values. A press then
 * only queues work: writes and feedback are checked after the queue has run until idle. Where the
 * cursor is decides which display a press is meant for, so press moves it before sending the key.
 */
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/MediaKeys.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo::test {
namespace {

using SoundKey = VolumeMediaKeyAction;
using SoundFeedbackKind = BrightnessHotKeyFeedback::Kind;

// Inside the monitor's frame, which starts at x 1512 and is 2560 wide; x 100 in the next point
// lies to its left.
constexpr DisplayPoint volumeKeysOnSpeakers{2000, 100};
constexpr DisplayPoint volumeKeysOnPanel{100, 100};

// A built-in panel (1) and a monitor with speakers (2) that answers volume and mute.
class VolumeMediaKeyTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;

    void SetUp() override {
        displayManager->displays = {builtInDisplay(1), externalDisplay(2, "Speakers", 42, {1512, 0, 2560, 1440})};
        preferencesStore->stored.language = Language::english;
        // With brightness keys off, the ready status asserted in makeProbedStore is reached with
        // the volume keys alone.
        preferencesStore->stored.mediaKeyBrightnessEnabled = false;
        preferencesStore->stored.mediaKeyVolumeEnabled = true;
    }

    // The store with the monitor probed in this run, answering volume `volume` of 100 and mute
    // value `mute` (maximum `muteMaximum`). Skips when the store cannot get there on its own.
    void makeProbedStore(std::uint16_t volume, std::uint16_t mute, std::uint16_t muteMaximum = 2) {
        DDCSnapshot answer;
        // A maximum of 100 makes raw values and percentages equal, so a write of 42 pairs with the
        // text "42%".
        answer.values[DDCVCPCode::audioVolume] = DDCControlValue{DDCVCPCode::audioVolume, volume, 100};
        answer.values[DDCVCPCode::audioMute] = DDCControlValue{DDCVCPCode::audioMute, mute, muteMaximum};
        ddcController->answerProbesAtOnce(answer);
        store = makeStore();
        backgroundExecutor->runAll();
        queue->runUntilIdle();
        ASSERT_EQ(store->state().mediaKeyInterceptionStatus.value(), MediaKeyInterceptionStatus::ready);
        if (store->state().displays.value().size() != 2) GTEST_SKIP() << "needs the display refresh facet";
        store->monitorControls().probeDDC(2);
        backgroundExecutor->runAll();
        // Background work is drained on both sides of this step, so anything the clock advance
        // releases also finishes before the snapshot is checked.
        queue->advance(0.1);
        backgroundExecutor->runAll();
        queue->runUntilIdle();
        if (!store->state().ddcSnapshots.value().contains(2)) GTEST_SKIP() << "needs the DDC probe facet";
    }

    // Returns true only if every press was taken; zero presses also give true.
    bool press(SoundKey action, int times = 1, DisplayPoint where = volumeKeysOnSpeakers) {
        cursorLocationProvider->moveTo(where);
        bool taken = true;
        // The press stands left of && so that it is still sent after an earlier one was refused.
        for (int press = 0; press < times; ++press) taken = mediaKeyInterceptor->press(action) && taken;
        return taken;
    }

    // Lists code and raw value in submission order, so comparisons also check that mute is written
    // before volume.
    std::vector<std::pair<DDCVCPCode, std::uint16_t>> writes() const {
        std::vector<std::pair<DDCVCPCode, std::uint16_t>> result;
        for (const auto& submission : ddcWriteQueue->submissions())
            result.emplace_back(submission.request.key.code, submission.request.rawValue);
        return result;
    }
};

TEST_F(VolumeMediaKeyTest, OneBatchBecomesOneVolumeWriteAndAtMostOneMuteWrite) {
    struct Case {
        const char* name;
        std::uint16_t volume;
        std::uint16_t mute;
        std::vector<SoundKey> presses;
        std::vector<std::pair<DDCVCPCode, std::uint16_t>> expectedWrites;
        // Empty means no feedback may appear at all, and the two fields below are then not
        // compared.
        std::optional<SoundFeedbackKind> expectedKind;
        // Empty here means feedback without a percentage, as for mute changes.
        std::optional<std::string> expectedPercent;
        std::string expectedDetail;
    };
    const auto volumeCode = DDCVCPCode::audioVolume;
    const auto muteCode = DDCVCPCode::audioMute;
    // Each volume press moves the level by 2 within 0 to 100: 40 + 2 + 2 - 2 gives 42, and 98
    // stops at 100. Mute value 1 is muted and 2 is unmuted. Mute presses cancel in pairs, so three
    // from 2 write a single 1 and two write nothing.
    const std::vector<Case> cases{
        {"up, up, down at 40",
         40,
         2,
         {SoundKey::up, SoundKey::up, SoundKey::down},
         {{volumeCode, 42}},
         SoundFeedbackKind::volume,
         "42%",
         "Monitor volume adjusted"},
        {"three up at 98 stop at the top",
         98,
         2,
         {SoundKey::up, SoundKey::up, SoundKey::up},
         {{volumeCode, 100}},
         SoundFeedbackKind::volume,
         "100%",
         "Monitor volume adjusted"},
        {"down at 0 still writes 0",
         0,
         2,
         {SoundKey::down},
         {{volumeCode, 0}},
         SoundFeedbackKind::volume,
         "0%",
         "Monitor volume adjusted"},
        {"three mutes on an unmuted monitor mute it",
         40,
         2,
         {SoundKey::mute, SoundKey::mute, SoundKey::mute},
         {{muteCode, 1}},
         SoundFeedbackKind::muted,
         std::nullopt,
         "Monitor muted"},
        {"one mute on a muted monitor unmutes it",
         40,
         1,
         {SoundKey::mute},
         {{muteCode, 2}},
         SoundFeedbackKind::volume,
         std::nullopt,
         "Monitor unmuted"},
        {"two mutes toggle nothing", 40, 2, {SoundKey::mute, SoundKey::mute}, {}, std::nullopt, std::nullopt, ""},
        {"mute and volume: mute first, the volume feedback wins",
         40,
         2,
         {SoundKey::mute, SoundKey::up},
         {{muteCode, 1}, {volumeCode, 42}},
         SoundFeedbackKind::volume,
         "42%",
         "Monitor volume adjusted"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh queue per case keeps earlier writes out of writes(). It is replaced before the
        // store is built so that both use the same one.
        ddcWriteQueue = std::make_shared<FakeDDCWriteQueue>();
        makeProbedStore(testCase.volume, testCase.mute);
        // A skip or failed assertion inside the helper returns only from the helper, so the test
        // has to stop itself here.
        if (IsSkipped() || HasFatalFailure()) return;
        // All presses go in before the queue runs, which is what makes them one batch.
        for (const auto action : testCase.presses) EXPECT_TRUE(press(action));
        queue->runUntilIdle();
        EXPECT_EQ(writes(), testCase.expectedWrites);
        const auto& feedback = store->state().brightnessHotKeyFeedback.value();
        if (!testCase.expectedKind) {
            EXPECT_FALSE(feedback.has_value());
            continue;
        }
        // Asserted rather than expected, because the lines below dereference the feedback.
        ASSERT_TRUE(feedback.has_value());
        EXPECT_EQ(feedback->kind, *testCase.expectedKind);
        EXPECT_EQ(feedback->title.english, "Ulvo volume");
        EXPECT_EQ(feedback->percentText, testCase.expectedPercent);
        EXPECT_EQ(feedback->detail.english, testCase.expectedDetail);
        EXPECT_EQ(feedback->displayID, DisplayID{2});
    }
}

TEST_F(VolumeMediaKeyTest, AMuteValueWithoutMaximumIsTakenButNothingIsWritten) {
    // The zero is the mute maximum; the mute value itself is the ordinary 2.
    makeProbedStore(40, 2, 0);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_TRUE(press(SoundKey::mute));
    queue->runUntilIdle();
    EXPECT_TRUE(writes().empty());
}

TEST_F(VolumeMediaKeyTest, ThePanelsSoundKeysStayTheSystems) {
    makeProbedStore(40, 2);
    if (IsSkipped() || HasFatalFailure()) return;
    // The same key is taken when the cursor is over the monitor, so only the position makes the
    // difference here.
    EXPECT_FALSE(press(SoundKey::up, 1, volumeKeysOnPanel));
}

TEST_F(VolumeMediaKeyTest, TurningTheSwitchOffBeforeTheFeedbackDropsIt) {
    makeProbedStore(40, 2);
    if (IsSkipped() || HasFatalFailure()) return;
    press(SoundKey::up);
    // Queued after the delivery and so before the feedback that the delivery schedules.
    queue->post([&] { store->mediaKeys().setMediaKeyVolumeEnabled(false); });
    queue->runUntilIdle();
    // The delivery has already submitted its write when the switch goes off, so the volume change
    // stays and only the feedback is lost.
    EXPECT_EQ(writes().size(), 1u);
    EXPECT_FALSE(store->state().brightnessHotKeyFeedback.value().has_value());
}

} // namespace
} // namespace ulvo::test
