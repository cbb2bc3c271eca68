#pragma once

#include <string>
#include <variant>
#include <vector>

#include "Models/QuillaneLanguage.h"
#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

// Pressing a symptom opens the main window at a section.
struct QuillaneSupportSymptomNavigate {
    MainWindowTarget target = MainWindowTarget::supportLiveHealth;

    bool operator==(const QuillaneSupportSymptomNavigate&) const = default;
};

// Pressing a symptom shows the getting-started guide again.
struct QuillaneSupportSymptomReopenOnboarding {
    bool operator==(const QuillaneSupportSymptomReopenOnboarding&) const = default;
};

// What pressing a support symptom does.
using QuillaneSupportSymptomDestination =
    std::variant<QuillaneSupportSymptomNavigate, QuillaneSupportSymptomReopenOnboarding>;

// One everyday problem offered as a shortcut on the support page.
struct QuillaneSupportSymptom {
    // Lower-case words joined by "-"; the symptom's identity in lists.
    std::string id;
    // The sentence shown, already in the requested language.
    std::string text;
    QuillaneSupportSymptomDestination destination;

    // The fixed list, in the order shown: monitor brightness missing, screen colour looks wrong,
    // the getting-started guide again. English texts for English, Korean otherwise; nothing else
    // changes the list.
    static std::vector<QuillaneSupportSymptom> symptoms(QuillaneLanguage language);

    bool operator==(const QuillaneSupportSymptom&) const = default;
};

} // namespace ulvo
