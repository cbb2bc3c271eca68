/*
 * Drives the executor's apply and restore steps against a fake profile manager that records each
 * change, while a real generated-profile manager writes ICC files into a temporary folder. Apply
 * reads the display's state, makes the test profile, reads again, makes the change and reads a
 * third time; restore reads once before its change and once after. What apply returns as previous
 * and experiment profile is what restore takes as input. The tables arrange a failure at one of
 * these points, then check the outcome, the recorded changes and the file left on disk. The last
 * test runs both steps on the real registry over a simulated platform.
 */
#include "Services/ProfileExperiment/ColorProfileExperimentExecutor.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/Linux/LcmsColorProfileEngine.h"
#include "Platform/Shared/IccProfileDescription.h"
#include "Platform/Simulated/SimulatedColorProfileEngine.h"
#include "Platform/Simulated/SimulatedColorProfilePlatform.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Services/ColorProfiles/ColorProfileRegistry.h"
#include "Services/GeneratedProfiles/GeneratedAdvancedColorProfileManager.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"
#include "Support/Fakes/FakeColorProfileManager.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

namespace fs = std::filesystem;
using Executor = ColorProfileExperimentExecutor;
using Failure = ColorProfileExperimentFailure;
using Restore = ColorProfileExperimentRestoreResult;
using ExperimentError = ColorProfileExperimentError;
using test::FakeColorProfileManager;

// The executor and testProfilePath() must be given the same snapshot, since the generated file
// name is worked out from it. The name also appears in the ICC description that the first test
// compares, and the id 4 is the one the displayUUIDUnavailable(4) errors carry.
DisplaySnapshot office() {
    DisplaySnapshot display;
    display.id = 4;
    display.name = "Office 24";
    display.vendorNumber = 7;
    display.modelNumber = 8;
    display.serialNumber = 9;
    return display;
}

// Has no url on purpose: apply must still accept it as the profile to go back to, and restore must
// then use the "restoreFactory" change, because there is no file to set.
DisplayColorProfile factoryProfile() {
    DisplayColorProfile profile;
    profile.id = "1";
    profile.name = "Office 24";
    profile.isFactory = true;
    return profile;
}

// An ordinary profile with a file, so restore puts it back with a "set" change. Clearing its url
// gives the profile that apply refuses as not restorable.
DisplayColorProfile p3Profile() {
    DisplayColorProfile profile;
    profile.id = "2";
    profile.name = "Display P3";
    profile.url = "/profiles/Display P3.icc";
    return profile;
}

// Whether another thread finds `lock` taken.
bool isHeldElsewhere(std::mutex& lock) {
    // The try has to come from a second thread: the change hooks run on the thread that already
    // holds the lock, and calling try_lock on a std::mutex one owns is undefined behaviour. A lock
    // that was free is released again at once, so the probe leaves nothing held.
    return std::async(std::launch::async,
                      [&] {
                          if (!lock.try_lock()) return true;
                          lock.unlock();
                          return false;
                      })
        .get();
}

// Fixture with one display, a factory profile showing and a P3 profile beside it. The executor and
// the tests share the same fake, so a test can change its state or hooks between two calls of the
// executor.
class ExperimentExecutorTest : public ::testing::Test {
protected:
    ExperimentExecutorTest() {
        colorSync->profiles = {factoryProfile(), p3Profile()};
        colorSync->makeCurrent(factoryProfile());
    }

    // Gives the raw outcome, for tests that expect a failure. `preserved` is the profile set aside
    // by an earlier experiment and `existing` is that experiment's own profile; with neither, the
    // call acts as a first experiment.
    ColorProfileExperimentApplyOutcome apply(const std::optional<DisplayColorProfile>& preserved = std::nullopt,
                                             const std::optional<DisplayColorProfile>& existing = std::nullopt) {
        return executor.apply(office(), "UUID-A", Language::english, preserved, existing, token);
    }

    // For tests that need a success. A function that returns a value cannot use the ASSERT macros,
    // so a failure is recorded and an empty result handed back; the test runs on, and later
    // expectations may fail as a consequence of the first one.
    ColorProfileExperimentApplyResult applied(const std::optional<DisplayColorProfile>& preserved = std::nullopt,
                                              const std::optional<DisplayColorProfile>& existing = std::nullopt) {
        auto outcome = apply(preserved, existing);
        if (auto* failure = std::get_if<Failure>(&outcome)) {
            ADD_FAILURE() << failure->errorDescription();
            return {};
        }
        return std::get<ColorProfileExperimentApplyResult>(outcome);
    }

