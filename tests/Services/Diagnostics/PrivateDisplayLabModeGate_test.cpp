/*
 * Tests the gate that decides whether a requested display mode may be applied. A table of cases
 * gives it a request, the modes currently listed, the current mode and whether HiDPI is required,
 * and expects either a switch to a listed mode or a refusal with its full message. A separate test
 * covers the text shown after a switch, when the current mode has been read back.
 */
#include "Services/Diagnostics/PrivateDisplayLabModeGate.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ulvo {
namespace {

using Gate = PrivateDisplayLabModeGate;

// Modes made here are not flagged as current; the gate gets the current mode as an argument of its
// own.
DisplayModeSnapshot gateMode(std::int32_t id, std::int64_t width, std::int64_t height, std::int64_t pixelWidth,
                             std::int64_t pixelHeight, double refreshRate = 60) {
    return DisplayModeSnapshot::make(id, width, height, pixelWidth, pixelHeight, refreshRate, false);
}

// Takes the mode by value, so the shared constants below stay unchanged.
DisplayModeSnapshot withRate(DisplayModeSnapshot mode, double refreshRate) {
    mode.refreshRate = refreshRate;
    return mode;
}

const DisplayModeSnapshot gateNative = gateMode(1, 1920, 1080, 1920, 1080);
const DisplayModeSnapshot gateScaled = gateMode(2, 1280, 720, 2560, 1440);
// Has pixels but no point size, so no scale can be worked out and it must not pass as HiDPI.
const DisplayModeSnapshot gateNoPointSize = gateMode(5, 0, 0, 2560, 1440);

struct GateCase {
    // Also used as the gtest parameter name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    DisplayModeSnapshot requested;
    std::vector<DisplayModeSnapshot> listed;
    // Empty when the current mode is not known.
    std::optional<DisplayModeSnapshot> current;
    bool requiresHiDPI;
    Gate::Decision expected;

    // gtest finds this through argument lookup and prints the name when a case fails, instead of
    // the raw bytes of the struct.
    friend void PrintTo(const GateCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class LabModeGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(LabModeGateTest, Decides) {
    const auto& testCase = GetParam();
    EXPECT_EQ(Gate::decide(testCase.requested, testCase.listed, testCase.current, testCase.requiresHiDPI),
              testCase.expected);
}

// The refusal prefixes end in a colon and a space because the label of the requested mode follows
// them.
const std::string gateNotListed = "Lab 안전 게이트: 현재 창 시스템 모드 목록에 없는 모드는 적용할 수 없습니다: ";
const std::string gateNotHiDPI = "Lab 안전 게이트: 추천 HiDPI 적용은 HiDPI로 분류된 공개 모드만 허용합니다: ";

INSTANTIATE_TEST_SUITE_P(
    Cases, LabModeGateTest,
    ::testing::Values(
        GateCase{"listedHiDPI", gateScaled, {gateNative, gateScaled}, gateNative, true, Gate::Switch{gateScaled}},
        GateCase{"firstListedMatchIsTaken",
                 gateScaled,
                 {withRate(gateScaled, 60.004), withRate(gateScaled, 59.996)},
                 gateNative,
                 true,
                 Gate::Switch{withRate(gateScaled, 60.004)}},
        GateCase{"rateHalfAHundredthApart",
                 withRate(gateScaled, 60.005),
                 {gateScaled},
                 gateNative,
                 true,
                 Gate::Switch{gateScaled}},
        GateCase{"rateTwoHundredthsApart",
                 withRate(gateScaled, 60.02),
                 {gateScaled},
                 gateNative,
                 true,
                 Gate::Refused{gateNotListed + withRate(gateScaled, 60.02).label()}},
        GateCase{"otherModeID",
                 gateMode(9, 1280, 720, 2560, 1440),
                 {gateScaled},
                 gateNative,
                 true,
                 Gate::Refused{gateNotListed + gateMode(9, 1280, 720, 2560, 1440).label()}},
        GateCase{"otherPixelSize",
                 gateMode(2, 1280, 720, 1280, 720),
                 {gateScaled},
                 gateNative,
                 false,
                 Gate::Refused{gateNotListed + gateMode(2, 1280, 720, 1280, 720).label()}},
        GateCase{"emptyList", gateScaled, {}, std::nullopt, false, Gate::Refused{gateNotListed + gateScaled.label()}},
        GateCase{"alreadyCurrentWithinRate",
                 gateScaled,
                 {gateNative, gateScaled},
                 withRate(gateScaled, 59.995),
                 false,
                 Gate::Refused{"이미 이 모드를 사용 중입니다: " + gateScaled.label()}},
        GateCase{"nativeRefusedForHiDPI",
                 gateNative,
                 {gateNative, gateScaled},
                 gateScaled,
                 true,
                 Gate::Refused{gateNotHiDPI + gateNative.label()}},
        GateCase{"noPointSizeIsNotHiDPI",
                 gateNoPointSize,
                 {gateNoPointSize},
                 gateNative,
                 true,
                 Gate::Refused{gateNotHiDPI + gateNoPointSize.label()}},
        GateCase{"nativeAllowedWithoutHiDPIRequirement",
                 gateNative,
                 {gateNative, gateScaled},
                 gateScaled,
                 false,
                 Gate::Switch{gateNative}}),
    [](const auto& info) { return info.param.name; });

TEST(LabModeGateOutcomeTest, ConfirmsOnlyTheSwitchedModeAsCurrent) {
    const std::string title = "최대 해상도 모드 적용됨";
    const std::string notConfirmed = "모드 변경을 요청했지만 현재 모드로 확인하지 못했습니다: ";
    // A read-back rate of 60.003 still confirms the 60 Hz mode, since an exact comparison would
    // report a successful switch as failed.
    EXPECT_EQ(Gate::switchOutcomeText(gateScaled, withRate(gateScaled, 60.003), title),
              title + ": " + gateScaled.label());
    // When another mode is read back, the message names that mode and not the one asked for.
    EXPECT_EQ(Gate::switchOutcomeText(gateScaled, gateNative, title), notConfirmed + gateNative.label());
    // No mode read back counts as not confirmed, with a fixed text in place of the label.
    EXPECT_EQ(Gate::switchOutcomeText(gateScaled, std::nullopt, title), notConfirmed + "확인되지 않음");
}

} // namespace
} // namespace ulvo
