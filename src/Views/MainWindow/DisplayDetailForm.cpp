#include "Views/MainWindow/DisplayDetailForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QResizeEvent>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "Models/DeskSetups/DisplaySetupPresetApplyResult.h"
#include "Models/MainWindow/DisplayDetailFormLayout.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/MainWindowSectionScroll.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Services/DisplayStore/DisplayStoreDeskOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/FocusKeeper.h"
#include "Views/Bridge/ScrollPlaceKeeper.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/NumericEditEnvironment.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Components/SectionOutline.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Adjust/AdjustPageView.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/MainWindow/Modes/ModesPageView.h"
#include "Views/MainWindow/Support/SupportPageView.h"

namespace ulvo {

namespace {

// How long a navigation keeps following a page that is still growing towards its header: longer
// than any disclosure takes to open, short enough that a later change of the page is left alone.
constexpr double detailFormPendingScrollSeconds = 1.0;

} // namespace

DisplayDetailForm::DisplayDetailForm(ViewContext& context, MainWindowViewState& windowState,
                                     DestructiveConfirmationCoordinator& confirmations, WindowHooks hooks,
                                     DisplayID displayID, QWidget* parent)
    : QWidget(parent), context_(context), windowState_(windowState), confirmations_(confirmations),
      hooks_(std::move(hooks)), displayID_(displayID) {
    setObjectName(QStringLiteral("displayDetailForm"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("main-window-route-scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll_);

    content_ = new QWidget();
    content_->setObjectName(QStringLiteral("displayDetailContent"));
    content_->setAutoFillBackground(false);
    // The page is as tall as its text needs at the width it has. Left to its minimum size hint,
    // the scroll area would make it as tall as every wrapped text is at its narrowest, and the
    // page would scroll on into blank space.
    content_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    stack_ = new QVBoxLayout(content_);
    const int horizontal = static_cast<int>(DisplayDetailFormLayout::horizontalPadding);
    const int vertical = static_cast<int>(DisplayDetailFormLayout::verticalPadding);
    stack_->setContentsMargins(horizontal, vertical, horizontal, vertical);
    stack_->setSpacing(static_cast<int>(DisplayDetailFormLayout::stackSpacing));
    stack_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(content_);
    scroll_->viewport()->setAutoFillBackground(false);
    // A click on empty page space ends text editing; controls keep their own clicks.
    resignsTextInputOnOutsideClick(*content_);

    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { updateSelectionFromScroll(); });
    // What a request opened may still be unrolling when the scroll runs (a disclosure animates
    // open): until the header has reached its place, each growth of the page scrolls again. The
    // user scrolling by hand ends that.
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (pendingScrollTarget_) scrollToAnchor(*pendingScrollTarget_);
        placeHighlightOutlines();
    });
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::actionTriggered, this,
                     [this] { pendingScrollTarget_.reset(); });
    // Sections change height while the store reads a display again (after a mode switch, its
    // undo): the page keeps the place the user had, not its offset, unless a request is still
    // scrolling towards its section. After the connections above, so a request's scroll comes first.
    placeKeeper_ = new ScrollPlaceKeeper(*scroll_, *content_, [this] { return pendingScrollTarget_.has_value(); });
    // The 1.6 s outline around a section reached by a request lies on the page's content (which is
    // padded wider than any section, so the outline is never clipped), over the section: made for
    // each outlined header when it is first outlined (placeHighlightOutlines).
    content_->installEventFilter(this);
    // The scroll area draws nothing when focused: Tab passes through it to the page's first
    // control (Shift+Tab back out to the bar), which it brings into view as for every step inside.
    scroll_->installEventFilter(this);
    // Shift+Tab from the bar's first control wraps round to the page's last control without
    // passing the scroll area, which brings every other step into view: a control the focus
    // reaches from outside the page while it stands outside the view is brought in the same way.
    // Only a control wholly out of view (a click never lands on one), and not while a request
    // scrolls towards its section.
    focusConnection_ = QObject::connect(
        qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
            if (!now || !before || !content_->isAncestorOf(now) || content_->isAncestorOf(before)) return;
            if (pendingScrollTarget_ || !now->visibleRegion().isEmpty()) return;
            scroll_->ensureWidgetVisible(now);
        });

    // The recent-change prompt of the Adjust page is a bar of its own under the scrolling page, as
    // wide as the page's content: it never lies over a control (a curve being dragged, a card's
    // slider), and the page above it does not move when it appears or condenses.
    prompt_ = new RecentChangeRecoveryPromptView(context_, false, {}, this);
    prompt_->setObjectName(QStringLiteral("adjustRecoveryPromptOverlay"));
    prompt_->setContentsMargins(horizontal, 8, horizontal, 12);
    prompt_->installEventFilter(this);
    outer->addWidget(prompt_);

    route_ = taskRoute(windowState_.selectedTarget);
    buildPage();

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] {
        placeRecoveryPrompt();
        placeHighlightOutlines();
        nameScrollArea();
    });
    context_.watchEnvironment(*binding_);
    binding_->watch(context_.state().recentChangeRecoveryPrompt);
    binding_->watch(formStateRevision_);
    binding_->renderNow();
}

