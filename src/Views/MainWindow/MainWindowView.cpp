#include "Views/MainWindow/MainWindowView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "Models/ColorOutput/OutputAfterRefreshStatus.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/DisplayRefresh/DisplayRefreshRules.h"
#include "Models/MainWindow/MainWindowTopBarContent.h"
#include "Models/MainWindow/Support/SupportWindowRequests.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Models/ReadyStatus.h"
#include "Models/Settings/SettingsStatusBarModel.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"
#include "Foundation/Published.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DestructiveConfirmationPresenter.h"
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/FocusedButtonReturnKey.h"
#include "Views/Components/NumericEditEnvironment.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WindowAccessibility.h"
#include "Views/Components/WindowEnvironment.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/GettingStartedGuideView.h"
#include "Views/MainWindow/NoDisplayExplanationState.h"
#include "Views/MainWindow/NoDisplaySupportState.h"
#include "Views/MainWindow/StoredSettingsDamageNoticeView.h"
#include "Views/MainWindow/UpdateStatusPill.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/Modes/NoDisplayModesPageView.h"
#include "Views/Settings/SettingsStatusBar.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

// The smallest size the window keeps whatever it shows; the top bar may need more width.
constexpr int mainWindowSmallestWidth = 760;
constexpr int mainWindowSmallestHeight = 520;

// Whether `message` is what a display refresh says as it goes and when it has run without fault:
// its progress and the colour values it applied again (or left neutral while adjusted colour is
// off). A failure or a look-alike left out is news of its own and not among them.
bool mainWindowStatusIsRefreshAftermath(const std::string& message, Language language) {
    OutputAfterRefreshStatus::AutoApplyOutcome reapplied;
    reapplied.appliedCount = 1;
    return message == localizedString(language, "화면 정보 새로 읽는 중…") ||
           message == OutputAfterRefreshStatus::autoApply(reapplied, language) ||
           message == OutputAfterRefreshStatus::disabledCorrection(1, {}, language);
}

} // namespace

MainWindowView::MainWindowView(QWidget* parent) : QWidget(parent) {
    installWindowAccessibility();
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Ulvo"));
    resize(840, 620);
}

MainWindowView::~MainWindowView() {
    readingTask_.cancel();
    if (targetRequestToken_ != 0) MainWindowNavigationRequests::removeTargetRequestObserver(targetRequestToken_);
    if (gettingStartedToken_ != 0) SupportWindowRequests::removeShowGettingStartedObserver(gettingStartedToken_);
    // The status subscription calls into the bar: it ends before the widgets go.
    statusFeed_.reset();
    statusModel_.reset();
    // The views read the coordinator and the state: they go first.
    binding_.reset();
    delete contentWidget_;
    contentWidget_ = nullptr;
    form_ = nullptr;
}

