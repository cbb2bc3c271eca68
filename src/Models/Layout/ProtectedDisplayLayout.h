#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DisplaySnapshot.h"
#include "Foundation/Date.h"

namespace ulvo {

// A saved arrangement of the displays: where each display's top-left corner stood in the global
// display space when the user saved it. The store keeps at most one, reports the displays that
// have moved away from it and can move them back.
struct ProtectedDisplayLayout {
    struct Entry {
        // A fresh UUID string when the layout is made.
        std::string id;
        std::string displayIdentityRawValue;
        // The display's name when saved.
        std::string displayLabel;
        // The origin of the display's bounds in global display coordinates (points), fractions
        // included.
        double originX = 0;
        double originY = 0;

        bool operator==(const Entry&) const = default;
    };

    // One per display saved, in the order of the displays at saving.
    std::vector<Entry> entries;
    Date savedAt;

    // The layout of `displays`: one entry each, in order, with a fresh UUID string as its id.
    static ProtectedDisplayLayout of(const std::vector<DisplaySnapshot>& displays, Date savedAt);

    bool operator==(const ProtectedDisplayLayout&) const = default;
};

// Every key is written and required; no default is filled in; unlisted keys are ignored.
// "savedAt" takes the date form of the enclosing coder (see ScopedJSONDateForm). A bad entry
// fails the whole layout. Throws JSONDecodingError.
void to_json(nlohmann::json& json, const ProtectedDisplayLayout::Entry& entry);
void from_json(const nlohmann::json& json, ProtectedDisplayLayout::Entry& entry);
void to_json(nlohmann::json& json, const ProtectedDisplayLayout& layout);
void from_json(const nlohmann::json& json, ProtectedDisplayLayout& layout);

} // namespace ulvo
