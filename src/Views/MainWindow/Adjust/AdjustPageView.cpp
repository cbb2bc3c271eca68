/*
 * Assembles the page from sections that share one `color_` and draws it again when watched state
 * changes. The constructor builds the sections, registers the scroll anchors, sets up the watches
 * and then draws once, because `render` touches all the sections. Width takes its own path:
 * `resizeEvent` stores it in the form state and adjusts the essentials column without a render.
 */
#include "Views/MainWindow/Adjust/AdjustPageView.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "Models/MainWindow/Adjust/AdjustColorEdits.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Adjust/AdjustBasicAdjustmentCard.h"
#include "Views/MainWindow/Adjust/AdjustDisplayColor.h"
#include "Views/MainWindow/Adjust/AdjustFineTuningCards.h"
#include "Views/MainWindow/Adjust/AdjustSecondaryControls.h"
#include "Views/MainWindow/Adjust/AdjustStatusLineView.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

QString adjustAnchorName(MainWindowTarget target) {
    return QStringLiteral("main-window-subsection-") + QString::fromStdString(rawValue(target));
}

} // namespace

AdjustPageView::AdjustPageView(DisplayDetailForm& form, QWidget* parent)
    : QWidget(parent), form_(form), color_(std::make_unique<AdjustDisplayColor>(form.context())) {
    setObjectName(QStringLiteral("adjustPage"));
    // The display must be known before the sections are built, since they receive `color_` in
    // their constructors and the contrast row already asks it for slider inputs there.
    color_->setDisplayID(form_.displayID());
    ViewContext& context = form_.context();

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);

    essentials_ = new QWidget(this);
    auto* column = new QVBoxLayout(essentials_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    essentialsHeader_ = new QLabel(essentials_);
    essentialsHeader_->setObjectName(adjustAnchorName(MainWindowTarget::adjustEssentials));
    setAccessibleRole(*essentialsHeader_, AccessibleRole::heading);
    column->addWidget(essentialsHeader_);
    basic_ = new AdjustBasicAdjustmentCard(*color_, essentials_);
    column->addWidget(basic_);
    statusLine_ = new AdjustStatusLineView(context, essentials_);
    column->addWidget(statusLine_);
    stack->addWidget(essentials_);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 16, 0, 0);
    contentLayout->setSpacing(12);
    secondary_ = new AdjustSecondaryControls(*color_, content);
    contentLayout->addWidget(secondary_);
    cards_ = new AdjustFineTuningCards(*color_, content);
    contentLayout->addWidget(cards_);

    stack->addSpacing(14);
    disclosure_ = new DisclosureGroup(context, context.text("색상 미세 조정"), content,
                                      form_.formState().showsColorFineTuning, this);
    disclosure_->setObjectName(adjustAnchorName(MainWindowTarget::adjustColorFineTuning));
    // `render` sets the disclosure from `showsColorFineTuning`, so an expansion that was not saved
    // here would be undone by the next render.
    disclosure_->setOnExpandedChanged([this](bool expanded) {
        form_.formState().showsColorFineTuning = expanded;
        form_.formStateDidChange();
    });
    stack->addWidget(disclosure_);
    stack->addStretch(1);

    form_.registerSectionAnchor(MainWindowTarget::adjustEssentials, essentialsHeader_);
    form_.registerSectionAnchor(MainWindowTarget::adjustColorFineTuning, disclosure_);

    // Set up last, as the callback draws the header, the disclosure and the sections, which must
    // all exist by then.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    const auto& state = context.state();
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(state.colorAdjustments);
    binding_->watch(state.softwareColorCorrectionEnabled);
    binding_->watch(state.softwareColorUnavailableReasons);
    binding_->watch(state.recoverySnapshots);
    binding_->watch(state.profileSchedules);
    binding_->watch(state.customScenes);
    binding_->watch(state.recoveryJournal);
    binding_->watch(state.ddcSnapshots);
    binding_->watch(state.ddcCapabilityCache);
    binding_->watch(form_.formStateRevision());
    // The form state may already hold a width, so the column limit is right before the first
    // resize event. The header gets its text and font in the first render that follows.
    applyWidth(form_.formState().adjustContentWidth);
    binding_->renderNow();
}

// Left to Qt, the child widgets would go in the `QWidget` base destructor, after the members and
// so after `color_`; hence the explicit deletes. `binding_` goes before both, as its callback
// captures `this` and draws the sections being deleted.
AdjustPageView::~AdjustPageView() {
    // The sections read and write through `color_`, also while they go (a gauge hidden mid-drag
    // previews the saved value again), so they go before it.
    binding_.reset();
    delete disclosure_;
    delete essentials_;
}

// Reads the width saved by `resizeEvent`, the same value the column limit was last worked out
// from, rather than the widget's current width.
bool AdjustPageView::isWide() const {
    return AdjustColorEdits::isWideAdjustPage(form_.formState().adjustContentWidth);
}

void AdjustPageView::applyWidth(double width) {
    // `QWIDGETSIZE_MAX` is Qt's value for no limit, so a page that becomes narrow again loses the
    // cap it was given while wide.
    const bool wide = AdjustColorEdits::isWideAdjustPage(width);
    // The essentials are always one column; a wide page only caps it and keeps it at the left.
    essentials_->setMaximumWidth(wide ? static_cast<int>(AdjustColorEdits::wideEssentialsMaximumWidth)
                                      : QWIDGETSIZE_MAX);
}

void AdjustPageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double width = event->size().width();
    auto& state = form_.formState();
    // The stored width is shared form state, so an unchanged width, such as when just the height
    // changes, needs no work. It is written without `formStateDidChange`, unlike the disclosure's
    // state, so dragging the window edge does not announce a form change at each step.
    if (state.adjustContentWidth != width) {
        state.adjustContentWidth = width;
        applyWidth(width);
    }
}

// The header and the disclosure need no display, so they are drawn before the display is looked up
// and still follow the language and text size once it has gone.
void AdjustPageView::render() {
    ViewContext& context = form_.context();
    essentialsHeader_->setText(context.text("밝기"));
    essentialsHeader_->setFont(context.font(FontStyle::caption));
    QPalette palette = essentialsHeader_->palette();
    palette.setColor(QPalette::WindowText, context.secondaryLabelColor());
    essentialsHeader_->setPalette(palette);
    essentialsHeader_->setAccessibleName(essentialsHeader_->text());
    disclosure_->setTitle(context.text("색상 미세 조정"));
    disclosure_->setExpanded(form_.formState().showsColorFineTuning);

    // A display that has gone keeps the page as it was last drawn; the store refuses writes to it.
    const auto display = form_.display();
    if (!display) return;
    // Must come before the sections are drawn. `cards_->render()` takes no display and relies on
    // `color_` alone, so with the old ID it would show the previous display's colour next to the
    // new one's brightness.
    color_->setDisplayID(display->id);
    basic_->render(*display);
    statusLine_->render(*display);
    secondary_->render(*display);
    cards_->render();
    // The fine tuning is software colour too; the line above the contrast row says why it rests.
    cards_->setEnabled(!color_->softwareColorUnavailableLine());
}

} // namespace ulvo
