#pragma once

#include <string>
#include <utility>

#include "Models/Language.h"

namespace ulvo {

// A text written in both interface languages, for a record that stays on screen after the
// language it was made in has changed: the record keeps both and the view picks one when it draws.
struct BilingualText {
    std::string korean;
    std::string english;

    // The same words in both languages: a display's own name, a level such as "65%".
    static BilingualText same(std::string text) { return {text, std::move(text)}; }
    // A Korean source text, with its English from the localization tables.
    static BilingualText fromKorean(std::string korean) {
        std::string english = localizedString(Language::english, korean);
        return {std::move(korean), std::move(english)};
    }
    // What `make(language)` gives for each language, for texts that come as fixed pairs.
    template <typename Make>
    static BilingualText from(Make&& make) {
        return {std::string(make(Language::korean)), std::string(make(Language::english))};
    }

    const std::string& in(Language language) const { return language == Language::english ? english : korean; }

    bool operator==(const BilingualText&) const = default;
};

} // namespace ulvo
