/*
 * Checks the status texts that DDCStoreStatusText returns for probes, refused traffic, writes,
 * dimming, mode changes and VCP dumps. Three parameterized suites each walk a table of named cases
 * and compare whole strings, so changing one character of a covered text fails its case. The probe
 * suite builds its snapshots with one helper, and the refusal suite also checks which refusals
 * count as a fixed pair. In the last suite the texts are already computed when the table is built.
 */
#include "Models/DDC/StoreRules/DDCStoreStatusText.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// No expected text spells out the reading 50 of 100; what matters is which codes have an entry in
// values and whether lastError is set. A code without an entry stands for one that gave no
// reading.
DDCSnapshot statusTextSnapshot(bool brightness, bool contrast, std::optional<std::string> lastError) {
    DDCSnapshot snapshot;
    if (brightness) {
        snapshot.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 50, 100};
    }
    if (contrast) {
        snapshot.values[DDCVCPCode::contrast] = {DDCVCPCode::contrast, 50, 100};
    }
    snapshot.lastError = std::move(lastError);
    return snapshot;
}

struct ProbeTextCase {
    const char* name;
    DDCSnapshot snapshot;
    std::string full;
    std::string brightness;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failing case is printed as raw bytes instead of its name.
void PrintTo(const ProbeTextCase& c, std::ostream* stream) {
    *stream << c.name;
}

class DDCProbeFinishedText : public ::testing::TestWithParam<ProbeTextCase> {};

// One snapshot drives both texts because the probes need different evidence: a contrast reading is
// enough for the full probe but not for the brightness probe.
TEST_P(DDCProbeFinishedText, NamesWhatAnsweredOrWhyNothingDid) {
    const auto& c = GetParam();
    EXPECT_EQ(DDCStoreStatusText::fullProbeFinished(c.snapshot), c.full);
    EXPECT_EQ(DDCStoreStatusText::brightnessProbeFinished(c.snapshot), c.brightness);
}

// ContrastOnly separates the two texts: the full text names contrast and passes over the error,
// while the brightness text is the error itself. With no reading at all the error becomes both
// texts, and without an error each probe has its own fallback. The returned names become part of
// the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCProbeFinishedText,
    ::testing::Values(ProbeTextCase{"BrightnessAndContrast", statusTextSnapshot(true, true, std::nullopt),
                                    "모니터 설정 가능: " +
                                        statusTextSnapshot(true, true, std::nullopt).supportedSummary(),
                                    "모니터 밝기 제어 확인됨"},
                      ProbeTextCase{"ContrastOnly", statusTextSnapshot(false, true, std::string("밝기 없음")),
                                    "모니터 설정 가능: " + label(DDCVCPCode::contrast), "밝기 없음"},
                      ProbeTextCase{"NothingWithAnError", statusTextSnapshot(false, false, std::string("연결 실패")),
                                    "연결 실패", "연결 실패"},
                      ProbeTextCase{"NothingAtAll", statusTextSnapshot(false, false, std::nullopt),
                                    "모니터 설정 응답 없음", "모니터 밝기 응답 없음"}),
    [](const ::testing::TestParamInfo<ProbeTextCase>& info) { return std::string(info.param.name); });

struct RefusalTextCase {
    const char* name;
    DDCTrafficRefusal refusal;
    Language language;
    std::string text;
    // Expected isFixedPair result. It is asked for the refusal alone, so both languages of
    // connectionChanged share one answer.
    bool fixedPair;
};

void PrintTo(const RefusalTextCase& c, std::ostream* stream) {
    *stream << c.name;
}

class DDCRefusalText : public ::testing::TestWithParam<RefusalTextCase> {};

TEST_P(DDCRefusalText, IsTheKoreanSourceOrTheFixedPairOfTheLanguage) {
    const auto& c = GetParam();
    EXPECT_EQ(DDCStoreStatusText::refusal(c.refusal, c.language), c.text);
    EXPECT_EQ(DDCStoreStatusText::isFixedPair(c.refusal), c.fixedPair);
}

