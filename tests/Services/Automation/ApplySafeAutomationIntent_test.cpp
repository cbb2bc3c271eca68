/*
 * Runs the preset and scene intents against a fake store and checks which command reaches it and
 * what comes back. An intent trims its text, rejects a display target without a selector at once,
 * and leaves the rest to the main queue, where the store found through the registry is asked.
 * ManualMainQueue runs nothing until runUntilIdle, so a test can look at a pending result before
 * and after that work. performSafeAutomation answers with an outcome or an error, while perform
 * answers with an optional error that is empty on success.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <variant>

#include "Foundation/ManualMainQueue.h"
#include "Services/Automation/ApplySafeAutomationIntent.h"
#include "Services/Automation/SafeAutomationRegistry.h"
#include "Support/Fakes/FakeSafeAutomationFacade.h"

namespace ulvo::test {
namespace {

using IntentTarget = SafeAutomationIntentTarget;

enum class IntentUnderTest { preset, scene };

// One run of an intent: its raw input, the state of the registry, the store's prepared answer, and
// what must come of them.
struct IntentRunCase {
    const char* name;
    IntentUnderTest intent;
    std::string query;
    IntentTarget target;
    // Matters only for the display target, where no value, an empty string and nothing but
    // whitespace all count as missing.
    std::optional<std::string> selector;
    // Whether the application has put the store in the registry yet.
    bool storeRegistered;
    // Rows that must not reach the store still carry a successful answer, so asking it by mistake
    // could not pass for the expected error.
    SafeAutomationResult storeAnswer;
    // The command the store receives; none when it must not be asked.
    std::optional<SafeAutomationCommand> expectedCommand;
    // Holds either an outcome or an error; the rows below assign one or the other directly.
    SafeAutomationIntentResult expectedResult;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const IntentRunCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string automationOffText =
    "D-Bus·URL 자동화가 꺼져 있습니다. 설정에서 먼저 켜야 외부 링크가 저장된 화면 색감을 적용합니다.";

// The expected commands carry busCall as their source, and take the query already trimmed, as the
// store should see it.
SafeAutomationCommand shortcutPreset(std::string query, AutomationTarget target) {
    return SafeAutomationCommand::preset(std::move(query), std::move(target), SafeAutomationSource::busCall);
}
SafeAutomationCommand shortcutScene(std::string query, AutomationTarget target) {
    return SafeAutomationCommand::scene(std::move(query), std::move(target), SafeAutomationSource::busCall);
}

// The first flag decides between success and failure in the rows below: {true, true} gives an
// outcome, while {false, true}, a partial success, gives an error just as {false, false} does.
const SafeAutomationResult appliedEverywhere{true, true, "자동화 프리셋 적용됨: 야간 (2개 디스플레이)"};

// The rows also fix the order of the checks: the selector comes before the registry, so a blank
// one is reported as missing even when no store exists. Trimming covers tabs, line breaks and the
// ideographic space U+3000, so "\twork " with the selector "  4\n" asks for "work" on display "4".
// A blank query is not stopped by the intent; it arrives as an empty string and the store answers
// for it.
const IntentRunCase intentRunCases[] = {
    {"SelectorOfOnlySpacesFailsBeforeTheStore", IntentUnderTest::preset, "night", IntentTarget::display, " \t\n\u3000 ",
     true, appliedEverywhere, std::nullopt, SafeAutomationIntentError::missingDisplaySelector()},
    {"MissingSelectorFailsBeforeTheStore", IntentUnderTest::scene, "work", IntentTarget::display, std::nullopt, true,
     appliedEverywhere, std::nullopt, SafeAutomationIntentError::missingDisplaySelector()},
    {"MissingSelectorFailsEvenBeforeTheStoreExists", IntentUnderTest::preset, "night", IntentTarget::display, "", false,
     appliedEverywhere, std::nullopt, SafeAutomationIntentError::missingDisplaySelector()},
    {"AllVisibleIgnoresAFilledSelector", IntentUnderTest::preset, " night\n", IntentTarget::allVisible, "4", true,
     appliedEverywhere, shortcutPreset("night", AutomationTarget::allVisible()),
     SafeAutomationIntentOutcome{true, true, appliedEverywhere.message}},
    {"OneDisplayTakesTheTrimmedSelector",
     IntentUnderTest::scene,
     "\twork ",
     IntentTarget::display,
     "  4\n",
     true,
     {true, true, "자동화 작업 모드 적용됨"},
     shortcutScene("work", AutomationTarget::display("4")),
     SafeAutomationIntentOutcome{true, true, "자동화 작업 모드 적용됨"}},
    {"AnEmptyQueryIsLeftToTheStore",
     IntentUnderTest::preset,
     "  ",
     IntentTarget::allVisible,
     std::nullopt,
     true,
     {false, false, "자동화 프리셋을 찾지 못했습니다"},
     shortcutPreset("", AutomationTarget::allVisible()),
     SafeAutomationIntentError::failed("자동화 프리셋을 찾지 못했습니다")},
    {"BeforeTheStoreExistsTheRunIsRefused", IntentUnderTest::scene, "work", IntentTarget::allVisible, std::nullopt,
     false, appliedEverywhere, std::nullopt,
     SafeAutomationIntentError::failed("Ulvo safe automation is unavailable until the app finishes launching.")},
    {"TheStoresRefusalIsPassedOn",
     IntentUnderTest::preset,
     "night",
     IntentTarget::display,
     "4",
     true,
     {false, false, automationOffText},
     shortcutPreset("night", AutomationTarget::display("4")),
     SafeAutomationIntentError::failed(automationOffText)},
    {"APartialSuccessFailsWithTheStoresText",
     IntentUnderTest::scene,
     "work",
     IntentTarget::allVisible,
     std::nullopt,
     true,
     {false, true, "일부 디스플레이에 적용하지 못했습니다"},
     shortcutScene("work", AutomationTarget::allVisible()),
     SafeAutomationIntentError::failed("일부 디스플레이에 적용하지 못했습니다")},
};

class SafeAutomationIntentRunTest : public ::testing::TestWithParam<IntentRunCase> {
protected:
    ManualMainQueue queue;
    SafeAutomationRegistry registry;
    std::shared_ptr<FakeSafeAutomationFacade> store = std::make_shared<FakeSafeAutomationFacade>();

    // The two intents are separate types built from the same three values, so each branch makes
    // its own and returns the common pending result.
    PendingResult<SafeAutomationIntentResult> run(const IntentRunCase& c) {
        if (c.intent == IntentUnderTest::preset) {
            return ApplySafePresetIntent{c.query, c.target, c.selector}.performSafeAutomation(queue, registry);
        }
        return ApplySafeSceneIntent{c.query, c.target, c.selector}.performSafeAutomation(queue, registry);
    }
};

TEST_P(SafeAutomationIntentRunTest, FollowsTheTargetTheRegistryAndTheStore) {
    const auto& c = GetParam();
    store->answer = c.storeAnswer;
    // Skipping this leaves the registry empty, as it is before the application has finished
    // launching.
    if (c.storeRegistered) registry.setFacade(store);

    const auto pending = run(c);
    queue.runUntilIdle();

    // An ASSERT, because the next line dereferences the result, which is there only once the run
    // is resolved.
    ASSERT_TRUE(pending.isResolved());
    EXPECT_EQ(*pending.result(), c.expectedResult);
    // Exactly one command is expected, so a store asked twice fails the case as well.
    if (c.expectedCommand) {
        ASSERT_EQ(store->commands.size(), 1u);
        EXPECT_EQ(store->commands[0], *c.expectedCommand);
    } else {
        EXPECT_TRUE(store->commands.empty()) << "the store must not be asked";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeAutomationIntentRunTest, ::testing::ValuesIn(intentRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

class SafeAutomationIntentThreadTest : public ::testing::Test {
protected:
    ManualMainQueue queue;
    SafeAutomationRegistry registry;
    std::shared_ptr<FakeSafeAutomationFacade> store = std::make_shared<FakeSafeAutomationFacade>();
};

TEST_F(SafeAutomationIntentThreadTest, TheStoreIsAskedOnlyOnTheMainThreadWhoeverRunsTheIntent) {
    registry.setFacade(store);
    // The outer optional is empty until the thread below has assigned the pending result; the
    // inner one is the intent's answer, in which empty means success.
    std::optional<PendingResult<std::optional<SafeAutomationIntentError>>> pending;
    std::thread caller([&] {
        pending = ApplySafePresetIntent{"night", IntentTarget::display, "4"}.perform(queue, registry);
    });
    // Joining first makes the assignment visible here without a race. The queued work still waits,
    // because only runUntilIdle on this thread carries it out.
    caller.join();
    ASSERT_TRUE(pending.has_value());
    EXPECT_FALSE(pending->isResolved()) << "nothing is done off the main thread";
    EXPECT_TRUE(store->commands.empty());

    queue.runUntilIdle();
    ASSERT_TRUE(pending->isResolved());
    EXPECT_EQ(*pending->result(), std::nullopt) << "success is an empty result";
    ASSERT_EQ(store->callingThreads.size(), 1u);
    // The thread that drains the queue plays the main thread, so the store must have been called
    // on this one and not on the caller's.
    EXPECT_EQ(store->callingThreads[0], std::this_thread::get_id());
}

TEST_F(SafeAutomationIntentThreadTest, TheEntryPointTurnsEveryIncompleteRunIntoItsError) {
    registry.setFacade(store);
    // The first flag is false although the second is true, so the scene counts as incomplete and
    // perform must return an error with the store's text.
    store->answer = {false, true, "일부 디스플레이에 적용하지 못했습니다"};
    const auto partial = ApplySafeSceneIntent{"work", IntentTarget::allVisible, std::nullopt}.perform(queue, registry);
    const auto missing = ApplySafeSceneIntent{"work", IntentTarget::display, "\n"}.perform(queue, registry);
    EXPECT_TRUE(missing.isResolved()) << "a missing selector needs no main-thread work";
    queue.runUntilIdle();

    ASSERT_TRUE(partial.isResolved());
    // Two levels are checked: the run has an answer, and that answer holds an error rather than
    // the empty value of a success.
    ASSERT_TRUE(partial.result()->has_value());
    EXPECT_EQ((*partial.result())->errorDescription(), "일부 디스플레이에 적용하지 못했습니다");
    ASSERT_TRUE(missing.result()->has_value());
    EXPECT_EQ((*missing.result())->errorDescription(),
              "Choose the display target and provide an explicit display selector.");
    // Two intents ran but only one command arrived, since the run without a selector ended before
    // the store.
    EXPECT_EQ(store->commands.size(), 1u);
}

TEST(SafeAutomationIntentTargetTest, OnlyTheExactRawValuesNameATarget) {
    const struct {
        const char* raw;
        std::optional<SafeAutomationIntentTarget> target;
    } rawValueCases[] = {
        {"allVisible", IntentTarget::allVisible},
        {"display", IntentTarget::display},
        // The automation URL's spelling and other near misses are not target names here.
        {"all-visible", std::nullopt},
        {"AllVisible", std::nullopt},
        {"display ", std::nullopt},
        {"", std::nullopt},
    };
    // The comparison is exact: a different case, a hyphen, a trailing space or an empty string
    // gives no target instead of a nearest match.
    for (const auto& c : rawValueCases) {
        EXPECT_EQ(fromRawValue<SafeAutomationIntentTarget>(c.raw), c.target) << c.raw;
    }
    EXPECT_EQ(unknownSafeAutomationIntentTargetText("all-visible"),
              "Unknown target \"all-visible\". Use \"allVisible\" (All visible displays) or \"display\" (One display "
              "selector).");
}

// A release names the store it is meant for and takes effect only if that very object is
// registered. A store that goes away late therefore cannot remove one registered in its place.
TEST(SafeAutomationRegistryTest, TheApplicationReleasesOnlyTheStoreItRegistered) {
    SafeAutomationRegistry registry;
    const auto first = std::make_shared<FakeSafeAutomationFacade>();
    const auto second = std::make_shared<FakeSafeAutomationFacade>();
    registry.setFacade(first);
    registry.releaseFacade(second.get());
    EXPECT_EQ(registry.facade(), first) << "another store's release leaves this one in place";
    registry.releaseFacade(first.get());
    EXPECT_EQ(registry.facade(), nullptr);
}

} // namespace
} // namespace ulvo::test
