/*
 * Turns a selector into one line of text by visiting its variant; the prefix keeps equal payloads
 * apart, so the number 2 gives "displayID:2" and the name "2" gives "name:2".
 */
#include "Models/DesiredState/DisplayDesiredStateSelector.h"

#include <type_traits>

namespace ulvo {

std::string DisplayDesiredStateSelector::stableDescription() const {
    return std::visit(
        [](const auto& selector) -> std::string {
            using Selector = std::decay_t<decltype(selector)>;
            if constexpr (std::is_same_v<Selector, DisplayIDSelector>) {
                return "displayID:" + std::to_string(selector.displayID);
            } else if constexpr (std::is_same_v<Selector, IdentitySelector>) {
                return "identity:" + selector.identityRawValue;
            } else {
                // An alternative added to the variant stops the build here instead of being
                // described as a name.
                static_assert(std::is_same_v<Selector, NameSelector>);
                return "name:" + selector.name;
            }
        },
        value);
}

} // namespace ulvo
