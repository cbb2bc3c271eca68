#pragma once

#include <string>
#include <string_view>

#include "Models/Language.h"
#include "Models/Theme/ThemeVariant.h"

namespace ulvo {

// The texts of the appearance card's choices that the card words itself, in the language shown.
// Language options name each language in the language shown ("영어" / "English").
std::string_view settingsLanguageOptionLabel(Language option, Language shownIn);
// The language block's detail: the current language described in itself.
std::string_view settingsLanguageDetail(Language language);
// "기본" / "Default" for warm, "무채색" / "Monochrome" for precision.
std::string_view settingsThemeOptionLabel(ThemeVariant option, Language shownIn);

} // namespace ulvo
