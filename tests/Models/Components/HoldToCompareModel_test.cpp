/*
 * Checks the control that shows the original colours while it is held or toggled. The model asks a
 * begin callback for a token when a press, a movement or a key starts a comparison, keeps the
 * token while comparing, and passes it to an end callback when the comparison is over.
 * CompareStoreCalls takes the store's place and records both callbacks, so the tests can count
 * requests and match tokens. The last test covers the texts, symbol and opacity derived from the
 * comparing and enabled flags.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Components/HoldToCompareModel.h"

namespace ulvo {
namespace {

using CompareToken = TemporaryNeutralComparisonToken;

// A store stand-in that counts what the control asks of it and refuses while told to.
struct CompareStoreCalls {
    bool refuse = false;
    std::vector<DisplayID> begins;
    std::vector<std::optional<CompareToken>> ends;
    std::optional<CompareToken> lastIssued;

    HoldToCompareModel model() {
        return HoldToCompareModel(
            [this](DisplayID displayID) -> std::optional<CompareToken> {
                // Recorded before the refusal check, so begins counts attempts, refused ones
                // included.
                begins.push_back(displayID);
                if (refuse) return std::nullopt;
                // A random id makes each token distinct, so an equal token in ends must be the one
                // issued here.
                lastIssued = CompareToken{UUID::random(), "display-" + std::to_string(displayID)};
                return lastIssued;
            },
            [this](const std::optional<CompareToken>& token) { ends.push_back(token); });
    }
};

TEST(HoldToCompareModelTest, HoldingComparesUntilReleaseWhereverThePointerGoes) {
    CompareStoreCalls store;
    auto control = store.model();
    control.pointerPressed(2, true);
    // Movements repeat the begin request only while no comparison runs. The press has already
    // started one, so these two add nothing to begins.
    control.pointerMoved(2, true);
    control.pointerMoved(2, true);
    EXPECT_EQ(store.begins, std::vector<DisplayID>{2}) << "one comparison per hold";
    EXPECT_TRUE(control.isComparing());
    control.pointerReleased();
    EXPECT_FALSE(control.isComparing());
    ASSERT_EQ(store.ends.size(), 1u);
    EXPECT_EQ(store.ends.front(), store.lastIssued) << "the store gets back the token it issued";
    // With the comparison over, a second release and an explicit end must both leave the store
    // alone, or it would be told to end something it no longer runs.
    control.pointerReleased();
    control.endComparison();
    EXPECT_EQ(store.ends.size(), 1u) << "nothing more to end";
}

// While held, a refusing store is asked again at every movement; once it accepts, movements ask
// nothing more until the release ends the comparison.
TEST(HoldToCompareModelTest, ARefusingStoreIsAskedAgainAtEveryMovementWhileHeld) {
    CompareStoreCalls store;
    store.refuse = true;
    auto control = store.model();
    control.pointerPressed(2, true);
    // With the press, this makes 1 + 3 = 4 refused attempts. The next movement is accepted as the
    // fifth, and the three after it leave the count at 5.
    for (int move = 0; move < 3; ++move) control.pointerMoved(2, true);
    EXPECT_EQ(store.begins.size(), 4u) << "the press and each of the three movements";
    EXPECT_FALSE(control.isComparing());

    store.refuse = false;
    control.pointerMoved(2, true);
    EXPECT_TRUE(control.isComparing());
    for (int move = 0; move < 3; ++move) control.pointerMoved(2, true);
    EXPECT_EQ(store.begins.size(), 5u) << "a running comparison asks nothing more";
    control.pointerReleased();
    EXPECT_EQ(store.ends.size(), 1u);
}

TEST(HoldToCompareModelTest, KeysToggleAndEveryWayOutEndsTheComparison) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // get the model as an argument.
        void (*finish)(HoldToCompareModel&);
    };
    const Case cases[] = {
        {"second key", [](HoldToCompareModel& control) { control.toggle(2, false); }},
        {"pointer release",
         [](HoldToCompareModel& control) {
             control.pointerPressed(2, true); // a press while comparing begins nothing
             control.pointerReleased();
         }},
        {"resign active or disappearance", [](HoldToCompareModel& control) { control.endComparison(); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CompareStoreCalls store;
        auto control = store.model();
        control.toggle(2, true);
        ASSERT_TRUE(control.isComparing());
        // Disabled while its own comparison runs: it can still be ended.
        testCase.finish(control);
        // Still one attempt, which also shows that the press in the pointer case didn't start a
        // second comparison.
        EXPECT_EQ(store.begins.size(), 1u);
        EXPECT_FALSE(control.isComparing());
        ASSERT_EQ(store.ends.size(), 1u);
        EXPECT_EQ(store.ends.front(), store.lastIssued);
    }

    // With no comparison running, the enabled flag blocks all three ways to begin: press, movement
    // and key.
    CompareStoreCalls disabledStore;
    auto disabled = disabledStore.model();
    disabled.pointerPressed(2, false);
    disabled.pointerMoved(2, false);
    disabled.toggle(2, false);
    EXPECT_TRUE(disabledStore.begins.empty()) << "a disabled control never begins";
}

// The two flags act separately. Comparing picks the title and symbol, enabled picks the opacity
// and help text, and the control is interactive when either is true. The last row shows the mix:
// dimmed to 0.45 but still interactive, so that the comparison can be ended.
TEST(HoldToComparePresentationTest, FormsFollowStateAndEnablement) {
    struct Case {
        bool comparing, enabled;
        const char* title;
        const char* value;
        bool interactive;
        double opacity;
        const char* symbol;
    };
    const Case cases[] = {
        {false, true, "누르는 동안 원래 색 보기", "현재 색감", true, 1.0, "eye"},
        {false, false, "누르는 동안 원래 색 보기", "사용할 수 없음", false, 0.45, "eye"},
        {true, true, "원래 색 보는 중", "원래 색 비교 중", true, 1.0, "eye.fill"},
        // Disabled while its own comparison runs: still interactive, dimmed, disabled help.
        {true, false, "원래 색 보는 중", "원래 색 비교 중", true, 0.45, "eye.fill"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.value) + (testCase.enabled ? " enabled" : " disabled"));
        const auto shown = HoldToComparePresentation::make(testCase.comparing, testCase.enabled, Language::korean);
        EXPECT_EQ(shown.title, testCase.title);
        EXPECT_EQ(shown.accessibilityValue, testCase.value);
        EXPECT_EQ(shown.isInteractive, testCase.interactive);
        EXPECT_DOUBLE_EQ(shown.opacity, testCase.opacity);
        EXPECT_EQ(shown.symbolName, testCase.symbol);
        // rfind with position 0 can match only at the start, so a result of 0 means that the text
        // begins with this prefix. Help follows enabled, while the hint below follows interactive,
        // so in the last row the two disagree.
        EXPECT_EQ(shown.helpText.rfind(testCase.enabled ? "누르고 있는 동안만" : "조정한 색감 적용이 꺼져", 0), 0u);
        EXPECT_EQ(shown.accessibilityHint.rfind(testCase.interactive ? "포인터로" : "조정한 색감 적용이 꺼져 있어", 0),
                  0u);
    }
    EXPECT_EQ(HoldToComparePresentation::make(false, true, Language::english).accessibilityHint,
              "Hold with the pointer, or press Space or Return once to toggle the original-color comparison.");
}

} // namespace
} // namespace ulvo