DisplayDetailForm::~DisplayDetailForm() {
    // The page and its sections reach into the form while they go (the page takes back the sheet
    // presenter it installed; sections read the form's state and anchors), so the page goes here,
    // while the form is whole, and not later with the children the QWidget base deletes after the
    // form's members are gone. Scrolling reports nothing to the window meanwhile.
    QObject::disconnect(scroll_->verticalScrollBar(), nullptr, this, nullptr);
    QObject::disconnect(focusConnection_);
    // The keeper asks the form whether a request is scrolling: it goes while the form is whole.
    delete placeKeeper_;
    placeKeeper_ = nullptr;
    content_->removeEventFilter(this);
    discardPage();
}

void DisplayDetailForm::discardPage() {
    promptRoom_ = 0;
    if (page_) {
        // Hidden first, as when the window closes: a control in the middle of a drag sees itself
        // leave the screen and takes back its preview, so the display shows the saved value again.
        // Deleting a widget alone sends its children no hide event.
        page_->hide();
        stack_->removeWidget(page_);
        delete page_;
        page_ = nullptr;
    }
    anchors_.clear();
}

bool DisplayDetailForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_ && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            const bool forward = reason == Qt::TabFocusReason;
            QKeyEvent step(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                           forward ? Qt::NoModifier : Qt::ShiftModifier);
            QCoreApplication::sendEvent(scroll_, &step);
        }
        return false;
    }
    if (watched == prompt_ &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize)) {
        keepRoomForRecoveryPrompt();
    }
    if (watched == content_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        placeHighlightOutlines();
    }
    return QWidget::eventFilter(watched, event);
}

SectionOutline* DisplayDetailForm::highlightOutline(MainWindowTarget target) const {
    const auto found = outlines_.find(target);
    return found == outlines_.end() ? nullptr : found->second;
}

void DisplayDetailForm::placeHighlightOutlines() {
    const auto highlighted = formState().highlightedTarget;
    for (const MainWindowTarget target : mainWindowTargetAllCases) {
        if (!sectionHeaderCarriesOutline(target)) continue;
        QWidget* anchor = sectionAnchor(target);
        // A disclosure is outlined at its title row, not around everything it holds. A section
        // header sits in a slot of its own size: the outline lies on the page, which has room
        // around it.
        if (auto* group = dynamic_cast<DisclosureGroup*>(anchor)) anchor = group->titleButton();
        const bool placed = anchor && content_->isAncestorOf(anchor) && anchor->isVisibleTo(content_);
        SectionOutline* outline = highlightOutline(target);
        if (!placed) {
            if (outline) outline->vanish();
            continue;
        }
        const bool shown = highlighted == target;
        if (!outline) {
            if (!shown) continue;
            outline = new SectionOutline(content_, mainWindowOutlineOpacity,
                                         static_cast<int>(mainWindowOutlineFadeSeconds * 1000));
            outline->setObjectName(QStringLiteral("navigationSectionOutline"));
            outlines_[target] = outline;
        }
        const int reach = static_cast<int>(mainWindowOutlineReach);
        const QRect frame(anchor->mapTo(content_, QPoint(0, 0)), anchor->size());
        outline->setColor(context_.color(ThemeToken::accent));
        outline->setGeometry(frame.adjusted(-reach, -reach, reach, reach));
        outline->setShown(shown);
        outline->raise();
    }
}

