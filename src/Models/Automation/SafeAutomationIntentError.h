#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace ulvo {

// Why a safe-automation action did not complete. The texts are English, as the action's own
// texts are; a store message passed on through `failed` stays in the language the store shows.
struct SafeAutomationIntentError {
    enum class Kind {
        // The store (or the registry) did not complete the request; `text` says why.
        failed,
        // The one-display target was chosen without a selector; the store was not asked.
        missingDisplaySelector,
    };

    static constexpr std::string_view missingDisplaySelectorText =
        "Choose the display target and provide an explicit display selector.";

    Kind kind = Kind::failed;
    // The failure's text; empty for missingDisplaySelector.
    std::string text;

    static SafeAutomationIntentError failed(std::string text) { return {Kind::failed, std::move(text)}; }
    static SafeAutomationIntentError missingDisplaySelector() { return {Kind::missingDisplaySelector, {}}; }

    // The text shown to whoever ran the action.
    std::string errorDescription() const {
        return kind == Kind::missingDisplaySelector ? std::string(missingDisplaySelectorText) : text;
    }

    bool operator==(const SafeAutomationIntentError&) const = default;
};

} // namespace ulvo
