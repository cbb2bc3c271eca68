#pragma once

#include <optional>
#include <span>
#include <string>

#include "Platform/DesktopWords.h"

namespace ulvo::platform {

// KDE Plasma's advice about keys: its shortcut portal, its settings → Shortcuts and kglobalaccel.
DesktopWords kdeWords();

// One of KDE's problem texts (KdeProblemTexts) in Korean, the language the interface's texts are written in; nothing
// for any other text.
std::optional<std::string> kdeProblemInKorean(const std::string& reason);

// The English interface's rows for the texts kdeProblemInKorean gives.
std::span<const DesktopEnglishRow> kdeEnglishRows();

} // namespace ulvo::platform