    // Uses the same naming function and adjustment as the code under test, so it follows a change
    // of the naming rule and does not check the name itself. The same display and adjustment give
    // the same path each time, which the tests on repeated experiments depend on.
    fs::path testProfilePath() const {
        return folder / GeneratedColorProfileNaming::fileName(Executor::testAdjustment(), office());
    }

    // Members are initialised in this order and the later ones use the earlier: `folder` needs
    // `temp`, `generated` needs `folder`, and `executor` needs both managers. Moving one up would
    // read a member that is not yet built.
    test::TempDir temp;
    fs::path folder = temp / "generated";
    std::shared_ptr<FakeColorProfileManager> colorSync = std::make_shared<FakeColorProfileManager>();
    std::shared_ptr<GeneratedAdvancedColorProfileManager> generated =
        std::make_shared<GeneratedAdvancedColorProfileManager>(std::make_shared<platform::LcmsColorProfileEngine>(),
                                                               folder);
    Executor executor{colorSync, generated};
    ColorPathLabCancellationToken token;
};

TEST_F(ExperimentExecutorTest, AppliesTheTestProfileOverTheFactoryProfileAndRestoresIt) {
    const auto result = applied();
    EXPECT_EQ(result.previousProfile.id, "1") << "the factory profile, though it has no file";
    EXPECT_TRUE(result.isVerifiedCurrent);
    EXPECT_EQ(result.experimentProfile.url, testProfilePath());
    EXPECT_EQ(result.profileState.currentProfile()->id, result.experimentProfile.id);
    // The text is read back from the file on disk, so this also shows that a readable ICC profile
    // was written, not just that a path was returned.
    EXPECT_EQ(platform::iccProfileFileDescription(testProfilePath()),
              "Ulvo Advanced Color - Office 24 - Saturation 1.00 Vibrance 0 pct Hue 0 deg Grayscale 65 pct");
    EXPECT_EQ(result.experimentProfile.modeDescription, "Ulvo advanced color profile");
    // The count is a fatal check because the next line indexes the list, which would be undefined
    // on an empty one.
    ASSERT_EQ(colorSync->changes().size(), 1U);
    const auto set = colorSync->changes()[0];
    EXPECT_EQ(set,
              (FakeColorProfileManager::Change{"set", result.experimentProfile, "UUID-A", result.previousProfile}));

    const auto restored = executor.restore(office(), "UUID-A", result.previousProfile, result.experimentProfile, token);
    ASSERT_TRUE(std::holds_alternative<Restore>(restored));
    const auto& outcome = std::get<Restore>(restored);
    ASSERT_TRUE(std::holds_alternative<Restore::Restored>(outcome.value));
    EXPECT_EQ(std::get<Restore::Restored>(outcome.value).state.currentProfile()->id, "1");
    ASSERT_EQ(colorSync->changes().size(), 2U);
    // The last field is the profile expected to be current when the change is made. For apply that
    // was the factory profile, and here it is the experiment's. The profile field is empty because
    // a factory restore names no profile to set.
    EXPECT_EQ(colorSync->changes()[1],
              (FakeColorProfileManager::Change{"restoreFactory", std::nullopt, "UUID-A", result.experimentProfile}));
    EXPECT_TRUE(fs::exists(testProfilePath())) << "test profiles stay like any generated file";
}

// The preserved profile counts only while the earlier experiment's profile is still the current
// one. Here P3 ("2") survives a second apply, because the first test profile is showing; otherwise
// a later restore would bring back a test profile. Once the factory profile shows instead, the
// same kind of call with P3 preserved returns "1".
TEST_F(ExperimentExecutorTest, ApplyingAgainKeepsTheProfilePreservedTheFirstTime) {
    colorSync->makeCurrent(p3Profile());
    const auto first = applied();
    EXPECT_EQ(first.previousProfile.id, p3Profile().id);

    const auto second = applied(first.previousProfile, first.experimentProfile);
    EXPECT_EQ(second.previousProfile.id, p3Profile().id) << "not the first test profile";
    EXPECT_TRUE(second.isVerifiedCurrent);

    // Without a preserved profile the current one is all there is.
    const auto third = applied(std::nullopt, second.experimentProfile);
    EXPECT_EQ(third.previousProfile.id, second.experimentProfile.id);

    // An earlier experiment that no longer shows does not count.
    colorSync->makeCurrent(factoryProfile());
    const auto fourth = applied(p3Profile(), second.experimentProfile);
    EXPECT_EQ(fourth.previousProfile.id, "1");
}

