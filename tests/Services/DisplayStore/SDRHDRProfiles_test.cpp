/*
 * Checks how a monitor is given one colour profile for SDR and one for HDR, and how the store
 * switches between them. The setters of colorProfiles() validate a choice, publish it in the
 * assignment list and save it; applySDRHDRAutoProfileSwitches() then reads the current range of a
 * monitor and applies the matching profile if it is not already current. Switching has to be
 * enabled after both profiles are chosen, and enabling it runs a switch at once when the range is
 * known. The tests drive this through fakes for the dynamic range and the profile manager, and
 * look at the status line, the saved record, the requested changes and the flight recorder.
 */
#include <functional>
#include <string>
#include <vector>

#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Services/DisplayStore/ColorProfiles.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"

namespace ulvo::test {
namespace {

constexpr DisplayID rangeMonitorID = 3;

// A profile marked current is marked default as well, and only the id "sdr" counts as factory. The
// id also gives the file path, so different ids give different paths.
DisplayColorProfile rangeProfile(const std::string& id, const std::string& name, bool current = false) {
    DisplayColorProfile profile;
    profile.id = id;
    profile.name = name;
    profile.url = "/profiles/" + id + ".icc";
    profile.isCurrent = profile.isDefault = current;
    profile.isFactory = id == "sdr";
    return profile;
}

using RangePhase = DisplayFlightRecorderProfilePhase;
using RangeOutcome = DisplayFlightRecorderOutcome;

// Holds the store under test and shortcuts for the tests. Assignments belong to a display identity
// and not to a display number, so expected values are built with identityOf().
class SDRHDRProfilesTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;

    // Sets up monitors, profiles and language before makeStore(), then drains the queue. Without
    // arguments it gives one monitor and Korean texts. The range fake is not touched, so a test
    // that starts repeatedly has to clear old ranges itself.
    void start(std::vector<DisplaySnapshot> displays = {ddcTestMonitor(rangeMonitorID)},
               Language language = Language::korean) {
        displayManager->displays = std::move(displays);
        // The SDR profile is the current one at the start, so only a reading of HDR calls for a
        // change. The order counts too: a later test removes the HDR profile by its position, the
        // second.
        colorProfileManager->profiles = {rangeProfile("sdr", "Standard", true), rangeProfile("hdr", "Bright"),
                                         rangeProfile("other", "Other")};
        preferencesStore->stored.language = language;
        store = makeStore();
        queue->runUntilIdle();
        // The start-up refresh leaves its full read pending; read the profiles as it would.
        for (const auto& display : store->state().displays.value())
            store->colorProfiles().syncColorProfileState(display.id);
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
    // Rebuilds the identity from a monitor made with the same arguments, so the serial given here
    // has to match the one the test passed to start().
    std::string identityOf(DisplayID id, std::uint32_t serial = 900) const {
        return DisplayIdentity::of(ddcTestMonitor(id, serial)).rawValue;
    }
    const std::vector<SDRHDRColorProfileAssignment>& assignments() const {
        return store->state().sdrHDRColorProfileAssignments.value();
    }
    // Both profiles chosen and switching on, with no reading of the range yet.
    void assignBothAndEnable() {
        // Both slots are filled before switching is enabled, because enabling is refused while one
        // is empty. No range is set in the fake, so enabling does not change a profile yet.
        store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::sdr, rangeMonitorID);
        store->colorProfiles().setSDRHDRColorProfile("hdr", DisplayDynamicRange::hdr, rangeMonitorID);
        store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, rangeMonitorID);
        ASSERT_TRUE(store->colorProfiles().sdrHDRColorProfileAssignment(rangeMonitorID)->isEnabled);
        // Drops what the set-up recorded, so that rangeEvents() returns only the events of the
        // pass under test.
        DisplayStoreTestAccess::internals(*store).displayFlightRecorder.entries.clear();
    }
    // Keeps only the colour profile events and reduces each to its phase and outcome, in recording
    // order. Other kinds of entry are passed over, so they cannot disturb the comparison.
    std::vector<std::pair<RangePhase, RangeOutcome>> rangeEvents() const {
        std::vector<std::pair<RangePhase, RangeOutcome>> events;
        for (const auto& entry : store->flightRecorder().entries) {
            if (const auto* event = std::get_if<DisplayFlightRecorderColorProfileEvent>(&entry.value)) {
                events.emplace_back(event->phase, event->outcome);
            }
        }
        return events;
    }
};

