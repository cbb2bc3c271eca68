/*
 * Checks the decision whether a DDC write may go out, and the conversion of a slider position to a
 * raw value. Each admission case builds a context with the small helpers, passes it to
 * DDCWriteAdmission::decide together with a callback that judges the hotplug epoch, and compares
 * the refusal or else the value and token to send. The cases also fix the order of the checks:
 * pending traffic and the recovery barrier come before the connection. The slider suite covers
 * clamping, rounding, the brightness floor and the readings that allow no conversion.
 */
#include "Models/DDC/StoreRules/DDCWriteAdmission.h"

#include <limits>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// The two tokens differ in the epoch alone, so a case that swaps one for the other shows the
// effect of the epoch and of nothing else.
constexpr DDCConnectionToken admissionToken{7, 3};
constexpr DDCConnectionToken admissionOtherEpochToken{7, 4};

// Stands in for the controller's view of the current epoch: 3 is current, so admissionToken passes
// and admissionOtherEpochToken with epoch 4 does not.
bool admissionEpochThreeIsCurrent(const DDCConnectionToken& token) {
    return token.hotplugEpoch == 3;
}

// The current value of 40 plays no part in the expected results; the maximum is what scales the
// floor.
DDCControlValue admissionBrightness(std::uint16_t maximum) {
    return {DDCVCPCode::brightness, 40, maximum};
}

struct AdmissionCase {
    const char* name;
    DDCVCPCode code;
    std::uint16_t rawValue;
    DDCWriteRequestKind kind;
    DDCWriteAdmissionContext context;
    std::optional<DDCTrafficRefusal> refusal;
    // Compared only when refusal is empty, as is admittedToken. Refused cases therefore carry 0
    // and std::nullopt as placeholders, which say nothing about what decide returns then.
    std::uint16_t admittedRawValue;
    std::optional<DDCConnectionToken> admittedToken;
};

void PrintTo(const AdmissionCase& admissionCase, std::ostream* stream) {
    *stream << admissionCase.name;
}

// Leaves connectionAware and both tokens at their defaults, and the cases built on it expect an
// admitted write to carry no token. Passing std::nullopt models a display whose brightness was not
// read.
DDCWriteAdmissionContext admissionPlainContext(std::optional<DDCControlValue> brightness = admissionBrightness(100)) {
    DDCWriteAdmissionContext context;
    context.snapshotBrightness = brightness;
    return context;
}

// The snapshot token is the one the probe recorded and the hardware token the one seen now. They
// are separate arguments so that a case can drop or change one side alone.
DDCWriteAdmissionContext admissionAwareContext(std::optional<DDCConnectionToken> snapshotToken,
                                               std::optional<DDCConnectionToken> hardwareToken) {
    auto context = admissionPlainContext();
    context.connectionAware = true;
    context.snapshotConnectionToken = snapshotToken;
    context.hardwareConnectionToken = hardwareToken;
    return context;
}

// Takes the context by value and returns the changed copy, so helpers can be nested, as in pending
// traffic on top of an aware context without tokens.
DDCWriteAdmissionContext admissionWithPendingTraffic(DDCWriteAdmissionContext context) {
    context.physicalTrafficPending = true;
    return context;
}

DDCWriteAdmissionContext admissionWithBarrier(DDCWriteAdmissionContext context) {
    context.recoveryBarrierRaised = true;
    return context;
}

using AdmissionKind = DDCWriteRequestKind;
using AdmissionRefusal = DDCTrafficRefusal;
constexpr auto admissionBrightnessCode = DDCVCPCode::brightness;

class DDCWriteAdmissionDecision : public ::testing::TestWithParam<AdmissionCase> {};

TEST_P(DDCWriteAdmissionDecision, RefusesOrAdmitsWithTheValueAndTokenToSend) {
    const auto& c = GetParam();
    const auto admission =
        DDCWriteAdmission::decide(c.code, c.rawValue, c.kind, c.context, admissionEpochThreeIsCurrent);
    EXPECT_EQ(admission.refusal, c.refusal);
    // An admitted value and token have a meaning only without a refusal, so they are compared only
    // then.
    if (!c.refusal) {
        EXPECT_EQ(admission.rawValue, c.admittedRawValue);
        EXPECT_EQ(admission.connectionToken, c.admittedToken);
    }
}

