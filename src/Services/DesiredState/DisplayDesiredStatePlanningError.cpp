#include "Services/DesiredState/DisplayDesiredStatePlanningError.h"

#include "Foundation/TerminalText.h"
#include "Foundation/TextJoining.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

// The selector is a name or identity from the user's file, and a candidate's name comes from the
// monitor or the desktop: each is echoed made safe for a terminal and cut to a readable length.
struct Describe {
    std::string operator()(const DisplayDesiredStatePlanningError::MissingDisplay& error) const {
        return "No active display matched selector " + terminalSafeText(error.selector) + ".";
    }
    std::string operator()(const DisplayDesiredStatePlanningError::AmbiguousDisplay& error) const {
        return "Selector " + terminalSafeText(error.selector) +
               " matched multiple displays; use displayID or identity: " + joinedTexts(error.candidates, ", ") + ".";
    }
    std::string operator()(const DisplayDesiredStatePlanningError::AmbiguousIdentity& error) const {
        return "Selector " + terminalSafeText(error.selector) +
               " resolved to a display whose stable identity matched multiple displays; display-config cannot "
               "safely apply or roll back this target: " +
               joinedTexts(error.candidates, ", ") + ".";
    }
    std::string operator()(const DisplayDesiredStatePlanningError::DuplicateTarget& error) const {
        return "More than one display block targets " + terminalSafeText(error.selector) + ".";
    }
};

} // namespace

std::string DisplayDesiredStatePlanningError::candidateDescription(const DisplaySnapshot& display) {
    return terminalSafeText(display.name) + " (" + std::to_string(display.id) + ", " +
           DisplayIdentity::of(display).rawValue + ")";
}

std::string DisplayDesiredStatePlanningError::description() const {
    return std::visit(Describe{}, value);
}

} // namespace ulvo
