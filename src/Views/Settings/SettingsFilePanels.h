#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace ulvo {

// The save and open panels of the settings window, behind an interface so that tests choose the
// file themselves. Both panels offer JSON files only and run modally on the main thread; nothing
// is chosen (no path) when the user cancels.
class SettingsFilePanels {
public:
    virtual ~SettingsFilePanels() = default;
    // Where to save, starting from `defaultFileName`; `title` is already in the interface language.
    virtual std::optional<std::filesystem::path> chooseSaveLocation(const std::string& title,
                                                                    const std::string& defaultFileName) = 0;
    // One existing file to read (no folders, no multiple selection).
    virtual std::optional<std::filesystem::path> chooseFileToOpen(const std::string& title) = 0;
};

// The desktop's file dialogs (QFileDialog) over `parent`'s window.
std::unique_ptr<SettingsFilePanels> makeDesktopSettingsFilePanels(QWidget& parent);

} // namespace ulvo