void DisplayDetailForm::placeRecoveryPrompt() {
    if (!prompt_) return;
    // The Adjust page carries every prompt; the Display and Modes pages only the undo of a mode
    // switch or an arrangement, which the user may have made there and must see at once. The
    // Support page shows every prompt in its own recovery column, so the bar stays away there.
    // The view hides itself while there is none.
    prompt_->setActive(route_ != MainWindowTaskRoute::support);
    prompt_->setDisplayConfigurationPromptsOnly(route_ != MainWindowTaskRoute::adjust);
    keepRoomForRecoveryPrompt();
}

void DisplayDetailForm::keepRoomForRecoveryPrompt() {
    // The bar takes the bottom of the view from a page the user did not expect it on (a mode switch
    // made on the Display page). The page gains as much length at its end, so the place the user
    // had can still be kept while a display is read again and the page is shorter for a moment.
    // The room stays once the bar goes (an undo reads the display again too), until another page.
    const int vertical = static_cast<int>(DisplayDetailFormLayout::verticalPadding);
    if (route_ != MainWindowTaskRoute::adjust && !prompt_->isHidden())
        promptRoom_ = std::max(promptRoom_, prompt_->height());
    const int room = route_ != MainWindowTaskRoute::adjust ? promptRoom_ : 0;
    QMargins margins = stack_->contentsMargins();
    if (margins.bottom() == vertical + room) return;
    margins.setBottom(vertical + room);
    stack_->setContentsMargins(margins);
}

std::optional<DisplaySnapshot> DisplayDetailForm::display() const {
    for (const auto& display : context_.state().displays.value()) {
        if (display.id == displayID_) return display;
    }
    return std::nullopt;
}

DisplayDetailFormState& DisplayDetailForm::formState() const {
    return windowState_.form;
}

MainWindowTarget DisplayDetailForm::navigationTarget() const {
    return windowState_.selectedTarget;
}

void DisplayDetailForm::navigateTo(MainWindowTarget target) {
    if (hooks_.navigateTo) hooks_.navigateTo(target);
}

void DisplayDetailForm::openSettings() {
    if (hooks_.openSettings) hooks_.openSettings();
}

DisplaySectionHeader* DisplayDetailForm::registerHeader(DisplaySectionHeader* header) {
    if (header->target()) registerSectionAnchor(*header->target(), header);
    return header;
}

DisplaySectionHeader* DisplayDetailForm::modesSectionHeader(MainWindowTarget target, const std::string& title,
                                                            const std::optional<std::string>& scope,
                                                            const std::string& description,
                                                            const std::optional<std::string>& addTitle,
                                                            std::function<void()> addAction, QWidget* parent) {
    DisplaySectionHeader::Options options;
    options.kind = DisplaySectionHeader::Kind::modes;
    options.target = target;
    options.title = title;
    options.scope = scope;
    options.description = description;
    options.actionTitle = addTitle;
    options.action = std::move(addAction);
    return registerHeader(new DisplaySectionHeader(*this, std::move(options), parent));
}

DisplaySectionHeader* DisplayDetailForm::modesSupplementaryHeader(const std::string& title,
                                                                  const std::string& description, QWidget* parent) {
    DisplaySectionHeader::Options options;
    options.kind = DisplaySectionHeader::Kind::modesSupplementary;
    options.title = title;
    options.description = description;
    return new DisplaySectionHeader(*this, std::move(options), parent);
}

DisplaySectionHeader* DisplayDetailForm::supportSectionHeader(std::optional<MainWindowTarget> target,
                                                              const std::string& title, const std::string& description,
                                                              const std::optional<std::string>& actionTitle,
                                                              const std::optional<std::string>& actionImage,
                                                              bool actionIsProminent, std::function<void()> action,
                                                              QWidget* parent) {
    DisplaySectionHeader::Options options;
    options.kind = DisplaySectionHeader::Kind::support;
    options.target = target;
    options.title = title;
    options.description = description;
    options.actionTitle = actionTitle;
    options.actionImage = actionImage;
    options.actionIsProminent = actionIsProminent;
    options.action = std::move(action);
    return registerHeader(new DisplaySectionHeader(*this, std::move(options), parent));
}

DisplaySectionHeader* DisplayDetailForm::displaySectionHeader(MainWindowTarget target, const std::string& title,
                                                              const std::optional<std::string>& description,
                                                              QWidget* parent) {
    DisplaySectionHeader::Options options;
    options.kind = DisplaySectionHeader::Kind::display;
    options.target = target;
    options.title = title;
    options.description = description;
    return registerHeader(new DisplaySectionHeader(*this, std::move(options), parent));
}

