#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QMenu;
class QToolButton;

namespace ulvo {

class ViewContext;

// The work-mode row: the work mode last asked for from this panel (or the reach of work modes) and
// a menu that applies a work mode to every connected display, with a last entry that opens the
// work modes of the main window. It remembers the last request while the panel lives, whatever the
// store made of it. Main thread only.
class MenuPanelWorkModeRow final : public QWidget {
    Q_OBJECT
public:
    // `openWorkModes` opens the main window at its work modes; `requestRender` asks the panel to
    // draw again on its next turn.
    MenuPanelWorkModeRow(ViewContext& context, std::function<void()> openWorkModes, std::function<void()> requestRender,
                         QWidget* parent = nullptr);

    void render();

    const std::optional<std::string>& lastRequestedWorkModeID() const { return lastRequestedWorkModeID_; }
    QString subtitleText() const;
    // The menu with the entries of the last render (made when the menu is about to show or is
    // asked for: one per work mode, which may be hundreds).
    QMenu& menu() const;
    QToolButton& menuButton() const { return *button_; }

private:
    ViewContext& context_;
    std::function<void()> openWorkModes_;
    std::function<void()> requestRender_;
    std::optional<std::string> lastRequestedWorkModeID_;
    QLabel* title_;
    QLabel* subtitle_;
    QToolButton* button_;
    QMenu* menu_;
    // Puts the last render's entries into the menu; empty once they are there.
    mutable std::function<void()> pendingMenu_;
};

} // namespace ulvo