// These checks must come before any file is written. All cases share one generated manager and
// folder, so the folder's absence after each of them shows that none got as far as making a
// profile.
TEST_F(ExperimentExecutorTest, GuardsBeforeTheTestProfileIsMadeChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(FakeColorProfileManager&)> arrange;
        Failure expected;
    };
    // Neither a factory profile nor one with a file, so neither kind of change could bring it
    // back. Apply has to stop here, before the display is altered with no way to return.
    DisplayColorProfile withoutFile = p3Profile();
    withoutFile.id = "5";
    withoutFile.url.reset();
    const Case cases[] = {
        {"another display under the number", [](auto& fake) { fake.displayUUID = "UUID-B"; },
         Failure{ExperimentError::targetConnectionChanged}},
        {"no current profile",
         [](auto& fake) {
             for (auto& p : fake.profiles) p.isCurrent = false;
         },
         Failure{ExperimentError::profileStateUnavailable}},
        {"a current profile that could not be set again", [&](auto& fake) { fake.makeCurrent(withoutFile); },
         Failure{ExperimentError::previousProfileNotRestorable}},
        {"the state cannot be read", [](auto& fake) { fake.readError = ColorProfileError::displayUUIDUnavailable(4); },
         Failure{ColorProfileError::displayUUIDUnavailable(4)}},
    };
    // Each case gets a new fake, so errors, hooks and recorded changes from one cannot reach the
    // next. The arrangement runs last and so overrides the usual starting state.
    for (const auto& testCase : cases) {
        auto fake = std::make_shared<FakeColorProfileManager>();
        fake->profiles = {factoryProfile(), p3Profile()};
        fake->makeCurrent(factoryProfile());
        testCase.arrange(*fake);
        const Executor guarded{fake, generated};
        const auto outcome = guarded.apply(office(), "UUID-A", Language::korean, std::nullopt, std::nullopt, token);
        ASSERT_TRUE(std::holds_alternative<Failure>(outcome)) << testCase.name;
        EXPECT_EQ(std::get<Failure>(outcome), testCase.expected) << testCase.name;
        EXPECT_TRUE(fake->changes().empty()) << testCase.name;
        EXPECT_FALSE(fs::exists(folder)) << testCase.name << ": no test profile was made";
    }
}

