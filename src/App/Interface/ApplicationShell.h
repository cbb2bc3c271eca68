#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/MainQueue.h"

class QMenu;
class QSize;
class QWidget;

namespace ulvo {

class MainQueue;
class MainWindowView;
class MenuPanelView;
class AppUpdateCoordinator;
class ApplicationDelegate;
class TrayEntry;
class SceneRoot;
class ViewContext;
class WindowForegrounding;
class WindowPlacementMemory;
class WindowsOnScreenKeeper;
class SettingsView;
class StoreBinding;
class ToolkitTranslations;
struct DisplayStoreFacets;
struct ParsedAutomationURL;
struct DisplayStoreState;
namespace platform {
class AtomicFileWriter;
class SettingsSuite;
} // namespace platform

// The interface's windows for one run: the tray entry with its panel, the main window and the
// settings window, each a scene root bound to the store's state, and the delegate that brings
// the application forward when the user asks for one of its ordinary windows. Main thread only;
// `state` and `mainQueue` must outlive it.
//
// Start-up shows the main window first and lets everything else follow: the tray icon (or, on a
// desktop without a tray, the panel as a window) comes on the main queue's turn after the main
// window's first paint, the panel's controls on the turn after that, and the settings window is
// built the first time it is asked for.
class ApplicationShell final : public QObject {
    Q_OBJECT
public:
    // Handles an automation URL opened into the application (set by whoever receives them), read
    // once where it arrived. Nothing when it was carried out (or was a repeat of the one just
    // carried out); otherwise why not, as the status line says it, for whoever asked.
    using AutomationURLHandler = std::function<std::optional<std::string>(const ParsedAutomationURL& url)>;

    // `applicationDefaults` is the application's own defaults suite, where the windows' places and
    // the guide's completion flag are kept; null opens it. One object for all of them, shared
    // with the store where the caller has it: a large suite is then read once, not once per user.
    ApplicationShell(const DisplayStoreState& state, MainQueue& mainQueue,
                     std::shared_ptr<WindowForegrounding> windowForegrounder, bool systemTrayAvailable,
                     std::shared_ptr<platform::SettingsSuite> applicationDefaults = nullptr, QObject* parent = nullptr);
    ~ApplicationShell() override;

    // Binds the windows to the store behind `store` (which must outlive the shell): the main
    // window's bar and pages at once; the tray panel's controls (display choice, quick tuning,
    // presets and work modes, emergency recovery and the footer) once start-up has shown the main
    // window; the settings window's cards when that window is first built. Without it the panel
    // and the settings window show only their frames. The views save the files the user chooses
    // through `fileWriter` (not none). Call once, before start().
    void installMenuPanel(const DisplayStoreFacets& store, std::shared_ptr<platform::AtomicFileWriter> fileWriter);
    // Shows the main window's update pill while `coordinator` (which outlives the shell) offers a
    // newer version. Call after installMenuPanel.
    void installUpdateStatus(AppUpdateCoordinator& coordinator);
    // The view environment of the installed panel (nothing before installMenuPanel).
    ViewContext* viewContext() const { return viewContext_.get(); }
    // The panel's controls: nothing until start-up has built them (after the main window's first
    // paint) or the panel was first shown.
    MenuPanelView* menuPanel() const { return menuPanel_; }
    // The settings window's cards, bound to the same store: nothing until the settings window was
    // first built (opened, or asked for through settingsWindow()).
    SettingsView* settingsView() const { return settingsView_; }
    bool hasSettingsWindow() const { return settingsWindow_ != nullptr; }

    // Starts watching window focus and opens the main window; once it has been painted, installs
    // the tray entry (or shows the panel as a window where there is none) and then builds the
    // panel's controls. Where the main window is not painted within a second (hidden at once, or
    // a display server that never exposes it), the rest follows anyway.
    void start();
    // Whether the tray entry (or the panel window) is in place.
    bool hasFinishedStarting() const { return finishedStarting_; }
    // Runs `task` on a later turn of the main loop once the start has finished (the main window
    // painted, or the wait for it over), at once if it has: work that may keep the main thread
    // waiting (an automation URL under a lock another program holds) then follows the window
    // instead of keeping it from appearing.
    void afterStarting(std::function<void()> task);

    // Shows the window, raises and activates it, and brings the application forward.
    void openMainWindow();
    void openSettingsWindow();
    // Opens the tray panel for a keyboard user, its first control focused (Ctrl+Shift+P in the
    // main window, the tray menu's item).
    void openPanelForKeyboard();
    // Brings the application forward for a window it opened itself (a finished update).
    void presentUserRequestedWindow();

