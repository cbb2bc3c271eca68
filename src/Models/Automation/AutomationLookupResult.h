#pragma once

#include <variant>
#include <vector>

namespace ulvo {

// The outcome of looking up what an automation request names: the one match, every match in
// list order when the name is not unique, or nothing.
template <typename Item>
struct AutomationLookupResult {
    struct Success {
        Item match;
        bool operator==(const Success&) const = default;
    };
    struct Ambiguous {
        std::vector<Item> candidates;
        bool operator==(const Ambiguous&) const = default;
    };
    struct Missing {
        bool operator==(const Missing&) const = default;
    };

    std::variant<Success, Ambiguous, Missing> value;

    bool operator==(const AutomationLookupResult&) const = default;
};

} // namespace ulvo