// Whether the file is removed depends on whether the change went through, not on whether it was
// tried: a refused change is recorded too, so those cases expect one change and no file. Only a
// failure after a successful change leaves the file, as deleting it could take away a profile in
// use.
TEST_F(ExperimentExecutorTest, FailuresAfterMakingTheTestProfileRemoveItUnlessTheDisplayWasChanged) {
    struct Case {
        const char* name;
        std::function<void(FakeColorProfileManager&, ColorPathLabCancellationToken&)> arrange;
        Failure expected;
        std::size_t changes;
        bool fileRemains;
    };
    const Case cases[] = {
        {"the profile changed before the check",
         [](auto& fake, auto&) {
             // Read 1 is the first look at the state, read 2 the check between making the profile
             // and changing the display, and read 3 the verification after the change. The number
             // therefore picks the moment of the disturbance, and an added read in apply would
             // shift these cases.
             fake.beforeRead = [&fake](int read) {
                 if (read == 2) fake.makeCurrent(p3Profile());
             };
         },
         Failure{ExperimentError::targetConnectionChanged}, 0, false},
        {"the display reconnected before the check",
         [](auto& fake, auto&) {
             fake.beforeRead = [&fake](int read) {
                 if (read == 2) fake.displayUUID = "UUID-B";
             };
         },
         Failure{ExperimentError::targetConnectionChanged}, 0, false},
        {"the second read fails",
         [](auto& fake, auto&) {
             fake.beforeRead = [&fake](int read) {
                 if (read == 2) fake.readError = ColorProfileError::displayUUIDUnavailable(4);
             };
         },
         Failure{ColorProfileError::displayUUIDUnavailable(4)}, 0, false},
        {"cancelled before the change", [](auto&, auto& token) { token.cancel(); },
         Failure{ColorProfileExperimentCancellationError{}}, 0, false},
        {"the registry refuses the change",
         [](auto& fake, auto&) { fake.changeError = ColorProfileChangeError{ColorProfileError::writeFailed("no")}; },
         Failure{ColorProfileError::writeFailed("no")}, 1, false},
        {"the guarded change finds the display changed",
         [](auto& fake, auto&) {
             fake.changeError = ColorProfileChangeError{ExperimentError::targetConnectionChanged};
         },
         Failure{ExperimentError::targetConnectionChanged}, 1, false},
        // The change was made: the display may be using the file now.
        {"the display reconnected after the change",
         [](auto& fake, auto&) {
             fake.beforeRead = [&fake](int read) {
                 if (read == 3) fake.displayUUID = "UUID-B";
             };
         },
         Failure{ExperimentError::targetConnectionChanged}, 1, true},
    };
    for (const auto& testCase : cases) {
        // Start without the folder each time. A test profile left by an earlier case would count
        // as one this apply did not create and would not be removed, and a leftover folder would
        // make the last check below pass without proof.
        fs::remove_all(folder);
        auto fake = std::make_shared<FakeColorProfileManager>();
        fake->profiles = {factoryProfile(), p3Profile()};
        fake->makeCurrent(factoryProfile());
        // A token for each case, so that the cancelled one does not affect the cases after it.
        ColorPathLabCancellationToken caseToken;
        testCase.arrange(*fake, caseToken);
        const Executor guarded{fake, generated};
        const auto outcome = guarded.apply(office(), "UUID-A", Language::korean, std::nullopt, std::nullopt, caseToken);
        ASSERT_TRUE(std::holds_alternative<Failure>(outcome)) << testCase.name;
        EXPECT_EQ(std::get<Failure>(outcome), testCase.expected) << testCase.name;
        EXPECT_EQ(fake->changes().size(), testCase.changes) << testCase.name;
        EXPECT_EQ(fs::exists(testProfilePath()), testCase.fileRemains) << testCase.name;
        // The folder tells a profile that was made and removed again from one that was never made;
        // the missing file alone could mean either.
        EXPECT_TRUE(fs::exists(folder)) << testCase.name << ": the test profile had been made";
    }
}

// Both applies use the same display and adjustment and so the same path. The second finds the file
// already there, which is why its clean-up must leave it alone. The single recorded change is the
// first experiment's.
TEST_F(ExperimentExecutorTest, AFailedApplyKeepsATestProfileFileItDidNotCreate) {
    // The first experiment's profile is showing; a second, cancelled one must not delete it.
    const auto first = applied();
    ASSERT_TRUE(fs::exists(testProfilePath()));
    token.cancel();
    const auto outcome = apply(first.previousProfile, first.experimentProfile);
    ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
    EXPECT_EQ(std::get<Failure>(outcome), Failure{ColorProfileExperimentCancellationError{}});
    EXPECT_TRUE(fs::exists(testProfilePath()));
    EXPECT_EQ(colorSync->changes().size(), 1U);
}

TEST_F(ExperimentExecutorTest, AFailureToMakeTheTestProfileIsPassedOn) {
    fs::create_directories(folder.parent_path());
    // A regular file at the folder's path makes creating the folder fail. The temporary stream
    // closes at the end of this statement, so the file is in place before apply runs.
    std::ofstream(folder) << "a file where the folder belongs";
    const auto outcome = apply();
    ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
    // The error stays nested: the failure holds the make error, which in turn holds the file
    // system error, so a caller can still tell the cause.
    const auto* made = std::get_if<GeneratedProfileMakeError>(&std::get<Failure>(outcome).value);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(std::holds_alternative<GeneratedProfileFileSystemError>(made->value));
    EXPECT_TRUE(colorSync->changes().empty());
}

