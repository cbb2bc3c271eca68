/*
 * Sends the intents through the registry to a real display store and looks at what the store
 * wrote, saved, logged and showed as its status. Each test starts the store with two external
 * displays and automation switched on or off, runs one preset intent until the queue is idle, and
 * compares the effects with the returned error, which is empty on success.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Services/Automation/ApplySafeAutomationIntent.h"
#include "Services/Automation/SafeAutomationFacading.h"
#include "Services/Automation/SafeAutomationRegistry.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"

namespace ulvo::test {
namespace {

// The tests select this display with the text "4", its ID. It spans x from 0 to 2560, and the side
// display begins where it ends.
DisplaySnapshot intentDeskDisplay() {
    return externalDisplay(4, "Desk", 777, {0, 0, 2560, 1440});
}
DisplaySnapshot intentSideDisplay() {
    return externalDisplay(5, "Side", 778, {2560, 0, 2560, 1440});
}

// Throws on an unknown ID, so a misspelt preset stops the test with its name instead of comparing
// against a wrong adjustment.
const DisplayPreset& intentBuiltInPreset(const std::string& id) {
    for (const auto& preset : DisplayPreset::builtIns()) {
        if (preset.id == id) return preset;
    }
    throw std::logic_error("no built-in preset " + id);
}

// The intents against a real store registered as the application registers it.
class SafeAutomationIntentsOnTheStoreTest : public SceneStoreTest {
protected:
    SafeAutomationRegistry registry;

    void startRegistered(bool automationOn) {
        // Set before start so that the store comes up with the preference already in place.
        preferencesStore->stored.urlPresetAutomationEnabled = automationOn;
        start({intentDeskDisplay(), intentSideDisplay()});
        // The aliasing constructor yields a pointer to the automation part that shares ownership
        // of the whole store, so the part cannot outlive the store it belongs to.
        registry.setFacade(std::shared_ptr<SafeAutomationFacading>(store, &store->automation()));
    }

    std::optional<SafeAutomationIntentError> runToEnd(const ApplySafePresetIntent& intent) {
        const auto pending = intent.perform(*queue, registry);
        queue->runUntilIdle();
        EXPECT_TRUE(pending.isResolved());
        // The fallback replaces only a missing answer. A success is an answer that holds an empty
        // optional, and it passes through unchanged.
        return pending.result().value_or(SafeAutomationIntentError::failed("never answered"));
    }
};

TEST_F(SafeAutomationIntentsOnTheStoreTest, AllVisibleWithASelectorFilledInWritesEveryVisibleDisplay) {
    startRegistered(true);
    const auto& night = intentBuiltInPreset("night");

    EXPECT_EQ(runToEnd({"night", SafeAutomationIntentTarget::allVisible, "4"}), std::nullopt);

    using Writes = std::vector<std::pair<DisplayID, ColorAdjustment>>;
    // Both displays are written although the selector names only display 4, because the allVisible
    // target ignores it.
    EXPECT_EQ(sceneWrites(),
              (Writes{{intentDeskDisplay().id, night.adjustment}, {intentSideDisplay().id, night.adjustment}}));
    EXPECT_EQ(saved(intentSideDisplay()), night.adjustment);
    EXPECT_EQ(status(), "자동화 프리셋 적용됨: 야간 (2개 디스플레이)");
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].detail, "D-Bus로 요청한 Ulvo 화면 색감 프리셋을 적용했습니다.")
        << "the journal names the shortcut as the source";
    // The preset changes colour alone, so neither the DDC queue nor the brightness controller may
    // receive anything.
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());
    EXPECT_TRUE(brightnessController->writes().empty());
}

TEST_F(SafeAutomationIntentsOnTheStoreTest, WithAutomationOffTheIntentFailsWithTheStoresTextAndNothingChanges) {
    startRegistered(false);
    // Taken after the start and compared later, so entries that starting the store may have made
    // do not matter.
    const auto journalBefore = journal();

    const auto error = runToEnd({"night", SafeAutomationIntentTarget::display, "4"});

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorDescription(),
              "D-Bus·URL 자동화가 꺼져 있습니다. 설정에서 먼저 켜야 외부 링크가 저장된 화면 색감을 적용합니다.");
    EXPECT_TRUE(sceneWrites().empty());
    EXPECT_FALSE(saved(intentDeskDisplay()).has_value());
    EXPECT_EQ(journal(), journalBefore);
}

TEST_F(SafeAutomationIntentsOnTheStoreTest, ABlankSelectorNeverReachesTheStore) {
    startRegistered(true);
    const auto statusBefore = status();

    const auto error = runToEnd({"night", SafeAutomationIntentTarget::display, "   "});

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, SafeAutomationIntentError::Kind::missingDisplaySelector);
    EXPECT_EQ(status(), statusBefore) << "the store was not asked, so its status line is unchanged";
    EXPECT_TRUE(sceneWrites().empty());
}

} // namespace
} // namespace ulvo::test
