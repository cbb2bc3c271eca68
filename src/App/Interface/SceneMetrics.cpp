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

constexpr TextSizeRow quillaneTextSizeRows[] = {
    {TextSize::standard, 1.0, 780, 600},
    {TextSize::large, 1.06, 820, 660},
    {TextSize::extraLarge, 1.18, 880, 740},
    {TextSize::veryLarge, 1.32, 960, 820},
};

const TextSizeRow& quillaneTextSizeRow(TextSize size) {
    for (const auto& row : quillaneTextSizeRows) {
        if (row.size == size) {
            return row;
        }
    }
    return quillaneTextSizeRows[0];
}

} // namespace

double quillaneTextScale(TextSize size) {
    return quillaneTextSizeRow(size).scale;
}

double quillaneDefaultFontPointSize(TextSize size) {
    return 14.0 * quillaneTextScale(size);
}

SceneSize settingsSceneSize(TextSize size, std::optional<double> mainScreenVisibleHeight) {
    const auto& row = quillaneTextSizeRow(size);
    const double visible = mainScreenVisibleHeight.value_or(row.settingsHeightCap);
    return {row.settingsWidth, std::min(row.settingsHeightCap, std::max(540.0, visible - 120.0))};
}

} // namespace ulvo
