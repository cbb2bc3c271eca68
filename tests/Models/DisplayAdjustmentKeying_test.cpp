#include "Models/DisplayAdjustmentKeying.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentityDescriptor.h"

namespace ulvo {
namespace {

using test::externalDisplay;

const std::string raw = "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external";
const std::string leftManual = raw + "#local-bounds--2560x0x2560x1440#secondary-external#manual-color-adjustment";
const std::string rightManual = raw + "#local-bounds-1512x0x2560x1440#secondary-external#manual-color-adjustment";
const std::string serialRaw = "vendor-1234-model-5678-serial-901-external";

DisplaySnapshot left() {
    return externalDisplay(2, "Studio Panel", 0, {-2560, 0, 2560, 1440});
}
DisplaySnapshot right() {
    return externalDisplay(3, "Studio Panel", 0, {1512, 0, 2560, 1440});
}
// Mirrored: same bounds and role as `left`, another display number.
DisplaySnapshot mirror() {
    return externalDisplay(7, "Studio Panel", 0, {-2560, 0, 2560, 1440});
}
DisplaySnapshot withSerial() {
    return externalDisplay(5, "Office", 901, {0, 1440, 1920, 1080});
}

struct KeyingCase {
    const char* name;
    DisplaySnapshot target;
    std::vector<DisplaySnapshot> visible;
    std::vector<std::string> savedKeys;
    std::string expectedKey;
};

class ColorAdjustmentKeying : public ::testing::TestWithParam<KeyingCase> {};

TEST_P(ColorAdjustmentKeying, ChoosesTheStorageKey) {
    const auto& c = GetParam();
    std::map<std::string, ColorAdjustment> existing;
    for (const auto& key : c.savedKeys) {
        existing[key] = ColorAdjustment{};
    }
    const auto decision = DisplayAdjustmentKeying::decision(c.target, c.visible, existing);
    EXPECT_EQ(decision.storageKey, c.expectedKey);

    auto expectedRecovery = DisplayIdentity::of(c.target);
    expectedRecovery.rawValue = c.expectedKey;
    EXPECT_EQ(decision.recoveryIdentity, expectedRecovery);
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, ColorAdjustmentKeying,
    ::testing::Values(
        KeyingCase{"SerialDisplayNothingSaved", withSerial(), {withSerial()}, {}, serialRaw},
        KeyingCase{"SingleSerialLessNothingSaved", left(), {left()}, {}, raw},
        KeyingCase{"OtherDisplaysValueIgnored", left(), {left(), withSerial()}, {serialRaw, rightManual}, raw},
        KeyingCase{"LookAlikesSideBySideLeft", left(), {left(), right()}, {}, leftManual},
        KeyingCase{"LookAlikesSideBySideRight", right(), {left(), right()}, {raw}, rightManual},
        KeyingCase{"MirroredLookAlikesUseDisplayNumber", left(), {left(), mirror()}, {}, leftManual + "#display-2"},
        KeyingCase{"MirroredOtherUsesItsNumber", mirror(), {left(), mirror()}, {leftManual}, leftManual + "#display-7"},
        KeyingCase{"AfterDisconnectManualValueKept", left(), {left()}, {leftManual, raw}, leftManual},
        KeyingCase{"AfterDisconnectNoManualValueFallsBack", left(), {left()}, {rightManual}, raw},
        KeyingCase{"DisplayKeyValueWinsWhenNotShared",
                   left(),
                   {left()},
                   {raw, leftManual, leftManual + "#display-2"},
                   leftManual + "#display-2"},
        KeyingCase{"DisplayKeyOfAnotherNumberIgnored", left(), {left()}, {leftManual + "#display-7"}, raw},
        KeyingCase{"SerialDisplayManualValueKept",
                   withSerial(),
                   {withSerial()},
                   {serialRaw + "#manual-color-adjustment"},
                   serialRaw + "#manual-color-adjustment"},
        KeyingCase{"TargetNotAmongVisible", left(), {right()}, {}, raw}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorAdjustmentKeying, LookAlikesSideBySideNeverShareAKey) {
    const std::vector<DisplaySnapshot> visible{left(), right(), mirror()};
    std::set<std::string> keys;
    for (const auto& display : visible) {
        keys.insert(DisplayAdjustmentKeying::decision(display, visible, {}).storageKey);
    }
    EXPECT_EQ(keys.size(), visible.size());
}

} // namespace
} // namespace ulvo
