#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "Models/DisplayID.h"
#include "Models/MainWindow/MainWindowTopBarContent.h"

class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QShortcut;
class QToolButton;

namespace ulvo {

class MainWindowRouteTab;
class ViewContext;

// The row across the top of the main window, 56 points tall: the four page tabs (Ctrl+1 to Ctrl+4),
// a flexible space, the display picker, the update pill when one is placed and showing (with its
// divider), a divider, then the appearance menu and the settings button, each at its ideal width
// (the picker shows the display's whole name). It keeps no state: the window gives it its content
// on every render and it reports what the user chose, and the width the row needs, through the
// handlers. Main thread only; `context` outlives it.
class MainWindowTopBar final : public QWidget {
public:
    struct Handlers {
        std::function<void(MainWindowTarget)> selectTab;
        std::function<void(DisplayID)> selectDisplay;
        std::function<void(Appearance)> selectAppearance;
        std::function<void()> openSettings;
        // The width the whole row needs now (every tab, the picker's whole label, the pill and
        // the utilities side by side), each time it changes.
        std::function<void(int)> minimumWidthChanged;
    };

    MainWindowTopBar(const ViewContext& context, Handlers handlers, QWidget* parent = nullptr);
    ~MainWindowTopBar() override;

    void setContent(const MainWindowTopBarContent& content);
    const MainWindowTopBarContent& content() const { return content_; }

    // Places the update pill after the display picker, behind a divider of its own that shows
    // exactly while the pill does. The bar takes ownership.
    void setUpdatePill(QWidget* pill);
    QWidget* updatePill() const { return updatePill_; }

    MainWindowRouteTab& tab(MainWindowTaskRoute route) const;
    QToolButton& displayPicker() const { return *displayPicker_; }
    // The menus, filled with the bar's content.
    QMenu& displayMenu() const;
    QToolButton& appearanceButton() const { return *appearanceButton_; }
    QMenu& appearanceMenu() const;
    QAbstractButton& settingsButton() const;
    QShortcut& shortcut(MainWindowTaskRoute route) const;
    // Where the first tab's title starts, from the bar's left edge.
    double leadingInset() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class SettingsButton;
    void rebuildMenus();
    void rebuildMenusIfStale() const;
    // Tells the window the width the row needs when it differs from what it last told.
    void reportMinimumWidth();

    const ViewContext& context_;
    Handlers handlers_;
    MainWindowTopBarContent content_;
    QHBoxLayout* row_ = nullptr;
    std::array<MainWindowRouteTab*, 4> tabs_{};
    std::array<QShortcut*, 4> shortcuts_{};
    QToolButton* displayPicker_ = nullptr;
    QMenu* displayMenu_ = nullptr;
    QWidget* updateDivider_ = nullptr;
    QWidget* updatePill_ = nullptr;
    QToolButton* appearanceButton_ = nullptr;
    QMenu* appearanceMenu_ = nullptr;
    SettingsButton* settingsButton_ = nullptr;
    // What the appearance button was last given, so that an unchanged render leaves it alone.
    QString appearanceInk_;
    QString appearanceIconKey_;
    int reportedMinimumWidth_ = -1;
    // Whether the menus lag behind the content (they are filled when next opened or asked for).
    mutable bool menusStale_ = false;
};

} // namespace ulvo
