#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/RawValue.h"

namespace ulvo {

// A ready-made automation example that the settings window shows beside the URL and Shortcuts
// automation switch: what to set up, what it runs and what it will never touch. Data only;
// nothing here acts.
struct AutomationRecipe {
    // Where the recipe runs.
    enum class Surface {
        // A systemd user timer (or any scheduler) that opens an automation URL.
        scheduledURL,
        // A shell script or launcher that runs the command line.
        commandLine,
        // Not offered yet: the desktops' quick settings and panel widget controls.
        futureDesktopControls,
    };

    // Stable key of the recipe; also its identity.
    std::string id;
    std::string title;
    std::string summary;
    Surface surface = Surface::scheduledURL;
    std::vector<std::string> urlExamples;
    std::vector<std::string> cliExamples;
    // Every recipe's list begins with the three common notes.
    std::vector<std::string> safetyNotes;
    std::vector<std::string> setupSteps;
    // True for a recipe that describes something not offered yet.
    bool isFutureDirection = false;

    // The example shown first: for a URL recipe its first URL, else its first command line; for
    // a command-line recipe the other way round; none for a future direction.
    std::optional<std::string> primaryExample() const;

    // The catalogue, in the order the settings window lists it; built once.
    static const std::vector<AutomationRecipe>& scheduleRecipes();
    // What the settings window lists: the whole catalogue.
    static const std::vector<AutomationRecipe>& settingsHighlights();
    // The three notes every recipe's safety notes begin with.
    static const std::vector<std::string>& commonSafetyNotes();

    bool operator==(const AutomationRecipe&) const = default;
};

inline constexpr std::array<AutomationRecipe::Surface, 3> automationRecipeSurfaceAllCases{
    AutomationRecipe::Surface::scheduledURL,
    AutomationRecipe::Surface::commandLine,
    AutomationRecipe::Surface::futureDesktopControls,
};

// The case name.
std::string rawValue(AutomationRecipe::Surface surface);
// Exactly a case name; nothing for any other text.
template <>
std::optional<AutomationRecipe::Surface> fromRawValue<AutomationRecipe::Surface>(std::string_view rawValue);

} // namespace ulvo
