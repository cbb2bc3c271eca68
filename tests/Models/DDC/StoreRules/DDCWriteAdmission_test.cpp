#include "Models/DDC/StoreRules/DDCWriteAdmission.h"

#include <limits>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

constexpr DDCConnectionToken admissionToken{7, 3};
constexpr DDCConnectionToken admissionOtherEpochToken{7, 4};

bool admissionEpochThreeIsCurrent(const DDCConnectionToken& token) {
    return token.hotplugEpoch == 3;
}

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
    std::uint16_t admittedRawValue;
    std::optional<DDCConnectionToken> admittedToken;
};

void PrintTo(const AdmissionCase& admissionCase, std::ostream* stream) {
    *stream << admissionCase.name;
}

DDCWriteAdmissionContext plainContext(std::optional<DDCControlValue> brightness = admissionBrightness(100)) {
    DDCWriteAdmissionContext context;
    context.snapshotBrightness = brightness;
    return context;
}

DDCWriteAdmissionContext awareContext(std::optional<DDCConnectionToken> snapshotToken,
                                      std::optional<DDCConnectionToken> hardwareToken) {
    auto context = plainContext();
    context.connectionAware = true;
    context.snapshotConnectionToken = snapshotToken;
    context.hardwareConnectionToken = hardwareToken;
    return context;
}

DDCWriteAdmissionContext withPendingTraffic(DDCWriteAdmissionContext context) {
    context.physicalTrafficPending = true;
    return context;
}

DDCWriteAdmissionContext withBarrier(DDCWriteAdmissionContext context) {
    context.recoveryBarrierRaised = true;
    return context;
}

using Kind = DDCWriteRequestKind;
using Refusal = DDCTrafficRefusal;
constexpr auto brightnessCode = DDCVCPCode::brightness;

class DDCWriteAdmissionDecision : public ::testing::TestWithParam<AdmissionCase> {};

