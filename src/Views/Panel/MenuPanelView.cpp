#include "Views/Panel/MenuPanelView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "Models/Panel/MenuPanelEmergencyRecovery.h"
#include "Models/Panel/MenuPanelFrame.h"
#include "Models/Panel/MenuPanelWindowRequests.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Components/FocusedButtonReturnKey.h"
#include "Views/Components/ViewContext.h"
#include "Views/Panel/MenuPanelEmergencyRecoveryRow.h"
#include "Views/Panel/MenuPanelFooter.h"
#include "Views/Panel/MenuPanelHeaderView.h"
#include "Views/Panel/MenuPanelHotKeyFeedbackBanner.h"
#include "Views/Panel/MenuPanelNoDisplayState.h"
#include "Views/Panel/MenuPanelPresetRow.h"
#include "Views/Panel/MenuPanelQuickTuneCard.h"
#include "Views/Panel/MenuPanelWorkModeRow.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

std::optional<double> primaryScreenVisibleHeight() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().height();
    return std::nullopt;
}

} // namespace

MenuPanelView::MenuPanelView(ViewContext& context, MenuPanelPlatformActions actions, QWidget* parent)
    : QWidget(parent), context_(context), visibleScreenHeight_(primaryScreenVisibleHeight) {
    setObjectName(QStringLiteral("menuPanel"));
    confirmation_ = std::make_unique<MenuPanelEmergencyRecoveryConfirmation>(context_.mainQueue(), [this] {
        if (binding_) binding_->markDirty();
    });
    requests_ = std::make_unique<MenuPanelWindowRequests>(context_.mainQueue(), std::move(actions),
                                                          [this] { confirmation_->clear(); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    scroll_ = new QScrollArea(this);
    // Not a Tab stop of its own: it shows no focus, and the focus reaching a control scrolls to it.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The panel sizes its content itself (resizeToContent): at its width, and as tall as its
    // wrapped texts need there, so nothing is ever squeezed; the area scrolls beyond the cap.
    scroll_->setWidgetResizable(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    sections_ = new QVBoxLayout(content_);
    sections_->setContentsMargins(12, 12, 12, 12);
    sections_->setSpacing(10);

    const auto openAt = [this](MainWindowTarget target) { openMainWindowFromMenu(target); };
    header_ = new MenuPanelHeaderView(context_, content_);
    sections_->addWidget(header_);
    banner_ = new MenuPanelHotKeyFeedbackBanner(context_, content_);
    sections_->addWidget(banner_);

    displaySections_ = new QWidget(content_);
    auto* displayLayout = new QVBoxLayout(displaySections_);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    displayLayout->setSpacing(12);
    card_ = new MenuPanelQuickTuneCard(context_, openAt, displaySections_);
    displayLayout->addWidget(card_);
    presetRow_ = new MenuPanelPresetRow(
        context_, [this] { openMainWindowFromMenu(MainWindowTarget::modesPresets); }, displaySections_);
    displayLayout->addWidget(presetRow_);
    sections_->addWidget(displaySections_);
    workModeRow_ = new MenuPanelWorkModeRow(
        context_, [this] { openMainWindowFromMenu(MainWindowTarget::modesWorkModes); },
        [this] { binding_->markDirty(); }, content_);
    sections_->addWidget(workModeRow_);
    noDisplay_ = new MenuPanelNoDisplayState(context_, content_);
    sections_->addWidget(noDisplay_);
    emergencyRow_ = new MenuPanelEmergencyRecoveryRow(context_, *confirmation_, content_);
    sections_->addWidget(emergencyRow_);
    sections_->addStretch(1);
    scroll_->setWidget(content_);
    outer->addWidget(scroll_, 1);

    // The recent-change prompt has a slot of its own between the scrolling sections and the
    // footer: it appears right after the user let go of a control, so it must not push that
    // control (or anything above it) aside, and it stays in view however far the panel scrolls.
    // It follows the store itself, takes no space without a prompt, and stays expanded while the
    // pointer is over the panel. The margins match the sections'.
    DisplayStoreDisplayOperations& store = context_.facets().displays;
    prompt_ = new RecentChangeRecoveryPromptView(
        context_, true, [&store] { return store.now(); }, this);
    prompt_->setContentsMargins(12, 4, 12, 8);
    outer->addWidget(prompt_);

    footer_ = new MenuPanelFooter(context_, *requests_, this);
    outer->addWidget(footer_);
    content_->installEventFilter(this);
    prompt_->installEventFilter(this);
    footer_->installEventFilter(this);

    heightAnimation_ = new QVariantAnimation(this);
    heightAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(heightAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFixedHeight(value.toInt()); });

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    const auto& state = context_.state();
    context_.watchEnvironment(*binding_);
    // A brightness step changes none of what this binding draws: it redraws only what the step
    // touched (below).
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(state.selectedDisplayID);
    binding_->watch(state.colorAdjustments);
    binding_->watch(state.softwareColorCorrectionEnabled);
    binding_->watch(state.softwareColorUnavailableReasons);
    binding_->watch(state.recoverySnapshots);
    binding_->watch(state.customPresets);
    binding_->watch(state.customScenes);
    binding_->watch(state.sceneHotKeysEnabled);
    binding_->watch(state.sceneHotKeyBindings);
    binding_->watch(state.emergencyRecoveryHotKeyCombination);
    binding_->watch(state.recentChangeRecoveryPrompt);
    // What a brightness key, a monitor write or a check changes: the key's feedback and the
    // quick tuning card's monitor row. Redrawing the rest of the panel (and measuring it all
    // again) for each press had cost the interface most of a press's time; a section whose size
    // changes asks for the panel to be measured again by itself (`eventFilter`).
    pressBinding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { renderPressedValues(); });
    pressBinding_->watch(state.displays);
    pressBinding_->watch(state.brightnessHotKeyFeedback);
    pressBinding_->watch(state.ddcSnapshots);
    pressBinding_->watch(state.ddcCapabilityCache);
    pressBinding_->watch(state.ddcProbeBusyDisplayIDs);
    pressBinding_->watch(state.ddcProbeSettlingDisplayIDs);
    pressBinding_->watch(state.ddcWriteStatuses);
    pressBinding_->watch(state.ddcProbePhysicalLeaseRequestIDs);
    pressBinding_->watch(state.ddcWritePhysicalLeaseRequestIDs);
    pressBinding_->watch(state.ddcVCPDumpBusyDisplayIDs);
    pressBinding_->watch(state.hardwareBrightnessWriteFailures);
    binding_->renderNow();

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState applicationState) {
        if (applicationState != Qt::ApplicationActive) applicationWillResignActive();
    });
}

