#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ulvo::platform {

// What the KDE backend says, in its own words, when KDE's compositor cannot be read or refuses a
// configuration. Kept in one place so that the interface can say each of them in the user's
// language.
namespace KdeProblemTexts {

inline constexpr std::string_view connectionLost =
    "the connection to KDE's compositor (KWin) is lost; start Ulvo again in the running Plasma session";
inline constexpr std::string_view lostBeforeAnswer =
    "the connection to KDE's compositor (KWin) was lost before it answered; check the displays, then start Ulvo "
    "again in the running Plasma session";
inline constexpr std::string_view managementNotOffered =
    "KDE's compositor does not offer its output management (kde_output_management_v2) to Ulvo, so nothing was "
    "changed; use KDE's display settings (Display Configuration)";
inline constexpr std::string_view orderNotOffered =
    "this version of KDE cannot be told which display is primary by other programs, so nothing was changed; choose "
    "the primary display in KDE's display settings (Display Configuration)";
inline constexpr std::string_view configurationRefused =
    "KDE refused the new display configuration, so nothing was changed; choose a mode, scale and position that KDE's "
    "display settings (Display Configuration) offer";
inline constexpr std::string_view outputsChangedMeanwhile =
    "the displays changed while the new configuration was sent, so nothing was changed; Ulvo read them again: check "
    "the displays and try again";
inline constexpr std::string_view displayGone =
    "a display of the new configuration is no longer connected, so nothing was changed; read the displays again and "
    "choose among those connected";
// KDE's compositor gives clients no colour tables at all.
inline constexpr std::string_view colourTablesWithheld =
    "software colour unavailable: KDE Plasma gives other programs no colour tables, so Ulvo's software colour "
    "adjustments are not available in a Plasma session; use Night Color or a colour profile in KDE's "
    "settings";
inline constexpr std::string_view everyDisplayOff =
    "the new configuration turns every display off, so nothing was changed; keep at least one display on";

// A display (named by its connector) that does not offer the mode asked for.
inline std::string modeNotOffered(const std::string& connector, std::int64_t width, std::int64_t height) {
    return "the display at " + connector + " does not offer the mode " + std::to_string(width) + "x" +
           std::to_string(height) + ", so nothing was changed; choose one of the modes it lists";
}
inline std::string noModeToTurnOn(const std::string& connector) {
    return "the display at " + connector + " offers no mode, so it cannot be turned on; check its cable";
}
inline std::string unusableRotationOrScale(const std::string& connector) {
    return "the rotation or scale asked for the display at " + connector +
           " is not one KDE takes, so nothing was changed; choose a rotation of 0, 90, 180 or 270 degrees and a "
           "scale above 0";
}
inline std::string placedTooFar(const std::string& connector) {
    return "the display at " + connector +
           " is placed too far from the others, so nothing was changed; place it against an edge of another display";
}

} // namespace KdeProblemTexts

} // namespace ulvo::platform
