#pragma once

#include <string>

#include "Models/Language.h"

namespace ulvo {

// The getting-started card: the product, one sentence on where things are, and two buttons that
// both close it (Skip on Escape, Finish on Return). In the interface language.
struct GettingStartedGuideContent {
    std::string title;
    std::string titleSymbolName;
    std::string summary;
    std::string skipTitle;
    std::string finishTitle;

    static GettingStartedGuideContent make(Language language);

    bool operator==(const GettingStartedGuideContent&) const = default;
};

// How the two buttons stand: side by side (Skip, space, Finish) when that fits the width the card
// offers, else stacked with Finish above Skip.
enum class GettingStartedGuideButtonArrangement { sideBySide, stacked };

GettingStartedGuideButtonArrangement gettingStartedGuideButtonArrangement(double availableWidth,
                                                                          double sideBySideWidth);

// The guide's geometry, in points.
struct GettingStartedGuideMetrics {
    static constexpr double outerPadding = 24;
    static constexpr double cardPadding = 24;
    static constexpr double cardCornerRadius = 16;
    static constexpr double cardMaximumWidth = 640;
    static constexpr double stackSpacing = 18;
    static constexpr double stackedButtonSpacing = 10;

    // The card is centred vertically in a frame this tall: the height offered less 48 points, never
    // below 0, so it sits mid-window when it fits and the area scrolls when it does not.
    static double centringFrameMinimumHeight(double availableHeight);
};

} // namespace ulvo
