/*
 * Draws a guidance card for a display whose brightness control has given no answer, and hides it
 * when there is nothing to advise. The constructor builds the labels, step rows and buttons once;
 * render() afterwards changes only their text, colour, visibility and enabled state. A
 * StoreBinding calls render() for the watched state, and setDisplayID() goes through the same
 * binding, so both paths draw from displayID_ and the store as they are at that moment. The
 * recheck button starts work through the facets and leaves the result to arrive by way of the
 * store.
 */
#include "Views/MainWindow/Display/DisplayUnverifiedCapabilityGuidanceView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/MonitorControlEvidence.h"
#include "Models/Support/MainWindowTarget.h"
#include "Models/Support/UnverifiedCapabilityGuidance.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/StatusMarkerView.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Display/DisplayPageText.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {
// The constructor creates this many step rows and render() fills no more than these, so guidance
// with a longer list needs a higher count here to be shown whole.
constexpr int guidanceStepCount = 3;
constexpr double guidanceCornerRadius = 16;
} // namespace

DisplayUnverifiedCapabilityGuidanceView::DisplayUnverifiedCapabilityGuidanceView(ViewContext& context,
                                                                                 DisplayID displayID, QWidget* parent)
    : QWidget(parent), context_(context), displayID_(displayID) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    // The marker and tint given here are only starting values; render() sets both again from the
    // guidance.
    marker_ = new StatusMarkerView(context_, StatusMarker::unsupported, displayPageMutedTint(context_), 12, this);
    heading->addWidget(marker_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = makeDisplayPageLabel(this, true);
    explanation_ = makeDisplayPageLabel(this, true);
    texts->addWidget(title_);
    texts->addWidget(explanation_);
    heading->addLayout(texts, 1);
    layout->addLayout(heading);

    auto* steps = new QVBoxLayout;
    steps->setSpacing(6);
    for (int index = 0; index < guidanceStepCount; ++index) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* number = makeDisplayPageLabel(this, false);
        number->setMinimumWidth(12);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        auto* text = makeDisplayPageLabel(this, true);
        // A step may be a command to type: it can be selected and copied.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(number, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        steps->addLayout(row);
        // Number and text are kept as a pair so that render() can show or hide them together. The
        // pointers do not own: both labels were created with this widget as parent.
        steps_.emplace_back(number, text);
    }
    layout->addLayout(steps);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    recheck_ = new QPushButton(this);
    // The handler reads displayID_ when clicked, so a later setDisplayID() needs no new
    // connection.
    connect(recheck_, &QPushButton::clicked, this, [this] {
        // A monitor is checked again by asking it, so the badge and this button show the check
        // running; a built-in panel's brightness is read again with the display list.
        const auto* display = displayPageSnapshot(context_.state(), displayID_);
        // A display the store no longer lists also takes the refresh branch, since there is no
        // snapshot to tell that it is an external monitor.
        if (display && !display->isBuiltin) {
            context_.facets().monitors.probeDDC(displayID_);
        } else {
            context_.facets().displays.refresh(RefreshIntent::explicitUserRefresh);
        }
    });
    detail_ = new QPushButton(this);
    connect(detail_, &QPushButton::clicked, this,
            [] { requestDisplayPageNavigation(MainWindowTarget::supportLiveHealth); });
    buttons->addWidget(recheck_);
    buttons->addWidget(detail_);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The binding comes last because renderNow() runs render(), which dereferences the labels and
    // buttons made above. State that render() newly comes to depend on needs a watch here too, or
    // the card can go on showing old guidance after that state changes.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(context_.state().displays, displaysWithoutBrightnessValues);
    binding_->watch(context_.state().ddcSnapshots, ddcSnapshotsWithoutCurrentValues);
    binding_->watch(context_.state().ddcCapabilityCache);
    binding_->watch(context_.state().ddcProbeBusyDisplayIDs);
    binding_->watch(context_.state().ddcProbeSettlingDisplayIDs);
    binding_->watch(context_.state().ddcProbePhysicalLeaseRequestIDs);
    binding_->watch(context_.state().softwareColorUnavailableReasons);
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

DisplayUnverifiedCapabilityGuidanceView::~DisplayUnverifiedCapabilityGuidanceView() = default;

// Draws at once instead of waiting for a change in the store, which switching to another display
// does not cause.
void DisplayUnverifiedCapabilityGuidanceView::setDisplayID(DisplayID displayID) {
    displayID_ = displayID;
    binding_->renderNow();
}

