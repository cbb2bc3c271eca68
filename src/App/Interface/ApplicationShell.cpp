#include "App/Interface/ApplicationShell.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "App/Composition/BundleInformation.h"
#include "App/Interface/ApplicationDelegate.h"
#include "App/Interface/TrayEntry.h"
#include "App/Interface/SceneMetrics.h"
#include "App/Interface/SceneRoot.h"
#include "App/Interface/WindowForegrounding.h"
#include "App/Interface/WindowPlacement.h"
#include "Models/Automation/ParsedAutomationURL.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Models/MainWindow/Support/SupportWindowRequests.h"
#include "Models/Panel/MenuPanelWindowRequests.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/Preferences/MainWindowOnboardingReset.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/InterfaceText.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Bridge/ToolkitTranslations.h"
#include "Views/Components/Reveal.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WindowAccessibility.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Panel/MenuPanelView.h"
#include "Views/Settings/SettingsAutomationCard.h"
#include "Views/Settings/SettingsView.h"

namespace ulvo {

namespace {

// The panel window's title (Korean source text): its own, not the main window's "Ulvo".
constexpr std::string_view panelWindowTitle = "Ulvo 패널";

// The column that holds a window's content, edge to edge.
QLayout& windowContentColumn(QWidget& window) {
    if (QLayout* layout = window.layout()) return *layout;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    return *layout;
}

// Puts `root` into the content column of `window`.
SceneRoot* hostSceneRoot(QWidget& window, SceneRoot* root) {
    windowContentColumn(window).addWidget(root);
    return root;
}

// Shows `root`, just put into `window` while the window is being shown: the window's children
// were shown and laid out already, without it.
void showInWindowBeingShown(QWidget& window, SceneRoot& root) {
    root.show();
    windowContentColumn(window).activate();
}

std::optional<double> mainScreenVisibleHeight() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->availableGeometry().height();
    }
    return std::nullopt;
}

// The application's own defaults suite (nothing when it cannot be opened).
std::shared_ptr<platform::SettingsSuite> openApplicationDefaults() {
    return platform::JSONFileSettingsSuite::open(std::string(platform::JSONFileSettingsSuite::standardSuiteName))
        .defaults;
}

// The guide's completion flag in the application's own defaults suite. Unreadable defaults read as
// "not completed", so the guide shows rather than being lost.
MainWindowPlatformActions mainWindowOnboardingFlagActions(std::shared_ptr<platform::SettingsSuite> defaults) {
    MainWindowPlatformActions actions;
    if (!defaults) return actions;
    actions.readOnboardingCompleted = [defaults] {
        const auto read = defaults->value(mainWindowOnboardingCompletedKey);
        const bool* flag = read.value ? read.value->getIf<bool>() : nullptr;
        return flag && *flag;
    };
    actions.storeOnboardingCompleted = [defaults] {
        (void)defaults->setValue(mainWindowOnboardingCompletedKey, platform::SettingsValue(true));
    };
    return actions;
}

// How long start-up waits for the main window's first paint before it installs the tray anyway.
constexpr double shellStartFallbackSeconds = 1.0;

} // namespace

