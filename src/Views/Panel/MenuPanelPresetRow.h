#pragma once

#include "Views/Panel/MenuPanelChoiceRow.h"

#include <functional>

namespace ulvo {

class ViewContext;
struct DisplaySnapshot;

// The preset row: which preset the selected display matches now and a menu that applies another
// one to that display (the current one's entry is checked and disabled), with a last entry that
// opens the presets of the main window. Drawn afresh at every render; the menu's entries (one per
// preset, which may be hundreds) are made when the menu is about to show or is asked for, from
// what the last render saw. Main thread only.
class MenuPanelPresetRow final : public MenuPanelChoiceRow {
    Q_OBJECT
public:
    // `openPresets` opens the main window at its presets.
    MenuPanelPresetRow(ViewContext& context, std::function<void()> openPresets, QWidget* parent = nullptr);

    void render(const DisplaySnapshot& display);

    QString currentPresetText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> openPresets_;
};

} // namespace ulvo
