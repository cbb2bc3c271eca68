/*
 * Wraps a profile-change error in this failure type and gives a failure's text, both by visiting a
 * variant.
 */
#include "Services/ProfileExperiment/QuillaneColorProfileExperimentFailure.h"

#include <type_traits>

namespace ulvo {

QuillaneColorProfileExperimentFailure QuillaneColorProfileExperimentFailure::from(
    const ColorProfileChangeError& error) {
    return std::visit([](const auto& value) { return QuillaneColorProfileExperimentFailure{value}; }, error.value);
}

std::string QuillaneColorProfileExperimentFailure::errorDescription() const {
    return std::visit(
        [](const auto& error) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(error)>, QuillaneColorProfileExperimentError>) {
                // The qualified name is needed: a bare `errorDescription` would find the member
                // function, which takes no argument.
                return ulvo::errorDescription(error);
            } else {
                return error.errorDescription();
            }
        },
        value);
}

} // namespace ulvo
