/*
 * Checks the registrar without a window system, over a simulated keyboard whose presses are
 * written to a world file. `press` adds a press through the simulator's command line, the platform
 * object picks it up by its watcher or by checkForPresses(), and the registrar hands it to the
 * handler through the main queue. A test therefore has to run the queue before `activations` can
 * change. The first test stands apart and covers only how a combination becomes the platform's key
 * chord.
 */
#include "Services/HotKeys/PlatformGlobalHotKeyRegistrar.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Foundation/ManualMainQueue.h"
#include "Platform/Simulated/SimulatedGlobalHotKeyPlatform.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const HotKeyCombination recoveryKeys{37, "L", {HotKeyModifier::command, HotKeyModifier::shift}};
const HotKeyCombination brightnessUpKeys = HotKeyCombination::defaultBrightnessUp();

GlobalHotKeyBinding recoveryBinding() {
    return {"emergency-recovery", GlobalHotKeyCommand::emergencyRecovery(), true, recoveryKeys};
}

// The flag lets tests pass a binding that reconcile has to leave out.
GlobalHotKeyBinding brightnessUpBinding(bool enabled = true) {
    return {"brightness-up", GlobalHotKeyCommand::brightness(BrightnessHotKeyDirection::up), enabled, brightnessUpKeys};
}

TEST(KeyChordOfACombination, IsItsKeyCodeAndModifierSetWhateverTheLabelOrOrder) {
    namespace chord = platform::keyChordModifier;
    using enum HotKeyModifier;
    EXPECT_EQ(keyChordOf(HotKeyCombination::defaultEmergencyRecovery()),
              (platform::KeyChord{37, chord::command | chord::shift}));
    EXPECT_EQ(keyChordOf(HotKeyCombination::defaultBrightnessUp()),
              (platform::KeyChord{30, chord::control | chord::option | chord::command}));
    // Modifiers are combined as bits, so naming shift twice sets the same bit once; adding the
    // values up would give a different chord.
    const struct {
        std::vector<HotKeyModifier> modifiers;
        std::uint32_t chordModifiers;
    } cases[] = {
        {{}, 0},
        {{control}, chord::control},
        {{option}, chord::option},
        {{command}, chord::command},
        {{shift}, chord::shift},
        // Stored order and repetition do not matter.
        {{shift, command, shift}, chord::shift | chord::command},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(keyChordOf(HotKeyCombination{18, "1", testCase.modifiers}),
                  (platform::KeyChord{18, testCase.chordModifiers}))
            << testCase.modifiers.size() << " modifiers";
    }
    const HotKeyCombination relabelled{37, "l", {shift, command}};
    EXPECT_EQ(keyChordOf(relabelled), keyChordOf(HotKeyCombination::defaultEmergencyRecovery()));
}

// The registrar over the simulated world's keyboard.
class SimulatedGlobalHotKeyRegistrarTest : public ::testing::Test {
protected:
    ulvo::test::TempDir folder;
    // Built from `folder`, so it has to be declared after it.
    std::filesystem::path worldPath = folder / "world.json";
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();
    std::vector<std::string> activations;
    // The keyboard of the registrar made last.
    std::shared_ptr<platform::sim::SimulatedGlobalHotKeyPlatform> keys;

    // Keeps the platform in `keys` as well as passing it to the registrar, so a test can ask it to
    // look for presses. A second call replaces `keys`.
    std::unique_ptr<PlatformGlobalHotKeyRegistrar> makeRegistrar() {
        keys = std::make_shared<platform::sim::SimulatedGlobalHotKeyPlatform>(
            platform::sim::SimulatedWorldFile(worldPath));
        auto registrar = std::make_unique<PlatformGlobalHotKeyRegistrar>(keys, queue);
        registrar->setActivationHandler([this](const std::string& id) { activations.push_back(id); });
        return registrar;
    }

