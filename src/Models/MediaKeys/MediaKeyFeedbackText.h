#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Models/Language.h"

namespace ulvo {

// The texts of media-key feedback. They are fixed English and Korean pairs chosen by the
// interface language (English for English, Korean otherwise), not looked up in the
// localization tables; press counts are plain decimal integers.
namespace media_key_text {

// The title of every brightness-key feedback, in both languages.
inline constexpr std::string_view brightnessTitle = "Ulvo 밝기 알림";

// "Brightness increased" when `target` is above `base`, "Brightness decreased" below, else
// "Brightness unchanged".
std::string_view brightnessResult(double target, double base, Language language);

// An applied native adjustment: the result alone for one press, else the result followed by
// the number of presses.
std::string nativeBrightnessDetail(std::string_view result, std::int64_t pressCount, Language language);
// An applied DDC adjustment: the result, the presses (when several) and the one monitor request.
std::string ddcBrightnessDetail(std::string_view result, std::int64_t pressCount, Language language);

std::string_view genericRefusal(Language language);
std::string_view displayChanged(Language language);
// The status line while the presses wait for a probe of the monitor.
std::string_view probeStarted(Language language);
// The probe gave no usable brightness; in Korean the monitor's last DDC error when there is one.
std::string probeGaveNoBrightness(Language language, const std::optional<std::string>& lastDDCError);
std::string_view writeRefusedAfterProbe(Language language);
// The display name of the emergency notice when presses of several displays were dropped.
std::string_view multipleDisplays(Language language);
std::string_view emergencyRecoveryTookPriority(Language language);

std::string_view volumeTitle(Language language);
std::string_view volumeAdjusted(Language language);
std::string_view monitorMuted(Language language);
std::string_view monitorUnmuted(Language language);

} // namespace media_key_text

} // namespace ulvo
