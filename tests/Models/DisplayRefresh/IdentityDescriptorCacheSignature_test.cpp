/*
 * Checks the signature that tells whether cached identity descriptors still fit the current
 * displays and aliases. A signature is made with of, which takes in the displays and the alias
 * map, and is compared for equality. describes answers the same question straight from the inputs,
 * so the last test holds it against of for a table of changes. Positions count only as whole-point
 * rectangles, which integralBounds works out.
 */
#include "Models/DisplayRefresh/IdentityDescriptorCacheSignature.h"

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"

namespace ulvo {
namespace {

TEST(IdentityDescriptorCacheSignatureTest, IntegralBoundsContainTheRectangleWithWholeEdges) {
    struct BoundsCase {
        DisplayRect rect;
        DisplayRect integral;
    };
    // Low edges round down and high edges round up, and the size follows from them. From x -1920.5
    // and width 1920 the edges are -1920.5 and -0.5, which become -1921 and 0, so the width is
    // 1921. A negative width is turned round first: 10 with -5 spans 5 to 10.
    const BoundsCase cases[] = {
        {{0, 0, 1512, 982}, {0, 0, 1512, 982}},
        {{0.5, 0.25, 100, 100}, {0, 0, 101, 101}},
        {{-1920.5, 0, 1920, 1080}, {-1921, 0, 1921, 1080}},
        {{10, 10, -5, 0}, {5, 10, 5, 0}},
    };
    for (const auto& bounds : cases) {
        EXPECT_EQ(IdentityDescriptorCacheSignature::integralBounds(bounds.rect), bounds.integral)
            << bounds.rect.x << "," << bounds.rect.width;
    }
}

TEST(IdentityDescriptorCacheSignatureTest, ChangesWithEveryInputTheDescriptorsDependOn) {
    const auto monitor = ulvo::test::externalDisplay(2, "Studio", 0, {1512, 0, 2560, 1440});
    const auto base = IdentityDescriptorCacheSignature::of({monitor}, {{"alias-key", "Desk"}});

    // A sub-point move inside the same whole-point rectangle changes nothing.
    auto nudged = monitor;
    // Both edits are needed to hold the right edge at 4072. Moving x alone would put it at
    // 4072.25, which rounds up to 4073 and widens the rectangle.
    nudged.bounds.x += 0.25;
    nudged.bounds.width -= 0.25;
    EXPECT_EQ(IdentityDescriptorCacheSignature::of({nudged}, {{"alias-key", "Desk"}}), base);
    // Modes and brightness are not part of it.
    auto withBrightness = monitor;
    withBrightness.hardwareBrightness = 0.4;
    EXPECT_EQ(IdentityDescriptorCacheSignature::of({withBrightness}, {{"alias-key", "Desk"}}), base);

    // Each variant below changes one field of its own copy, so an inequality points to that field.
    auto renamed = monitor;
    renamed.name = "Studio 2";
    auto resized = monitor;
    resized.bounds.width = 1920;
    auto promoted = monitor;
    promoted.isMain = true;
    // The mark that tells twins apart is part of the display's identity.
    auto twinned = monitor;
    twinned.twinDistinction = "connector-DP-1";
    EXPECT_NE(IdentityDescriptorCacheSignature::of({renamed}, {{"alias-key", "Desk"}}), base);
    EXPECT_NE(IdentityDescriptorCacheSignature::of({resized}, {{"alias-key", "Desk"}}), base);
    EXPECT_NE(IdentityDescriptorCacheSignature::of({promoted}, {{"alias-key", "Desk"}}), base);
    EXPECT_NE(IdentityDescriptorCacheSignature::of({twinned}, {{"alias-key", "Desk"}}), base);
    EXPECT_NE(IdentityDescriptorCacheSignature::of({monitor}, {{"alias-key", "Window"}}), base);
    // Losing every alias must count as a change just as editing one does.
    EXPECT_NE(IdentityDescriptorCacheSignature::of({monitor}, {}), base);
    EXPECT_NE(IdentityDescriptorCacheSignature::of({monitor, ulvo::test::builtInDisplay()}, {{"alias-key", "Desk"}}),
              base);
}

TEST(IdentityDescriptorCacheSignatureTest, DescribesExactlyTheInputsItWouldBeMadeOf) {
    const auto monitor = ulvo::test::externalDisplay(2, "Studio", 0, {1512, 0, 2560, 1440});
    // The external monitor goes last because the changed helper below edits the last element.
    const std::vector<DisplaySnapshot> displays{ulvo::test::builtInDisplay(1), monitor};
    const std::map<std::string, std::string> aliases{{"alias-key", "Desk"}};
    const auto base = IdentityDescriptorCacheSignature::of(displays, aliases);

    struct DescribedCase {
        const char* name;
        std::vector<DisplaySnapshot> displays;
        std::map<std::string, std::string> aliases;
    };
    // Works on a copy, so displays, and the rows that use it unedited, stay as they were when base
    // was made.
    const auto changed = [&](auto change) {
        auto copy = displays;
        change(copy.back());
        return copy;
    };
    const DescribedCase cases[] = {
        {"same", displays, aliases},
        {"sub-point move", changed([](DisplaySnapshot& d) { d.bounds.x += 0.25; }), aliases},
        {"brightness", changed([](DisplaySnapshot& d) { d.hardwareBrightness = 0.4; }), aliases},
        {"renamed", changed([](DisplaySnapshot& d) { d.name = "Studio 2"; }), aliases},
        {"serial", changed([](DisplaySnapshot& d) { d.serialNumber = 9; }), aliases},
        {"port", changed([](DisplaySnapshot& d) { d.connector = "DP-2"; }), aliases},
        {"resized", changed([](DisplaySnapshot& d) { d.bounds.width = 1920; }), aliases},
        {"promoted", changed([](DisplaySnapshot& d) { d.isMain = true; }), aliases},
        {"renumbered", changed([](DisplaySnapshot& d) { d.id = 5; }), aliases},
        {"twin mark", changed([](DisplaySnapshot& d) { d.twinDistinction = "serial-0xC0FFEE-1"; }), aliases},
        {"one less", {displays.front()}, aliases},
        {"one more", {displays.front(), monitor, monitor}, aliases},
        {"alias changed", displays, {{"alias-key", "Window"}}},
        {"alias added", displays, {{"alias-key", "Desk"}, {"other", "Desk"}}},
        {"no aliases", displays, {}},
    };
    for (const auto& described : cases) {
        // The expected answer comes from building a full signature and comparing it, so a field
        // added to of but forgotten in describes shows up here once a row changes it.
        const bool equal = IdentityDescriptorCacheSignature::of(described.displays, described.aliases) == base;
        EXPECT_EQ(base.describes(described.displays, described.aliases), equal) << described.name;
        // Compares the display part alone. Aliases are left empty on the other side because only
        // the displays member is read from that signature.
        EXPECT_EQ(IdentityDescriptorCacheSignature::describesDisplays(base.displays, described.displays),
                  IdentityDescriptorCacheSignature::of(described.displays, {}).displays == base.displays)
            << described.name;
    }
    // Fixed answers for one equal and one changed input. The loop alone would also pass if of gave
    // every input the same signature and describes said yes to everything.
    EXPECT_TRUE(base.describes(displays, aliases));
    EXPECT_FALSE(base.describes(changed([](DisplaySnapshot& d) { d.connector = "DP-2"; }), aliases));
}

} // namespace
} // namespace ulvo