void DisplayDetailForm::registerSectionAnchor(MainWindowTarget target, QWidget* anchor) {
    anchors_[target] = anchor;
}

QWidget* DisplayDetailForm::sectionAnchor(MainWindowTarget target) const {
    const auto found = anchors_.find(target);
    return found == anchors_.end() ? nullptr : found->second.data();
}

void DisplayDetailForm::presentSetupPresetPreview(const DisplaySetupPreset& preset) {
    formState().setupPresetPreview = preset;
    formStateDidChange();
    if (!setupPresetPreviewPresenter_) return;
    QPointer<DisplayDetailForm> form(this);
    setupPresetPreviewPresenter_(
        preset,
        [form](const DisplaySetupPreset& confirmed) {
            if (!form) return;
            // The store words the outcome in its status; the window shows it for this apply even
            // when the same words are already there. The sheet closes either way.
            (void)form->context_.facets().desk.applySetupPreset(confirmed);
            if (form->hooks_.presentStatusMessage)
                form->hooks_.presentStatusMessage(form->context_.state().statusMessage.value());
            form->formState().setupPresetPreview.reset();
            form->formStateDidChange();
        },
        [form] {
            if (!form) return;
            form->formState().setupPresetPreview.reset();
            form->formStateDidChange();
        });
}

void DisplayDetailForm::presentCustomInputSourceSheet() {
    formState().showsCustomDDCInputSourceSheet = true;
    formStateDidChange();
    if (!customInputSourceSheetPresenter_) return;
    QPointer<DisplayDetailForm> form(this);
    customInputSourceSheetPresenter_([form] {
        if (!form) return;
        form->formState().showsCustomDDCInputSourceSheet = false;
        form->formStateDidChange();
    });
}

void DisplayDetailForm::setSetupPresetPreviewPresenter(SetupPresetPreviewPresenter presenter) {
    setupPresetPreviewPresenter_ = std::move(presenter);
}

void DisplayDetailForm::setCustomInputSourceSheetPresenter(CustomInputSourceSheetPresenter presenter) {
    customInputSourceSheetPresenter_ = std::move(presenter);
}

void DisplayDetailForm::setRecoveryAnswerFocusReturn(
    std::function<QWidget*(const RecentChangeRecoveryPrompt&, bool undoing)> focusReturn) {
    prompt_->setAnswerFocusReturn(std::move(focusReturn));
}

void DisplayDetailForm::formStateDidChange() {
    formStateRevision_ = formStateRevision_.value() + 1;
}

void DisplayDetailForm::setDisplayID(DisplayID displayID) {
    if (displayID == displayID_) return;
    displayID_ = displayID;
    resetForSelectedDisplayChange(formState());
    // Another display's page goes again to the section the window last asked for, from its top.
    buildPage();
    formStateDidChange();
}

void DisplayDetailForm::syncNavigation() {
    const MainWindowTaskRoute route = taskRoute(windowState_.selectedTarget);
    if (route != route_) {
        route_ = route;
        buildPage();
        placeRecoveryPrompt();
        return;
    }
    if (windowState_.navigationRequestID != seenRequestID_) {
        seenRequestID_ = windowState_.navigationRequestID;
        pendingScrollTarget_.reset();
        prepareDestination(windowState_.selectedTarget);
    }
}

void DisplayDetailForm::buildPage() {
    discardPage();
    pendingScrollTarget_.reset();
    switch (route_) {
    case MainWindowTaskRoute::adjust: page_ = new AdjustPageView(*this, content_); break;
    case MainWindowTaskRoute::modes: page_ = new ModesPageView(*this, content_); break;
    case MainWindowTaskRoute::display: page_ = new DisplayPageView(*this, content_); break;
    case MainWindowTaskRoute::support: page_ = new SupportPageView(*this, content_); break;
    }
    stack_->addWidget(page_);
    nameScrollArea();
    // Another page, or the page of another display: it starts at its top, whatever the one before
    // had scrolled to, and the render that built it does not put the old place back.
    FocusKeeper::contentReplaced(*scroll_);
    // A page shown before any request stays at the top; one shown because of a request goes there.
    seenRequestID_ = windowState_.navigationRequestID;
    if (windowState_.navigationRequestID >= 1) prepareDestination(windowState_.selectedTarget);
}

void DisplayDetailForm::nameScrollArea() {
    // It holds the page: a screen reader that lists it, or reads where a control is, hears which.
    scroll_->setAccessibleName(QString::fromStdString(title(route_, context_.language())));
}