void DisplayUnverifiedCapabilityGuidanceView::render() {
    const auto& state = context_.state();
    const auto* display = displayPageSnapshot(state, displayID_);
    auto& monitors = context_.facets().monitors;
    // A missing snapshot counts as not built-in, with no hardware brightness, so the monitor
    // evidence is still looked up for that ID.
    const bool isBuiltin = display && display->isBuiltin;
    const auto hardwareBrightness = display ? display->hardwareBrightness : std::nullopt;
    const auto evidence = isBuiltin ? std::nullopt : monitors.monitorControlEvidence(displayID_);
    const bool due = MonitorControlEvidence::showsNoAnswerGuidance(isBuiltin, hardwareBrightness, evidence);
    // A check that never reached the monitor for this computer's access says that instead of the
    // monitor's silence.
    const bool takesColorTables = !state.softwareColorUnavailableReasons.value().contains(displayID_);
    const auto guidance =
        due ? UnverifiedCapabilityGuidance::resolve(
                  MonitorControlEvidence::answersBrightness(hardwareBrightness, evidence), context_.language(),
                  evidence ? evidence->hardwareAccessProblem : std::nullopt, isBuiltin, takesColorTables)
            : std::nullopt;
    // Visibility is set before the early return, so the card disappears when guidance ends. The
    // labels keep their last texts while hidden and are filled again before the card is next of
    // use.
    setVisible(guidance.has_value());
    if (!guidance) return;

    const QColor muted = displayPageMutedTint(context_);
    marker_->setMarker(guidance->marker);
    marker_->setColor(muted);
    // The record's texts are already in the interface language.
    styleDisplayPageLabel(context_, *title_, QString::fromStdString(guidance->title), FontStyle::subheadline,
                          context_.primaryLabelColor(), FontWeight::semibold);
    styleDisplayPageLabel(context_, *explanation_, QString::fromStdString(guidance->explanation), FontStyle::caption,
                          muted);
    // Walks the fixed rows, not the guidance, so surplus rows get hidden. With two steps, rows 0
    // and 1 show "1" and "2" with their texts, and row 2 is hidden.
    for (std::size_t index = 0; index < steps_.size(); ++index) {
        const bool present = index < guidance->steps.size();
        steps_[index].first->setVisible(present);
        steps_[index].second->setVisible(present);
        if (!present) continue;
        styleDisplayPageLabel(context_, *steps_[index].first, QString::number(index + 1), FontStyle::caption2, muted,
                              FontWeight::semibold);
        // Set after the styling call, which is given a font style of its own, so that the
        // monospaced digits have the last word.
        steps_[index].first->setFont(context_.font(FontStyle::caption2, FontWeight::semibold, FontDesign::monospaced));
        styleDisplayPageLabel(context_, *steps_[index].second, QString::fromStdString(guidance->steps[index]),
                              FontStyle::caption, context_.primaryLabelColor());
    }
    // While the monitor is being checked the button says so and waits, as the card's own does.
    const bool checking = !isBuiltin && monitors.isDDCProbeActivityBusy(displayID_);
    recheck_->setText(checking ? context_.text("확인 중…") : QString::fromStdString(guidance->recheckTitle));
    // There are two separate reasons to wait: a running check, which also changes the title, and
    // other DDC work, which only disables the button. A built-in panel is held back by neither, as
    // its recheck does not use DDC.
    recheck_->setEnabled(!checking && !(!isBuiltin && monitors.isDDCBusy(displayID_)));
    detail_->setText(QString::fromStdString(guidance->detailTitle));
    recheck_->setFont(context_.font(FontStyle::callout));
    detail_->setFont(context_.font(FontStyle::callout));
    setAccessibleName(QString::fromStdString(guidance->title));
    // The card's fill and border are painted from theme colours in paintEvent(), so a theme change
    // needs a repaint even when no label changes.
    update();
}

std::vector<QString> DisplayUnverifiedCapabilityGuidanceView::stepTexts() const {
    std::vector<QString> texts;
    for (const auto& step : steps_) {
        // Asks whether the label would show if this card did, so the answer does not depend on the
        // card or its window being on screen. Rows that render() hid as surplus are left out.
        if (step.second->isVisibleTo(this)) texts.push_back(step.second->text());
    }
    return texts;
}

void DisplayUnverifiedCapabilityGuidanceView::paintEvent(QPaintEvent* event) {
    // The pages' ordinary card surface.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is one unit wide and centred on the path, so the path is inset by half a unit.
    // For a card 200 wide it runs from 0.5 to 199.5, and the stroke covers 0 to 200 without being
    // clipped. The fill goes first to keep the border on top.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), guidanceCornerRadius, guidanceCornerRadius);
    painter.fillPath(path, context_.color(ThemeToken::panelFill));
    painter.setPen(QPen(context_.color(ThemeToken::border), 1));
    painter.drawPath(path);
    QWidget::paintEvent(event);
}

} // namespace ulvo
