#pragma once

#include <string_view>

#include "Models/Language.h"

namespace ulvo {

// Whether the brightness and volume keys are being taken over. `starting` is what the store shows
// while a switch is under way; the interceptor itself answers with the others.
// `accessibilityPermissionRequired`: another program holds the keys (an X client's grab);
// `keptByDesktop`: the desktop, which binds keys for programs through its shortcut portal, did not
// give them.
enum class MediaKeyInterceptionStatus {
    disabled,
    starting,
    ready,
    accessibilityPermissionRequired,
    unavailable,
    keptByDesktop,
};

// The status explained in one sentence: the fixed English text for English, the fixed Korean
// text otherwise (not looked up in the localization tables).
std::string_view mediaKeyInterceptionStatusDetail(MediaKeyInterceptionStatus status, Language language);

} // namespace ulvo