// Calls `act` once, at the first event of `type` that `target` receives and `counts` accepts, and
// then stops watching (the call may end the watch itself). Parented to the target, so it goes
// with it. Two watches of the start use it:
// - a window's first Show (before the window system shows it; its children are shown and laid out
//   by then): a window's plain frame is built then, and only when nothing else has taken its place;
// - the main window's native window's first exposure (the paint that follows it is what the user
//   sees first): the shell goes on, on the main queue's next turn.
class ApplicationShell::FirstEventWatch final : public QObject {
public:
    FirstEventWatch(QObject& target, QEvent::Type type, std::function<void()> act,
                    std::function<bool(QObject&)> counts = nullptr)
        : QObject(&target), type_(type), act_(std::move(act)), counts_(std::move(counts)) {
        target.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_ && act_ && (!counts_ || counts_(*watched))) {
            watched->removeEventFilter(this);
            auto act = std::move(act_);
            act_ = nullptr;
            act();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void()> act_;
    std::function<bool(QObject&)> counts_;
};

ApplicationShell::ApplicationShell(const DisplayStoreState& state, MainQueue& mainQueue,
                                   std::shared_ptr<WindowForegrounding> windowForegrounder, bool systemTrayAvailable,
                                   std::shared_ptr<platform::SettingsSuite> applicationDefaults, QObject* parent)
    : QObject(parent), state_(state), mainQueue_(mainQueue), windowForegrounder_(std::move(windowForegrounder)),
      applicationDefaults_(applicationDefaults ? std::move(applicationDefaults) : openApplicationDefaults()) {
    // Before the first window: a screen reader asks for each window as soon as it has a title.
    installWindowAccessibility();
    panel_ = std::make_unique<QWidget>();
    panel_->setObjectName(QStringLiteral("panel"));
    panelTitle_ = std::make_unique<StoreBinding>(mainQueue_, [this] {
        panel_->setWindowTitle(interfaceText(panelWindowTitle, state_.language.value()));
    });
    panelTitle_->watch(state_.language);
    panelTitle_->renderNow();
    toolkitTranslations_ = std::make_unique<ToolkitTranslations>();
    toolkitLanguage_ =
        std::make_unique<StoreBinding>(mainQueue_, [this] { toolkitTranslations_->follow(state_.language.value()); });
    toolkitLanguage_->watch(state_.language);
    toolkitLanguage_->renderNow();
    windowContentColumn(*panel_);
    panel_->resize(360, 460);
    // The plain frames (a title and the store's status line) stand in for controls that are not
    // there yet. The main window's bar and pages are normally installed before it first shows and
    // the panel's controls before it is first opened, so a frame is built only when its window
    // shows without them, or when asked for: building and laying out one cost the start a few
    // milliseconds for a frame that was hidden at once.
    panelFrameWatch_ =
        new FirstEventWatch(*panel_, QEvent::Show, [this] { showInWindowBeingShown(*panel_, panelRoot()); });

    mainWindow_ = std::make_unique<MainWindowView>();
    mainFrameWatch_ =
        new FirstEventWatch(*mainWindow_, QEvent::Show, [this] { showInWindowBeingShown(*mainWindow_, mainRoot()); });
    WindowPlacementMemory::attach(*mainWindow_, "windowFrame.main", applicationDefaults_,
                                  WindowPlacementMemory::Sizing::sizeAndPosition);

    windowsOnScreen_ = new WindowsOnScreenKeeper(this);
    windowsOnScreen_->track(*mainWindow_);
    windowsOnScreen_->track(*panel_);

    delegate_ = new ApplicationDelegate(windowForegrounder_, this);
    trayEntry_ = new TrayEntry(*panel_, systemTrayAvailable, {}, this, TrayEntry::windowPlacementOfThisWindowSystem());
}

ApplicationShell::~ApplicationShell() {
    startFallback_.cancel();
    if (storeFacets_) SupportWindowRequests::setOpenSettingsHandler({});
    // Stop watching focus before the windows go: closing them moves the focus, and nothing may be
    // brought forward while the shell is being taken down.
    delete delegate_;
    delegate_ = nullptr;
    // The panel's views read the context: they go with the panel window, before the context.
    panelTitle_.reset();
    panel_.reset();
    // The tray menu's entries have copies on the session bus (Qt's platform menu items), which
    // only an entry removed from a menu still whole takes with it: a menu destroyed with its
    // entries leaves them, and the texts they hold, behind.
    if (trayMenu_) trayMenu_->clear();
}

void ApplicationShell::installMenuPanel(const DisplayStoreFacets& store,
                                        std::shared_ptr<platform::AtomicFileWriter> fileWriter) {
    if (storeFacets_) return;
    storeFacets_ = &store;
    viewContext_ = std::make_unique<ViewContext>(mainQueue_, store, std::move(fileWriter));
    viewContext_->setBundleInformation(BundleInformation::current());

    // The main window's bar and pages take the place of its plain scene root, in the same context.
    MainWindowPlatformActions mainActions = mainWindowOnboardingFlagActions(applicationDefaults_);
    mainActions.openSettings = [this] { openSettingsWindow(); };
    mainActions.openPanel = [this] { openPanelForKeyboard(); };
    // The bar and pages take the place of the plain frame, which is no longer needed.
    delete mainFrameWatch_.data();
    if (mainRoot_) mainRoot_->hide();
    mainWindow_->install(*viewContext_, std::move(mainActions));
    // The Support page and the no-display states open the settings window through this.
    SupportWindowRequests::setOpenSettingsHandler([this] { openSettingsWindow(); });
    // The panel's controls and the settings window's cards follow the main window (start,
    // buildMenuPanel and buildSettingsWindow); a settings window built before is given them now.
    if (settingsWindow_) installSettingsView();
}

void ApplicationShell::buildMenuPanel() {
    if (menuPanel_ || !viewContext_) return;
    MenuPanelPlatformActions actions;
    actions.dismissPanel = [this] {
        // Opened from the tray, the panel closes; as the window of a desktop without a tray it stays.
        if (trayEntry_->presentation() != TrayEntry::Presentation::window) panel_->hide();
    };
    actions.openMainWindow = [this] { openMainWindow(); };
    actions.openSettings = [this] { openSettingsWindow(); };
    actions.activateApplication = [this] { presentUserRequestedWindow(); };
    actions.terminate = [] { QCoreApplication::quit(); };
    // The controls take the place of the plain frame.
    delete panelFrameWatch_.data();
    menuPanel_ = new MenuPanelView(*viewContext_, std::move(actions), panel_.get());
    // The panel draws its own frame: the window is exactly the panel, whose size follows its
    // content and the text size.
    if (panelRoot_) panelRoot_->hide();
    panel_->layout()->addWidget(menuPanel_);
    panel_->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ApplicationShell::installUpdateStatus(AppUpdateCoordinator& coordinator) {
    mainWindow_->setUpdateCoordinator(coordinator);
}

void ApplicationShell::buildSettingsWindow() {
    settingsWindow_ = std::make_unique<QWidget>();
    settingsWindow_->setObjectName(QStringLiteral("settings"));
    QWidget* settings = settingsWindow_.get();
    settingsRoot_ =
        hostSceneRoot(*settingsWindow_, new SceneRoot(state_, mainQueue_, "설정", [this, settings](SceneRoot& root) {
            // The frame follows the text size at every render, so a change resizes it at once.
            const auto size = settingsSceneSize(root.state().textSize.value(), mainScreenVisibleHeight());
            const QSize fixed(static_cast<int>(size.width), static_cast<int>(size.height));
            if (settings->size() != fixed) {
                settings->setFixedSize(fixed);
                // A larger text size grows the open window towards the screen's edges and the panel.
                if (settings->isVisible()) keepSettingsWindowOnScreen();
            }
            settings->setWindowTitle(settingsView_ ? settingsView_->windowTitleText() : root.titleText());
        }));
    // The settings window's size follows the text size; only where it was is remembered.
    settingsPlacement_ = WindowPlacementMemory::attach(*settingsWindow_, "windowFrame.settings", applicationDefaults_,
                                                       WindowPlacementMemory::Sizing::positionOnly);
    windowsOnScreen_->track(*settingsWindow_);
    if (viewContext_) installSettingsView();
}

void ApplicationShell::installSettingsView() {
    if (settingsView_) return;
    settingsView_ = new SettingsView(
        *viewContext_, [this] { openMainWindow(); }, settingsWindow_.get());
    // The guide's completion flag is the main window's (mainWindowOnboardingFlagActions).
    settingsView_->setOnboardingReset(resetMainWindowOnboardingInStandardDefaults);
    // The settings view draws its own title area and status bar.
    settingsRoot_->hide();
    settingsWindow_->layout()->addWidget(settingsView_);
    settingsWindow_->setWindowTitle(settingsView_->windowTitleText());
}

void ApplicationShell::start() {
    if (started_) return;
    started_ = true;
    delegate_->applicationDidFinishLaunching();
    if (trayEntry_->presentation() != TrayEntry::Presentation::window) {
        // The tray keeps the application reachable after its last window closes; without a
        // tray, closing the last window ends it as usual.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    openMainWindow();
    // What the first paint does not show waits for it: nothing else is built or shown before the
    // main window is on screen.
    QPointer<ApplicationShell> shell(this);
    const auto goOn = [shell] {
        if (shell) shell->finishStarting();
    };
    if (QWindow* window = mainWindow_->windowHandle()) {
        firstPaintWatch_ = new FirstEventWatch(
            *window, QEvent::Expose, [this, goOn] { mainQueue_.post(goOn); },
            [](QObject& watched) {
                auto* exposed = qobject_cast<QWindow*>(&watched);
                return exposed && exposed->isExposed();
            });
    }
    startFallback_ = mainQueue_.postAfter(shellStartFallbackSeconds, goOn);
}

void ApplicationShell::afterStarting(std::function<void()> task) {
    if (!finishedStarting_) {
        afterStarting_.push_back(std::move(task));
        return;
    }
    QPointer<ApplicationShell> shell(this);
    mainQueue_.post([shell, task = std::move(task)] {
        if (shell) task();
    });
}

void ApplicationShell::finishStarting() {
    if (finishedStarting_) return;
    finishedStarting_ = true;
    startFallback_.cancel();
    delete firstPaintWatch_.data();
    if (trayEntry_->presentation() == TrayEntry::Presentation::window) {
        // No tray: the panel is a window of its own, shown with its controls beside the main
        // window, which stays in front and keeps the focus it was opened with.
        buildMenuPanel();
        panel_->setAttribute(Qt::WA_ShowWithoutActivating);
        // Left to the window system (a bare X server has no window manager to place it), the panel
        // opened where the main window is, over it. To its right, else to its left, on the screen.
        if (mainWindow_->isVisible() && !mainWindow_->isMinimized()) {
            constexpr int gap = 12;
            const QRect owner = mainWindow_->frameGeometry();
            const QSize size = decoratedSize(*panel_);
            const auto screens = availableScreenAreas();
            QRect frame = keepWindowFrameOnScreen(QRect(owner.topRight() + QPoint(gap + 1, 0), size), screens);
            if (frame.intersects(owner))
                frame = keepWindowFrameOnScreen(QRect(owner.topLeft() - QPoint(size.width() + gap, 0), size), screens);
            panel_->move(frame.topLeft());
        }
        // A tray that comes later (its panel started after Ulvo) takes the panel over: the
        // application then stays reachable from it after its last window closes.
        trayEntry_->setTrayAdoptedHandler([this] {
            QGuiApplication::setQuitOnLastWindowClosed(false);
            installTrayMenu();
        });
        trayEntry_->install();
        if (mainWindow_->isVisible()) mainWindow_->raise();
        runWhatWaitedForTheStart();
        return;
    }
    trayEntry_->install();
    // The panel's own controls come on the next turn; the tray's menu keeps every window and
    // quitting within reach meanwhile.
    installTrayMenu();
    QPointer<ApplicationShell> shell(this);
    mainQueue_.post([shell] {
        if (shell) shell->buildMenuPanel();
    });
    runWhatWaitedForTheStart();
}

void ApplicationShell::runWhatWaitedForTheStart() {
    // After the rest of the start, each on a turn of its own.
    for (auto& task : std::exchange(afterStarting_, {})) afterStarting(std::move(task));
}

void ApplicationShell::installTrayMenu() {
    QSystemTrayIcon* tray = trayEntry_->trayIcon();
    if (!tray || trayMenu_) return;
    trayMenu_ = std::make_unique<QMenu>();
    renderTrayMenu();
    tray->setContextMenu(trayMenu_.get());
    connect(trayMenu_.get(), &QMenu::aboutToShow, this, [this] { renderTrayMenu(); });
}

void ApplicationShell::renderTrayMenu() {
    trayMenu_->clear();
    const auto language = state_.language.value();
    connect(trayMenu_->addAction(interfaceText("Ulvo 열기", language)), &QAction::triggered, this,
            [this] { openMainWindow(); });
    connect(trayMenu_->addAction(interfaceText("설정…", language)), &QAction::triggered, this,
            [this] { openSettingsWindow(); });
    // The panel's keyboard route: the tray's menu is reached by keys where a click on the icon is not.
    connect(trayMenu_->addAction(interfaceText("빠른 패널 열기", language)), &QAction::triggered, this,
            [this] { openPanelForKeyboard(); });
    trayMenu_->addSeparator();
    connect(trayMenu_->addAction(interfaceText("Ulvo 종료", language)), &QAction::triggered, this,
            [] { QCoreApplication::quit(); });
}

void ApplicationShell::present(QWidget& window) {
    // A minimized window comes back as the user left it before minimizing it.
    if (window.isMinimized()) {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    window.show();
    window.raise();
    window.activateWindow();
    if (windowForegrounder_) {
        windowForegrounder_->presentUserRequestedWindow();
    }
}

void ApplicationShell::openMainWindow() {
    present(*mainWindow_);
}

void ApplicationShell::openPanelForKeyboard() {
    buildMenuPanel();
    if (!menuPanel_) return;
    trayEntry_->openPanelForKeyboard();
}

void ApplicationShell::openSettingsWindow() {
    QWidget& window = settingsWindow();
    if (!window.isVisible()) placeSettingsWindow();
    present(window);
}

QSize ApplicationShell::decoratedSize(const QWidget& window) const {
    QSize decorations(0, 0);
    // Known once the main window was shown under the window manager.
    if (mainWindow_->isVisible()) decorations = mainWindow_->frameGeometry().size() - mainWindow_->size();
    return window.size() + decorations.expandedTo(QSize(0, 0));
}

void ApplicationShell::placeSettingsWindow() {
    QWidget& window = *settingsWindow_;
    const bool remembered = settingsPlacement_ && settingsPlacement_->restoredFrame();
    std::optional<QRect> frame;
    if (!settingsPlaced_ && !remembered) {
        // Left to the window manager, it opened wherever there was room (the screen's left
        // edge, under the taskbar), away from the window it was opened from.
        std::optional<QRect> owner;
        if (mainWindow_->isVisible() && !mainWindow_->isMinimized()) owner = mainWindow_->frameGeometry();
        frame = placeNewWindowFrame(decoratedSize(window), owner, availableScreenAreas());
    } else {
        frame = keepWindowFrameOnScreen(QRect(window.pos(), decoratedSize(window)), availableScreenAreas());
    }
    settingsPlaced_ = true;
    if (frame) window.move(frame->topLeft());
}

void ApplicationShell::keepSettingsWindowOnScreen() {
    QWidget& window = *settingsWindow_;
    const QRect frame(window.pos(), decoratedSize(window));
    const QRect kept = keepWindowFrameOnScreen(frame, availableScreenAreas());
    if (kept.topLeft() != frame.topLeft()) window.move(kept.topLeft());
}

void ApplicationShell::presentUserRequestedWindow() {
    if (windowForegrounder_) {
        windowForegrounder_->presentUserRequestedWindow();
    }
}

void ApplicationShell::setAutomationURLHandler(AutomationURLHandler handler) {
    automationURLHandler_ = std::move(handler);
}

std::optional<std::string> ApplicationShell::openAutomationURL(const ParsedAutomationURL& url) {
    if (!automationURLHandler_) return std::nullopt;
    return automationURLHandler_(url);
}

void ApplicationShell::showRefusedAutomationRequest() {
    openSettingsWindow();
    if (!settingsView_) return;
    settingsView_->presentStatusMessage(state_.statusMessage.value());
    // Once the window just opened has laid itself out.
    revealOpenedWidget(settingsView_->automationCard());
}

QWidget& ApplicationShell::panel() const {
    return *panel_;
}

MainWindowView& ApplicationShell::mainWindow() const {
    return *mainWindow_;
}

SceneRoot& ApplicationShell::panelRoot() {
    if (!panelRoot_) {
        panelRoot_ = hostSceneRoot(*panel_, new SceneRoot(state_, mainQueue_, "Ulvo"));
        // Built after the controls (asked for), it stays behind them.
        if (menuPanel_) panelRoot_->hide();
    }
    return *panelRoot_;
}

SceneRoot& ApplicationShell::mainRoot() {
    if (!mainRoot_) {
        mainRoot_ = hostSceneRoot(*mainWindow_, new SceneRoot(state_, mainQueue_, "Ulvo"));
        if (storeFacets_) mainRoot_->hide();
    }
    return *mainRoot_;
}

QWidget& ApplicationShell::settingsWindow() {
    if (!settingsWindow_) buildSettingsWindow();
    return *settingsWindow_;
}

} // namespace ulvo