    // What `ulvo-sim press-hotkey` does from another process.
    void press(std::vector<std::string> keys) {
        // The parameter hides the fixture's `keys` here: these are a key code followed by modifier
        // names.
        std::vector<std::string> arguments{"--world", worldPath.string(), "press-hotkey"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        const auto result = platform::sim::runSimulatedWorldCommand(arguments);
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    }
};

TEST_F(SimulatedGlobalHotKeyRegistrarTest, RegistersEnabledBindingsAndRefusesASecondBindingOnTheSameKey) {
    auto registrar = makeRegistrar();
    // The same key to the platform, written with the modifiers the other way round.
    const GlobalHotKeyBinding sameKeys{"scene-work",
                                       GlobalHotKeyCommand::scene("work"),
                                       true,
                                       {37, "L", {HotKeyModifier::shift, HotKeyModifier::command}}};

    // The disabled binding is not counted, which leaves two requests for one chord. The first in
    // the list gets it, and the second is the one named in the failure.
    const auto summary = registrar->reconcile({recoveryBinding(), sameKeys, brightnessUpBinding(false)});

    EXPECT_EQ(summary.requestedCount, 2);
    EXPECT_EQ(summary.registeredCount, 1);
    EXPECT_TRUE(summary.isEnabled);
    ASSERT_EQ(summary.failures.size(), 1U);
    EXPECT_EQ(summary.failures[0].bindingID, "scene-work");
    EXPECT_EQ(summary.failures[0].message(), "Super+Shift+L 등록 실패(-9878)");
    EXPECT_THAT(registrar->registeredBindingIDs(), ElementsAre("emergency-recovery"));

    // The recovery binding is absent from this list, so reconcile releases it although nothing
    // takes its place.
    const auto onlyDisabled = registrar->reconcile({brightnessUpBinding(false)});
    EXPECT_EQ(onlyDisabled, (GlobalHotKeyRegistrationSummary{0, 0, {}, true}));
    EXPECT_THAT(registrar->registeredBindingIDs(), IsEmpty());
}

TEST_F(SimulatedGlobalHotKeyRegistrarTest, APressInTheWorldFileReachesTheBindingOnThoseKeysThroughTheMainQueue) {
    press({"37", "command", "shift"}); // before the registrar existed: never delivered
    auto registrar = makeRegistrar();
    registrar->reconcile({recoveryBinding(), brightnessUpBinding()});

    press({"37", "shift", "command"});
    press({"30", "control", "option"}); // not a registered key: Super+Ctrl+Alt+] needs command as well
    press({"30", "control", "option", "command"});
    // Reads the world file now instead of waiting for the watcher, so the checks below do not
    // depend on timing.
    keys->checkForPresses();

    EXPECT_THAT(activations, IsEmpty()) << "delivered on the main queue, never at once";
    queue->runUntilIdle();
    // Activations come in the order of the presses, and the one without command matched nothing,
    // as a chord has to match in full.
    EXPECT_THAT(activations, ElementsAre("emergency-recovery", "brightness-up"));

    // Each press is delivered once.
    keys->checkForPresses();
    queue->runUntilIdle();
    EXPECT_EQ(activations.size(), 2U);
}

TEST_F(SimulatedGlobalHotKeyRegistrarTest, TheWatcherDeliversPressesOfOtherProcessesWithoutPolling) {
    auto registrar = makeRegistrar();
    registrar->reconcile({recoveryBinding()});
    // This test never calls checkForPresses(), so without a running watcher the press could not
    // arrive.
    ASSERT_TRUE(keys->isWatching());

    press({"37", "command", "shift"});

    EXPECT_TRUE(queue->runUntil([&] { return !activations.empty(); }));
    EXPECT_THAT(activations, ElementsAre("emergency-recovery"));
}

TEST_F(SimulatedGlobalHotKeyRegistrarTest, UnregisteredKeysAndAGoneRegistrarDeliverNothing) {
    auto registrar = makeRegistrar();
    registrar->reconcile({recoveryBinding()});
    registrar->unregisterAll();
    press({"37", "command", "shift"});
    keys->checkForPresses();
    // Run even though nothing is expected: an activation queued by mistake would otherwise go
    // unseen.
    queue->runUntilIdle();
    EXPECT_THAT(activations, IsEmpty());

    // A press already queued when the registrar goes away is dropped.
    registrar->reconcile({recoveryBinding()});
    press({"37", "command", "shift"});
    keys->checkForPresses();
    // The queue is shared and outlives the registrar, so the queued delivery can still run below
    // and has to notice that its registrar is gone.
    registrar.reset();
    queue->runUntilIdle();
    EXPECT_THAT(activations, IsEmpty());
}

TEST_F(SimulatedGlobalHotKeyRegistrarTest, PressesAfterAWorldResetAreNumberedAfreshAndStillDelivered) {
    // These two presses move the numbering ahead before the reset. The press after it starts again
    // from a lower number, so a platform that only looked for numbers above the last one seen
    // would skip it.
    press({"1"});
    press({"2"});
    auto registrar = makeRegistrar();
    // Key 1 with no modifiers, the chord that press({"1"}) makes. Its label plays no part in the
    // match.
    registrar->reconcile({{"scene-a", GlobalHotKeyCommand::scene("a"), true, {1, "S", {}}}});

    ASSERT_EQ(platform::sim::runSimulatedWorldCommand({"--world", worldPath.string(), "reset"}).exitStatus, 0);
    press({"1"});
    keys->checkForPresses();
    queue->runUntilIdle();

    // Exactly one entry: the press of key 1 from before the registrar existed is not delivered
    // late.
    EXPECT_THAT(activations, ElementsAre("scene-a"));
}

} // namespace
} // namespace ulvo
