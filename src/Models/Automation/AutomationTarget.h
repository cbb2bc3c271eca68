#pragma once

#include <string>
#include <utility>
#include <variant>

namespace ulvo {

// What an automation request (a command line apply, an automation URL, a D-Bus action) is aimed at:
// one display named by its number or identity raw value, or every visible display. There is no
// implicit target: a request without one is refused.
struct AutomationTarget {
    struct Display {
        // The selector, already trimmed.
        std::string selector;
        bool operator==(const Display&) const = default;
    };
    struct AllVisible {
        bool operator==(const AllVisible&) const = default;
    };

    std::variant<Display, AllVisible> value;

    static AutomationTarget display(std::string selector) { return {Display{std::move(selector)}}; }
    static AutomationTarget allVisible() { return {AllVisible{}}; }

    bool operator==(const AutomationTarget&) const = default;
};

} // namespace ulvo
