/*
 * Describes slider rows as plain data: each spec ties its texts and range to a member pointer into
 * ColorAdjustment. The specs hold no display's current value.
 */
#include "Models/MainWindow/Adjust/AdjustSliderRows.h"

namespace ulvo::AdjustSliderRows {

AdjustSliderRowSpec contrast() {
    // The fields are filled by position, and lower and upper are both doubles, so swapping them
    // would still compile.
    return {"대비",
            "어두운 영역의 깊이",
            &ColorAdjustment::contrast,
            AdjustColorEdits::contrastMinimum,
            AdjustColorEdits::contrastMaximum,
            std::nullopt};
}

AdjustSliderRowSpec midtone() {
    return {"중간톤", "중간 밝기 톤", &ColorAdjustment::gamma, 0.4, 2.5, std::nullopt};
}

std::vector<AdjustSliderRowSpec> outputGains() {
    return {
        {"빨강", "전체 빨간빛 비율", &ColorAdjustment::redGain, 0, 2, RGBCurveChannel::red},
        {"초록", "전체 초록빛 비율", &ColorAdjustment::greenGain, 0, 2, RGBCurveChannel::green},
        {"파랑", "전체 파란빛 비율", &ColorAdjustment::blueGain, 0, 2, RGBCurveChannel::blue},
    };
}

std::vector<AdjustSliderRowSpec> curveGammas() {
    // These are the fields RGBCurveWrite sets, so a change made here also alters what the curve
    // editor shows.
    return {
        {"빨강 곡선", "빨강 채널 중간톤 곡선", &ColorAdjustment::redGamma, 0.4, 2.5, RGBCurveChannel::red},
        {"초록 곡선", "초록 채널 중간톤 곡선", &ColorAdjustment::greenGamma, 0.4, 2.5, RGBCurveChannel::green},
        {"파랑 곡선", "파랑 채널 중간톤 곡선", &ColorAdjustment::blueGamma, 0.4, 2.5, RGBCurveChannel::blue},
    };
}

} // namespace ulvo::AdjustSliderRows