// The floor is 5 percent of the brightness maximum: 5 for 100, and for 250 it is 12.5, which
// becomes 13. It lifts slider, hot key and sync writes, but not discrete actions or emergency
// recovery, and it needs a snapshot with a maximum above zero. Pending traffic stops even
// recovery, while the barrier lets recovery through. The cases that combine either with missing
// tokens prove the order, since a connection check made first would have given connectionChanged.
// A connection-aware write needs two equal tokens of a current epoch.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCWriteAdmissionDecision,
    ::testing::Values(
        AdmissionCase{"SliderBrightnessIsRaisedToTheFloor", admissionBrightnessCode, 0, AdmissionKind::sliderFinalValue,
                      admissionPlainContext(), std::nullopt, 5, std::nullopt},
        AdmissionCase{"HotKeyBrightnessIsRaisedToTheFloor", admissionBrightnessCode, 2, AdmissionKind::brightnessHotKey,
                      admissionPlainContext(), std::nullopt, 5, std::nullopt},
        AdmissionCase{"SyncBrightnessIsRaisedToTheFloor", admissionBrightnessCode, 1, AdmissionKind::brightnessSync,
                      admissionPlainContext(), std::nullopt, 5, std::nullopt},
        AdmissionCase{"FloorScalesWithTheMaximum", admissionBrightnessCode, 3, AdmissionKind::sliderFinalValue,
                      admissionPlainContext(admissionBrightness(250)), std::nullopt, 13, std::nullopt},
        AdmissionCase{"ValueAboveTheFloorStays", admissionBrightnessCode, 50, AdmissionKind::sliderFinalValue,
                      admissionPlainContext(), std::nullopt, 50, std::nullopt},
        AdmissionCase{"DiscreteActionIsNotRaised", admissionBrightnessCode, 0, AdmissionKind::discreteAction,
                      admissionPlainContext(), std::nullopt, 0, std::nullopt},
        AdmissionCase{"EmergencyRecoveryIsNotRaised", admissionBrightnessCode, 0, AdmissionKind::emergencyRecovery,
                      admissionPlainContext(), std::nullopt, 0, std::nullopt},
        AdmissionCase{"OtherCodesHaveNoFloor", DDCVCPCode::contrast, 0, AdmissionKind::sliderFinalValue,
                      admissionPlainContext(), std::nullopt, 0, std::nullopt},
        AdmissionCase{"MaximumZeroAppliesNoFloor", admissionBrightnessCode, 0, AdmissionKind::sliderFinalValue,
                      admissionPlainContext(admissionBrightness(0)), std::nullopt, 0, std::nullopt},
        AdmissionCase{"NoSnapshotAppliesNoFloor", admissionBrightnessCode, 0, AdmissionKind::brightnessHotKey,
                      admissionPlainContext(std::nullopt), std::nullopt, 0, std::nullopt},
        AdmissionCase{"PendingTrafficRefusesEvenRecovery", admissionBrightnessCode, 50,
                      AdmissionKind::emergencyRecovery, admissionWithPendingTraffic(admissionPlainContext()),
                      AdmissionRefusal::previousTrafficCleaningUp, 0, std::nullopt},
        AdmissionCase{"PendingTrafficIsCheckedBeforeTheConnection", admissionBrightnessCode, 50,
                      AdmissionKind::sliderFinalValue,
                      admissionWithPendingTraffic(admissionAwareContext(std::nullopt, std::nullopt)),
                      AdmissionRefusal::previousTrafficCleaningUp, 0, std::nullopt},
        AdmissionCase{"BarrierRefusesOtherKinds", admissionBrightnessCode, 50, AdmissionKind::brightnessHotKey,
                      admissionWithBarrier(admissionPlainContext()), AdmissionRefusal::emergencyRecoveryInFlight, 0,
                      std::nullopt},
        AdmissionCase{"BarrierLetsRecoveryThrough", admissionBrightnessCode, 50, AdmissionKind::emergencyRecovery,
                      admissionWithBarrier(admissionPlainContext()), std::nullopt, 50, std::nullopt},
        AdmissionCase{"BarrierIsCheckedBeforeTheConnection", admissionBrightnessCode, 50, AdmissionKind::discreteAction,
                      admissionWithBarrier(admissionAwareContext(std::nullopt, std::nullopt)),
                      AdmissionRefusal::emergencyRecoveryInFlight, 0, std::nullopt},
        AdmissionCase{"ConnectionAwareWritesCarryTheProbedToken", DDCVCPCode::contrast, 60,
                      AdmissionKind::sliderFinalValue, admissionAwareContext(admissionToken, admissionToken),
                      std::nullopt, 60, admissionToken},
        AdmissionCase{"ConnectionAwareWithoutAProbeTokenIsRefused", DDCVCPCode::contrast, 60,
                      AdmissionKind::sliderFinalValue, admissionAwareContext(std::nullopt, admissionToken),
                      AdmissionRefusal::connectionChanged, 0, std::nullopt},
        AdmissionCase{"HardwareTokenMissingIsRefused", DDCVCPCode::contrast, 60, AdmissionKind::sliderFinalValue,
                      admissionAwareContext(admissionToken, std::nullopt), AdmissionRefusal::connectionChanged, 0,
                      std::nullopt},
        AdmissionCase{"HardwareTokenOfAnotherConnectionIsRefused", DDCVCPCode::contrast, 60,
                      AdmissionKind::sliderFinalValue, admissionAwareContext(admissionToken, DDCConnectionToken{8, 3}),
                      AdmissionRefusal::connectionChanged, 0, std::nullopt},
        AdmissionCase{"TokenOfAnOldEpochIsRefused", DDCVCPCode::contrast, 60, AdmissionKind::sliderFinalValue,
                      admissionAwareContext(admissionOtherEpochToken, admissionOtherEpochToken),
                      AdmissionRefusal::connectionChanged, 0, std::nullopt},
        AdmissionCase{"EpochZeroIsRefusedEvenWhenReportedCurrent", DDCVCPCode::contrast, 60,
                      AdmissionKind::sliderFinalValue,
                      admissionAwareContext(DDCConnectionToken{7, 0}, DDCConnectionToken{7, 0}),
                      AdmissionRefusal::connectionChanged, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<AdmissionCase>& info) { return std::string(info.param.name); });

