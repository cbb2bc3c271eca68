#pragma once

#include <string>
#include <variant>
#include <vector>

#include "Models/Language.h"
#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

// Pressing a symptom opens the main window at a section.
struct SupportSymptomNavigate {
    MainWindowTarget target = MainWindowTarget::supportLiveHealth;

    bool operator==(const SupportSymptomNavigate&) const = default;
};

// Pressing a symptom shows the getting-started guide again.
struct SupportSymptomReopenOnboarding {
    bool operator==(const SupportSymptomReopenOnboarding&) const = default;
};

// What pressing a support symptom does.
using SupportSymptomDestination = std::variant<SupportSymptomNavigate, SupportSymptomReopenOnboarding>;

// One everyday problem offered as a shortcut on the support page.
struct SupportSymptom {
    // Lower-case words joined by "-"; the symptom's identity in lists.
    std::string id;
    // The sentence shown, already in the requested language.
    std::string text;
    SupportSymptomDestination destination;

    // The fixed list, in the order shown: monitor brightness missing, screen colour looks wrong,
    // the getting-started guide again. English texts for English, Korean otherwise; nothing else
    // changes the list.
    static std::vector<SupportSymptom> symptoms(Language language);

    bool operator==(const SupportSymptom&) const = default;
};

} // namespace ulvo