MenuPanelView::~MenuPanelView() = default;

void MenuPanelView::setVisibleScreenHeightProvider(std::function<std::optional<double>()> provider) {
    visibleScreenHeight_ = std::move(provider);
    resizeToContent();
}

void MenuPanelView::setHeightAnimationDuration(int milliseconds) {
    heightAnimationMilliseconds_ = std::max(0, milliseconds);
}

void MenuPanelView::applicationWillResignActive() {
    confirmation_->clear();
    (void)context_.facets().recovery.cancelAllTemporaryNeutralComparisons();
}

void MenuPanelView::openMainWindowFromMenu(MainWindowTarget target) {
    requests_->openMainWindowFromMenu(target);
}

int MenuPanelView::renderCount() const {
    return binding_->renderCount();
}

void MenuPanelView::render() {
    const DisplayStoreDisplayOperations& store = context_.facets().displays;
    const auto& state = context_.state();
    setFont(context_.defaultFont());
    setPalette(context_.windowPalette());

    header_->render();
    const auto& feedback = state.brightnessHotKeyFeedback.value();
    banner_->setVisible(feedback.has_value());
    if (feedback) banner_->render(*feedback);

    const bool hasDisplays = !state.displays.value().empty();
    const auto selected = store.selectedDisplay();
    displaySections_->setVisible(hasDisplays && selected.has_value());
    if (hasDisplays && selected) {
        card_->render(*selected);
        presetRow_->render(*selected);
    }
    workModeRow_->setVisible(hasDisplays);
    if (hasDisplays) workModeRow_->render(selected ? std::optional<DisplayID>(selected->id) : std::nullopt);
    noDisplay_->setVisible(!hasDisplays);
    if (!hasDisplays) noDisplay_->render();
    emergencyRow_->render();
    footer_->render();
    resizeToContent();
    update();
}

void MenuPanelView::renderPressedValues() {
    // A full render on the same turn has drawn these already.
    if (binding_->isDirty()) return;
    const DisplayStoreDisplayOperations& store = context_.facets().displays;
    const auto& feedback = context_.state().brightnessHotKeyFeedback.value();
    banner_->setVisible(feedback.has_value());
    if (feedback) banner_->render(*feedback);
    if (!displaySections_->isHidden()) {
        if (const auto selected = store.selectedDisplay()) card_->renderMonitorRow(*selected);
    }
}

