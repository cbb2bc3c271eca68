/*
 * Checks how a display lab report becomes count texts, an ordered list of label and value rows,
 * and two flags for the mode buttons. Each report is filled by hand, and fields a test leaves
 * alone bring out the fallback texts. The rows test fills one report in two stages: first nearly
 * bare, then with the missing parts added, so the second result depends on what the first stage
 * set.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/DisplayLabCardModel.h"

namespace ulvo {
namespace {

// The pixel size is twice the point size, so these modes have scale 2. The id comes from the size
// alone: two modes of one size share it, even if just one of them is current.
DisplayModeSnapshot labCardMode(int width, int height, bool current) {
    DisplayModeSnapshot mode;
    mode.id = std::to_string(width) + "x" + std::to_string(height);
    mode.width = width;
    mode.height = height;
    mode.pixelWidth = width * 2;
    mode.pixelHeight = height * 2;
    mode.refreshRate = 60;
    mode.isCurrent = current;
    return mode;
}

TEST(DisplayLabCardModel, CountTextsAreBuiltPerLanguage) {
    struct Case {
        std::int64_t total;
        std::int64_t hiDPI;
        std::string koreanHiDPI;
        std::string englishHiDPI;
        std::string koreanModes;
        std::string englishModes;
    };
    // Zero is the special case: the Korean count on its own says there are no candidates, while
    // the line with the mode total keeps a plain 0. English takes the singular for 1 and the
    // plural for 0 and 3. In the last row candidates outnumber modes, which shows that the two
    // numbers are worded independently.
    const std::vector<Case> cases{
        {12, 0, "HiDPI 후보 없음", "0 HiDPI candidates", "12개 · HiDPI 후보 0개", "12 modes · 0 HiDPI candidates"},
        {1, 1, "HiDPI 후보 1개", "1 HiDPI candidate", "1개 · HiDPI 후보 1개", "1 mode · 1 HiDPI candidate"},
        {0, 3, "HiDPI 후보 3개", "3 HiDPI candidates", "0개 · HiDPI 후보 3개", "0 modes · 3 HiDPI candidates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.englishModes);
        PrivateDisplayLabReport report;
        report.totalModeCount = c.total;
        report.hiDPIModeCount = c.hiDPI;
        EXPECT_EQ(privateDisplayLabHiDPICount(c.hiDPI, Language::korean), c.koreanHiDPI);
        EXPECT_EQ(privateDisplayLabHiDPICount(c.hiDPI, Language::english), c.englishHiDPI);
        EXPECT_EQ(privateDisplayLabModeCount(report, Language::korean), c.koreanModes);
        EXPECT_EQ(privateDisplayLabModeCount(report, Language::english), c.englishModes);
    }
}

TEST(DisplayLabCardModel, RowsUseFallbacksAndTheMaximumRowOnlyWhenNamed) {
    using Probe = PrivateDisplayLabReport::FrameworkProbe;
    PrivateDisplayLabReport report;
    report.currentScaleLabel = "2x";
    report.totalModeCount = 4;
    report.applyPreviewLabel = "미리보기";
    // The single probe is unavailable, so the summary row must say that no low-level library was
    // found.
    report.frameworkProbes = {{"libdrm", Probe::Status::unavailable, ""}};
    auto rows = privateDisplayLabRows(report, Language::korean);
    // Comparing the whole vector fixes order, labels and values at once. The UUID and the
    // recommended mode are unset and show fallback texts, but an unnamed maximum mode gets no row
    // at all, which leaves nine rows.
    const std::vector<DisplayLabCardRow> expected{
        {"Lab 요약", "HiDPI 후보 없음 · 저수준 디스플레이 라이브러리 미탐지"},
        {"디스플레이 UUID", "정보 없음"},
        {"현재 스케일", "2x"},
        {"모드 수", "4개 · HiDPI 후보 0개"},
        {"공개 모드 안전 게이트", PrivateDisplayLabReport::noPublicModesLabel},
        {"보류된 쓰기 게이트", PrivateDisplayLabReport::deferredWriteGate},
        {"읽기 확인 게이트", PrivateDisplayLabReport::readBackGate},
        {"적용 미리보기", "미리보기"},
        {"추천 HiDPI", "추천할 HiDPI 모드 없음"},
    };
    EXPECT_EQ(rows, expected);

    report.displayUUID = "UUID-1";
    report.hiDPIModeCount = 1;
    // libdrm stays unavailable in the list; one available probe is enough to turn the summary to
    // detected.
    report.frameworkProbes.push_back({"libXrandr", Probe::Status::available, ""});
    report.recommendedHiDPIMode = labCardMode(1280, 720, false);
    report.maximumPixelModeLabel = "3840 × 2160";
    rows = privateDisplayLabRows(report, Language::english);
    // Stops the test before the indexing below could run past the end. Ten is the nine rows from
    // before plus the maximum row.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].value, "1 HiDPI candidate · Low-level display libraries detected");
    EXPECT_EQ(rows[1].value, "UUID-1");
    // The expected text comes from the mode's own label(), so this row follows any change to the
    // shared label format.
    EXPECT_EQ(rows[8].value, report.recommendedHiDPIMode->label());
    // The label is expected in Korean although English was asked for; in rows[0] the language
    // shows in the value. The extra parentheses keep the comma inside the braces from splitting
    // the macro's arguments.
    EXPECT_EQ(rows[9], (DisplayLabCardRow{"최대 해상도 모드", "3840 × 2160"}));
}

TEST(DisplayLabCardModel, ModeButtonsNeedAModeThatIsNotCurrent) {
    struct Case {
        const char* why;
        std::optional<DisplayModeSnapshot> recommended;
        std::optional<DisplayModeSnapshot> maximum;
        DisplayLabModeButtons expected;
    };
    // The expected pair is recommended, then maximum. A button needs a mode that exists and is not
    // in use, and each is judged alone: with 1920x1080 current its flag is false, while the one
    // for 1280x720 stays true.
    const std::vector<Case> cases{
        {"no modes", std::nullopt, std::nullopt, {false, false}},
        {"both offered", labCardMode(1280, 720, false), labCardMode(1920, 1080, false), {true, true}},
        {"the maximum is already in use", labCardMode(1280, 720, false), labCardMode(1920, 1080, true), {true, false}},
        {"the recommended mode is in use", labCardMode(1280, 720, true), std::nullopt, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PrivateDisplayLabReport report;
        report.recommendedHiDPIMode = c.recommended;
        report.maximumPixelMode = c.maximum;
        EXPECT_EQ(DisplayLabModeButtons::make(report), c.expected);
    }
}

} // namespace
} // namespace ulvo