TEST_F(SDRHDRProfilesTest, LookAlikeMonitorsGetNoAssignment) {
    // Both monitors have serial 700, so a saved assignment could not be traced back to one of
    // them.
    start({ddcTestMonitor(4, 700), ddcTestMonitor(5, 700)});
    store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::sdr, 4);
    EXPECT_EQ(status(), "화면을 안전하게 식별할 수 없어 SDR/HDR 프로파일을 저장하지 않았습니다");
    // Even turning switching off is refused here, since it would store an entry for an identity
    // that two monitors share.
    store->colorProfiles().setSDRHDRAutoSwitchEnabled(false, 5);
    EXPECT_EQ(status(), "화면을 안전하게 식별할 수 없어 SDR/HDR 자동 전환을 변경하지 않았습니다");
    // No monitor has the number 42. An unknown display gets the same refusal and text as an
    // ambiguous one.
    store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, 42);
    EXPECT_EQ(status(), "화면을 안전하게 식별할 수 없어 SDR/HDR 자동 전환을 변경하지 않았습니다");
    EXPECT_TRUE(assignments().empty());
    EXPECT_TRUE(preferencesStore->stored.sdrHDRColorProfileAssignments.empty());
    EXPECT_FALSE(store->colorProfiles().sdrHDRColorProfileAssignment(42));
}

TEST_F(SDRHDRProfilesTest, ChoosingProfilesSavesThemAndClearingOrDoublingASlotTurnsSwitchingOff) {
    start();
    // Spaces and line breaks around an id are trimmed, so "sdr" is what gets stored. Letter case
    // is not adjusted, which is why "HDR" fails below although "hdr" exists.
    store->colorProfiles().setSDRHDRColorProfile("  sdr\n", DisplayDynamicRange::sdr, rangeMonitorID);
    EXPECT_EQ(status(), "SDR/HDR 자동 전환 프로파일을 저장했습니다");
    const auto identity = identityOf(rangeMonitorID);
    EXPECT_EQ(assignments(), (std::vector<SDRHDRColorProfileAssignment>{{identity, "sdr", std::nullopt, false}}));
    EXPECT_EQ(preferencesStore->stored.sdrHDRColorProfileAssignments, assignments());

    store->colorProfiles().setSDRHDRColorProfile("HDR", DisplayDynamicRange::hdr, rangeMonitorID);
    EXPECT_EQ(status(), "색상 프로파일을 찾지 못했습니다: HDR") << "ids are compared exactly";
    EXPECT_EQ(assignments()[0].hdrProfileID, std::nullopt);

    assignBothAndEnable();
    // The same profile in both slots is accepted as a choice, but it leaves nothing to switch
    // between, so isEnabled falls back to false.
    store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::hdr, rangeMonitorID);
    EXPECT_EQ(status(), "SDR/HDR 자동 전환 프로파일을 저장했습니다") << "switching goes off silently";
    EXPECT_EQ(assignments(), (std::vector<SDRHDRColorProfileAssignment>{{identity, "sdr", "sdr", false}}));

    // Puts back two different profiles and enables switching again, so that clearing a slot has
    // something to turn off.
    store->colorProfiles().setSDRHDRColorProfile("hdr", DisplayDynamicRange::hdr, rangeMonitorID);
    store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, rangeMonitorID);
    // Only white space is left with nothing after trimming and clears the slot, just as no id at
    // all does. The HDR choice stays.
    store->colorProfiles().setSDRHDRColorProfile(" \t", DisplayDynamicRange::sdr, rangeMonitorID);
    EXPECT_EQ(status(), "SDR/HDR 자동 전환 프로파일 선택을 해제했습니다");
    EXPECT_EQ(assignments(), (std::vector<SDRHDRColorProfileAssignment>{{identity, std::nullopt, "hdr", false}}));
    EXPECT_EQ(preferencesStore->stored.sdrHDRColorProfileAssignments, assignments());
}

