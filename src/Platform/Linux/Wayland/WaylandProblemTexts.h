#pragma once

#include <string>
#include <string_view>

namespace ulvo::platform {

// What the wlroots backend says, in its own words, when it cannot change the outputs
// (DisplayPlatform::lastConfigurationProblem) or load a display's colour tables
// (GammaPlatform::unavailableReason). Kept in one place so that the interface can say each of
// them in the user's language.
namespace WaylandProblemTexts {

inline constexpr std::string_view compositorConnectionLost =
    "the connection to the Wayland compositor is lost; start Ulvo again in the running session";
inline constexpr std::string_view compositorRefusesOutputChanges =
    "the Wayland compositor does not let other programs change its outputs (it offers no wlr-output-management); "
    "use the desktop's own display settings";
inline constexpr std::string_view compositorRefusedConfiguration =
    "the Wayland compositor refused the new output configuration, so nothing was changed; choose a mode or position "
    "that the compositor's own output settings accept";
inline constexpr std::string_view compositorLostBeforeAnswer =
    "the connection to the Wayland compositor was lost before it answered; check the displays, then start Ulvo "
    "again in the running session";
inline constexpr std::string_view outputsChangedMeanwhile =
    "the outputs changed while the new configuration was sent, so nothing was changed; try again once the displays "
    "have settled";
inline constexpr std::string_view colourConnectionLost =
    "software colour unavailable: the connection to the Wayland compositor is lost";
inline constexpr std::string_view colourControlNotOffered =
    "software colour unavailable for this display: the compositor offers no colour-table control";
// The output's name goes between the two parts.
inline constexpr std::string_view colourControlWithheldBeforeName =
    "software colour unavailable for this display: the compositor gives no colour-table control of ";
inline constexpr std::string_view colourControlWithheldAfterName =
    " (an output without gamma tables, or another program, such as a night-light tool, holds it; quit that program "
    "to use Ulvo's colour)";

inline std::string colourControlWithheld(const std::string& outputName) {
    return std::string(colourControlWithheldBeforeName) + outputName + std::string(colourControlWithheldAfterName);
}

} // namespace WaylandProblemTexts

} // namespace ulvo::platform
