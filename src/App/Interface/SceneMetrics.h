#pragma once

#include <optional>

#include "Models/Preferences/TextSize.h"

namespace ulvo {

// How big the interface's text is for a text size: the scale of every font and the default
// font's size in points (14 points times the scale).
double textScaleFor(TextSize size);
double defaultFontPointSize(TextSize size);

struct SceneSize {
    double width = 0;
    double height = 0;
    bool operator==(const SceneSize&) const = default;
};

// The settings window's content size for a text size: a width per text size, and a height that
// fills the main screen's visible height less 120 points, at least 540 and at most the text
// size's cap. Without a main screen the cap stands in for the visible height.
SceneSize settingsSceneSize(TextSize size, std::optional<double> mainScreenVisibleHeight);

} // namespace ulvo