// Each refusal leaves the assignment and the saved record as they were.
TEST_F(SDRHDRProfilesTest, SwitchingOnNeedsTwoDifferentProfilesThatAreAvailableNow) {
    start();
    const auto identity = identityOf(rangeMonitorID);
    struct Case {
        const char* name;
        std::optional<std::string> sdr;
        std::optional<std::string> hdr;
        std::string expected;
    };
    // One case for each rule: both slots filled, the two different, and both profiles registered
    // at the moment. The status tells the user which rule was broken.
    const std::vector<Case> cases = {
        {"no HDR profile", "sdr", std::nullopt, "SDR과 HDR 프로파일을 모두 선택한 뒤 자동 전환을 켜세요"},
        {"no SDR profile", std::nullopt, "hdr", "SDR과 HDR 프로파일을 모두 선택한 뒤 자동 전환을 켜세요"},
        {"the same profile", "other", "other", "SDR과 HDR에는 서로 다른 프로파일을 선택하세요"},
        {"a profile no longer registered", "sdr", "retired",
         "현재 사용할 수 있는 SDR과 HDR 프로파일을 다시 선택하세요"},
    };
    for (const auto& testCase : cases) {
        // Written straight into the live state and the stored record, because the setter would
        // refuse "retired" as unknown. Setting both sides also replaces what the previous case
        // left, as the store is not restarted.
        const std::vector<SDRHDRColorProfileAssignment> seeded = {{identity, testCase.sdr, testCase.hdr, false}};
        editableState(*store).sdrHDRColorProfileAssignments = seeded;
        preferencesStore->stored.sdrHDRColorProfileAssignments = seeded;
        store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, rangeMonitorID);
        EXPECT_EQ(status(), testCase.expected) << testCase.name;
        EXPECT_EQ(assignments(), seeded) << testCase.name;
        EXPECT_EQ(preferencesStore->stored.sdrHDRColorProfileAssignments, seeded) << testCase.name;
    }

    // A state that cannot be read lists no profiles, so switching cannot go on.
    store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::sdr, rangeMonitorID);
    store->colorProfiles().setSDRHDRColorProfile("hdr", DisplayDynamicRange::hdr, rangeMonitorID);
    // Clearing the fake is not enough, since the store works with the state it read before;
    // refreshColorProfile() makes it read again. The assignment still names two valid ids, so only
    // their availability stands in the way.
    colorProfileManager->profiles.clear();
    store->colorProfiles().refreshColorProfile(rangeMonitorID);
    store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, rangeMonitorID);
    EXPECT_EQ(status(), "현재 사용할 수 있는 SDR과 HDR 프로파일을 다시 선택하세요");
    EXPECT_FALSE(assignments()[0].isEnabled);
}

TEST_F(SDRHDRProfilesTest, TurningOffWithoutAnAssignmentStoresAnEmptyOneAndChangesNoProfile) {
    start();
    // Turning off needs no chosen profiles, unlike turning on. It creates an entry with two empty
    // slots and the switch off.
    store->colorProfiles().setSDRHDRAutoSwitchEnabled(false, rangeMonitorID);
    EXPECT_EQ(status(), "SDR/HDR 프로파일 자동 전환 꺼짐");
    EXPECT_EQ(assignments(), (std::vector<SDRHDRColorProfileAssignment>{
                                 {identityOf(rangeMonitorID), std::nullopt, std::nullopt, false}}));
    EXPECT_TRUE(colorProfileManager->changes().empty());
}

TEST_F(SDRHDRProfilesTest, AssignmentsAreKeptInIdentityOrderWhateverTheOrderOfWrites) {
    // Serial 900 sorts after serial 100 and 500.
    start({ddcTestMonitor(rangeMonitorID, 900), ddcTestMonitor(8, 100), ddcTestMonitor(9, 500)});
    // The writes come in the order 900, 500, 100 and must end up as 100, 500, 900. Sorting by
    // display number, 3, 8, 9, would give 900, 100, 500, so that mistake is caught too.
    store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::sdr, rangeMonitorID);
    store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::sdr, 9);
    store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::sdr, 8);
    // The second write for monitor 9 has to find its entry and fill the other slot. Four writes
    // for three monitors must leave three entries.
    store->colorProfiles().setSDRHDRColorProfile("hdr", DisplayDynamicRange::hdr, 9);
    std::vector<std::string> order;
    for (const auto& assignment : assignments()) order.push_back(assignment.displayIdentityRawValue);
    EXPECT_EQ(order, (std::vector<std::string>{identityOf(8, 100), identityOf(9, 500), identityOf(rangeMonitorID)}));
    EXPECT_EQ(store->colorProfiles().sdrHDRColorProfileAssignment(9)->hdrProfileID, "hdr");
    EXPECT_EQ(preferencesStore->stored.sdrHDRColorProfileAssignments, assignments());
}

