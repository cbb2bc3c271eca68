#pragma once

#include <string>
#include <variant>
#include <vector>

#include "Foundation/TerminalText.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// Why a desired-state file could not be planned against the visible displays. Its description is
// the text shown to the user unchanged (English). `selector` is the block selector's stable
// description; each candidate describes one display as "<name> (<number>, <identity raw value>)",
// in display-list order.
struct DisplayDesiredStatePlanningError {
    struct MissingDisplay {
        std::string selector;
        bool operator==(const MissingDisplay&) const = default;
    };
    struct AmbiguousDisplay {
        std::string selector;
        std::vector<std::string> candidates;
        bool operator==(const AmbiguousDisplay&) const = default;
    };
    struct AmbiguousIdentity {
        std::string selector;
        std::vector<std::string> candidates;
        bool operator==(const AmbiguousIdentity&) const = default;
    };
    struct DuplicateTarget {
        std::string selector;
        bool operator==(const DuplicateTarget&) const = default;
    };

    using Case = std::variant<MissingDisplay, AmbiguousDisplay, AmbiguousIdentity, DuplicateTarget>;
    Case value;

    static DisplayDesiredStatePlanningError missingDisplay(std::string selector) {
        return {MissingDisplay{std::move(selector)}};
    }
    static DisplayDesiredStatePlanningError ambiguousDisplay(std::string selector,
                                                             std::vector<std::string> candidates) {
        return {AmbiguousDisplay{std::move(selector), std::move(candidates)}};
    }
    static DisplayDesiredStatePlanningError ambiguousIdentity(std::string selector,
                                                              std::vector<std::string> candidates) {
        return {AmbiguousIdentity{std::move(selector), std::move(candidates)}};
    }
    static DisplayDesiredStatePlanningError duplicateTarget(std::string selector) {
        return {DuplicateTarget{std::move(selector)}};
    }

    // "<name> (<number>, <identity raw value>)", the name as the display gives it (cut to a
    // readable length, not escaped: description() does that for its target).
    static std::string candidateDescription(const DisplaySnapshot& display);

    // The text shown; the selector and the candidates in it echoed for `target`.
    std::string description(EchoTarget target = EchoTarget::terminal) const;

    bool operator==(const DisplayDesiredStatePlanningError&) const = default;
};

} // namespace ulvo
