#pragma once

#include <variant>

#include "Services/ICC/GeneratedAdvancedColorProfileError.h"
#include "Services/ICC/ICCProfileBuilder.h"

namespace ulvo {
namespace platform {
class ColorProfileEngine;
}

// The bytes of a display profile once the colour-management engine has opened them and they have
// passed verification, or why not:
// - profileCreationFailed when the colour-management engine cannot open the bytes as a profile at
//   all (or is not installed);
// - profileVerificationFailed, with the reason, when they open but are not a sound RGB display
//   profile: the header's size must equal the data's length; the version must be 2 or 4; the
//   class "mntr", colour space "RGB " and connection space "XYZ "; every tag must lie inside the
//   profile on a 4-byte boundary and not overlap another (entries that share one block exactly
//   are allowed); the description, white point, three colorants and three curves must be there,
//   of types that fit them, and readable by the engine; and the engine must be able to convert
//   from the profile to sRGB and from sRGB to the profile (as a display, the profile is the
//   output of conversions; a singular colorant matrix fails there). Missing optional tags (a copyright, say) are only warnings, and
//   warnings are ignored.
// The bytes returned are the checked bytes themselves, unchanged.
// Checked by `engine`: the one the platform assembles for the world that runs (Little CMS on a
// desktop, an engine of our own in the simulated world).
std::variant<ICCProfileBytes, GeneratedAdvancedColorProfileError> verifiedICCProfileData(
    const ICCProfileBytes& bytes, const platform::ColorProfileEngine& engine);

} // namespace ulvo
