/*
 * Fills a scrolling page from the list noDisplaySupportItems() returns and scrolls it to a
 * section's header on request. The constructor makes the lasting frame (scroll area, content,
 * stack_), while render() throws the body away and builds it anew for the binding, refilling
 * elements_ and the control pointers. setNavigation() and the first showEvent() both lead to
 * prepareDestination(), which posts the scroll to the main queue. The posted scroll finds its
 * header by ID when it runs, so a rebuild in between does not leave it with an old widget.
 */
#include "Views/MainWindow/NoDisplaySupportState.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Foundation/MainQueue.h"
#include "Models/MainWindow/Support/SupportWindowRequests.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/FocusKeeper.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/PageScrollArea.h"
#include "Views/Components/RecoveryJournalSummaryView.h"
#include "Views/Components/SupportChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/SupportUnavailableContentView.h"
#include "Views/MainWindow/Support/SupportViewParts.h"

namespace ulvo {

NoDisplaySupportState::NoDisplaySupportState(ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("noDisplaySupportState"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    // With the bar always on, the viewport keeps one width whether or not the page overflows, so
    // wrapped text does not reflow as the bar comes and goes.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll_);
    // The state stands on the window's background.
    auto* content = new QWidget();
    content->setAutoFillBackground(true);
    content->setBackgroundRole(QPalette::Window);
    stack_ = new QVBoxLayout(content);
    stack_->setContentsMargins(24, 24, 24, 24);
    stack_->setSpacing(30);
    stack_->setAlignment(Qt::AlignTop);
    // The scroll area owns the content from here on; render() and layOutNow() reach it through
    // scroll_->widget().
    scroll_->setWidget(content);

    // binding_ is the last field declared and so the first destroyed: its callback goes before the
    // fields that render() uses.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(context_.state().recoveryJournal);
    binding_->watch(context_.state().displays);
    context_.watchEnvironment(*binding_);
    // The first render fills journal_, rescan_ and settingsLink_, which the accessors dereference.
    binding_->renderNow();
}

// Scrolls still waiting in the main queue share alive_; clearing it makes them return before they
// touch this object.
NoDisplaySupportState::~NoDisplaySupportState() {
    *alive_ = false;
}

// Null for an unknown ID. The pointer holds until the next render(), which replaces the headers.
QWidget* NoDisplaySupportState::element(const std::string& elementID) const {
    const auto found = elements_.find(elementID);
    return found == elements_.end() ? nullptr : found->second;
}

void NoDisplaySupportState::render() {
    using Kind = NoDisplaySupportItem::Kind;
    const auto& state = context_.state();
    // Rebuilt whole: the texts follow the language and the journal its entries. A rebuild is no
    // request: the page stays where it was, and the control that had the keyboard focus keeps it.
    const int scrolled = scroll_->verticalScrollBar()->value();
    QWidget* content = scroll_->widget();
    // Made while the old controls still have the focus, since hiding them below makes Qt move it
    // on. It stays in scope until the new controls are shown and laid out.
    const FocusKeeper focus(*content);
    while (QLayoutItem* item = stack_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // takeAt() takes the widget out of the layout but not out of its parent, and
            // deleteLater() keeps it until the event loop comes round. Hidden now, it does not
            // show through the new body meanwhile.
            widget->hide();
            widget->deleteLater();
        }
        // The caller owns an item that takeAt() returned; deleting it leaves the widget alone.
        delete item;
    }
    elements_.clear();
    for (const auto& item : noDisplaySupportItems(context_.language())) {
        switch (item.kind) {
        case Kind::header: {
            auto* header = new QWidget(content);
            header->setObjectName(QString::fromStdString(item.elementID));
            auto* headerLayout = new QVBoxLayout(header);
            headerLayout->setContentsMargins(0, 0, 0, 0);
            headerLayout->setSpacing(6);
            auto* title = makeSupportWrappingLabel(context_, QString::fromStdString(item.title), FontStyle::title3,
                                                   FontWeight::semibold, context_.primaryLabelColor(), header);
            setAccessibleRole(*title, AccessibleRole::heading);
            headerLayout->addWidget(title);
            headerLayout->addWidget(makeSupportBodyLabel(context_, QString::fromStdString(item.description),
                                                         context_.secondaryLabelColor(), header));
            header->setAccessibleName(QString::fromStdString(item.title));
            elements_[item.elementID] = header;
            stack_->addWidget(header);
            break;
        }
        case Kind::unavailable:
            stack_->addWidget(new SupportUnavailableContentView(context_, item.symbolName,
                                                                QString::fromStdString(item.title),
                                                                QString::fromStdString(item.description), content));
            break;
        case Kind::rescanButton: {
            SupportChipButton::Options options;
            options.symbolName = item.symbolName;
            rescan_ = new SupportChipButton(context_, QString::fromStdString(item.title), ChipProminence::accent,
                                            options, content);
            connect(rescan_, &QAbstractButton::clicked, this,
                    [this] { context_.facets().displays.refresh(RefreshIntent::explicitUserRefresh); });
            stack_->addWidget(rescan_, 0, Qt::AlignLeft);
            break;
        }
        case Kind::journal:
            journal_ = new RecoveryJournalSummaryView(context_, false, 4, content);
            // Both values come from stores the constructor watches, so a change in either brings a
            // new summary.
            journal_->setJournal(state.recoveryJournal.value(), static_cast<int>(state.displays.value().size()));
            stack_->addWidget(journal_);
            break;
        case Kind::settingsLink: {
            SupportChipButton::Options options;
            options.symbolName = item.symbolName;
            options.wraps = true;
            settingsLink_ = new SupportChipButton(context_, QString::fromStdString(item.title), ChipProminence::neutral,
                                                  options, content);
            settingsLink_->setToolTip(QString::fromStdString(item.description));
            connect(settingsLink_, &QAbstractButton::clicked, this, [] { SupportWindowRequests::openSettings(); });
            stack_->addWidget(settingsLink_, 0, Qt::AlignLeft);
            break;
        }
        }
    }
    // Shown and laid out now rather than one Qt event later (the layout's own way), so that a
    // scroll the same main-queue turn asks for measures the new headers where they stand.
    for (int index = 0; index < stack_->count(); ++index) {
        if (QWidget* widget = stack_->itemAt(index)->widget()) widget->show();
    }
    layOutNow();
    // Must follow layOutNow(), as the bar clamps to its present range: with a range still at 0 to
    // 0, a kept position of 600 would become 0. If the new page scrolls only to 400, 600 ends at
    // 400.
    scroll_->verticalScrollBar()->setValue(scrolled);
}

// The content's own layout goes first, so that the scroll area then sizes the page from fresh size
// hints.
void NoDisplaySupportState::layOutNow() {
    scroll_->widget()->layout()->activate();
    // The scroll area sizes the page, and so its scroll range, when a layout request reaches it.
    QEvent request(QEvent::LayoutRequest);
    // sendEvent() delivers before it returns, so the scroll range is up to date for the caller and
    // the event can live on the stack.
    QCoreApplication::sendEvent(scroll_, &request);
}

// Both comparisons need the old values, so the fields are stored after them. For example, a first
// call with counter 0 only records the section, since the counter starts at 0; a first call with
// counter 3 scrolls. Later, another section with the same counter scrolls, and so does the same
// section with a new counter.
void NoDisplaySupportState::setNavigation(MainWindowTarget selectedTarget, std::int64_t navigationRequestID) {
    const bool requestChanged = navigationRequestID != navigationRequestID_;
    const bool targetChanged = selectedTarget_.has_value() && *selectedTarget_ != selectedTarget;
    selectedTarget_ = selectedTarget;
    navigationRequestID_ = navigationRequestID;
    if (requestChanged || targetChanged) prepareDestination(selectedTarget);
}

void NoDisplaySupportState::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the page is shown again; only the first may scroll, so a
    // user's later position is kept.
    if (hasAppeared_) return;
    hasAppeared_ = true;
    // A fresh window that has had no request stays at the top.
    if (selectedTarget_ && noDisplaySupportScrollsOnAppear(static_cast<int>(navigationRequestID_))) {
        prepareDestination(*selectedTarget_);
    }
}