TEST_F(ExperimentExecutorTest, ReportsAChangeThatDidNotShowAsUnverified) {
    // The fake now records a change and reports no error, but keeps showing the old profile. Apply
    // treats that as a success with isVerifiedCurrent false, not as a failure, and returns the
    // state it read afterwards.
    colorSync->appliesChanges = false;
    const auto result = applied();
    EXPECT_FALSE(result.isVerifiedCurrent);
    EXPECT_EQ(result.profileState.currentProfile()->id, "1");
    EXPECT_EQ(colorSync->changes().size(), 1U);
}

// The previous profile is P3, which has a file, so the changes expected here are "set"; the
// factory route is covered by the other restore tests.
TEST_F(ExperimentExecutorTest, RestoreOutcomes) {
    colorSync->makeCurrent(p3Profile());
    const auto started = applied();
    ASSERT_EQ(started.previousProfile.id, p3Profile().id);

    struct Case {
        const char* name;
        std::function<void(FakeColorProfileManager&, ColorPathLabCancellationToken&)> arrange;
        // The restore result's case index, or the failure.
        std::variant<std::size_t, Failure> expected;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"restored", [](auto&, auto&) {}, std::size_t{0}, {"set"}},
        {"the user chose another profile",
         [](auto& fake, auto&) { fake.makeCurrent(factoryProfile()); },
         std::size_t{1},
         {}},
        {"the change did not show", [](auto& fake, auto&) { fake.appliesChanges = false; }, std::size_t{2}, {"set"}},
        {"another display under the number",
         [](auto& fake, auto&) { fake.displayUUID = "UUID-B"; },
         Failure{ExperimentError::targetConnectionChanged},
         {}},
        {"no current profile",
         [](auto& fake, auto&) {
             for (auto& p : fake.profiles) p.isCurrent = false;
         },
         Failure{ExperimentError::profileStateUnavailable},
         {}},
        {"cancelled",
         [](auto&, auto& token) { token.cancel(); },
         Failure{ColorProfileExperimentCancellationError{}},
         {}},
        {"the registry refuses",
         [](auto& fake, auto&) { fake.changeError = ColorProfileChangeError{ColorProfileError::writeFailed("no")}; },
         Failure{ColorProfileError::writeFailed("no")},
         {"set"}},
        {"reconnected after the change",
         [](auto& fake, auto&) {
             // Restore makes no file and so needs no check in between: read 1 comes before the
             // change and read 2 after it. That is why the change is still recorded in this case.
             fake.beforeRead = [&fake](int read) {
                 if (read == 2) fake.displayUUID = "UUID-B";
             };
         },
         Failure{ExperimentError::targetConnectionChanged},
         {"set"}},
    };
    for (const auto& testCase : cases) {
        auto fake = std::make_shared<FakeColorProfileManager>();
        fake->profiles = {factoryProfile(), p3Profile()};
        // Puts the fake in the state a finished apply leaves, without running apply on it, so its
        // change list and read count start from nothing.
        fake->makeCurrent(started.experimentProfile);
        ColorPathLabCancellationToken caseToken;
        testCase.arrange(*fake, caseToken);
        const Executor restoring{fake, generated};
        const auto outcome = restoring.restore(office(), "UUID-A", p3Profile(), started.experimentProfile, caseToken);
        if (const auto* index = std::get_if<std::size_t>(&testCase.expected)) {
            ASSERT_TRUE(std::holds_alternative<Restore>(outcome)) << testCase.name;
            EXPECT_EQ(std::get<Restore>(outcome).value.index(), *index) << testCase.name;
        } else {
            ASSERT_TRUE(std::holds_alternative<Failure>(outcome)) << testCase.name;
            EXPECT_EQ(std::get<Failure>(outcome), std::get<Failure>(testCase.expected)) << testCase.name;
        }
        std::vector<std::string> kinds;
        // A change that was made must aim at P3 and be guarded by the experiment profile as the
        // expected current one. Cases without changes skip this loop, and the comparison of kinds
        // below covers them.
        for (const auto& change : fake->changes()) {
            kinds.push_back(change.kind);
            EXPECT_EQ(change.profile, p3Profile()) << testCase.name;
            EXPECT_EQ(change.previousCurrentProfile, started.experimentProfile) << testCase.name;
        }
        EXPECT_EQ(kinds, testCase.changes) << testCase.name;
    }
}

