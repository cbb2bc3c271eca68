/*
 * Shows a centred explanation with a rescan button and a settings button, worded for the page the
 * user asked for. The constructor makes the layout and the two buttons once; render() then fills
 * in the texts and replaces the explanation widget. It runs when the binding reports a change of
 * environment or when setRequestedRoute() brings a new page. Each time the widget is shown, it
 * reports itself to the screen reader as focused.
 */
#include "Views/MainWindow/NoDisplayExplanationState.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Models/MainWindow/Support/SupportWindowRequests.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/SupportChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/SupportUnavailableContentView.h"

namespace ulvo {

NoDisplayExplanationState::NoDisplayExplanationState(ViewContext& context, MainWindowTaskRoute requestedRoute,
                                                     QWidget* parent)
    : QWidget(parent), context_(context), requestedRoute_(requestedRoute) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(14);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    SupportChipButton::Options rescanOptions;
    rescanOptions.symbolName = "arrow.clockwise";
    // Both buttons start without text; render() sets it, so that a change of language reaches them
    // too.
    rescan_ = new SupportChipButton(context_, QString(), ChipProminence::accent, rescanOptions, this);
    SupportChipButton::Options settingsOptions;
    settingsOptions.symbolName = "gearshape";
    settings_ = new SupportChipButton(context_, QString(), ChipProminence::neutral, settingsOptions, this);
    buttons->addWidget(rescan_);
    buttons->addWidget(settings_);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    outer->addStretch(1);
    connect(rescan_, &QAbstractButton::clicked, this,
            [this] { context_.facets().displays.refresh(RefreshIntent::explicitUserRefresh); });
    connect(settings_, &QAbstractButton::clicked, this, [] { SupportWindowRequests::openSettings(); });

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defined where StoreBinding is a complete type, as the unique_ptr needs.
NoDisplayExplanationState::~NoDisplayExplanationState() = default;

void NoDisplayExplanationState::setRequestedRoute(MainWindowTaskRoute route) {
    if (route == requestedRoute_) return;
    requestedRoute_ = route;
    // The route is not among the watched values, so the new one has to be rendered by hand.
    binding_->renderNow();
}

void NoDisplayExplanationState::render() {
    content_ = NoDisplayExplanationContent::make(requestedRoute_, context_.language());
    setObjectName(QString::fromStdString(content_.elementID));
    // The cast holds because the constructor installs a QVBoxLayout; changing the layout there
    // means changing it here.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // Null on the first render only. Later the old widget must leave the layout before the new one
    // goes in, or the positions would shift.
    if (unavailable_) {
        outer->removeWidget(unavailable_);
        unavailable_->hide();
        unavailable_->deleteLater();
    }
    unavailable_ =
        new SupportUnavailableContentView(context_, content_.symbolName, QString::fromStdString(content_.title),
                                          QString::fromStdString(content_.description), this);
    // Position 0 is the upper stretch, so 1 puts the explanation between it and the row of
    // buttons.
    outer->insertWidget(1, unavailable_);
    rescan_->setText(QString::fromStdString(content_.rescanTitle));
    // Asks the layout to measure the button again, as the new text may need another width.
    rescan_->updateGeometry();
    settings_->setText(QString::fromStdString(content_.settingsTitle));
    settings_->updateGeometry();
    setAccessibleName(QString::fromStdString(content_.title));
    setAccessibleDescription(QString::fromStdString(content_.description));
}

void NoDisplayExplanationState::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The screen reader lands here; the keyboard focus stays where it was.
    ++accessibilityFocusCount_;
    // The count above rises at every show event, but the event is sent only while an accessibility
    // client is active.
    if (QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace ulvo
