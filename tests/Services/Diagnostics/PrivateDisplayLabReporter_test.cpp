/*
 * Tests the read-only lab report on a display's modes: scale labels, the choice of the best mode,
 * the counts, the recommended HiDPI mode and the gate labels. The reporter is given two functions,
 * one that looks up a display's UUID and one that probes frameworks, and most tests replace both
 * with canned answers. The runtime probe is tested separately against the real dynamic loader, so
 * that part depends on the libraries installed. The last test covers reading a visual status from
 * its raw name.
 */
#include "Services/Diagnostics/PrivateDisplayLabReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Models/Diagnostics/ColorPathLabObservation.h"
#include "Services/Diagnostics/PrivateDisplayRuntimeProbe.h"

namespace ulvo::test {
namespace {

using Reporter = PrivateDisplayLabReporter;
using Probe = PrivateDisplayLabReport::FrameworkProbe;

DisplayModeSnapshot mode(std::int32_t id, std::int64_t width, std::int64_t height, std::int64_t pixelWidth,
                         std::int64_t pixelHeight, double rate = 60, bool isCurrent = false) {
    return DisplayModeSnapshot::make(id, width, height, pixelWidth, pixelHeight, rate, isCurrent);
}

// Builds a display whose currentMode is copied from the mode flagged as current. With no such mode
// in the list, currentMode keeps its default.
DisplaySnapshot displayWith(std::vector<DisplayModeSnapshot> modes) {
    DisplaySnapshot display;
    // The one ID for which the UUID lookup in reporter() has an answer.
    display.id = 42;
    display.modes = std::move(modes);
    for (const auto& candidate : display.modes) {
        if (candidate.isCurrent) {
            display.currentMode = candidate;
        }
    }
    return display;
}

const std::vector<Probe> cannedProbes{{"CoreDisplay", Probe::Status::unavailable, "n"}};

// Passing nullopt gives a reporter that finds no UUID even for display 42.
Reporter reporter(std::optional<std::string> uuid = "6B29FC40-CA47-1067-B31D-00DD010662DA") {
    // The UUID is captured by value because the returned reporter outlives this function's
    // parameter.
    return Reporter([uuid](DisplayID id) { return id == 42 ? uuid : std::nullopt; }, [] { return cannedProbes; });
}

TEST(PrivateDisplayLabReporterTest, ScaleLabels) {
    // The scale is pixels divided by points on each axis. For 1280×800 with 2560×1440 pixels that
    // is 2.00 and 1.80, too far apart, so both are shown. For 1000×1000 with 1500×1540 it is 1.50
    // and 1.54, which gives 1.52. A zero on one axis is enough for no scale at all.
    const struct {
        DisplayModeSnapshot mode;
        const char* label;
    } cases[] = {
        {mode(1, 1512, 982, 3024, 1964), "2.00x"},
        {mode(2, 1280, 800, 2560, 1440), "2.00x × 1.80x"},
        {mode(3, 1920, 1080, 1920, 1080), "1.00x"},
        // Within 0.05 the two axes count as one scale: their mean.
        {mode(4, 1000, 1000, 1500, 1540), "1.52x"},
        {mode(5, 0, 0, 1920, 1080), "정보 없음"},
        {mode(6, 1920, 0, 1920, 1080), "정보 없음"},
    };
    for (const auto& c : cases) {
        // Names the mode ID in a failure, since the cases share one assertion.
        SCOPED_TRACE(c.mode.id);
        EXPECT_EQ(Reporter::scaleLabel(c.mode), c.label);
    }
}

TEST(PrivateDisplayLabReporterTest, BestModeComparesSizesThenRateAndKeepsTheFirstOfEqualOnes) {
    const auto slow = mode(1, 1512, 982, 3024, 1964, 60);
    const auto fast = mode(2, 1512, 982, 3024, 1964, 120);
    const auto sameAsFast = mode(3, 1512, 982, 3024, 1964, 120);
    const auto morePoints = mode(4, 1800, 1169, 3024, 1964, 60);
    const auto tallerPixels = mode(5, 800, 600, 3024, 2000, 30);
    // An empty list has no best mode; it is not an error.
    EXPECT_EQ(Reporter::bestMode({}), std::nullopt);
    EXPECT_EQ(Reporter::bestMode({slow, fast}), fast);
    // Equal sizes and rates differ here in their ID alone, so the pair is tried in both orders to
    // show that position decides.
    EXPECT_EQ(Reporter::bestMode({fast, sameAsFast}), fast);
    EXPECT_EQ(Reporter::bestMode({sameAsFast, fast}), sameAsFast);
    // More points win at equal pixels, even at 60 Hz against 120 Hz.
    EXPECT_EQ(Reporter::bestMode({fast, morePoints}), morePoints);
    // Pixels come first: 3024×2000 beats 3024×1964 despite fewer points and a rate of 30 Hz.
    EXPECT_EQ(Reporter::bestMode({morePoints, tallerPixels}), tallerPixels);
}

TEST(PrivateDisplayLabReporterTest, ReportsModesOfAPlainMonitor) {
    const auto current = mode(1, 1920, 1080, 1920, 1080, 60, true);
    const auto larger = mode(2, 2560, 1440, 2560, 1440, 60);
    const auto report = reporter().report(displayWith({current, larger}));

    EXPECT_EQ(report.displayID, 42u);
    EXPECT_EQ(report.displayUUID, "6B29FC40-CA47-1067-B31D-00DD010662DA");
    EXPECT_EQ(report.currentModeLabel, "1920×1080 · 60 Hz");
    EXPECT_EQ(report.currentScaleLabel, "1.00x");
    EXPECT_EQ(report.totalModeCount, 2);
    // Both modes have as many pixels as points, so neither is HiDPI and there is nothing to
    // recommend.
    EXPECT_EQ(report.hiDPIModeCount, 0);
    EXPECT_EQ(report.recommendedHiDPIMode, std::nullopt);
    EXPECT_EQ(report.maximumPixelMode, larger);
    EXPECT_EQ(report.maximumPixelModeLabel, "2560×1440 · 60 Hz");
    EXPECT_EQ(report.frameworkProbes, cannedProbes);
    EXPECT_EQ(report.publicModeSafetyGateLabel, "창 시스템 모드 목록에서만 적용");
    EXPECT_EQ(report.deferredWriteGateLabel, "EDID/가상 디스플레이/HDR/XDR/비공개 쓰기 차단");
    EXPECT_EQ(report.readBackGateLabel, "적용 후 현재 모드 다시 확인");
    EXPECT_EQ(report.applyPreviewLabel, "추천 HiDPI: 추천 HiDPI 없음 · 최대 해상도: 2560×1440 · 60 Hz");
}

TEST(PrivateDisplayLabReporterTest, NeverRecommendsTheCurrentMode) {
    const auto currentBest = mode(1, 1800, 1169, 3600, 2338, 120, true);
    const auto next60 = mode(2, 1512, 982, 3024, 1964, 60);
    const auto next120 = mode(3, 1512, 982, 3024, 1964, 120);
    const auto lowResolution = mode(4, 1512, 982, 1512, 982, 120);
    // Larger in pixels than every other mode here, but without points, which separates the maximum
    // pixel choice from the HiDPI choice.
    const auto noPointSize = mode(5, 0, 0, 4000, 3000, 0);
    const auto report =
        reporter(std::nullopt).report(displayWith({currentBest, next60, next120, lowResolution, noPointSize}));

    EXPECT_EQ(report.displayUUID, std::nullopt);
    EXPECT_EQ(report.currentScaleLabel, "2.00x");
    EXPECT_EQ(report.totalModeCount, 5);
    EXPECT_EQ(report.hiDPIModeCount, 3) << "a mode without a point size is never HiDPI";
    // The current mode would win on size, so it must have been left out. Of the two remaining
    // HiDPI modes of equal size, the one at 120 Hz is taken.
    EXPECT_EQ(report.recommendedHiDPIMode, next120);
    EXPECT_EQ(report.maximumPixelMode, noPointSize) << "but it can have the most pixels";
    // The label of a mode with a rate of 0 leaves out the rate.
    EXPECT_EQ(report.applyPreviewLabel,
              "추천 HiDPI: 1512×982 · 3024×1964 px · 120 Hz · 최대 해상도: 0×0 · 4000×3000 px");
}

// With an empty mode list the labels fall back to fixed texts, the counts are zero, and the gate
// label says that applying is blocked.
TEST(PrivateDisplayLabReporterTest, DisplayWithoutModesIsBlocked) {
    const auto report = reporter().report(displayWith({}));
    EXPECT_EQ(report.currentModeLabel, "정보 없음");
    EXPECT_EQ(report.currentScaleLabel, "정보 없음");
    EXPECT_EQ(report.totalModeCount, 0);
    EXPECT_EQ(report.hiDPIModeCount, 0);
    EXPECT_EQ(report.maximumPixelMode, std::nullopt);
    EXPECT_EQ(report.maximumPixelModeLabel, std::nullopt);
    EXPECT_EQ(report.publicModeSafetyGateLabel, "창 시스템 모드 목록 없음 — 적용 차단");
    EXPECT_EQ(report.applyPreviewLabel, "추천 HiDPI: 추천 HiDPI 없음 · 최대 해상도: 최대 해상도 없음");
}

TEST(PrivateDisplayLabReporterTest, ProbesFrameworksAfreshForEveryReport) {
    // Declared before the reporter, which counts through a reference to it.
    int calls = 0;
    const Reporter counting([](DisplayID) { return std::nullopt; },
                            [&calls] {
                                ++calls;
                                return cannedProbes;
                            });
    // The display is the same both times, so a result kept from the first report would leave the
    // count at 1.
    counting.report(displayWith({}));
    counting.report(displayWith({}));
    EXPECT_EQ(calls, 2);
}

TEST(PrivateDisplayRuntimeProbeTest, ReportsWhatTheDynamicLoaderGives) {
    // The display libraries of this system, in their order; X RandR is installed wherever Ulvo builds.
    const auto probes = PrivateDisplayRuntimeProbe::frameworkProbes();
    ASSERT_EQ(probes.size(), 3u);
    const char* names[] = {"libdrm", "libXrandr", "libwayland-client"};
    for (std::size_t index = 0; index < probes.size(); ++index) {
        EXPECT_EQ(probes[index].name, names[index]);
        // The note has to agree with the status in either case, because libdrm and
        // libwayland-client may be absent on the machine running the test.
        EXPECT_EQ(probes[index].note, probes[index].status == Probe::Status::available
                                          ? "런타임 로드 가능"
                                          : "이 시스템에서 런타임 로드 불가");
    }
    EXPECT_EQ(probes[1].status, Probe::Status::available);
    // A library the loader can open is reported available (and closed again), one it cannot is not.
    EXPECT_EQ(PrivateDisplayRuntimeProbe::probe("libm", "libm.so.6"),
              (Probe{"libm", Probe::Status::available, "런타임 로드 가능"}));
    // A library that cannot be opened yields an ordinary record with the status unavailable, so a
    // missing library does not stop the report.
    EXPECT_EQ(PrivateDisplayRuntimeProbe::probe("missing", "libulvo-no-such-library.so.0"),
              (Probe{"missing", Probe::Status::unavailable, "이 시스템에서 런타임 로드 불가"}));
}

// Names are matched exactly, including case, and an unknown one gives nullopt instead of a default
// status.
TEST(PrivateDisplayLabRecordsTest, VisualStatusReadsOnlyItsThreeNames) {
    using VisualStatus = ColorPathLabObservation::VisualStatus;
    EXPECT_EQ(fromRawValue<VisualStatus>("awaitingConfirmation"), VisualStatus::awaitingConfirmation);
    EXPECT_EQ(fromRawValue<VisualStatus>("visible"), VisualStatus::visible);
    EXPECT_EQ(fromRawValue<VisualStatus>("ignored"), VisualStatus::ignored);
    EXPECT_EQ(fromRawValue<VisualStatus>("Visible"), std::nullopt);
    EXPECT_EQ(fromRawValue<VisualStatus>("confirmed"), std::nullopt);
}

} // namespace
} // namespace ulvo::test
