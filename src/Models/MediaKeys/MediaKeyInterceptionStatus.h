#pragma once

#include <string_view>

#include "Models/QuillaneLanguage.h"

namespace ulvo {

// Whether the brightness and volume keys are being taken over. `starting` is what the store shows
// while a switch is under way; the interceptor itself answers with the other four.
enum class MediaKeyInterceptionStatus {
    disabled,
    starting,
    ready,
    accessibilityPermissionRequired,
    unavailable,
};

// The status explained in one sentence: the fixed English text for English, the fixed Korean
// text otherwise (not looked up in the localization tables).
std::string_view mediaKeyInterceptionStatusDetail(MediaKeyInterceptionStatus status, QuillaneLanguage language);

} // namespace ulvo
