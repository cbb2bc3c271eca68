#pragma once

#include "Views/Panel/MenuPanelChoiceRow.h"

#include <functional>
#include <optional>
#include <string>

#include "Models/DisplayID.h"

namespace ulvo {

class ViewContext;

// The work-mode row: the work mode last asked for from this panel (or the reach of work modes) and
// a menu that applies a work mode to every connected display, with a last entry that opens the
// work modes of the main window. It remembers the last request while the panel lives, whatever the
// store made of it. Main thread only.
class MenuPanelWorkModeRow final : public MenuPanelChoiceRow {
    Q_OBJECT
public:
    // `openWorkModes` opens the main window at its work modes; `requestRender` asks the panel to
    // draw again on its next turn.
    MenuPanelWorkModeRow(ViewContext& context, std::function<void()> openWorkModes, std::function<void()> requestRender,
                         QWidget* parent = nullptr);

    // `selectedDisplayID`: the panel's display, whose reason the row gives where no display takes
    // colour tables.
    void render(std::optional<DisplayID> selectedDisplayID);

    const std::optional<std::string>& lastRequestedWorkModeID() const { return lastRequestedWorkModeID_; }
    QString subtitleText() const;

private:
    std::function<void()> openWorkModes_;
    std::function<void()> requestRender_;
    std::optional<std::string> lastRequestedWorkModeID_;
};

} // namespace ulvo
