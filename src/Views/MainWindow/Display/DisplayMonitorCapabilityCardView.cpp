/*
 * Shows what a monitor's controls can do, as a badge with two buttons above a fixed set of rows.
 * The constructor makes the widgets once and binds `render` to the display list and the DDC state
 * it depends on. A render gathers the store's answers into one inputs struct, lets
 * `DisplayMonitorCapabilityCard::present` turn them into texts and markers, and copies these into
 * the existing widgets. Both a render and a resize end by choosing whether the buttons fit beside
 * the badge.
 */
#include "Views/MainWindow/Display/DisplayMonitorCapabilityCardView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include "Models/MainWindow/Display/DisplayMonitorCapabilityCard.h"
#include "Models/Support/MainWindowTarget.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DDCCapabilityBadgeInlineView.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/StatusMarkerView.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Display/DisplayPageText.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {
// Row slots made once by the constructor. `render` fills them from the first: a card with three
// rows leaves the fourth slot hidden, and a fifth row would have no slot to appear in.
constexpr int capabilityRowCount = 4;
// Serves both as the layout's spacing and in the width sum of `arrangeBadgeRow`, so the two stay
// in step.
constexpr int badgeRowSpacing = 8;
} // namespace

DisplayMonitorCapabilityCardView::DisplayMonitorCapabilityCardView(ViewContext& context, DisplayID displayID,
                                                                   QWidget* parent)
    : QWidget(parent), context_(context), displayID_(displayID) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    badgeRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    badgeRow_->setSpacing(badgeRowSpacing);
    badge_ = new DDCCapabilityBadgeInlineView(context_, DDCCapabilityBadge{}, false, this);
    badgeRow_->addWidget(badge_, 0, Qt::AlignVCenter | Qt::AlignLeft);
    buttonRow_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    probe_ = new ChipButton(context_, QString(), ChipProminence::neutral, buttonRow_);
    // Reads `displayID_` at the click, so after `setDisplayID` the button probes the new display
    // without being connected again.
    connect(probe_, &QAbstractButton::clicked, this, [this] { context_.facets().monitors.probeDDC(displayID_); });
    buttons->addWidget(probe_, 0, Qt::AlignVCenter);
    liveStatus_ = makeDisplayPageLink(buttonRow_);
    connect(liveStatus_, &QPushButton::clicked, this,
            [] { requestDisplayPageNavigation(MainWindowTarget::supportLiveHealth); });
    buttons->addWidget(liveStatus_, 0, Qt::AlignVCenter);
    badgeRow_->addWidget(buttonRow_, 0, Qt::AlignVCenter | Qt::AlignRight);
    layout->addLayout(badgeRow_);

    divider_ = makeDisplayPageDivider(this);
    layout->addWidget(divider_);

    for (int index = 0; index < capabilityRowCount; ++index) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        CapabilityRow widgets;
        widgets.marker =
            new StatusMarkerView(context_, StatusMarker::unchecked, displayPageMutedTint(context_), 9, this);
        row->addWidget(widgets.marker, 0, Qt::AlignTop);
        widgets.title = makeDisplayPageLabel(this, true);
        row->addWidget(widgets.title, 1);
        row->addSpacing(12);
        widgets.status = makeDisplayPageLabel(this, false);
        row->addWidget(widgets.status, 0, Qt::AlignTop | Qt::AlignRight);
        layout->addLayout(row);
        rows_.push_back(widgets);
    }

    // Set up after all widgets exist, since `renderNow` runs `render` at the end. State that
    // `render` newly depends on needs a watch here too, or the card keeps showing old values.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    const auto& state = context_.state();
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(state.ddcSnapshots, ddcSnapshotsWithoutCurrentValues);
    binding_->watch(state.ddcCapabilityCache);
    watchDisplayPageDDCActivity(*binding_, state);
    binding_->watch(state.ddcWriteStatuses);
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

DisplayMonitorCapabilityCardView::~DisplayMonitorCapabilityCardView() = default;

// Changing the id alone alters nothing in the watched state, so the redraw has to be asked for
// here.
void DisplayMonitorCapabilityCardView::setDisplayID(DisplayID displayID) {
    displayID_ = displayID;
    binding_->renderNow();
}

