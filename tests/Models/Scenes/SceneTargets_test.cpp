/*
 * Tests which displays a scene reaches and with what adjustment. Fixture displays go through the
 * real identity and descriptor builders, so two serial-less monitors of one model come out as
 * ambiguous look-alikes. Automatic targeting must leave those out and report how many it skipped,
 * while looking up a single display's adjustment takes no descriptors at all. Results keep the
 * order of the displays passed in.
 */
#include "Models/Scenes/SceneTargets.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

// Two monitors of one model without serial numbers share an identity; the third has its own.
DisplaySnapshot sceneTwinA() {
    // The twins differ in display number and position only: B starts at 4072, which is 1512 +
    // 2560, the right edge of A.
    return test::externalDisplay(2, "Twin", 0, {1512, 0, 2560, 1440});
}
DisplaySnapshot sceneTwinB() {
    return test::externalDisplay(3, "Twin", 0, {4072, 0, 2560, 1440});
}
DisplaySnapshot sceneDesk() {
    return test::externalDisplay(4, "Desk", 777, {0, 1440, 2560, 1440});
}

ColorAdjustment sceneWarm() {
    ColorAdjustment adjustment;
    adjustment.warmth = 0.4;
    return adjustment;
}

ColorAdjustment sceneDim() {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = 0.6;
    return adjustment;
}

// The key under which a scene stores this display's adjustment. Both twins give the same key, so
// one entry covers the two.
std::string sceneIdentityOf(const DisplaySnapshot& display) {
    return DisplayIdentity::of(display).rawValue;
}

std::vector<DisplayIdentityDescriptor> sceneDescriptors(const std::vector<DisplaySnapshot>& displays) {
    return DisplayIdentityDescriptorBuilder::descriptors(displays, {});
}

TEST(SceneTargetingTest, PerIdentityEntryBeatsTheFallbackAndOtherDisplaysGetTheFallback) {
    DisplayScene scene;
    scene.fallbackAdjustment = sceneDim();
    scene.softwareAdjustmentsByDisplayIdentity[sceneIdentityOf(test::builtInDisplay())] = sceneWarm();
    EXPECT_EQ(SceneTargeting::adjustment(scene, test::builtInDisplay()), sceneWarm());
    EXPECT_EQ(SceneTargeting::adjustment(scene, sceneDesk()), sceneDim());

    // With the fallback gone, a display without an entry is left untouched.
    scene.fallbackAdjustment.reset();
    EXPECT_EQ(SceneTargeting::adjustment(scene, sceneDesk()), std::nullopt);
}

TEST(SceneTargetingTest, AutomaticTargetsLeaveLookAlikesOutAndCountOnlyThoseTheSceneWouldTouch) {
    const std::vector<DisplaySnapshot> all{test::builtInDisplay(), sceneTwinA(), sceneTwinB(), sceneDesk()};
    const auto descriptors = sceneDescriptors(all);
    // Guards the table below: if the twins were not marked ambiguous, its skip counts would mean
    // nothing.
    ASSERT_EQ(descriptors[1].confidence, DisplayIdentityConfidence::ambiguous);

    DisplayScene fallbackOnly;
    fallbackOnly.fallbackAdjustment = sceneDim();
    DisplayScene deskOnly;
    deskOnly.softwareAdjustmentsByDisplayIdentity[sceneIdentityOf(sceneDesk())] = sceneWarm();
    DisplayScene twinsOnly;
    twinsOnly.softwareAdjustmentsByDisplayIdentity[sceneIdentityOf(sceneTwinA())] = sceneWarm();
    DisplayScene deskAndFallback = deskOnly;
    deskAndFallback.fallbackAdjustment = sceneDim();

    // The descriptors are not part of a case: all cases share the ones built from the full list.
    // The reordered case has the built-in display at index 1, where the shared list holds a twin,
    // so descriptors cannot be matched by position.
    struct Case {
        const char* name;
        DisplayScene scene;
        std::vector<DisplaySnapshot> displays;
        AutomaticSceneTargetResolution expected;
    };
    // The skip count covers only look-alikes that have an adjustment in the scene. Fallback-only
    // and twins-only scenes therefore count 2, while the desk-only scene counts 0 although both
    // twins are in its list.
    const std::vector<Case> cases{
        {"fallback reaches every display but the twins",
         fallbackOnly,
         all,
         {{{test::builtInDisplay(), sceneDim()}, {sceneDesk(), sceneDim()}}, 2}},
        {"a twin the scene would not touch is not counted", deskOnly, all, {{{sceneDesk(), sceneWarm()}}, 0}},
        {"a scene only for the twins reaches nothing", twinsOnly, all, {{}, 2}},
        {"the entry wins over the fallback, list order kept",
         deskAndFallback,
         {sceneDesk(), test::builtInDisplay()},
         {{{sceneDesk(), sceneWarm()}, {test::builtInDisplay(), sceneDim()}}, 0}},
        {"no displays", fallbackOnly, {}, {{}, 0}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(SceneTargeting::automaticTargets(testCase.scene, testCase.displays, descriptors), testCase.expected)
            << testCase.name;
    }
}

TEST(SceneTargetingTest, ADisplayWithoutADescriptorCountsAsSafe) {
    DisplayScene scene;
    scene.fallbackAdjustment = sceneDim();
    const std::vector<DisplaySnapshot> twins{sceneTwinA(), sceneTwinB()};
    // With no descriptors nothing marks the twins as ambiguous, so both are targeted even though
    // they share an identity.
    const auto resolution = SceneTargeting::automaticTargets(scene, twins, {});
    EXPECT_EQ(resolution.targets.size(), 2u);
    EXPECT_EQ(resolution.skippedAmbiguousCount, 0);

    const auto exclusion = SceneTargeting::excludingLookAlikes(twins, {});
    EXPECT_EQ(exclusion.kept, twins);
}

TEST(SceneTargetingTest, ExcludingLookAlikesKeepsOrderAndCounts) {
    // The twins are placed between and after the others, so removing them must close the gaps
    // without reordering what stays.
    const std::vector<DisplaySnapshot> all{sceneDesk(), sceneTwinA(), test::builtInDisplay(), sceneTwinB()};
    const auto exclusion = SceneTargeting::excludingLookAlikes(all, sceneDescriptors(all));
    EXPECT_EQ(exclusion.kept, (std::vector<DisplaySnapshot>{sceneDesk(), test::builtInDisplay()}));
    EXPECT_EQ(exclusion.skippedAmbiguousCount, 2);
}

} // namespace
} // namespace ulvo