    // Every automation URL the application receives goes here, whichever window is open; without
    // a handler it is dropped (and counts as carried out). The handler's answer is returned.
    void setAutomationURLHandler(AutomationURLHandler handler);
    std::optional<std::string> openAutomationURL(const ParsedAutomationURL& url);
    // An automation request was refused because URL automation is switched off: nothing on
    // screen would change, so the settings window comes forward at its automation card, where the
    // switch is, and its status bar shows the store's reason.
    void showRefusedAutomationRequest();

    // The panel's window; its controls may not be built yet (menuPanel()).
    QWidget& panel() const;
    MainWindowView& mainWindow() const;
    // The settings window, built (hidden) on the first call.
    QWidget& settingsWindow();
    // The panel's and the main window's plain frames, built on the first call if their windows
    // have not needed them yet (hidden behind the controls where those are in place).
    SceneRoot& panelRoot();
    SceneRoot& mainRoot();
    SceneRoot& settingsRoot() {
        settingsWindow();
        return *settingsRoot_;
    }
    TrayEntry& trayEntry() const { return *trayEntry_; }
    ApplicationDelegate& delegate() const { return *delegate_; }

private:
    void present(QWidget& window);
    void installTrayMenu();
    void renderTrayMenu();
    void finishStarting();
    void runWhatWaitedForTheStart();
    void buildMenuPanel();
    void buildSettingsWindow();
    void installSettingsView();
    // Puts the settings window, before it shows, where the user sees all of it: over the main
    // window the first time (unless a remembered place was put back), else where it was.
    void placeSettingsWindow();
    // Moves the settings window as little as needed to lie wholly on its screen again.
    void keepSettingsWindowOnScreen();
    // The size of `window`'s frame: the window with the decorations the window manager puts
    // around the main window.
    QSize decoratedSize(const QWidget& window) const;

    // Acts once at a watched object's first event of a kind: a window's plain frame at its first
    // show, the shell's going on at the main window's first paint.
    class FirstEventWatch;

    const DisplayStoreState& state_;
    MainQueue& mainQueue_;
    std::shared_ptr<WindowForegrounding> windowForegrounder_;
    std::unique_ptr<ViewContext> viewContext_;
    MenuPanelView* menuPanel_ = nullptr;
    SettingsView* settingsView_ = nullptr;
    std::unique_ptr<QWidget> panel_;
    // Keeps the panel window's own title in the interface language, so that a task bar or a
    // window switcher tells it from the main window.
    std::unique_ptr<StoreBinding> panelTitle_;
    // Qt's own dialogs (the file chooser, standard buttons) speak the interface language.
    std::unique_ptr<ToolkitTranslations> toolkitTranslations_;
    std::unique_ptr<StoreBinding> toolkitLanguage_;
    // The application's own defaults suite (null when it cannot be opened).
    std::shared_ptr<platform::SettingsSuite> applicationDefaults_;
    std::unique_ptr<MainWindowView> mainWindow_;
    std::unique_ptr<QWidget> settingsWindow_;
    SceneRoot* panelRoot_ = nullptr;
    SceneRoot* mainRoot_ = nullptr;
    SceneRoot* settingsRoot_ = nullptr;
    WindowPlacementMemory* settingsPlacement_ = nullptr;
    // Moves the windows back onto the screens when a mode switch makes a screen smaller.
    WindowsOnScreenKeeper* windowsOnScreen_ = nullptr;
    // Whether the settings window has had a place in this run.
    bool settingsPlaced_ = false;
    TrayEntry* trayEntry_ = nullptr;
    ApplicationDelegate* delegate_ = nullptr;
    std::unique_ptr<QMenu> trayMenu_;
    AutomationURLHandler automationURLHandler_;
    const DisplayStoreFacets* storeFacets_ = nullptr;
    bool started_ = false;
    bool finishedStarting_ = false;
    // Until the controls take their places: they build the plain frames (FirstEventWatch).
    QPointer<QObject> panelFrameWatch_;
    QPointer<QObject> mainFrameWatch_;
    // Goes with the main window's native window when that goes first.
    QPointer<QObject> firstPaintWatch_;
    ScheduledTask startFallback_;
    std::vector<std::function<void()>> afterStarting_;
};

} // namespace ulvo
