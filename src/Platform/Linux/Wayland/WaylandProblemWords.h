#pragma once

#include <optional>
#include <span>
#include <string>

#include "Platform/DesktopWords.h"

namespace ulvo::platform {

// One of the wlroots backend's problem texts (WaylandProblemTexts) in Korean, the language the
// interface's texts are written in, with an output's name kept as the compositor gave it; nothing
// for any other text.
std::optional<std::string> waylandProblemInKorean(const std::string& reason);

// The English interface's rows for the texts waylandProblemInKorean gives.
std::span<const DesktopEnglishRow> waylandEnglishRows();

} // namespace ulvo::platform