void MainWindowView::install(ViewContext& context, MainWindowPlatformActions actions) {
    if (context_) return;
    context_ = &context;
    actions_ = std::move(actions);
    setMinimumSize(mainWindowSmallestWidth, mainWindowSmallestHeight);
    confirmations_ = std::make_unique<DestructiveConfirmationCoordinator>(context.mainQueue());
    presenter_ = new DestructiveConfirmationPresenter(context, *confirmations_, this);
    environment_ = std::make_unique<WindowEnvironment>(context, *this);

    auto* column = qobject_cast<QVBoxLayout*>(layout());
    if (!column) column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    MainWindowTopBar::Handlers handlers;
    handlers.selectTab = [this](MainWindowTarget target) { navigateTo(target); };
    handlers.selectDisplay = [this](DisplayID displayID) {
        context_->facets().displays.setSelectedDisplayID(displayID);
    };
    handlers.selectAppearance = [this](Appearance appearance) {
        context_->facets().settings.setAppearance(appearance);
    };
    handlers.openSettings = [this] { openSettings(); };
    // The window is never narrower than its top bar: at a large text size, or with a long display
    // name, the bar needs more than the smallest width the window otherwise keeps.
    handlers.minimumWidthChanged = [this](int barWidth) {
        setMinimumWidth(std::max(mainWindowSmallestWidth, barWidth));
    };
    topBar_ = new MainWindowTopBar(context, std::move(handlers), this);
    column->addWidget(topBar_);
    // Stored settings that could not be read are told here, where they are seen at start, until
    // the user dismisses the notice; hidden, it takes no room.
    auto* noticeRow = new QVBoxLayout;
    noticeRow->setContentsMargins(20, 12, 20, 0);
    damageNotice_ = new StoredSettingsDamageNoticeView(context, this);
    noticeRow->addWidget(damageNotice_);
    column->addLayout(noticeRow);
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("mainWindowContentArea"));
    contentLayout_ = new QVBoxLayout(area);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(area, 1);
    // Results of what the user did in this window (a file saved, a desk setup applied, a check
    // started) appear along the bottom for a few seconds, in a place the bar keeps while it is
    // hidden, so the page above never moves when a result comes or goes.
    statusBar_ = new SettingsStatusBar(context, this);
    statusBar_->setObjectName(QStringLiteral("mainWindowStatusBar"));
    statusBar_->hide();
    column->addWidget(statusBar_);
    statusModel_ =
        std::make_unique<SettingsStatusBarModel>(context.mainQueue(), context.state().statusMessage.value(), [this] {
            const auto& message = statusModel_->visibleMessage();
            statusBar_->setMessage(message.value_or(std::string()));
            statusBar_->setVisible(message.has_value());
        });
    // A mode switch, an arrangement or a brightness the user set reads the displays again, which
    // reports its progress and applies the saved colour values once more: the bar keeps saying what
    // the user did ("Display mode changed: ...") rather than that aftermath.
    statusModel_->setRoutineFollowUp([this](const std::string& message) {
        return context_ && mainWindowStatusIsRefreshAftermath(message, context_->language());
    });
    // A refusal the user met while this window was closed (a change in the tray panel, which has
    // no line of its own) waits for the window's next opening.
    statusFeed_ = std::make_unique<StoreStatusLineFeed>(context.state(), *statusModel_, [this] {
        if (!isVisible() && statusModel_->standingRefusal()) refusalWhileClosed_ = true;
    });
    // Ctrl+, opens the settings window, as in other programs; Ctrl+Shift+P the tray panel, which
    // a keyboard user cannot otherwise reach.
    auto* settingsShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    QObject::connect(settingsShortcut, &QShortcut::activated, this, [this] { openSettings(); });
    auto* panelShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this);
    QObject::connect(panelShortcut, &QShortcut::activated, this, [this] {
        if (actions_.openPanel) actions_.openPanel();
    });
    // A click that no control takes ends text editing anywhere in the window.
    resignsTextInputOnOutsideClick(*this);

    targetRequestToken_ = MainWindowNavigationRequests::addTargetRequestObserver(
        [this](const std::string& targetRawValue) { receiveTargetRequest(targetRawValue); });
    gettingStartedToken_ = SupportWindowRequests::addShowGettingStartedObserver([this] { presentOnboardingHelp(); });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) applicationWillResignActive();
    });

    const auto& state = context.state();
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(state.selectedDisplayID);
    binding_->watch(state.displayAliasesByKey);
    // Drawn on the next turn, unless the window is shown first: showing it draws the bar and the
    // page together, and a bar drawn now would be measured and laid out again for nothing.
    binding_->markDirty();
}

int MainWindowView::renderCount() const {
    return binding_ ? binding_->renderCount() : 0;
}

bool MainWindowView::hasDisplay() const {
    return context_ && context_->facets().displays.selectedDisplay().has_value();
}

void MainWindowView::navigateTo(MainWindowTarget target) {
    if (!context_) return;
    state_.navigateTo(target, hasDisplay());
    binding_->renderNow();
}

