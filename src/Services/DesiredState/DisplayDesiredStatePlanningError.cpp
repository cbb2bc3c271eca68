#include "Services/DesiredState/DisplayDesiredStatePlanningError.h"

#include "Models/DisplayIdentity.h"
#include "Foundation/TextJoining.h"

namespace ulvo {
namespace {

struct Describe {
    std::string operator()(const DisplayDesiredStatePlanningError::MissingDisplay& error) const {
        return "No active display matched selector " + error.selector + ".";
    }
    std::string operator()(const DisplayDesiredStatePlanningError::AmbiguousDisplay& error) const {
        return "Selector " + error.selector +
               " matched multiple displays; use displayID or identity: " + joinedTexts(error.candidates, ", ") + ".";
    }
    std::string operator()(const DisplayDesiredStatePlanningError::AmbiguousIdentity& error) const {
        return "Selector " + error.selector +
               " resolved to a display whose stable identity matched multiple displays; display-config cannot "
               "safely apply or roll back this target: " +
               joinedTexts(error.candidates, ", ") + ".";
    }
    std::string operator()(const DisplayDesiredStatePlanningError::DuplicateTarget& error) const {
        return "More than one display block targets " + error.selector + ".";
    }
};

} // namespace

std::string DisplayDesiredStatePlanningError::candidateDescription(const DisplaySnapshot& display) {
    return display.name + " (" + std::to_string(display.id) + ", " + DisplayIdentity::of(display).rawValue + ")";
}

std::string DisplayDesiredStatePlanningError::description() const {
    return std::visit(Describe{}, value);
}

} // namespace ulvo
