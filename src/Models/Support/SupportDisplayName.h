#pragma once

#include <string>

#include "Models/DisplaySnapshot.h"
#include "Models/QuillaneLanguage.h"

namespace ulvo {

// The display's own name as the support texts show it: in Korean the fallback names
// "Built-in Display" and "Display <digits>" are translated; every other name, and every name in
// English, stays as the platform gave it. No role marks.
std::string supportDisplayName(const DisplaySnapshot& display, QuillaneLanguage language);

} // namespace ulvo