void MainWindowView::receiveTargetRequest(const std::string& targetRawValue) {
    // A closed window has no view to listen: the request waits in the pending slot for the window's
    // next opening, which honours it.
    if (!context_ || !state_.didInitializeNavigation) return;
    if (!state_.receiveTargetRequest(targetRawValue, hasDisplay())) return;
    // Served: a window shown later must not repeat it.
    MainWindowNavigationRequests::setPendingTarget(std::nullopt);
    binding_->renderNow();
}

void MainWindowView::presentOnboardingHelp() {
    // Asked for while the window is closed: the window's next opening decides by the guide's flag.
    if (!context_ || !state_.didInitializeNavigation) return;
    state_.presentOnboardingHelp(hasDisplay());
    binding_->renderNow();
}

void MainWindowView::finishOnboarding() {
    if (!context_) return;
    const bool guideShown = hasContent_ && content_ == MainWindowContent::onboarding;
    if (state_.finishOnboarding(hasDisplay()) && actions_.storeOnboardingCompleted) actions_.storeOnboardingCompleted();
    binding_->renderNow();
    if (!guideShown || !form_) return;
    // The guide's buttons went with it: the keyboard goes on at the first control in view of the
    // page that took its place, where the page opened (on the next turn, after the render's keeper
    // has done with the focus and the page has scrolled to its section).
    QPointer<DisplayDetailForm> form(form_);
    QTimer::singleShot(0, this, [form] {
        if (!form || !form->isVisible()) return;
        // The page's layouts settle first, so what is in view is known.
        form->ensurePolished();
        if (form->layout()) form->layout()->activate();
        const auto stops = tabStopsAsDrawn(*form);
        const auto inView =
            std::find_if(stops.begin(), stops.end(), [](QWidget* stop) { return !stop->visibleRegion().isEmpty(); });
        if (inView != stops.end()) (*inView)->setFocus(Qt::TabFocusReason);
    });
}

void MainWindowView::applicationWillResignActive() {
    if (context_) context_->facets().recovery.cancelAllTemporaryNeutralComparisons();
}

void MainWindowView::openSettings() {
    if (actions_.openSettings) actions_.openSettings();
}

void MainWindowView::setVisible(bool visible) {
    // The content is built for where the window opens while the window is still hidden, so that
    // it is laid out and shown together with the window, once.
    const bool drawnForThisShow = visible && !isVisible() && context_;
    const bool closing = !visible && isVisible() && context_;
    if (drawnForThisShow) {
        initializeNavigation();
        binding_->renderNow();
        if (!didOpen_) {
            showMessageFromBeforeFirstOpening();
        } else if (refusalWhileClosed_ && statusModel_->standingRefusal()) {
            statusModel_->present(*statusModel_->standingRefusal());
        }
        refusalWhileClosed_ = false;
        didOpen_ = true;
    }
    drawnBeforeShow_ = drawnForThisShow;
    QWidget::setVisible(visible);
    drawnBeforeShow_ = false;
    if (closing) discardView();
}

void MainWindowView::showMessageFromBeforeFirstOpening() {
    // Said while the store was built, before any window (a saved record that could not be read and
    // starts again, and where its unreadable copy is kept), a message had nobody to read it: the
    // window shows it as it first opens, for its usual time. The resting text and a display
    // refresh's routine progress are nothing to tell.
    const std::string& message = context_->state().statusMessage.value();
    if (message.empty() || message == localizedString(context_->language(), readyStatus) ||
        mainWindowStatusIsRefreshAftermath(message, context_->language()))
        return;
    statusModel_->present(message);
}

void MainWindowView::removeContent() {
    if (contentWidget_) {
        contentLayout_->removeWidget(contentWidget_);
        delete contentWidget_;
        contentWidget_ = nullptr;
    }
    form_ = nullptr;
}

