/*
 * Drives the colour profile section with button clicks and picker signals against the simulated
 * world, and checks what reaches the shared form state, the confirmation coordinator and the
 * store. A pick only writes a draft for its display. Apply and restore then park a request in the
 * coordinator, and the current profile changes once that request is confirmed. Store work runs on
 * the fixture's queue, so it has to be drained before a result is read.
 */
#include <algorithm>
#include <QComboBox>

#include <chrono>
#include <memory>
#include <string>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Services/DisplayStore/ColorProfiles.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/ChipButton.h"
#include "Views/MainWindow/Display/DisplayColorProfileSection.h"

namespace ulvo {
namespace {

// The 27-inch monitor and the 24-inch monitor of the simulated world.
constexpr DisplayID profileSectionReferenceID = 2;
constexpr DisplayID profileSectionOfficeID = 3;

// The form state and the coordinator live beside the section, so a test can change or answer them
// directly and then look at how the section reacts.
class DisplayColorProfileSectionTest : public ulvo::test::ComponentViewFixture {
protected:
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations;
    DisplayDetailFormState formState;
    // Counts the calls of the change callback handed to the section.
    int stateChanges = 0;
    std::unique_ptr<DisplayColorProfileSection> section;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        confirmations = std::make_unique<DestructiveConfirmationCoordinator>(queue());
        // The start-up refresh reads full snapshots (modes, profiles) on a worker; its results are
        // let in before the test changes profiles, so that they cannot land on top of the change.
        ASSERT_TRUE(queue().runUntil([&] {
            // The empty check is needed because `all_of` is true for an empty range, so the wait
            // would end before a display had been read.
            const auto& displays = state().displays.value();
            return !displays.empty() &&
                   std::all_of(displays.begin(), displays.end(),
                               [](const DisplaySnapshot& display) { return !display.modes.empty(); });
        }));
        queue().runUntilIdle();
        // Both displays are read here because `profiles()` looks its entry up with `at()`, which
        // throws for a display without one.
        store().colorProfiles().refreshColorProfile(profileSectionReferenceID);
        store().colorProfiles().refreshColorProfile(profileSectionOfficeID);
        queue().runUntilIdle();
        // Built last, so that its first rendering already finds the profiles of both displays.
        section = std::make_unique<DisplayColorProfileSection>(
            DisplayColorSectionEnvironment{*context, *confirmations, formState, [this] { ++stateChanges; }},
            profileSectionReferenceID);
    }
    void TearDown() override {
        // The section goes first, while the context and the store it was built on still exist.
        section.reset();
        ComponentViewFixture::TearDown();
    }
    const DisplayColorProfileState& profiles(DisplayID displayID) {
        return state().colorProfileStates.value().at(displayID);
    }
    // Dereferences the current profile without a check, so it may be used only for a display that
    // reports one.
    std::string currentProfileID(DisplayID displayID) { return profiles(displayID).currentProfile()->id; }
    // Picks the profile with `id` in the picker as the user would.
    void pick(const std::string& id) {
        // A failed ASSERT here leaves only this helper; the calling test runs on.
        QComboBox* picker = section->profilePicker();
        ASSERT_NE(picker, nullptr);
        // `findData` gives -1 for an unknown id, which the next check turns into a failure that
        // prints the id.
        const int index = picker->findData(QString::fromStdString(id));
        ASSERT_GE(index, 0) << id;
        // Qt sends `activated` only for a choice made by the user, not for `setCurrentIndex`, so
        // the signal is emitted by hand after the index is set.
        picker->setCurrentIndex(index);
        emit picker->activated(index);
        queue().runUntilIdle();
    }
    // The store reads the profile back from the simulated registry, which other threads of the
    // world may touch meanwhile: waits (on virtual time) until the display reports `id` as current.
    bool becomesCurrent(const std::string& id) {
        return queue().runUntil([&] { return currentProfileID(profileSectionReferenceID) == id; },
                                std::chrono::seconds(5));
    }
    // Compares by the id stored as item data, not by the text shown.
    std::string pickerSelection() { return section->profilePicker()->currentData().toString().toStdString(); }
};

TEST_F(DisplayColorProfileSectionTest, ApplyingAPickedProfileWaitsForTheConfirmation) {
    const std::string current = currentProfileID(profileSectionReferenceID);
    const std::string other = profiles(profileSectionReferenceID).profiles.back().id;
    // The last profile serves as the other one throughout these tests; this makes sure it is not
    // the current one, or the pick would change nothing.
    ASSERT_NE(current, other);
    EXPECT_EQ(pickerSelection(), current);
    EXPECT_FALSE(section->applyButton()->isEnabled()) << "re-applying the current profile is never offered";
    EXPECT_FALSE(section->clearSelectionButton()->isEnabled());

    pick(other);
    EXPECT_EQ(formState.draftProfileIDs.at(profileSectionReferenceID), other);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_TRUE(section->applyButton()->isEnabled());
    EXPECT_TRUE(section->clearSelectionButton()->isEnabled());

    section->applyButton()->click();
    // A reference to the coordinator's own value, so its fields are read before the request is
    // answered.
    const auto& pending = confirmations->pending().value();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->style, DestructiveConfirmationStyle::standard);
    const std::string otherName = profiles(profileSectionReferenceID).profiles.back().displayName();
    EXPECT_EQ(pending->copy.title,
              "‘" + otherName + " · " + store().displayLabel(profileSectionReferenceID) + "’ 프로파일을 적용할까요?");
    EXPECT_EQ(currentProfileID(profileSectionReferenceID), current) << "nothing changes before the answer";

