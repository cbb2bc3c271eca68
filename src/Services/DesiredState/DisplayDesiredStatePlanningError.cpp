#include "Services/DesiredState/DisplayDesiredStatePlanningError.h"

#include <limits>

#include "Foundation/TerminalText.h"
#include "Foundation/TextJoining.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

// The selector is a name or identity from the user's file, and a candidate's name comes from the
// monitor or the desktop: each is echoed for where the text goes (made safe for a terminal, or
// as it is for a JSON document) and cut to a readable length.
struct Describe {
    EchoTarget target;

    std::string echoed(std::string_view text) const { return echoedText(text, target); }
    std::string echoed(const std::vector<std::string>& candidates) const {
        std::vector<std::string> shown;
        // Each was cut where it was made (its name); its number and identity stay whole.
        for (const auto& candidate : candidates)
            shown.push_back(echoedText(candidate, target, std::numeric_limits<std::size_t>::max()));
        return joinedTexts(shown, ", ");
    }

    std::string operator()(const DisplayDesiredStatePlanningError::MissingDisplay& error) const {
        return "No active display matched selector " + echoed(error.selector) + ".";
    }
    std::string operator()(const DisplayDesiredStatePlanningError::AmbiguousDisplay& error) const {
        return "Selector " + echoed(error.selector) +
               " matched multiple displays; use displayID or identity: " + echoed(error.candidates) + ".";
    }
    std::string operator()(const DisplayDesiredStatePlanningError::AmbiguousIdentity& error) const {
        return "Selector " + echoed(error.selector) +
               " resolved to a display whose stable identity matched multiple displays; display-config cannot "
               "safely apply or roll back this target: " +
               echoed(error.candidates) + ".";
    }
    std::string operator()(const DisplayDesiredStatePlanningError::DuplicateTarget& error) const {
        return "More than one display block targets " + echoed(error.selector) + ".";
    }
};

} // namespace

std::string DisplayDesiredStatePlanningError::candidateDescription(const DisplaySnapshot& display) {
    return echoedText(display.name, EchoTarget::jsonDocument) + " (" + std::to_string(display.id) + ", " +
           DisplayIdentity::of(display).rawValue + ")";
}

std::string DisplayDesiredStatePlanningError::description(EchoTarget target) const {
    return std::visit(Describe{target}, value);
}

} // namespace ulvo