void MainWindowView::discardView() {
    readingTask_.cancel();
    // A confirmation asked for in the closed window is not asked again in the next one.
    confirmations_->cancelPending();
    removeContent();
    hasContent_ = false;
    // Where the window was, the guide, the names being typed: the next window starts from the
    // beginning, reads the guide's flag again and honours a pending request as a first one.
    state_ = MainWindowViewState();
    lastHasDisplay_.reset();
    binding_->renderNow();
}

void MainWindowView::initializeNavigation() {
    if (state_.didInitializeNavigation) return;
    const bool completed = actions_.readOnboardingCompleted && actions_.readOnboardingCompleted();
    lastHasDisplay_ = hasDisplay();
    state_.appear(*lastHasDisplay_, MainWindowNavigationRequests::consumePendingTarget(), completed);
}

void MainWindowView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!context_) return;
    // What a command line or another program saved meanwhile is what the window opens with.
    context_->facets().displays.adoptSavedStateChangedElsewhere();
    context_->facets().displays.schedulePassiveViewRefresh();
    keepReadingWhileShown();
    // The bar starts at its ordinary inset, even in a window that opens full screen; it follows
    // the window's entering and leaving full screen from then on (`changeEvent`).
    didShowBar_ = true;
    initializeNavigation();
    // Shown by setVisible, the window was drawn just before; shown by the window system (restored
    // from the task bar), it is drawn now.
    if (!drawnBeforeShow_ || binding_->isDirty()) binding_->renderNow();
}

void MainWindowView::keepReadingWhileShown() {
    readingTask_.cancel();
    if (!context_) return;
    // Just over the store's least distance between two such reads, so that none is refused.
    constexpr double interval = DisplayRefreshRules::passiveViewRefreshMinimumInterval + 0.5;
    QPointer<MainWindowView> self(this);
    readingTask_ = context_->mainQueue().postAfter(interval, [self] {
        if (!self || !self->context_ || !self->isVisible() || self->isMinimized()) return;
        self->context_->facets().displays.schedulePassiveViewRefresh();
        self->keepReadingWhileShown();
    });
}

void MainWindowView::keyPressEvent(QKeyEvent* event) {
    if (pressFocusedButtonOnReturn(*this, *event)) return;
    QWidget::keyPressEvent(event);
}

bool MainWindowView::focusNextPrevChild(bool next) {
    if (moveFocusAsDrawn(*this, next)) return true;
    return QWidget::focusNextPrevChild(next);
}

void MainWindowView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Brought to the front again, the window is shown to the user again: the settings and the
    // displays are read as when it opened, so that what another program saved or a brightness the
    // keyboard changed meanwhile shows (the store keeps display reads at least a few seconds apart).
    if (event->type() == QEvent::ActivationChange && context_ && isVisible() && isActiveWindow()) {
        context_->facets().displays.adoptSavedStateChangedElsewhere();
        context_->facets().displays.schedulePassiveViewRefresh();
    }
    if (event->type() == QEvent::WindowStateChange && context_ && didShowBar_) {
        const bool fullScreen = isFullScreen();
        if (fullScreen != state_.isFullScreen) {
            state_.isFullScreen = fullScreen;
            renderTopBar();
        }
    }
}

void MainWindowView::render() {
    if (!context_) return;
    const bool displayNow = hasDisplay();
    if (!state_.didInitializeNavigation) {
        // The content depends on where the window opens (the guide, a pending target), which is
        // settled when it first shows: building a page now would only throw it away then.
        setWindowTitle(QStringLiteral("Ulvo"));
        renderTopBar();
        return;
    }
    // Displays coming or going while the window's view lives; the first appearance reads them.
    if (lastHasDisplay_ && *lastHasDisplay_ != displayNow) state_.reconcileDisplayAvailability(displayNow);
    lastHasDisplay_ = displayNow;

    showContent(state_.content(displayNow));
    // The window is named after the display whose pages it shows, and after the application
    // otherwise (the guide, no display).
    QString title = QStringLiteral("Ulvo");
    if (content_ == MainWindowContent::displayPages && form_) {
        const auto display = context_->facets().displays.selectedDisplay();
        if (display) {
            form_->setDisplayID(display->id);
            title = QString::fromStdString(context_->facets().displays.displayLabel(*display));
        }
        form_->syncNavigation();
    } else {
        if (auto* support = dynamic_cast<NoDisplaySupportState*>(contentWidget_)) {
            support->setNavigation(state_.selectedTarget, state_.navigationRequestID);
        } else if (auto* explanation = dynamic_cast<NoDisplayExplanationState*>(contentWidget_)) {
            explanation->setRequestedRoute(state_.noDisplayRequestedRoute);
        } else if (auto* modes = dynamic_cast<NoDisplayModesPageView*>(contentWidget_)) {
            modes->syncNavigation();
        }
    }
    setWindowTitle(title);
    renderTopBar();
}

