#pragma once

#include <QWidget>

class QMenu;

namespace ulvo {

class MenuPanelDisplayNameLabel;
class MenuPanelSymbol;
class MenuPanelSymbolButton;
class ViewContext;

// The panel's header: the kind of the selected display, its name (a menu of the displays when two
// or more are connected) and a button that reads the displays again. Drawn from the store's
// displays and selection at every render; choosing a display only changes the store's selection.
// Main thread only; the context must outlive it.
class MenuPanelHeaderView final : public QWidget {
    Q_OBJECT
public:
    explicit MenuPanelHeaderView(ViewContext& context, QWidget* parent = nullptr);

    void render();

    // What the header shows now, for tests and accessibility.
    QString displayName() const;
    bool showsDisplayMenu() const;
    // One entry per display; the selected display's entry shows the check mark and holds true
    // as its data.
    QMenu& displayMenu() const { return *menu_; }
    MenuPanelDisplayNameLabel& nameLabel() const { return *name_; }
    MenuPanelSymbol& screenIcon() const { return *icon_; }
    // The up-down chevron after the name, shown with the display menu.
    MenuPanelSymbol& menuChevron() const { return *chevron_; }
    MenuPanelSymbolButton& refreshButton() const { return *refresh_; }
    // Opens the display menu under the name (what a click on it does).
    void popUpDisplayMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewContext& context_;
    MenuPanelSymbol* icon_;
    QWidget* menuLabel_;
    MenuPanelDisplayNameLabel* name_;
    MenuPanelSymbol* chevron_;
    MenuPanelSymbolButton* refresh_;
    QMenu* menu_;
    bool showsMenu_ = false;
};

// Reads the displays again at the user's request: the screen names now, then a full refresh with
// the explicit-user intent. Both rescan buttons of the panel call it.
void menuPanelRefreshDisplays(ViewContext& context);

} // namespace ulvo
