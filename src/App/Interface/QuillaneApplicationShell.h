#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QWidget;

namespace ulvo {

class MainQueue;
class MainWindowView;
class MenuPanelView;
class QuillaneAppUpdateCoordinator;
class QuillaneApplicationDelegate;
class QuillaneMenuBarExtra;
class QuillaneSceneRoot;
class QuillaneViewContext;
class QuillaneWindowForegrounding;
class SettingsView;
struct DisplayStoreFacets;
struct DisplayStoreState;

// The interface's windows for one run: the tray entry with its panel, the main window and the
// settings window, each a scene root bound to the store's state, and the delegate that brings
// the application forward when the user asks for one of its ordinary windows. Main thread only;
// `state` and `mainQueue` must outlive it.
class QuillaneApplicationShell final : public QObject {
    Q_OBJECT
public:
    // Handles an automation URL opened into the application (set by whoever receives them).
    using AutomationURLHandler = std::function<void(const std::string& url)>;

    QuillaneApplicationShell(const DisplayStoreState& state, MainQueue& mainQueue,
                             std::shared_ptr<QuillaneWindowForegrounding> windowForegrounder, bool systemTrayAvailable,
                             QObject* parent = nullptr);
    ~QuillaneApplicationShell() override;

    // Puts the tray panel's controls into the panel window, bound to the store behind `store`
    // (which must outlive the shell): display choice, quick tuning, presets and work modes,
    // emergency recovery and the footer. Without it the panel shows only its frame. Call once,
    // before start().
    void installMenuPanel(const DisplayStoreFacets& store);
    // Shows the main window's update pill while `coordinator` (which outlives the shell) offers a
    // newer version. Call after installMenuPanel.
    void installUpdateStatus(QuillaneAppUpdateCoordinator& coordinator);
    // The view environment of the installed panel (nothing before installMenuPanel).
    QuillaneViewContext* viewContext() const { return viewContext_.get(); }
    MenuPanelView* menuPanel() const { return menuPanel_; }
    // The settings window's cards, bound to the same store (installed with the panel).
    SettingsView* settingsView() const { return settingsView_; }

    // Starts watching window focus, installs the tray entry (or shows the panel as a window where
    // there is none) and opens the main window.
    void start();

    // Shows the window, raises and activates it, and brings the application forward.
    void openMainWindow();
    void openSettingsWindow();
    // Brings the application forward for a window it opened itself (a finished update).
    void presentUserRequestedWindow();

    // Every automation URL the application receives goes here, whichever window is open; without
    // a handler it is dropped.
    void setAutomationURLHandler(AutomationURLHandler handler);
    void openAutomationURL(const std::string& url);

    QWidget& panel() const;
    MainWindowView& mainWindow() const;
    QWidget& settingsWindow() const;
    QuillaneSceneRoot& panelRoot() const { return *panelRoot_; }
    QuillaneSceneRoot& mainRoot() const { return *mainRoot_; }
    QuillaneSceneRoot& settingsRoot() const { return *settingsRoot_; }
    QuillaneMenuBarExtra& menuBarExtra() const { return *menuBarExtra_; }
    QuillaneApplicationDelegate& delegate() const { return *delegate_; }

private:
    void present(QWidget& window);
    void renderTrayMenu();
    void installSettingsView();

    const DisplayStoreState& state_;
    MainQueue& mainQueue_;
    std::shared_ptr<QuillaneWindowForegrounding> windowForegrounder_;
    std::unique_ptr<QuillaneViewContext> viewContext_;
    MenuPanelView* menuPanel_ = nullptr;
    SettingsView* settingsView_ = nullptr;
    std::unique_ptr<QWidget> panel_;
    std::unique_ptr<MainWindowView> mainWindow_;
    std::unique_ptr<QWidget> settingsWindow_;
    QuillaneSceneRoot* panelRoot_ = nullptr;
    QuillaneSceneRoot* mainRoot_ = nullptr;
    QuillaneSceneRoot* settingsRoot_ = nullptr;
    QuillaneMenuBarExtra* menuBarExtra_ = nullptr;
    QuillaneApplicationDelegate* delegate_ = nullptr;
    std::unique_ptr<QMenu> trayMenu_;
    AutomationURLHandler automationURLHandler_;
};

} // namespace ulvo