double MenuPanelView::panelHeight() const {
    return menuPanelHeight(context_.textSize(), visibleScreenHeight_ ? visibleScreenHeight_() : std::nullopt,
                           scrollContentHeight_, footerHeight_);
}

bool MenuPanelView::eventFilter(QObject* watched, QEvent* event) {
    // A section changed what it needs (a text, a font, a face of the emergency row): measure again.
    // Measured once the event loop has settled every nested layout that asked for it.
    const bool measured = watched == content_ || watched == footer_ || watched == prompt_;
    const bool changed = event->type() == QEvent::LayoutRequest ||
                         (watched == prompt_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide));
    if (changed && measured && !resizePending_) {
        resizePending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                resizePending_ = false;
                resizeToContent();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void MenuPanelView::resizeToContent() {
    const auto size = menuPanelSize(context_.textSize());
    const int width = static_cast<int>(size.width);
    setFixedWidth(width);
    // Wrapped texts take the height they need at the width they get: the panel's width, less the
    // scroll bar while the content scrolls. The content never gets less, so nothing is squeezed.
    // Texts set during this render have only posted their layout requests: settle them first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto contentHeightAt = [this](int contentWidth) {
        content_->layout()->activate();
        return content_->hasHeightForWidth() ? content_->heightForWidth(contentWidth) : content_->sizeHint().height();
    };
    const int fullWidthHeight = contentHeightAt(width);
    // The prompt's slot does not scroll: it counts with the footer.
    footerHeight_ = footer_->hasHeightForWidth() ? footer_->heightForWidth(width) : footer_->sizeHint().height();
    if (!prompt_->isHidden()) {
        prompt_->layout()->activate();
        footerHeight_ += prompt_->hasHeightForWidth() ? prompt_->heightForWidth(width) : prompt_->sizeHint().height();
    }
    scrollContentHeight_ = fullWidthHeight;
    const double height = panelHeight();
    const bool scrolls = fullWidthHeight + footerHeight_ > height + 0.5;
    const int viewportWidth = scrolls ? width - scroll_->verticalScrollBar()->sizeHint().width() : width;
    content_->setFixedSize(viewportWidth, scrolls ? contentHeightAt(viewportWidth) : fullWidthHeight);
    moveToHeight(static_cast<int>(std::ceil(height)));
}

void MenuPanelView::moveToHeight(int target) {
    const bool running = heightAnimation_->state() == QAbstractAnimation::Running;
    // Layout passes ask again for the height already on its way: let that change run on.
    if (running && heightAnimation_->endValue().toInt() == target) return;
    heightAnimation_->stop();
    if (!isVisible() || heightAnimationMilliseconds_ == 0 || height() == target) {
        setFixedHeight(target);
        return;
    }
    // A change that arrives mid-way starts from where the panel is now, so it never jumps.
    heightAnimation_->setDuration(heightAnimationMilliseconds_);
    heightAnimation_->setStartValue(height());
    heightAnimation_->setEndValue(target);
    heightAnimation_->start();
}

void MenuPanelView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every opening starts at the display picker, wherever the panel was scrolled when it closed.
    scroll_->verticalScrollBar()->setValue(0);
    // What a command line or another program saved meanwhile is what the panel opens with.
    context_.facets().displays.adoptSavedStateChangedElsewhere();
    context_.facets().displays.schedulePassiveViewRefresh();
    binding_->markDirty();
}

void MenuPanelView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    confirmation_->clear();
    // A change of height cut short by closing ends where it was going: the panel reopens there.
    if (heightAnimation_->state() == QAbstractAnimation::Running) {
        heightAnimation_->setCurrentTime(heightAnimation_->duration());
    }
}

bool MenuPanelView::focusNextPrevChild(bool next) {
    if (moveFocusAsDrawn(*this, next)) return true;
    return QWidget::focusNextPrevChild(next);
}

void MenuPanelView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && confirmation_->isConfirming()) {
        confirmation_->clear();
        event->accept();
        return;
    }
    if (pressFocusedButtonOnReturn(*this, *event)) return;
    QWidget::keyPressEvent(event);
}

void MenuPanelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), context_.color(ThemeToken::background));
}

} // namespace ulvo
