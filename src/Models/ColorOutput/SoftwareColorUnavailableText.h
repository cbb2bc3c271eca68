#pragma once

#include <string>

#include "Models/Language.h"

namespace ulvo {

// What the controls that need colour tables (software brightness, colour temperature, contrast
// and the fine tuning) say beside them on a display that takes none.
namespace SoftwareColorUnavailableText {

// The Korean source text: the platform's reason in Korean where it is one the program knows
// (those already say that software colour is unavailable), else that head followed by the
// reason as it was given, or by "the display takes no colour tables" when it gave none.
std::string korean(const std::string& platformReason);

// The line in `language`: the Korean text, or its English translation starting with a capital.
std::string line(Language language, const std::string& platformReason);

// The English of the Korean text, as it reads after a display's name ("HDMI-1: software colour
// unavailable ..."), whatever the interface language: the words of the command line, whose every
// desired-state message is English.
std::string english(const std::string& platformReason);

} // namespace SoftwareColorUnavailableText
} // namespace ulvo
