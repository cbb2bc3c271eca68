#pragma once

#include <optional>
#include <span>
#include <string>

#include "Platform/DesktopWords.h"

namespace ulvo::platform {

// GNOME's advice about keys: GNOME Shell keeps them, gnome-settings-daemon holds the media keys,
// and its Settings → Keyboard binds a key to a command.
DesktopWords gnomeWords();

// One of GNOME's problem texts (GnomeProblemTexts) in Korean, the language the interface's texts
// are written in, with GNOME's own reason after it kept as GNOME gave it; nothing for any other
// text.
std::optional<std::string> gnomeProblemInKorean(const std::string& reason);

// The English interface's rows for the texts gnomeProblemInKorean gives.
std::span<const DesktopEnglishRow> gnomeEnglishRows();

} // namespace ulvo::platform