void MainWindowView::renderTopBar() {
    if (!topBar_) return;
    DisplayStoreDisplayOperations& store = context_->facets().displays;
    MainWindowTopBarContent::Input input;
    input.selectedTarget = state_.selectedTarget;
    input.hasDisplay = hasDisplay();
    const auto selected = store.selectedDisplay();
    if (selected) input.selectedDisplayLabel = store.displayLabel(*selected);
    for (const auto& display : context_->state().displays.value()) {
        input.displays.push_back({display.id, store.displayLabel(display), selected && selected->id == display.id});
    }
    input.appearance = context_->state().appearance.value();
    input.language = context_->language();
    input.isFullScreen = state_.isFullScreen;
    topBar_->setContent(MainWindowTopBarContent::make(input));
}

void MainWindowView::showContent(MainWindowContent content) {
    if (hasContent_ && content == content_) return;
    if (hasContent_ && content_ == MainWindowContent::displayPages) {
        // The page area is replaced: its own state starts over next time; the window's drafts stay.
        resetPageAreaState(state_.form);
    }
    removeContent();
    content_ = content;
    hasContent_ = true;
    if (content == MainWindowContent::displayPages) {
        DisplayDetailForm::WindowHooks hooks;
        hooks.navigateTo = [this](MainWindowTarget target) { navigateTo(target); };
        hooks.selectionChanged = [this] { renderTopBar(); };
        hooks.openSettings = [this] { openSettings(); };
        hooks.presentStatusMessage = [this](const std::string& message) { statusModel_->present(message); };
        const auto display = context_->facets().displays.selectedDisplay();
        form_ = new DisplayDetailForm(*context_, state_, *confirmations_, std::move(hooks),
                                      display ? display->id : DisplayID(0), this);
        contentWidget_ = form_;
    } else if (content == MainWindowContent::onboarding) {
        contentWidget_ = new GettingStartedGuideView(
            *context_, [this] { finishOnboarding(); }, this);
    } else if (content == MainWindowContent::noDisplaySupport) {
        contentWidget_ = new NoDisplaySupportState(*context_, this);
    } else if (content == MainWindowContent::genericNoDisplay) {
        contentWidget_ = new NoDisplayExplanationState(*context_, state_.noDisplayRequestedRoute, this);
    } else {
        auto* modes = new NoDisplayModesPageView(*context_, state_, *confirmations_, this);
        // Read as one place that works without a display.
        modes->scrollArea().setAccessibleName(context_->text("모드, 디스플레이 없이 관리 가능"));
        state_.focusedNoDisplayRoute = MainWindowTaskRoute::modes;
        contentWidget_ = modes;
    }
    contentLayout_->addWidget(contentWidget_);
}

void MainWindowView::presentStatusMessage(const std::string& message) {
    if (!context_) return;
    context_->facets().displays.assignStatusMessage(message);
    statusModel_->present(message);
}

void MainWindowView::setUpdateCoordinator(AppUpdateCoordinator& coordinator) {
    if (!context_ || !topBar_ || topBar_->updatePill()) return;
    topBar_->setUpdatePill(new UpdateStatusPill(*context_, coordinator));
}

} // namespace ulvo
