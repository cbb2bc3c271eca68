#pragma once

#include <string>
#include <string_view>

namespace ulvo::platform {

// What the GNOME backend says, in its own words, when GNOME's display service cannot be read or
// refuses a configuration. Kept in one place so that the interface can say each of them in the
// user's language. Where GNOME gave its own reason, it follows in parentheses.
namespace GnomeProblemTexts {

inline constexpr std::string_view serviceMissing =
    "GNOME's display service (org.gnome.Mutter.DisplayConfig) does not run on the session bus; start Ulvo in the "
    "running GNOME session";
inline constexpr std::string_view serviceGone =
    "GNOME's display service ended before it answered; check the displays, then start Ulvo again in the running "
    "GNOME session";
inline constexpr std::string_view noAnswer =
    "GNOME's display service did not answer in time, so Ulvo stopped waiting; check the displays in GNOME's "
    "settings and try again";
inline constexpr std::string_view sessionBusUnreachable =
    "the session bus cannot be reached, so GNOME's display service cannot be asked; start Ulvo in the running "
    "GNOME session";
inline constexpr std::string_view unreadableAnswer =
    "GNOME's display service gave an answer Ulvo cannot read; check that GNOME is up to date";
inline constexpr std::string_view changesNotAllowed =
    "GNOME does not let other programs change the displays in this session, so nothing was changed; use GNOME's own "
    "display settings";
inline constexpr std::string_view configurationChangedMeanwhile =
    "the displays changed while the new configuration was prepared, so nothing was changed; Ulvo read them again: "
    "check the displays and try again";
inline constexpr std::string_view displaysNotAdjacent =
    "the displays of the new arrangement do not touch, so nothing was changed; place each display against an edge of "
    "another";
inline constexpr std::string_view modeNotOffered =
    "a display does not offer the chosen mode, so nothing was changed; choose one of the modes it lists";
inline constexpr std::string_view configurationRefused =
    "GNOME refused the new configuration, so nothing was changed; choose a mode, scale and position that GNOME's own "
    "display settings offer";

// GNOME gives other programs no colour tables, whose own Night Light uses them.
inline constexpr std::string_view colourTablesWithheld =
    "GNOME gives other programs no colour tables (its own Night Light uses them), so Ulvo's software colour "
    "adjustments are not available in a GNOME session; use Night Light or a colour profile in GNOME's settings";

// The text with GNOME's own reason after it, when it gave one.
inline std::string withGnomeReason(std::string_view text, const std::string& reason) {
    if (reason.empty()) return std::string(text);
    return std::string(text) + " (GNOME: " + reason + ")";
}

} // namespace GnomeProblemTexts

} // namespace ulvo::platform
