// The description of an ICC profile, read from the profile's own bytes: the profiles in the
// user's profile folder are files any program (or the user) may have put there.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/umachine.h>

#include "Foundation/ManualClock.h"
#include "FuzzCheck.h"
#include "Models/AdvancedColor/ColorMatrix3x3.h"
#include "Models/UnicodeText.h"
#include "Platform/Shared/IccProfileDescription.h"
#include "Services/ICC/ICCProfileBuilder.h"

namespace {

using ulvo::fuzz::require;

bool isWellFormedProfileText(std::string_view text) {
    bool wellFormed = true;
    ulvo::unicode::forEachScalar(text,
                                 [&](UChar32 scalar, std::string_view) { wellFormed = wellFormed && scalar >= 0; });
    return wellFormed;
}

// The printable ASCII of `bytes`: what a profile this program writes keeps of a description.
std::string printableProfileText(std::string_view bytes) {
    std::string text;
    for (const char character : bytes)
        if (character >= 0x20 && character < 0x7F) text += character;
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto description = ulvo::platform::iccProfileDescription(bytes);
    if (description) require(isWellFormedProfileText(*description), "a description is UTF-8 text");

    // A profile this program writes, described by text from the input, reads back with that text.
    static const ulvo::ManualClock clock;
    const auto text = printableProfileText(bytes.substr(0, 200));
    const auto profile = ulvo::ICCProfileBuilder::makeDisplayProfileData(text, ulvo::ColorMatrix3x3::identity(), clock);
    require(profile.has_value(), "a profile of the identity can be written");
    const auto written = ulvo::platform::iccProfileDescription(
        std::string_view(reinterpret_cast<const char*>(profile->data()), profile->size()));
    require(written.has_value() && *written == text, "a written profile's description reads back");
    return 0;
}
