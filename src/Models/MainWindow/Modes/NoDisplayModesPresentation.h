#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/Groups/DisplayGroup.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Language.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

// The saved definitions that the Modes page lists while no display is selected: presets, work
// modes, display groups and desk setups. They can be reviewed, renamed and deleted, never applied.
enum class NoDisplayDefinitionKind {
    preset,
    workMode,
    displayGroup,
    deskSetup,
};

// One row of a section.
struct NoDisplayDefinitionRow {
    NoDisplayDefinitionKind kind = NoDisplayDefinitionKind::preset;
    std::variant<DisplayPreset, DisplayScene, DisplayGroup, DisplaySetupPreset> item;
    std::string id;
    // What the row shows: a preset's name in the interface language, every other item's stored name.
    std::string name;
    // The item's stored name: what a rename compares with and what the delete question quotes.
    std::string storedName;
    // The key of the row's rename draft ("preset-", "scene-" or "setup-" and the id); none for an
    // item that cannot be renamed here (built-in items, display groups).
    std::optional<std::string> renameID;
    bool canDelete = false;
    // Presets and work modes show the apply control, always disabled.
    bool showsDisabledApply = false;
    // Desk setups open their review sheet.
    bool showsPreview = false;

    bool operator==(const NoDisplayDefinitionRow&) const = default;
};

struct NoDisplayDefinitionSection {
    NoDisplayDefinitionKind kind = NoDisplayDefinitionKind::preset;
    // Korean source text, localised where it is shown.
    std::string title;
    // Already in the interface language; none for desk setups.
    std::optional<std::string> scopeNote;
    // The section's navigation target; desk setups have none.
    std::optional<MainWindowTarget> target;
    // The element id the page scrolls to.
    std::string anchorID;
    std::vector<NoDisplayDefinitionRow> rows;

    bool isEmpty() const { return rows.empty(); }
    bool operator==(const NoDisplayDefinitionSection&) const = default;
};

struct NoDisplayModesInput {
    std::vector<DisplayPreset> customPresets;
    std::vector<DisplayScene> customScenes;
    std::vector<DisplayGroup> customDisplayGroups;
    std::vector<DisplaySetupPreset> customSetupPresets;
    Language language = Language::korean;
};

// The four sections in page order.
std::vector<NoDisplayDefinitionSection> noDisplayModesSections(const NoDisplayModesInput& input);

// Which section a navigation to `target` scrolls to: the three Modes targets only.
bool isNoDisplayModesScrollTarget(MainWindowTarget target);

// "main-window-subsection-" and the target's case name.
std::string modesSubsectionAnchorID(MainWindowTarget target);

} // namespace ulvo