// When the user has picked another profile, restore leaves it and hands back the state it read,
// here with P3 current. The second half takes the factory route, where a call that reports no
// error must still be verified by what shows afterwards.
TEST_F(ExperimentExecutorTest, TheRestoredStateCarriesTheStateReadAtTheRightTime) {
    const auto started = applied();
    colorSync->makeCurrent(p3Profile());
    const auto changed =
        executor.restore(office(), "UUID-A", started.previousProfile, started.experimentProfile, token);
    ASSERT_TRUE(std::holds_alternative<Restore>(changed));
    const auto* untouched = std::get_if<Restore::CurrentProfileChanged>(&std::get<Restore>(changed).value);
    ASSERT_NE(untouched, nullptr);
    EXPECT_EQ(untouched->state.currentProfile()->id, p3Profile().id) << "the state read at the start";

    // A factory restore that leaves another profile showing is not a restore.
    colorSync->makeCurrent(started.experimentProfile);
    colorSync->appliesChanges = false;
    const auto failed = executor.restore(office(), "UUID-A", started.previousProfile, started.experimentProfile, token);
    ASSERT_TRUE(std::holds_alternative<Restore>(failed));
    EXPECT_TRUE(std::holds_alternative<Restore::VerificationFailed>(std::get<Restore>(failed).value));
}

TEST_F(ExperimentExecutorTest, ProfilesWithTheSameStandardisedFileMatch) {
    const auto started = applied();
    DisplayColorProfile sameFile = started.experimentProfile;
    sameFile.id = "registry-id";
    // The path becomes "generated/./name", which differs as text from the experiment's url but
    // names the same file once normalised. With the id changed as well, only the file can make the
    // two profiles match.
    sameFile.url = folder / "." / started.experimentProfile.url->filename();
    // The registry lists the test profile under its own id and a path with an extra segment.
    colorSync->profiles = {factoryProfile(), p3Profile(), sameFile};
    colorSync->makeCurrent(sameFile);

    const auto restored =
        executor.restore(office(), "UUID-A", started.previousProfile, started.experimentProfile, token);
    ASSERT_TRUE(std::holds_alternative<Restore>(restored));
    EXPECT_TRUE(std::holds_alternative<Restore::Restored>(std::get<Restore>(restored).value));

    // Same folder but another file name and id, so it must count as the user's own choice and be
    // left alone.
    DisplayColorProfile otherFile = sameFile;
    otherFile.id = "other-id";
    otherFile.url = folder / "other.icc";
    colorSync->makeCurrent(otherFile);
    const auto changed =
        executor.restore(office(), "UUID-A", started.previousProfile, started.experimentProfile, token);
    ASSERT_TRUE(std::holds_alternative<Restore>(changed));
    EXPECT_TRUE(std::holds_alternative<Restore::CurrentProfileChanged>(std::get<Restore>(changed).value));
}

// The hook runs inside each change, so `held` gets one pair for the apply and one for the factory
// restore, in that order. Holding the token during the change keeps a cancel from landing halfway
// through it.
TEST_F(ExperimentExecutorTest, ChangesHappenWithTheTokenHeldAndTheFactoryRestoreUnderTheWriteLock) {
    std::vector<std::pair<bool, bool>> held; // (token lock, write lock) as seen during each change
    colorSync->duringChange = [&] {
        held.emplace_back(isHeldElsewhere(token.lock), isHeldElsewhere(ColorProfileRegistry::writeLock()));
    };
    const auto started = applied();
    ASSERT_TRUE(std::holds_alternative<Restore>(
        executor.restore(office(), "UUID-A", started.previousProfile, started.experimentProfile, token)));
    EXPECT_EQ(held, (std::vector<std::pair<bool, bool>>{{true, true}, {true, true}}));
    EXPECT_FALSE(isHeldElsewhere(token.lock)) << "released afterwards";
}