TEST_F(SDRHDRProfilesTest, TheSwitchFollowsTheDynamicRangeAndLeavesTheRightProfileAlone) {
    start();
    assignBothAndEnable();
    EXPECT_TRUE(colorProfileManager->changes().empty()) << "the range could not be read when switching went on";

    // The fake now reports HDR while the SDR profile is current, so the next pass has exactly one
    // change to make.
    dynamicRangeReader->ranges[rangeMonitorID] = DisplayDynamicRange::hdr;
    store->colorProfiles().applySDRHDRAutoProfileSwitches();
    ASSERT_EQ(colorProfileManager->changes().size(), 1u);
    EXPECT_EQ(colorProfileManager->changes()[0].profile->id, "hdr");
    EXPECT_EQ(status(), "SDR/HDR 프로파일 자동 전환됨: Bright");
    // The sync event comes before the apply event because the profile state is read back after the
    // write, and the outcome of the switch is recorded only once that reading is known.
    EXPECT_EQ(rangeEvents(),
              (std::vector<std::pair<RangePhase, RangeOutcome>>{{RangePhase::sync, RangeOutcome::succeeded},
                                                                {RangePhase::apply, RangeOutcome::succeeded}}));

    // Refreshing again and again writes nothing while the HDR profile is current.
    store->assignStatusMessage("unchanged");
    // The status was set to a marker text first, so even a repeated success message would be
    // noticed. Two more passes must add no change, message or event.
    store->colorProfiles().applySDRHDRAutoProfileSwitches();
    store->colorProfiles().applySDRHDRAutoProfileSwitches();
    EXPECT_EQ(colorProfileManager->changes().size(), 1u);
    EXPECT_EQ(status(), "unchanged");
    EXPECT_EQ(rangeEvents().size(), 2u);

    // Back to SDR.
    dynamicRangeReader->ranges[rangeMonitorID] = DisplayDynamicRange::sdr;
    store->colorProfiles().applySDRHDRAutoProfileSwitches();
    // The list of changes has grown to two by now, so the newest is checked with back().
    EXPECT_EQ(colorProfileManager->changes().back().profile->id, "sdr");
    EXPECT_EQ(status(), "SDR/HDR 프로파일 자동 전환됨: Standard");
}

TEST_F(SDRHDRProfilesTest, TurningSwitchingOnSwitchesAtOnce) {
    start();
    // The range is known before switching is enabled, unlike in assignBothAndEnable(), so the
    // enabling call itself has a reason to switch.
    dynamicRangeReader->ranges[rangeMonitorID] = DisplayDynamicRange::hdr;
    store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::sdr, rangeMonitorID);
    store->colorProfiles().setSDRHDRColorProfile("hdr", DisplayDynamicRange::hdr, rangeMonitorID);
    EXPECT_TRUE(colorProfileManager->changes().empty()) << "choosing a profile does not switch";
    store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, rangeMonitorID);
    ASSERT_EQ(colorProfileManager->changes().size(), 1u);
    // The switch report is what remains in the status line, in place of a plain message that
    // switching is on.
    EXPECT_EQ(status(), "SDR/HDR 프로파일 자동 전환됨: Bright");
}

TEST_F(SDRHDRProfilesTest, WithEverySwitchOffThePassReadsNothing) {
    start();
    store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::sdr, rangeMonitorID);
    store->colorProfiles().setSDRHDRColorProfile("hdr", DisplayDynamicRange::hdr, rangeMonitorID);
    // Both slots are filled and the range calls for HDR, so the disabled switch is the only thing
    // that holds the pass back.
    dynamicRangeReader->ranges[rangeMonitorID] = DisplayDynamicRange::hdr;
    const auto readingsBefore = dynamicRangeReader->readings;
    store->colorProfiles().applySDRHDRAutoProfileSwitches();
    // The count of readings shows that the pass stops before asking for the range, not merely
    // before applying a profile.
    EXPECT_EQ(dynamicRangeReader->readings, readingsBefore);
    EXPECT_TRUE(colorProfileManager->changes().empty());
}

