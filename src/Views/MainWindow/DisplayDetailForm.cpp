#include "Views/MainWindow/DisplayDetailForm.h"

#include <QAccessible>
#include <QGraphicsDropShadowEffect>
#include <QResizeEvent>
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
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/QuillaneNumericEditEnvironment.h"
#include "Views/Components/QuillaneRecentChangeRecoveryPromptView.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/MainWindow/Adjust/AdjustPageView.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/MainWindow/Modes/ModesPageView.h"
#include "Views/MainWindow/Support/SupportPageView.h"

namespace ulvo {

DisplayDetailForm::DisplayDetailForm(QuillaneViewContext& context, MainWindowViewState& windowState,
                                     QuillaneDestructiveConfirmationCoordinator& confirmations, WindowHooks hooks,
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
    quillaneResignsTextInputOnOutsideClick(*content_);

    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { updateSelectionFromScroll(); });

    // The recent-change prompt floats over the bottom edge of the Adjust page, above the scroll.
    prompt_ = new QuillaneRecentChangeRecoveryPromptView(context_, false, {}, this);
    prompt_->setObjectName(QStringLiteral("adjustRecoveryPromptOverlay"));
    auto* shadow = new QGraphicsDropShadowEffect(prompt_);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 4);
    prompt_->setGraphicsEffect(shadow);

    route_ = taskRoute(windowState_.selectedTarget);
    buildPage();

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { placeRecoveryPrompt(); });
    context_.watchEnvironment(*binding_);
    binding_->watch(context_.state().recentChangeRecoveryPrompt);
    binding_->renderNow();
}

DisplayDetailForm::~DisplayDetailForm() {
    // The page and its sections reach into the form while they go (the page takes back the sheet
    // presenter it installed; sections read the form's state and anchors), so the page goes here,
    // while the form is whole, and not later with the children the QWidget base deletes after the
    // form's members are gone. Scrolling reports nothing to the window meanwhile.
    QObject::disconnect(scroll_->verticalScrollBar(), nullptr, this, nullptr);
    if (page_) {
        stack_->removeWidget(page_);
        delete page_;
        page_ = nullptr;
    }
    anchors_.clear();
}

void DisplayDetailForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeRecoveryPrompt();
}

void DisplayDetailForm::placeRecoveryPrompt() {
    if (!prompt_) return;
    // Only the Adjust page carries the prompt; the view hides itself while there is none.
    const bool onAdjust = route_ == MainWindowTaskRoute::adjust;
    const bool hasPrompt = context_.state().recentChangeRecoveryPrompt.value().has_value();
    if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(prompt_->graphicsEffect())) {
        shadow->setColor(QColor(0, 0, 0, static_cast<int>(255 * (context_.isDark() ? 0.5 : 0.16))));
    }
    if (!onAdjust || !hasPrompt) {
        prompt_->hide();
        return;
    }
    prompt_->show();
    const int available = std::max(0, width() - 2 * 24);
    const int promptWidth = std::min(420, available);
    const int promptHeight =
        prompt_->hasHeightForWidth() ? prompt_->heightForWidth(promptWidth) : prompt_->sizeHint().height();
    prompt_->setGeometry((width() - promptWidth) / 2, height() - 16 - promptHeight, promptWidth, promptHeight);
    prompt_->raise();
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
            // The store reports the outcome itself; the sheet closes either way.
            (void)form->context_.facets().desk.applySetupPreset(confirmed);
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

void DisplayDetailForm::formStateDidChange() {
    formStateRevision_ = formStateRevision_.value() + 1;
}

void DisplayDetailForm::setDisplayID(DisplayID displayID) {
    if (displayID == displayID_) return;
    displayID_ = displayID;
    resetForSelectedDisplayChange(formState());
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
        prepareDestination(windowState_.selectedTarget);
    }
}

void DisplayDetailForm::buildPage() {
    if (page_) {
        stack_->removeWidget(page_);
        delete page_;
        page_ = nullptr;
    }
    anchors_.clear();
    switch (route_) {
    case MainWindowTaskRoute::adjust: page_ = new AdjustPageView(*this, content_); break;
    case MainWindowTaskRoute::modes: page_ = new ModesPageView(*this, content_); break;
    case MainWindowTaskRoute::display: page_ = new DisplayPageView(*this, content_); break;
    case MainWindowTaskRoute::support: page_ = new SupportPageView(*this, content_); break;
    }
    stack_->addWidget(page_);
    scroll_->verticalScrollBar()->setValue(0);
    // A page shown before any request stays at the top; one shown because of a request goes there.
    seenRequestID_ = windowState_.navigationRequestID;
    if (windowState_.navigationRequestID >= 1) prepareDestination(windowState_.selectedTarget);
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
        form->formState().focusedSubsectionHeader = target;
        if (QWidget* anchor = form->sectionAnchor(target)) {
            // The screen reader's focus moves to the header; the keyboard focus stays where it is.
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
    const int top = anchor->mapTo(content_, QPoint(0, 0)).y();
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int value = std::clamp(top, bar->minimum(), bar->maximum());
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
