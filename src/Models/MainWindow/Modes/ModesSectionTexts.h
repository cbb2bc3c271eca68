#pragma once

#include <optional>
#include <string>

#include "Models/Language.h"
#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

// The texts of one Modes section header. The title and the add-button text are Korean source
// texts that the header localises; the scope note and the description are already in the
// interface language (each exists as an English and a Korean wording, chosen by the language,
// independently of the localization tables).
struct ModesSectionHeaderTexts {
    std::string title;
    std::string scopeNote;
    std::string description;
    std::string addButtonHelp;

    bool operator==(const ModesSectionHeaderTexts&) const = default;
};

// The header of the Modes section of `target`: presets, work modes or display groups; nothing for
// any other target.
std::optional<ModesSectionHeaderTexts> modesSectionHeaderTexts(MainWindowTarget target, Language language);

// The scope note of a Modes target as the page shown without a display writes it (the same note
// as the header's); nothing for a target outside the Modes page.
std::optional<std::string> modesScopeNote(MainWindowTarget target, Language language);

} // namespace ulvo
