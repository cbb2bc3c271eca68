/*
 * Supplies the guide's texts in the chosen language and two layout decisions computed purely from
 * the sizes passed in.
 */
#include "Models/MainWindow/GettingStartedGuideContent.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

GettingStartedGuideContent GettingStartedGuideContent::make(Language language) {
    GettingStartedGuideContent content;
    content.title = localizedString(language, "Ulvo 시작 안내");
    content.titleSymbolName = "sparkles";
    content.summary = localizedString(
        language,
        "선택한 디스플레이에서 밝기와 색온도를 안전하게 조정하고, 모드와 지원 도구는 위쪽 탭에서 찾을 수 있습니다.");
    content.skipTitle = localizedString(language, "건너뛰기");
    content.finishTitle = localizedString(language, "시작하기");
    return content;
}

GettingStartedGuideButtonArrangement gettingStartedGuideButtonArrangement(double availableWidth,
                                                                          double sideBySideWidth) {
    // An exact fit still counts as side by side.
    return sideBySideWidth <= availableWidth ? GettingStartedGuideButtonArrangement::sideBySide
                                             : GettingStartedGuideButtonArrangement::stacked;
}

double GettingStartedGuideMetrics::centringFrameMinimumHeight(double availableHeight) {
    // An infinite or NaN height would otherwise pass into the layout, so it gives no minimum.
    if (!std::isfinite(availableHeight)) return 0;
    // The padding is taken off at top and bottom: 600 gives 552, while 40 would give -8 and is
    // raised to 0.
    return std::max(0.0, availableHeight - 2 * outerPadding);
}

} // namespace ulvo