// The callback accepts every token and the two tokens are equal, so the refusal can come only from
// decide's own rule that epoch 0 is never current. The code and value are arbitrary, since the
// connection check does not depend on them here.
TEST(DDCWriteAdmissionEpochZero, IsNeverCurrentWhateverTheControllerSays) {
    const auto admission =
        DDCWriteAdmission::decide(DDCVCPCode::contrast, 1, AdmissionKind::discreteAction,
                                  admissionAwareContext(DDCConnectionToken{7, 0}, DDCConnectionToken{7, 0}),
                                  [](const DDCConnectionToken&) { return true; });
    EXPECT_EQ(admission.refusal, AdmissionRefusal::connectionChanged);
}

struct SliderCase {
    const char* name;
    DDCVCPCode code;
    double normalizedValue;
    std::optional<DDCControlValue> control;
    // Empty means that no raw value can be given before a probe, which differs from an expected
    // value of 0.
    std::optional<std::uint16_t> expected;
};

class DDCSliderRawValue : public ::testing::TestWithParam<SliderCase> {};

// The position is clamped to the range 0 to 1 before it is scaled by the maximum of the reading,
// and brightness then gets its floor as well.
TEST_P(DDCSliderRawValue, ScalesTheClampedPosition) {
    const auto& c = GetParam();
    EXPECT_EQ(ddcSliderRawValue(c.code, c.normalizedValue, c.control), c.expected);
}

// A position of 1.7 is clamped to 1 and gives the maximum of 80. Half of a maximum of 3 is 1.5,
// which rounds to 2. Zero on the contrast slider stays 0, but on the brightness slider it becomes
// the floor of 5, and so does a value that is not a number. Without a reading, or with a maximum
// of 0, there is no scale to convert with and the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCSliderRawValue,
    ::testing::Values(
        SliderCase{"BrightnessZeroIsTheFloor", admissionBrightnessCode, 0, admissionBrightness(100), 5},
        SliderCase{"BrightnessNotANumberIsTheFloor", admissionBrightnessCode, std::numeric_limits<double>::quiet_NaN(),
                   admissionBrightness(100), 5},
        SliderCase{"ContrastZeroIsZero", DDCVCPCode::contrast, 0, DDCControlValue{DDCVCPCode::contrast, 1, 100}, 0},
        SliderCase{"AboveOneIsTheMaximum", DDCVCPCode::contrast, 1.7, DDCControlValue{DDCVCPCode::contrast, 1, 80}, 80},
        SliderCase{"HalfRoundsAwayFromZero", DDCVCPCode::audioVolume, 0.5,
                   DDCControlValue{DDCVCPCode::audioVolume, 1, 3}, 2},
        SliderCase{"NoReadingNeedsAProbe", admissionBrightnessCode, 0.5, std::nullopt, std::nullopt},
        SliderCase{"MaximumZeroNeedsAProbe", admissionBrightnessCode, 0.5, admissionBrightness(0), std::nullopt}),
    [](const ::testing::TestParamInfo<SliderCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
