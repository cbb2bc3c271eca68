#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DeskSetups/DisplaySetupPresetTarget.h"
#include "Foundation/Date.h"

namespace ulvo {

// How the displays of one desk were set up when the user saved it: per display its identity,
// label, mode and frame. Applying it changes only modes; frames and hardware actions are shown
// for comparison.
struct DisplaySetupPreset {
    std::string id;
    std::string name;
    Date createdAt;
    std::vector<DisplaySetupPresetTarget> targets;
    std::optional<std::string> note;

    // "3개 디스플레이".
    std::string targetCountLabel() const;

    // "해상도/주사율 2개 · 배치 3개": targets with a mode, then all targets; followed by
    // " · 기기 정보 N개" when the targets carry N > 0 hardware actions in all.
    std::string summaryLabel() const;

    bool operator==(const DisplaySetupPreset&) const = default;
};

// Every key is written and required except "note", which is left out when absent and read as
// absent when missing or null; "targets" is written as [] when empty. "createdAt" takes the
// date form of the enclosing coder (see ScopedJSONDateForm). A failure in any nested record
// fails the whole desk setup. Throws JSONDecodingError.
void to_json(nlohmann::json& json, const DisplaySetupPreset& preset);
void from_json(const nlohmann::json& json, DisplaySetupPreset& preset);

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplaySetupPreset> {
    std::size_t operator()(const ulvo::DisplaySetupPreset& preset) const noexcept;
};
