#pragma once

namespace ulvo {

// Measurements of the display pages' frame, in points.
struct DisplayDetailFormLayout {
    // Column areas at least this wide lay out their two columns side by side; narrower ones stack
    // them. A width never measured (0) is narrow.
    static constexpr double twoColumnMinimumWidth = 690;

    static constexpr double stackSpacing = 30;
    static constexpr double horizontalPadding = 24;
    static constexpr double verticalPadding = 20;

    static constexpr double wideColumnSpacing = 20;
    static constexpr double columnContentSpacing = 26;
    static constexpr double firstColumnMinimumWidth = 240;
    static constexpr double secondColumnMinimumWidth = 260;
    static constexpr double narrowColumnSpacing = 18;
    static constexpr double narrowDisplayColumnSpacing = 16;

    static constexpr bool isWide(double contentWidth) { return contentWidth >= twoColumnMinimumWidth; }
};

} // namespace ulvo