TEST_P(DDCWriteAdmissionDecision, RefusesOrAdmitsWithTheValueAndTokenToSend) {
    const auto& c = GetParam();
    const auto admission =
        DDCWriteAdmission::decide(c.code, c.rawValue, c.kind, c.context, admissionEpochThreeIsCurrent);
    EXPECT_EQ(admission.refusal, c.refusal);
    if (!c.refusal) {
        EXPECT_EQ(admission.rawValue, c.admittedRawValue);
        EXPECT_EQ(admission.connectionToken, c.admittedToken);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DDCWriteAdmissionDecision,
    ::testing::Values(
        AdmissionCase{"SliderBrightnessIsRaisedToTheFloor", brightnessCode, 0, Kind::sliderFinalValue, plainContext(),
                      std::nullopt, 5, std::nullopt},
        AdmissionCase{"HotKeyBrightnessIsRaisedToTheFloor", brightnessCode, 2, Kind::brightnessHotKey, plainContext(),
                      std::nullopt, 5, std::nullopt},
        AdmissionCase{"SyncBrightnessIsRaisedToTheFloor", brightnessCode, 1, Kind::brightnessSync, plainContext(),
                      std::nullopt, 5, std::nullopt},
        AdmissionCase{"FloorScalesWithTheMaximum", brightnessCode, 3, Kind::sliderFinalValue,
                      plainContext(admissionBrightness(250)), std::nullopt, 13, std::nullopt},
        AdmissionCase{"ValueAboveTheFloorStays", brightnessCode, 50, Kind::sliderFinalValue, plainContext(),
                      std::nullopt, 50, std::nullopt},
        AdmissionCase{"DiscreteActionIsNotRaised", brightnessCode, 0, Kind::discreteAction, plainContext(),
                      std::nullopt, 0, std::nullopt},
        AdmissionCase{"EmergencyRecoveryIsNotRaised", brightnessCode, 0, Kind::emergencyRecovery, plainContext(),
                      std::nullopt, 0, std::nullopt},
        AdmissionCase{"OtherCodesHaveNoFloor", DDCVCPCode::contrast, 0, Kind::sliderFinalValue, plainContext(),
                      std::nullopt, 0, std::nullopt},
        AdmissionCase{"MaximumZeroAppliesNoFloor", brightnessCode, 0, Kind::sliderFinalValue,
                      plainContext(admissionBrightness(0)), std::nullopt, 0, std::nullopt},
        AdmissionCase{"NoSnapshotAppliesNoFloor", brightnessCode, 0, Kind::brightnessHotKey, plainContext(std::nullopt),
                      std::nullopt, 0, std::nullopt},
        AdmissionCase{"PendingTrafficRefusesEvenRecovery", brightnessCode, 50, Kind::emergencyRecovery,
                      withPendingTraffic(plainContext()), Refusal::previousTrafficCleaningUp, 0, std::nullopt},
        AdmissionCase{"PendingTrafficIsCheckedBeforeTheConnection", brightnessCode, 50, Kind::sliderFinalValue,
                      withPendingTraffic(awareContext(std::nullopt, std::nullopt)), Refusal::previousTrafficCleaningUp,
                      0, std::nullopt},
        AdmissionCase{"BarrierRefusesOtherKinds", brightnessCode, 50, Kind::brightnessHotKey,
                      withBarrier(plainContext()), Refusal::emergencyRecoveryInFlight, 0, std::nullopt},
        AdmissionCase{"BarrierLetsRecoveryThrough", brightnessCode, 50, Kind::emergencyRecovery,
                      withBarrier(plainContext()), std::nullopt, 50, std::nullopt},
        AdmissionCase{"BarrierIsCheckedBeforeTheConnection", brightnessCode, 50, Kind::discreteAction,
                      withBarrier(awareContext(std::nullopt, std::nullopt)), Refusal::emergencyRecoveryInFlight, 0,
                      std::nullopt},
        AdmissionCase{"ConnectionAwareWritesCarryTheProbedToken", DDCVCPCode::contrast, 60, Kind::sliderFinalValue,
                      awareContext(admissionToken, admissionToken), std::nullopt, 60, admissionToken},
        AdmissionCase{"ConnectionAwareWithoutAProbeTokenIsRefused", DDCVCPCode::contrast, 60, Kind::sliderFinalValue,
                      awareContext(std::nullopt, admissionToken), Refusal::connectionChanged, 0, std::nullopt},
        AdmissionCase{"HardwareTokenMissingIsRefused", DDCVCPCode::contrast, 60, Kind::sliderFinalValue,
                      awareContext(admissionToken, std::nullopt), Refusal::connectionChanged, 0, std::nullopt},
        AdmissionCase{"HardwareTokenOfAnotherConnectionIsRefused", DDCVCPCode::contrast, 60, Kind::sliderFinalValue,
                      awareContext(admissionToken, DDCConnectionToken{8, 3}), Refusal::connectionChanged, 0,
                      std::nullopt},
        AdmissionCase{"TokenOfAnOldEpochIsRefused", DDCVCPCode::contrast, 60, Kind::sliderFinalValue,
                      awareContext(admissionOtherEpochToken, admissionOtherEpochToken), Refusal::connectionChanged, 0,
                      std::nullopt},
        AdmissionCase{"EpochZeroIsRefusedEvenWhenReportedCurrent", DDCVCPCode::contrast, 60, Kind::sliderFinalValue,
                      awareContext(DDCConnectionToken{7, 0}, DDCConnectionToken{7, 0}), Refusal::connectionChanged, 0,
                      std::nullopt}),
    [](const ::testing::TestParamInfo<AdmissionCase>& info) { return std::string(info.param.name); });

TEST(DDCWriteAdmissionEpochZero, IsNeverCurrentWhateverTheControllerSays) {
    const auto admission = DDCWriteAdmission::decide(DDCVCPCode::contrast, 1, Kind::discreteAction,
                                                     awareContext(DDCConnectionToken{7, 0}, DDCConnectionToken{7, 0}),
                                                     [](const DDCConnectionToken&) { return true; });
    EXPECT_EQ(admission.refusal, Refusal::connectionChanged);
}

struct SliderCase {
    const char* name;
    DDCVCPCode code;
    double normalizedValue;
    std::optional<DDCControlValue> control;
    std::optional<std::uint16_t> expected;
};

class DDCSliderRawValue : public ::testing::TestWithParam<SliderCase> {};

TEST_P(DDCSliderRawValue, ScalesTheClampedPosition) {
    const auto& c = GetParam();
    EXPECT_EQ(ddcSliderRawValue(c.code, c.normalizedValue, c.control), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DDCSliderRawValue,
    ::testing::Values(
        SliderCase{"BrightnessZeroIsTheFloor", brightnessCode, 0, admissionBrightness(100), 5},
        SliderCase{"BrightnessNotANumberIsTheFloor", brightnessCode, std::numeric_limits<double>::quiet_NaN(),
                   admissionBrightness(100), 5},
        SliderCase{"ContrastZeroIsZero", DDCVCPCode::contrast, 0, DDCControlValue{DDCVCPCode::contrast, 1, 100}, 0},
        SliderCase{"AboveOneIsTheMaximum", DDCVCPCode::contrast, 1.7, DDCControlValue{DDCVCPCode::contrast, 1, 80}, 80},
        SliderCase{"HalfRoundsAwayFromZero", DDCVCPCode::audioVolume, 0.5,
                   DDCControlValue{DDCVCPCode::audioVolume, 1, 3}, 2},
        SliderCase{"NoReadingNeedsAProbe", brightnessCode, 0.5, std::nullopt, std::nullopt},
        SliderCase{"MaximumZeroNeedsAProbe", brightnessCode, 0.5, admissionBrightness(0), std::nullopt}),
    [](const ::testing::TestParamInfo<SliderCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
