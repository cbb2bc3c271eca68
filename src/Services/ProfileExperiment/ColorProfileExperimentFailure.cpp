/*
 * Turns profile-change errors into experiment failures and gives a failure's text, both by
 * visiting the variant held in `value`.
 */
#include "Services/ProfileExperiment/ColorProfileExperimentFailure.h"

#include <type_traits>

namespace ulvo {

// Each alternative of the change error must convert to `Case`, or this does not compile.
ColorProfileExperimentFailure ColorProfileExperimentFailure::from(const ColorProfileChangeError& error) {
    return std::visit([](const auto& value) { return ColorProfileExperimentFailure{value}; }, error.value);
}

std::string ColorProfileExperimentFailure::errorDescription() const {
    return std::visit(
        [](const auto& error) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(error)>, ColorProfileExperimentError>) {
                return ulvo::errorDescription(error);
            } else {
                return error.errorDescription();
            }
        },
        value);
}

} // namespace ulvo
