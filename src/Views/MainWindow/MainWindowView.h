#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/MainQueue.h"
#include "Models/MainWindow/MainWindowViewState.h"

class QVBoxLayout;

namespace ulvo {

class DisplayDetailForm;
class MainWindowTopBar;
class AppUpdateCoordinator;
class DestructiveConfirmationCoordinator;
class DestructiveConfirmationPresenter;
class ViewContext;
class WindowEnvironment;
class SettingsStatusBar;
class SettingsStatusBarModel;
class StoreStatusLineFeed;
class StoreBinding;
class StoredSettingsDamageNoticeView;

// What the main window asks of the application around it.
struct MainWindowPlatformActions {
    // Opens the settings window and brings the application forward.
    std::function<void()> openSettings;
    // Opens the tray panel with the keyboard focus in it (its keyboard route).
    std::function<void()> openPanel;
    // The stored flag that the getting-started guide was completed (false when absent).
    std::function<bool()> readOnboardingCompleted;
    // Stores that flag as true.
    std::function<void()> storeOnboardingCompleted;
};

// The main window ("main"): the top bar, the notice of stored settings that could not be read
// (while there is one), and one content area that shows the getting-started
// guide, the pages of the selected display, or a no-display state, by the first rule that holds
// (guide open; a display exists; a Modes section; a Support section; otherwise). It owns the
// window's navigation (MainWindowViewState): every way of moving (a tab, its Ctrl shortcut, a
// request from the tray panel or another window through "MainWindowTargetRequested", the
// guide) ends in `navigateTo`, and displays coming or going end in the reconciliation.
//
// While it shows the pages of a display, the window is titled with that display's label (its
// alias, else its name in the interface language); otherwise "Ulvo".
//
// Built empty by the application shell; `install` binds it to the store. It reads the published
// state and calls the store on the main thread; it redraws once per turn after what it shows
// changed. Every confirmation asked for inside the window goes through its one coordinator.
// The window's view lives from the window's opening to its closing (hidden, not minimized): a
// window opened again starts afresh, as on its first opening (the guide when its flag is not
// set, a pending request), in the place and size it had. Main thread only; the context outlives
// the window.
class MainWindowView final : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowView(QWidget* parent = nullptr);
    ~MainWindowView() override;

    // Puts the bar and the content in, bound to the context's store. Call once.
    void install(ViewContext& context, MainWindowPlatformActions actions);
    bool isInstalled() const { return context_ != nullptr; }
    // Shows the update pill in the bar while `coordinator` offers a newer version. Without one the
    // pill never shows. Call once, after install; the coordinator outlives the window.
    void setUpdateCoordinator(AppUpdateCoordinator& coordinator);

    void navigateTo(MainWindowTarget target);
    // The guide asked for again ("ShowGettingStartedRequested").
    void presentOnboardingHelp();
    // Either button of the guide.
    void finishOnboarding();
    // The application is leaving the foreground: no hold-to-compare survives it.
    void applicationWillResignActive();
    // Opens the settings window (the bar's button and the no-display states' links).
    void openSettings();

    const MainWindowViewState& viewState() const { return state_; }
    MainWindowContent currentContent() const { return content_; }
    MainWindowTopBar* topBar() const { return topBar_; }
    // The notice under the bar that the stored settings could not be read (hidden without one).
    StoredSettingsDamageNoticeView* storedSettingsDamageNotice() const { return damageNotice_; }
    // The bottom bar that shows each new result text of the store for a few seconds, as the
    // settings window does: saving a file, applying a desk setup and the like answer there.
    SettingsStatusBar* statusBar() const { return statusBar_; }
    // Reports the result of something the user did in this window: the store's status text
    // becomes `message`, and the bar shows it even when that was already the text.
    void presentStatusMessage(const std::string& message);
    DisplayDetailForm* detailForm() const { return form_; }
    QWidget* contentWidget() const { return contentWidget_; }
    DestructiveConfirmationCoordinator* confirmations() const { return confirmations_.get(); }
    DestructiveConfirmationPresenter* confirmationPresenter() const { return presenter_; }
    int renderCount() const;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Return and Enter press the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab follow the window as drawn: the bar, the page from top to bottom, then
    // what stands under the page (a recent-change prompt), whatever order they were made in.
    bool focusNextPrevChild(bool next) override;

private:
    bool hasDisplay() const;
    void initializeNavigation();
    // The window was closed: its view goes with it (content, navigation, the guide, drafts, a
    // pending confirmation), so the next time the window opens its view starts afresh.
    void discardView();
    // Removes the shown content (the guide or the display pages) and forgets its form.
    void removeContent();
    void render();
    void renderTopBar();
    void showContent(MainWindowContent content);
    void receiveTargetRequest(const std::string& targetRawValue);
    // While the window is shown, reads the displays again every few seconds (the store's view
    // refresh), so that a brightness another program or the keyboard changed shows without the
    // window being brought to the front again: nothing tells the store of such a change.
    void keepReadingWhileShown();
    // Shows what the store said before the window first opened, which nobody has read.
    void showMessageFromBeforeFirstOpening();

    ViewContext* context_ = nullptr;
    MainWindowPlatformActions actions_;
    MainWindowViewState state_;
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations_;
    DestructiveConfirmationPresenter* presenter_ = nullptr;
    std::unique_ptr<WindowEnvironment> environment_;
    MainWindowTopBar* topBar_ = nullptr;
    StoredSettingsDamageNoticeView* damageNotice_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QWidget* contentWidget_ = nullptr;
    DisplayDetailForm* form_ = nullptr;
    MainWindowContent content_ = MainWindowContent::genericNoDisplay;
    bool hasContent_ = false;
    std::optional<bool> lastHasDisplay_;
    bool didShowBar_ = false;
    // While setVisible shows the window it has just drawn for.
    bool drawnBeforeShow_ = false;
    bool didOpen_ = false;
    int targetRequestToken_ = 0;
    int gettingStartedToken_ = 0;
    SettingsStatusBar* statusBar_ = nullptr;
    std::unique_ptr<SettingsStatusBarModel> statusModel_;
    std::unique_ptr<StoreStatusLineFeed> statusFeed_;
    // A refusal came while the window was closed and has not been shown on an open window.
    bool refusalWhileClosed_ = false;
    std::unique_ptr<StoreBinding> binding_;
    ScheduledTask readingTask_;
};

} // namespace ulvo