TEST_F(SDRHDRProfilesTest, ARefusedOrUnconfirmedSwitchIsReportedAndSwitchingStaysOn) {
    start();
    assignBothAndEnable();
    dynamicRangeReader->ranges[rangeMonitorID] = DisplayDynamicRange::hdr;
    // The write itself is refused. There is nothing to read back, so a failed apply event is
    // recorded without a sync event, and the manager's reason is added to the status.
    colorProfileManager->changeError =
        ColorProfileChangeError{ColorProfileError::writeFailed("색상 프로파일을 적용하지 못했습니다.")};
    store->colorProfiles().applySDRHDRAutoProfileSwitches();
    EXPECT_EQ(status(), "SDR/HDR 프로파일 자동 전환 실패: 색상 프로파일을 적용하지 못했습니다.");
    EXPECT_EQ(rangeEvents(),
              (std::vector<std::pair<RangePhase, RangeOutcome>>{{RangePhase::apply, RangeOutcome::failed}}));

    colorProfileManager->changeError.reset();
    // Now the call reports no error but the current profile stays the same. The reading afterwards
    // works, so sync succeeds, and apply counts as partial because the wanted profile was not
    // found in use.
    colorProfileManager->appliesChanges = false;
    DisplayStoreTestAccess::internals(*store).displayFlightRecorder.entries.clear();
    store->colorProfiles().applySDRHDRAutoProfileSwitches();
    EXPECT_EQ(status(), "SDR/HDR 프로파일 자동 전환 후 현재 상태를 확인하지 못했습니다");
    EXPECT_EQ(rangeEvents(),
              (std::vector<std::pair<RangePhase, RangeOutcome>>{{RangePhase::sync, RangeOutcome::succeeded},
                                                                {RangePhase::apply, RangeOutcome::partial}}));
    // A failure does not disable the assignment, so a later pass can try again, as the second pass
    // above already did.
    EXPECT_TRUE(store->colorProfiles().sdrHDRColorProfileAssignment(rangeMonitorID)->isEnabled);
}

// Displays the pass cannot decide for are passed over without a word.
TEST_F(SDRHDRProfilesTest, DisplaysWithoutAReadingAStateOrTheProfileAreSkippedSilently) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The first case sets up nothing: without an entry in the fake, the range stays unknown. The
    // others report HDR, so each of them lacks just one thing that the switch needs.
    const std::vector<Case> cases = {
        {"no screen for the number", [] {}},
        {"the wanted slot is empty",
         [this] {
             dynamicRangeReader->ranges[rangeMonitorID] = DisplayDynamicRange::hdr;
             // Edits a copy and puts it back into the live state, since the setter would also turn
             // switching off and the pass would then stop for another reason.
             auto seeded = assignments();
             seeded[0].hdrProfileID.reset();
             editableState(*store).sdrHDRColorProfileAssignments = seeded;
         }},
        {"the state cannot be read",
         [this] {
             dynamicRangeReader->ranges[rangeMonitorID] = DisplayDynamicRange::hdr;
             colorProfileManager->profiles.clear();
             store->colorProfiles().refreshColorProfile(rangeMonitorID);
         }},
        {"the profile is no longer registered",
         [this] {
             dynamicRangeReader->ranges[rangeMonitorID] = DisplayDynamicRange::hdr;
             // Index 1 is the HDR profile in the order used by start(). The SDR profile stays, so
             // the state can still be read and only the wanted profile is gone.
             colorProfileManager->profiles.erase(colorProfileManager->profiles.begin() + 1);
             store->colorProfiles().refreshColorProfile(rangeMonitorID);
         }},
    };
    for (const auto& testCase : cases) {
        // Ranges survive start(). An HDR entry from the previous case would make
        // assignBothAndEnable() switch at once, before the case is arranged.
        dynamicRangeReader->ranges.clear();
        start();
        assignBothAndEnable();
        testCase.arrange();
        // Marker text and an empty recorder make any message or event from the pass visible.
        store->assignStatusMessage("quiet");
        DisplayStoreTestAccess::internals(*store).displayFlightRecorder.entries.clear();
        store->colorProfiles().applySDRHDRAutoProfileSwitches();
        EXPECT_TRUE(colorProfileManager->changes().empty()) << testCase.name;
        EXPECT_EQ(status(), "quiet") << testCase.name;
        EXPECT_TRUE(rangeEvents().empty()) << testCase.name;
    }
}

