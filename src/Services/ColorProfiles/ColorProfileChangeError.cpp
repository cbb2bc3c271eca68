/*
 * Gets the text of a change error from whichever error the variant holds.
 */
#include "Services/ColorProfiles/ColorProfileChangeError.h"

#include <type_traits>

namespace ulvo {

std::string ColorProfileChangeError::errorDescription() const {
    return std::visit(
        [](const auto& error) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(error)>, ColorProfileError>) {
                return error.errorDescription();
            } else {
                // The qualification is needed: inside this method the plain name would find the
                // member function instead.
                return ulvo::errorDescription(error);
            }
        },
        value);
}

} // namespace ulvo
