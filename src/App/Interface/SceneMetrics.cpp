/*
 * Looks up a text size in one table of font scales and settings window sizes, and derives the
 * default font size and the window size from the row found.
 */
#include "App/Interface/SceneMetrics.h"

#include <algorithm>

namespace ulvo {

namespace {

struct TextSizeRow {
    TextSize size;
    double scale;
    double settingsWidth;
    double settingsHeightCap;
};

constexpr TextSizeRow textSizeRows[] = {
    {TextSize::standard, 1.0, 780, 600},
    {TextSize::large, 1.06, 820, 660},
    {TextSize::extraLarge, 1.18, 880, 740},
    {TextSize::veryLarge, 1.32, 960, 820},
};

const TextSizeRow& textSizeRow(TextSize size) {
    for (const auto& row : textSizeRows) {
        if (row.size == size) {
            return row;
        }
    }
    // A size without a row gets the first one, so standard must stay at the top.
    return textSizeRows[0];
}

} // namespace

double textScaleFor(TextSize size) {
    return textSizeRow(size).scale;
}

double defaultFontPointSize(TextSize size) {
    return 14.0 * textScaleFor(size);
}

SceneSize settingsSceneSize(TextSize size, std::optional<double> mainScreenVisibleHeight) {
    const auto& row = textSizeRow(size);
    const double visible = mainScreenVisibleHeight.value_or(row.settingsHeightCap);
    // With large text, a visible height of 700 gives 580, 600 gives 540 and 900 gives 660.
    return {row.settingsWidth, std::min(row.settingsHeightCap, std::max(540.0, visible - 120.0))};
}

} // namespace ulvo