TEST_F(SDRHDRProfilesTest, StatusTextsReadInEnglishInEnglishMode) {
    start({ddcTestMonitor(rangeMonitorID)}, Language::english);
    const auto id = rangeMonitorID;
    auto manager = colorProfileManager;
    // The steps form one sequence and depend on their order, because each works on the assignment,
    // range and current profile that the earlier ones left. The fourth step, for example, needs
    // the SDR choice saved in the second, and the switch to Bright needs the assignment that was
    // enabled two steps before it.
    const std::vector<std::pair<std::function<void()>, std::string>> steps = {
        {[&] { store->colorProfiles().setSDRHDRColorProfile("nope", DisplayDynamicRange::sdr, id); },
         "Could not find the color profile: nope"},
        {[&] { store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::sdr, id); },
         "Saved the SDR/HDR switching profile"},
        {[&] { store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, id); },
         "Choose both an SDR and an HDR profile, then turn switching on"},
        {[&] {
             store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::hdr, id);
             store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, id);
         },
         "Choose different profiles for SDR and HDR"},
        {[&] { store->colorProfiles().setSDRHDRColorProfile(std::nullopt, DisplayDynamicRange::hdr, id); },
         "Cleared the SDR/HDR switching profile choice"},
        {[&] {
             // Switching is enabled while the range is still unknown, so no switch follows and the
             // plain message that it is on stays in the status line.
             store->colorProfiles().setSDRHDRColorProfile("hdr", DisplayDynamicRange::hdr, id);
             store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, id);
         },
         "SDR/HDR profile switching on"},
        {[&] {
             dynamicRangeReader->ranges[id] = DisplayDynamicRange::hdr;
             // The manager's error text is Korean. The expected status shows it translated as
             // well, not just the part that the store puts in front of it.
             manager->changeError =
                 ColorProfileChangeError{ColorProfileError::writeFailed("색상 프로파일을 적용하지 못했습니다.")};
             store->colorProfiles().applySDRHDRAutoProfileSwitches();
         },
         "SDR/HDR profile switch failed: Could not apply the color profile."},
        {[&] {
             manager->changeError.reset();
             store->colorProfiles().applySDRHDRAutoProfileSwitches();
         },
         "Switched the SDR/HDR profile: Bright"},
        {[&] {
             // The previous step made the HDR profile current, so a reading of SDR calls for a
             // change. As the fake does not carry it out, the reading afterwards still finds the
             // old profile.
             dynamicRangeReader->ranges[id] = DisplayDynamicRange::sdr;
             manager->appliesChanges = false;
             store->colorProfiles().applySDRHDRAutoProfileSwitches();
         },
         "Could not confirm the current state after the SDR/HDR profile switch"},
        {[&] { store->colorProfiles().setSDRHDRAutoSwitchEnabled(false, id); }, "SDR/HDR profile switching off"},
        {[&] {
             // Both choices are still saved from the earlier steps. With the profile list empty
             // after the refresh, the refusal is about availability and not about missing choices.
             manager->profiles.clear();
             store->colorProfiles().refreshColorProfile(id);
             store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, id);
         },
         "Choose SDR and HDR profiles that are available now"},
        {[&] { store->colorProfiles().setSDRHDRAutoSwitchEnabled(true, 42); },
         "The display could not be identified safely, so SDR/HDR switching was not changed"},
        {[&] { store->colorProfiles().setSDRHDRColorProfile("sdr", DisplayDynamicRange::sdr, 42); },
         "The display could not be identified safely, so the SDR/HDR profile was not saved"},
    };
    for (const auto& [step, expected] : steps) {
        step();
        EXPECT_EQ(status(), expected);
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(status())) << status();
    }
}

} // namespace
} // namespace ulvo::test