    confirmations->confirmPending();
    EXPECT_TRUE(becomesCurrent(other)) << state().statusMessage.value();
    queue().runUntilIdle();
    // A successful apply drops the draft, and the picker then follows the current profile, which
    // is now the picked one.
    EXPECT_FALSE(formState.draftProfileIDs.contains(profileSectionReferenceID));
    EXPECT_EQ(pickerSelection(), other);
}

TEST_F(DisplayColorProfileSectionTest, ABlankPaddedDraftAppliesTheTrimmedProfile) {
    const std::string other = profiles(profileSectionReferenceID).profiles.back().id;
    // Written past the picker, so no signal reaches the section and `render()` has to be called.
    // With an id of "abc" the draft is "  abc\n", and the display must end up with "abc".
    formState.draftProfileIDs[profileSectionReferenceID] = "  " + other + "\n";
    section->render();
    ASSERT_TRUE(section->applyButton()->isEnabled());
    section->applyButton()->click();
    confirmations->confirmPending();
    EXPECT_TRUE(becomesCurrent(other)) << state().statusMessage.value();
}

TEST_F(DisplayColorProfileSectionTest, APendingConfirmationKeepsTheTapAndTheDraft) {
    const std::string other = profiles(profileSectionReferenceID).profiles.back().id;
    pick(other);
    bool otherActionRan = false;
    // Occupies the coordinator with an unrelated request; the result must be true because nothing
    // else is waiting yet.
    ASSERT_TRUE(confirmations->request(DestructiveActionKind::deletePreset, std::string("프리셋"),
                                       DestructiveConfirmationStyle::destructive, [&] { otherActionRan = true; }));
    // Copied by value, so that it can be compared with whatever is pending after the clicks.
    const UUID waiting = confirmations->pending().value()->id;
    section->applyButton()->click();
    section->restoreButton()->click();
    EXPECT_EQ(confirmations->pending().value()->id, waiting);
    confirmations->cancelPending();
    EXPECT_FALSE(otherActionRan);
    EXPECT_EQ(formState.draftProfileIDs.at(profileSectionReferenceID), other) << "a cancelled dialog keeps the draft";
}

TEST_F(DisplayColorProfileSectionTest, EachDisplayKeepsItsOwnDraftAndRefreshClearsIt) {
    const std::string other = profiles(profileSectionReferenceID).profiles.back().id;
    pick(other);
    // Drafts are keyed by display: the second monitor has none, so its picker shows the current
    // profile, while the first monitor's draft waits in the form state for the switch back.
    section->setDisplayID(profileSectionOfficeID);
    EXPECT_EQ(pickerSelection(), currentProfileID(profileSectionOfficeID));
    EXPECT_FALSE(section->clearSelectionButton()->isEnabled());
    section->setDisplayID(profileSectionReferenceID);
    EXPECT_EQ(pickerSelection(), other);

    section->refreshButton()->click();
    queue().runUntilIdle();
    EXPECT_FALSE(formState.draftProfileIDs.contains(profileSectionReferenceID));
    EXPECT_EQ(pickerSelection(), currentProfileID(profileSectionReferenceID));
}

TEST_F(DisplayColorProfileSectionTest, RestoringTheDefaultProfileIsDestructiveAndOnlyOfferedAwayFromIt) {
    EXPECT_FALSE(section->restoreButton()->isEnabled()) << "the factory profile is current";
    const std::string other = profiles(profileSectionReferenceID).profiles.back().id;
    // Goes straight to the store without a dialog, only to move the display off its factory
    // profile.
    store().colorProfiles().setColorProfile(other, profileSectionReferenceID);
    ASSERT_TRUE(becomesCurrent(other)) << state().statusMessage.value();
    // Drained again, so that the section has caught up with the store before its button is
    // checked.
    queue().runUntilIdle();
    ASSERT_TRUE(section->restoreButton()->isEnabled());

    section->restoreButton()->click();
    ASSERT_TRUE(confirmations->pending().value().has_value());
    EXPECT_EQ(confirmations->pending().value()->style, DestructiveConfirmationStyle::destructive);
    confirmations->confirmPending();
    queue().runUntilIdle();
    EXPECT_TRUE(profiles(profileSectionReferenceID).currentProfile()->isFactory);
    EXPECT_FALSE(section->restoreButton()->isEnabled());
}

} // namespace
} // namespace ulvo