// The order matters beyond cancelling: code that takes both locks has to take them in the same
// order, or two threads could each hold one and wait for the other.
TEST_F(ExperimentExecutorTest, TakesTheTokenBeforeTheWriteLock) {
    const auto started = applied();
    // With the write lock taken elsewhere, the restore must already hold the token while it waits:
    // a cancel that arrives now waits for the change instead of slipping in between.
    std::unique_lock writeLock(ColorProfileRegistry::writeLock());
    auto restoring = std::async(std::launch::async, [&] {
        return executor.restore(office(), "UUID-A", started.previousProfile, started.experimentProfile, token);
    });
    bool tokenTaken = false;
    // Getting the lock means the restore has not taken it yet, so it is given back at once for the
    // restore to take. The number of tries is limited so that a restore that never takes the token
    // fails the test instead of hanging it.
    for (int attempt = 0; attempt < 5'000'000 && !tokenTaken; ++attempt) {
        if (token.lock.try_lock()) {
            token.lock.unlock();
            std::this_thread::yield();
        } else {
            tokenTaken = true;
        }
    }
    // Must not be an ASSERT. Returning here would destroy `restoring` before `writeLock`, and the
    // future's destructor waits for a thread that is itself waiting for that lock, so the test
    // would hang.
    EXPECT_TRUE(tokenTaken);
    EXPECT_EQ(colorSync->changes().size(), 1U) << "the factory restore waits for the write lock";
    // Has to come before get(), which would otherwise wait forever for a restore blocked on this
    // lock.
    writeLock.unlock();
    const auto outcome = restoring.get();
    ASSERT_TRUE(std::holds_alternative<Restore>(outcome));
    EXPECT_TRUE(std::holds_alternative<Restore::Restored>(std::get<Restore>(outcome).value));
}

// The display platform and the profile platform are built on the same world file, so the registry
// finds the panel in both. This covers the executor together with the real registry, which the
// fake replaces in the other tests.
TEST(ExperimentExecutorSimulatedWorldTest, RunsAnExperimentOnTheSimulatedBuiltInPanel) {
    test::TempDir dir;
    platform::sim::SimulatedWorldFile world{dir / "world.json"};
    auto displays = std::make_shared<platform::sim::SimulatedDisplayPlatform>(world);
    auto colorSync = std::make_shared<ColorProfileRegistry>(
        std::make_shared<platform::sim::SimulatedColorProfilePlatform>(world), displays);
    auto generated = std::make_shared<GeneratedAdvancedColorProfileManager>(
        std::make_shared<platform::sim::SimulatedColorProfileEngine>(), dir / "generated");
    const Executor executor{colorSync, generated};

    DisplaySnapshot panel;
    panel.id = 1;
    panel.name = "Built-in Display";
    panel.isBuiltin = true;
    // The panel's UUID comes from the simulated world and is not fixed here, so it is read first
    // and passed to both steps. If the read gave an error, std::get throws and the test ends at
    // this line.
    const auto before = std::get<DisplayColorProfileState>(colorSync->profileState(panel));
    ASSERT_TRUE(before.displayUUID.has_value());
    ColorPathLabCancellationToken token;

    const auto applied =
        executor.apply(panel, *before.displayUUID, Language::korean, std::nullopt, std::nullopt, token);
    // The message after the check is evaluated only when the check fails, so taking the Failure
    // out of the outcome there does not throw on success.
    ASSERT_TRUE(std::holds_alternative<ColorProfileExperimentApplyResult>(applied))
        << std::get<Failure>(applied).errorDescription();
    const auto& result = std::get<ColorProfileExperimentApplyResult>(applied);
    EXPECT_TRUE(result.isVerifiedCurrent);
    EXPECT_EQ(result.previousProfile, *before.currentProfile());
    EXPECT_EQ(result.profileState.currentProfile()->url, result.experimentProfile.url);

    const auto restored =
        executor.restore(panel, *before.displayUUID, result.previousProfile, result.experimentProfile, token);
    ASSERT_TRUE(std::holds_alternative<Restore>(restored)) << std::get<Failure>(restored).errorDescription();
    EXPECT_TRUE(std::holds_alternative<Restore::Restored>(std::get<Restore>(restored).value));
    // Reads the state anew through the registry, so the result does not rest on the executor's own
    // report that it restored the profile.
    EXPECT_EQ(std::get<DisplayColorProfileState>(colorSync->profileState(panel)).currentProfileID,
              before.currentProfileID);

    // A display that reconnected under another UUID is left alone by both steps.
    const auto elsewhere = executor.apply(panel, "another-uuid", Language::korean, std::nullopt, std::nullopt, token);
    ASSERT_TRUE(std::holds_alternative<Failure>(elsewhere));
    EXPECT_EQ(std::get<Failure>(elsewhere), Failure{ExperimentError::targetConnectionChanged});
}

} // namespace
} // namespace ulvo