void DisplayMonitorCapabilityCardView::render() {
    DisplayStoreMonitorOperations& store = context_.facets().monitors;
    const auto& state = context_.state();
    const auto* display = displayPageSnapshot(state, displayID_);

    DisplayMonitorCapabilityCardInputs inputs;
    // A display missing from the state has a null snapshot and counts as not built in; the rest of
    // the render works from the id alone.
    inputs.isBuiltin = display && display->isBuiltin;
    inputs.isDDCBusy = store.isDDCBusy(displayID_);
    inputs.isProbeActivityBusy = store.isDDCProbeActivityBusy(displayID_);
    // Takes the probe flag already read into `inputs`, so the badge and the rows are worked out
    // from the same busy state.
    const auto badge = store.resolveDDCCapabilityBadge(displayID_, inputs.isProbeActivityBusy);
    inputs.badgeKind = badge.kind;
    // The rows say what the badge says: a saved check the badge vouches for counts as well.
    inputs.snapshot = store.monitorControlEvidence(displayID_);
    inputs.language = context_.language();
    const auto card = DisplayMonitorCapabilityCard::present(inputs);

    badge_->setBadge(badge);
    probe_->setText(context_.text(card.probeButtonTitle));
    probe_->setEnabled(card.isProbeButtonEnabled);
    styleDisplayPageLink(context_, *liveStatus_, context_.text("실시간 상태 보기…"));
    styleDisplayPageDivider(context_, *divider_);
    const QColor muted = displayPageMutedTint(context_);
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        auto& row = rows_[index];
        const bool present = index < card.rows.size();
        row.marker->setVisible(present);
        row.title->setVisible(present);
        row.status->setVisible(present);
        // A hidden slot keeps the text of its last use, which is why `rowTexts` has to filter by
        // visibility.
        if (!present) continue;
        const auto& capability = card.rows[index];
        row.marker->setMarker(capability.marker);
        row.marker->setColor(muted);
        // The report's texts are already in the interface language.
        styleDisplayPageLabel(context_, *row.title, QString::fromStdString(capability.title), FontStyle::subheadline,
                              context_.primaryLabelColor());
        styleDisplayPageLabel(context_, *row.status, QString::fromStdString(capability.statusPhrase),
                              FontStyle::caption, muted);
        row.title->setAccessibleName(QString::fromStdString(capability.title + ", " + capability.statusPhrase));
    }
    // New texts can change the width the badge and buttons need without any resize event, so the
    // arrangement is checked again after they are set.
    arrangeBadgeRow();
}

std::vector<std::pair<QString, QString>> DisplayMonitorCapabilityCardView::rowTexts() const {
    std::vector<std::pair<QString, QString>> texts;
    for (const auto& row : rows_) {
        // `isVisibleTo(this)` asks whether the row would show if the card did. Plain `isVisible`
        // would drop every row while the card or its window is hidden.
        if (row.title->isVisibleTo(this)) texts.emplace_back(row.title->text(), row.status->text());
    }
    return texts;
}

bool DisplayMonitorCapabilityCardView::stacksBadgeRow() const {
    return badgeRow_->direction() == QBoxLayout::TopToBottom;
}

void DisplayMonitorCapabilityCardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeBadgeRow();
}

void DisplayMonitorCapabilityCardView::arrangeBadgeRow() {
    // Beside each other while the badge, a gap of 8 and the buttons fit; else the buttons go under.
    const int needed = badge_->sizeHint().width() + badgeRowSpacing + 8 + buttonRow_->sizeHint().width();
    // With a badge of 200 and buttons of 180 the sum is 200 + 8 + 8 + 180 = 396: a card 396 wide
    // keeps them side by side, one of 395 stacks them.
    const auto direction = width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Leaves the layout alone when nothing changes, so repeated resizes don't invalidate it. The
    // constructor's direction and alignment must therefore match the side-by-side case below.
    if (badgeRow_->direction() == direction) return;
    badgeRow_->setDirection(direction);
    // The alignment has to change with the direction: trailing edge when beside the badge, left
    // edge when under it.
    badgeRow_->setAlignment(buttonRow_,
                            direction == QBoxLayout::LeftToRight ? (Qt::AlignVCenter | Qt::AlignRight) : Qt::AlignLeft);
}

} // namespace ulvo