void DisplayDetailForm::prepareDestination(MainWindowTarget target) {
    if (taskRoute(target) != route_) return;
    auto& state = formState();
    switch (route_) {
    case MainWindowTaskRoute::adjust:
        if (target == MainWindowTarget::adjustColorFineTuning && !state.showsColorFineTuning) {
            state.showsColorFineTuning = true;
            formStateDidChange();
        }
        break;
    case MainWindowTaskRoute::modes:
        if (target == MainWindowTarget::modesDisplayGroups && context_.state().displays.value().size() == 1 &&
            !state.showsSingleDisplayGroupManagement) {
            state.showsSingleDisplayGroupManagement = true;
            formStateDidChange();
        }
        break;
    case MainWindowTaskRoute::display:
    case MainWindowTaskRoute::support: break;
    }
    scrollAndFocus(target);
}

void DisplayDetailForm::scrollAndFocus(MainWindowTarget target) {
    // One turn first, so that what the request opened (a disclosure) is laid out before scrolling.
    QPointer<DisplayDetailForm> form(this);
    context_.mainQueue().post([form, target] {
        if (!form) return;
        form->scrollToAnchor(target);
        if (form->pendingScrollTarget_) {
            form->context_.mainQueue().postAfter(detailFormPendingScrollSeconds,
                                                 [form, request = form->windowState_.navigationRequestID] {
                                                     if (form && form->windowState_.navigationRequestID == request)
                                                         form->pendingScrollTarget_.reset();
                                                 });
        }
        form->formState().focusedSubsectionHeader = target;
        if (QWidget* anchor = form->sectionAnchor(target)) {
            // The screen reader's focus moves to the section's heading; the keyboard focus stays
            // where it is.
            if (auto* header = dynamic_cast<DisplaySectionHeader*>(anchor)) anchor = &header->titleLabel();
            QAccessibleEvent event(anchor, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
        form->flashHighlight(target);
        form->formStateDidChange();
    });
}

void DisplayDetailForm::scrollToAnchor(MainWindowTarget target) {
    QWidget* anchor = sectionAnchor(target);
    if (!anchor || !content_->isAncestorOf(anchor) || !anchor->isVisibleTo(content_)) return;
    if (QLayout* layout = content_->layout()) layout->activate();
    content_->adjustSize();
    // A page's first section (where its tab goes) is shown from the page's top: what stands above
    // its header (the monitor's feature card on the Display page) is where the page begins, and
    // scrolled to the header it was out of view every time the page was opened.
    const bool opensPage = target == tabTarget(route_);
    const int top = anchor->mapTo(content_, QPoint(0, 0)).y() - static_cast<int>(sectionScrollTopMargin(target));
    const int wanted = opensPage ? 0 : std::max(0, top);
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int value = std::clamp(wanted, bar->minimum(), bar->maximum());
    if (value < wanted) {
        pendingScrollTarget_ = target;
    } else {
        pendingScrollTarget_.reset();
    }
    if (bar->value() == value) {
        updateSelectionFromScroll();
    } else {
        bar->setValue(value);
    }
}

void DisplayDetailForm::flashHighlight(MainWindowTarget target) {
    if (!windowState_.beginHighlight(target)) return;
    formStateDidChange();
    QPointer<DisplayDetailForm> form(this);
    context_.mainQueue().postAfter(mainWindowHighlightSeconds, [form, target] {
        if (!form) return;
        const auto before = form->formState().highlightedTarget;
        form->windowState_.endHighlight(target);
        if (form->formState().highlightedTarget != before) form->formStateDidChange();
    });
}

std::map<MainWindowTarget, double> DisplayDetailForm::sectionOffsets() const {
    std::map<MainWindowTarget, double> offsets;
    for (const auto& [target, anchor] : anchors_) {
        if (!anchor || !content_->isAncestorOf(anchor) || !anchor->isVisibleTo(content_)) continue;
        offsets[target] = anchor->mapTo(scroll_->viewport(), QPoint(0, 0)).y();
    }
    return offsets;
}

void DisplayDetailForm::updateSelectionFromScroll() {
    const MainWindowTarget before = windowState_.selectedTarget;
    windowState_.selectFromScroll(route_, sectionOffsets());
    if (windowState_.selectedTarget != before && hooks_.selectionChanged) hooks_.selectionChanged();
}

} // namespace ulvo
