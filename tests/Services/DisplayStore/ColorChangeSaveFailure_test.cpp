/*
 * One parameterised test sends colour changes through several entry points while the settings
 * store refuses the save, and demands the same outcome from each. The fixture stores a colour for
 * one of two displays, starts the store, notes what is stored and only then arms the refusal. Each
 * case supplies a function that makes the change and returns whether the caller was told it
 * succeeded. The test then compares the stored colours, the published colours and the last gamma
 * write per display with the state noted before.
 */
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Models/Automation/AutomationTarget.h"
#include "Models/Automation/SafeAutomationCommand.h"
#include "Models/DisplayFixtures.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/SafeAutomation.h"

namespace ulvo::test {
namespace {

// This display has a saved colour in the fixture and the side one has none, so both kinds of
// restore are covered. They stand next to each other: this one ends at x 2560, where the other
// begins.
DisplaySnapshot failingSaveDesk() {
    return externalDisplay(4, "Desk", 777, {0, 0, 2560, 1440});
}
DisplaySnapshot failingSaveSide() {
    return externalDisplay(5, "Side", 778, {2560, 0, 2560, 1440});
}

// Throwing when the preset is missing ends the test with a clear reason, since a reference has no
// empty value to return.
const DisplayPreset& saveFailureNightPreset() {
    for (const auto& preset : DisplayPreset::builtIns()) {
        if (preset.id == "night") return preset;
    }
    throw std::logic_error("no built-in preset night");
}

// Declared ahead because the two types need each other: the case's function takes the fixture, and
// the fixture takes the case as its parameter type.
class ColorChangeSaveFailure;

// `name` becomes part of the test's name, so it must be unique and consist of letters and digits,
// as GoogleTest requires.
struct SaveFailureCase {
    std::string name;
    // Runs the change; false when the caller was told it failed.
    std::function<bool(ColorChangeSaveFailure&)> request;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const SaveFailureCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// Every lock the save needs was reserved, and then the save itself failed (a full disk, a file
// that could not be replaced): whatever a path wrote to the screens goes back, and nobody is told
// that the change was made.
class ColorChangeSaveFailure : public SceneStoreTest, public ::testing::WithParamInterface<SaveFailureCase> {
protected:
    // The order is essential. The saved colour must exist before `start()` reads the settings, and
    // the refusal is armed last so that nothing saved during start-up uses it up.
    void SetUp() override {
        preferencesStore->stored.urlPresetAutomationEnabled = true;
        ColorAdjustment before;
        before.warmth = 0.3;
        preferencesStore->stored.displayAdjustments[DisplayIdentity::of(failingSaveDesk()).rawValue] = before;
        start({failingSaveDesk(), failingSaveSide()});
        storedBefore = preferencesStore->stored.displayAdjustments;
        // The reservation is granted; the one save through it fails.
        preferencesStore->refusedMutationsRemaining = 1;
        preferencesStore->refusalWords = "Cannot save the settings suite com.pelloran.ulvo: No space left on device.";
    }

public:
    using SceneStoreTest::status;
    using SceneStoreTest::store;

    // Public, like the two names above, because the case functions are lambdas outside the class
    // and cannot reach protected members.
    SafeAutomationResult automation(const SafeAutomationCommand& command) {
        return store->safeAutomation().performSafeAutomation(command);
    }

    // The saved colours after start-up, keyed by display identity and not by display id; the side
    // display has no entry.
    std::map<std::string, ColorAdjustment> storedBefore;
};

// Asks for a full return to the earlier state: the caller hears of a failure, and neither the
// settings nor the published colours have changed.
TEST_P(ColorChangeSaveFailure, SetsTheScreensBackAndReportsNotSaved) {
    const bool toldSucceeded = GetParam().request(*this);

    EXPECT_FALSE(toldSucceeded) << status();
    EXPECT_EQ(preferencesStore->stored.displayAdjustments, storedBefore);
    EXPECT_EQ(store->state().colorAdjustments.value(), storedBefore);
    // The last table each display got is its saved colour (neutral without one).
    std::map<DisplayID, ColorAdjustment> shown;
    // Later writes replace earlier ones in the map, so only the final table of each display is
    // left. A preset that was shown and then taken back passes.
    for (const auto& [displayID, adjustment] : sceneWrites()) shown[displayID] = adjustment;
    for (const auto& display : {failingSaveDesk(), failingSaveSide()}) {
        const auto found = shown.find(display.id);
        // A display that got no table was never changed, so there is nothing to compare. The panel
        // case, for example, names only the desk display.
        if (found == shown.end()) continue;
        const auto saved = storedBefore.find(DisplayIdentity::of(display).rawValue);
        EXPECT_EQ(found->second, saved == storedBefore.end() ? ColorAdjustment() : saved->second)
            << "display " << display.id;
    }
    // The reason given by the settings store has to reach the user, not just a general failure
    // text.
    EXPECT_NE(status().find("No space left on device"), std::string::npos) << status();
    // Ends the test on an empty journal, because the next line reads its first entry.
    ASSERT_FALSE(journal().empty());
    EXPECT_NE(journal()[0].status, RecoveryJournalStatus::applied);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfChange, ColorChangeSaveFailure,
    ::testing::Values(SaveFailureCase{"automationPreset",
                                      [](ColorChangeSaveFailure& test) {
                                          return test
                                              .automation(SafeAutomationCommand::preset(
                                                  "night", AutomationTarget::allVisible(), SafeAutomationSource::url))
                                              .succeeded;
                                      }},
                      SaveFailureCase{"automationScene",
                                      [](ColorChangeSaveFailure& test) {
                                          // The scene goes by the same id as the preset but
                                          // arrives as a bus call, so both the kind of command and
                                          // its source differ from the first case.
                                          return test
                                              .automation(SafeAutomationCommand::scene("night",
                                                                                       AutomationTarget::allVisible(),
                                                                                       SafeAutomationSource::busCall))
                                              .succeeded;
                                      }},
                      SaveFailureCase{"panelPreset",
                                      [](ColorChangeSaveFailure& test) {
                                          // The result of this call is not used; whether the user
                                          // was told of a failure is read from the status text.
                                          // Finding the Korean words for "could not save" there
                                          // counts as told it failed, so the function returns
                                          // false.
                                          test.store->presets().applyPreset(saveFailureNightPreset(),
                                                                            failingSaveDesk().id);
                                          return test.status().find("저장하지 못했습니다") == std::string::npos;
                                      }}),
    [](const ::testing::TestParamInfo<SaveFailureCase>& info) { return info.param.name; });

} // namespace
} // namespace ulvo::test
