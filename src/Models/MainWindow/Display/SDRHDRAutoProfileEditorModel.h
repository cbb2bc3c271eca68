#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayColorProfileState.h"
#include "Models/HDR/SDRHDRColorProfileAssignment.h"

namespace ulvo {

// What the SDR/HDR automatic profile editor shows for one display, derived from its saved
// assignment and its colour-profile state every time the editor is drawn. Pure.
struct SDRHDRAutoProfileEditorModel {
    // One item of a range's profile picker. `tag` is the profile id ("" for none).
    struct PickerItem {
        std::string title;
        // The title is a Korean source text to translate; profile names are shown as they are.
        bool titleIsSourceText = false;
        std::string tag;
        bool operator==(const PickerItem&) const = default;
    };

    bool bothChosen = false;
    bool same = false;
    bool bothAvailable = false;
    bool canEnable = false;
    bool enabled = false;
    // Why switching cannot be turned on, or the ordinary explanation when it can (Korean).
    std::string problemText;
    // Usable while switching is on (so it can always be turned off) or when it could be turned on.
    bool toggleEnabled = false;
    // The problem line under the pickers, only when switching cannot be turned on.
    bool showsProblemLine = false;
    // The state lists profiles to choose from; otherwise the editor shows its empty view.
    bool hasProfiles = false;
    std::vector<PickerItem> sdrItems;
    std::vector<PickerItem> hdrItems;
    std::string sdrSelection;
    std::string hdrSelection;

    static SDRHDRAutoProfileEditorModel make(const std::optional<SDRHDRColorProfileAssignment>& assignment,
                                             const std::optional<DisplayColorProfileState>& state);

    bool operator==(const SDRHDRAutoProfileEditorModel&) const = default;
};

// The identifier a picker choice hands to the store: none for the "선택 안 함" item's empty tag.
std::optional<std::string> sdrHDRProfileChoice(const std::string& tag);

} // namespace ulvo
