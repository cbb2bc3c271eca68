#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/DisplayID.h"
#include "Models/Support/MainWindowTarget.h"
#include "Models/DDC/Dump/VCPDumpPrivacyMode.h"

namespace ulvo {

// The view state of the main window's display pages (Adjust, Modes, Display, Support): what the
// pages keep between renders and nothing the store holds. A plain value owned by the main window;
// the pages read and write it through their form on the main thread.
//
// Two kinds of field live here. The names being typed for new items and whether the colour
// fine-tuning is open belong to the window: they survive a change of page, and all but the new
// preset's and new group's names survive a change of the selected display. Everything else
// belongs to the page area and starts over whenever the window replaces it (the guide or a
// no-display state takes its place); a part of it is tied to the display it was made for and
// starts over when the selected display changes (see the two reset functions).
struct DisplayDetailFormState {
    // Widths of each page's column area as last measured (0 before the first measurement, which
    // lays the page out narrow).
    double adjustContentWidth = 0;
    double modesContentWidth = 0;
    double supportContentWidth = 0;
    double displayContentWidth = 0;

    // Held by the window: drafts of new names and the fine-tuning disclosure.
    bool showsColorFineTuning = false;
    std::string newPresetName;
    std::string newSceneName;
    std::string newGroupName;
    std::string newSetupPresetName;

    // Modes page: naming a new item, the chosen display group, renames in progress.
    bool isNamingNewWorkMode = false;
    bool isNamingNewPreset = false;
    bool isNamingNewGroup = false;
    std::optional<std::string> selectedDisplayGroupID;
    std::optional<std::string> editingSceneID;
    std::map<std::string, std::string> sceneRenameDrafts;
    std::optional<std::string> editingPresetID;
    std::map<std::string, std::string> presetRenameDrafts;
    std::optional<std::string> editingSetupPresetID;
    std::map<std::string, std::string> setupPresetRenameDrafts;
    bool showsSetupPresets = false;
    bool showsSingleDisplayGroupManagement = false;

    // Navigation: the section outlined for a moment after a request, and the header that last took
    // the screen reader's focus.
    std::optional<MainWindowTarget> highlightedTarget;
    std::optional<MainWindowTarget> focusedSubsectionHeader;

    // Display page.
    std::map<DisplayID, std::string> draftProfileIDs;
    std::optional<DisplaySetupPreset> setupPresetPreview;
    bool showsCustomDDCInputSourceSheet = false;
    VCPDumpPrivacyMode vcpDumpPrivacyMode = VCPDumpPrivacyMode::privacyRedacted;
    bool showsAdvancedDisplayDetails = false;
    bool showsSDRHDRSetup = false;
    std::optional<std::string> pendingResolutionLabel;

    // Adjust page: the colour temperature typed or dragged but not yet written.
    std::optional<double> colorTemperatureDraftKelvin;
    std::optional<DisplayID> colorTemperatureDraftDisplayID;
    bool isColorTemperatureEditing = false;

    bool operator==(const DisplayDetailFormState&) const = default;
};

// The selected display changed: drops what was made for the previous display: a resolution
// picked on it but not applied, a colour temperature being dragged on its slider, and the naming
// of a new preset (it would save this display's colours under a name typed for the other) or a
// new group, each closed with its typed name emptied. What the user is in the middle of elsewhere
// stays: an open sheet (a desk setup under review, the custom input sources) with what was typed
// into it, renames, the naming of a new work mode (work modes belong to no one display), widths,
// disclosures, the other drafts of the window and the per-display profile drafts.
void resetForSelectedDisplayChange(DisplayDetailFormState& state);

// The window replaced the page area by something else: every field of the page area starts over;
// the window's drafts and the fine-tuning disclosure stay.
void resetPageAreaState(DisplayDetailFormState& state);

} // namespace ulvo
