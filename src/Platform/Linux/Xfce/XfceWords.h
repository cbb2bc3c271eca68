#pragma once

#include "Platform/DesktopWords.h"

namespace ulvo::platform {

// Xfce's advice about keys: its power manager and volume plugin. Xfce's displays are X11's
// (Linux/X11); only its words are its own.
DesktopWords xfceWords();

} // namespace ulvo::platform