void NoDisplaySupportState::prepareDestination(MainWindowTarget target) {
    // A section without a header of its own here has no destination, and the page stays where it
    // is.
    const auto destination = noDisplaySupportScrollDestination(target);
    if (!destination) return;
    // One turn later, so that what the request changed is laid out first. Each request scrolls to
    // the section it was given.
    context_.mainQueue().post([this, alive = alive_, elementID = *destination, target] {
        // The lambda's own copy of the shared flag can still be read after the widget is gone, so
        // it is checked before anything reached through this.
        if (!*alive) return;
        QWidget* header = element(elementID);
        if (!header) return;
        // A rebuild or resize may have left layouts pending, and mapTo() needs the header's final
        // place.
        layOutNow();
        // The header's y within the content is the scroll value that puts it at the top of the
        // viewport. Near the page's end the bar stops earlier: y 500 with a maximum of 420 gives
        // 420.
        scroll_->verticalScrollBar()->setValue(header->mapTo(scroll_->widget(), QPoint(0, 0)).y());
        focusedTarget_ = target;
        // This moves the screen reader's focus only; the keyboard focus stays where it is.
        // focusedTarget_ is set even with no screen reader running.
        if (QAccessible::isActive()) {
            QAccessibleEvent focus(header, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    });
}

} // namespace ulvo
