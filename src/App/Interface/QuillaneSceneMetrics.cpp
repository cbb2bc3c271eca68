/*
 * Turns a text size choice into a font scale, a default point size and the size of the settings
 * scene, each read from one row of a fixed table.
 */
#include "App/Interface/QuillaneSceneMetrics.h"

#include <algorithm>

namespace ulvo {

namespace {

struct QuillaneTextSizeRow {
    QuillaneTextSize size;
    double scale;
    double settingsWidth;
    double settingsHeightCap;
};

constexpr QuillaneTextSizeRow quillaneTextSizeRows[] = {
    {QuillaneTextSize::standard, 1.0, 780, 600},
    {QuillaneTextSize::large, 1.06, 820, 660},
    {QuillaneTextSize::extraLarge, 1.18, 880, 740},
    {QuillaneTextSize::veryLarge, 1.32, 960, 820},
};

const QuillaneTextSizeRow& quillaneTextSizeRow(QuillaneTextSize size) {
    for (const auto& row : quillaneTextSizeRows) {
        if (row.size == size) {
            return row;
        }
    }
    // A size without a row falls back to the first, standard one, so callers always get a usable
    // reference.
    return quillaneTextSizeRows[0];
}

} // namespace

double quillaneTextScale(QuillaneTextSize size) {
    return quillaneTextSizeRow(size).scale;
}

double quillaneDefaultFontPointSize(QuillaneTextSize size) {
    return 14.0 * quillaneTextScale(size);
}

QuillaneSceneSize settingsSceneSize(QuillaneTextSize size, std::optional<double> mainScreenVisibleHeight) {
    const auto& row = quillaneTextSizeRow(size);
    const double visible = mainScreenVisibleHeight.value_or(row.settingsHeightCap);
    // The floor of 540 applies before the cap. At standard size a visible height of 700 gives 580,
    // 900 gives the cap of 600, and 600 gives 540.
    return {row.settingsWidth, std::min(row.settingsHeightCap, std::max(540.0, visible - 120.0))};
}

} // namespace ulvo