// BusyInEnglishStaysKoreanSource asks for English and still expects Korean, because a refusal
// outside the fixed pair keeps its Korean source text. connectionChanged has a text for each
// language, hence its two rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCRefusalText,
    ::testing::Values(
        RefusalTextCase{"BusyInEnglishStaysKoreanSource", DDCTrafficRefusal::previousTrafficCleaningUp,
                        Language::english, "이전 모니터 통신을 정리 중입니다. 잠시 후 다시 시도하세요.", false},
        RefusalTextCase{"Recovery", DDCTrafficRefusal::emergencyRecoveryInFlight, Language::korean,
                        "비상 복구를 적용 중입니다. 완료된 뒤 다시 시도하세요.", false},
        RefusalTextCase{"ProbeRequired", DDCTrafficRefusal::probeRequired, Language::korean,
                        "먼저 모니터 기능 확인을 실행하세요", false},
        RefusalTextCase{"ConnectionChangedKorean", DDCTrafficRefusal::connectionChanged, Language::korean,
                        "모니터 연결이 바뀌었습니다. 기능을 다시 확인한 뒤 설정을 적용하세요.", true},
        RefusalTextCase{"ConnectionChangedEnglish", DDCTrafficRefusal::connectionChanged, Language::english,
                        "The monitor connection changed. Check its controls again before applying a setting.", true}),
    [](const ::testing::TestParamInfo<RefusalTextCase>& info) { return std::string(info.param.name); });

struct DDCStatusFixedTextCase {
    const char* name;
    // Filled by calling the text function inside the table below, so that call runs while
    // GoogleTest registers the cases and not in the test body.
    std::string actual;
    std::string expected;
};

void PrintTo(const DDCStatusFixedTextCase& c, std::ostream* stream) {
    *stream << c.name;
}

class DDCStatusFixedText : public ::testing::TestWithParam<DDCStatusFixedTextCase> {};

TEST_P(DDCStatusFixedText, ReadsAsWritten) {
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

// Rows about a code build their expectation with label(), so they pin the words around the label
// and not the label itself. Values such as "35%" are passed in already formatted and must appear
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCStatusFixedText,
    ::testing::Values(
        DDCStatusFixedTextCase{"WritePending", DDCStoreStatusText::writePending(DDCVCPCode::brightness),
                               label(DDCVCPCode::brightness) + " 적용 대기…"},
        DDCStatusFixedTextCase{"WriteApplied", DDCStoreStatusText::writeApplied(DDCVCPCode::audioVolume, "35%"),
                               label(DDCVCPCode::audioVolume) + " 적용됨: 35%"},
        DDCStatusFixedTextCase{"DimmingKorean", DDCStoreStatusText::softwareDimmingReplacedWrite(Language::korean),
                               "DDC 밝기 실패 · 소프트웨어 디밍으로 대체됨"},
        DDCStatusFixedTextCase{"DimmingEnglish", DDCStoreStatusText::softwareDimmingReplacedWrite(Language::english),
                               "DDC brightness failed · software dimming applied"},
        DDCStatusFixedTextCase{"ConnectionNotFoundKorean", DDCStoreStatusText::connectionNotFound(Language::korean),
                               "이 컴퓨터가 이 모니터 연결을 찾지 못했습니다. 모니터를 다시 연결해 보세요."},
        DDCStatusFixedTextCase{"ConnectionNotFoundEnglish", DDCStoreStatusText::connectionNotFound(Language::english),
                               "This computer could not find this monitor connection. Try reconnecting it."},
        DDCStatusFixedTextCase{"ModeChanged", DDCStoreStatusText::displayModeChanged("1920×1080"),
                               "디스플레이 모드 변경됨: 1920×1080"},
        DDCStatusFixedTextCase{"DumpCompleted",
                               DDCStoreStatusText::dumpFinished(DDCStoreStatusText::DumpEnding::completed),
                               "VCP 덤프 완료 — 복사하거나 파일로 저장할 수 있습니다."},
        DDCStatusFixedTextCase{"DumpTimedOut",
                               DDCStoreStatusText::dumpFinished(DDCStoreStatusText::DumpEnding::timedOut),
                               "VCP 덤프 시간이 초과됨 — 읽은 항목은 복사할 수 있습니다."},
        DDCStatusFixedTextCase{"DumpCancelled",
                               DDCStoreStatusText::dumpFinished(DDCStoreStatusText::DumpEnding::cancelled),
                               "VCP 덤프 취소됨 — 읽은 항목은 복사할 수 있습니다."}),
    [](const ::testing::TestParamInfo<DDCStatusFixedTextCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
