/*
 * Lays out a display support summary as a column: header card, connection reliability when there
 * is any, capability cards, next steps and a details group that folds. model_ holds the summary
 * and whether the details are open, and turns both into the texts and rows that render() builds
 * widgets from. Every change goes through a full rebuild: setSummary() renders at once, while the
 * environment and the details group go through the binding. Button presses travel the other way,
 * from makeActionItem() to model_.press().
 */
#include "Views/MainWindow/Support/HealthCheckWizardView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

#include "Views/Bridge/FocusKeeper.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/PanelFrame.h"
#include "Views/Components/StatusMarkerView.h"
#include "Views/Components/SupportChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/SupportFirstFitLayout.h"
#include "Views/MainWindow/Support/SupportSymbolView.h"
#include "Views/MainWindow/Support/SupportViewParts.h"

namespace ulvo {
namespace {

// The header's rounded background: the secondary colour at 8 %.
class HealthCheckHeaderCard final : public QWidget {
public:
    HealthCheckHeaderCard(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Without a pen there is no outline to be cut at the edge, so the full rect is used with
        // no half-pixel inset.
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }

private:
    QColor fill_;
};

QString healthCheckText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The context is kept by reference and must outlive the view; the summary and the handler are
// moved into the model, which has to be complete before the first render below.
HealthCheckWizardView::HealthCheckWizardView(const ViewContext& context, DisplaySupportSummary summary,
                                             HealthCheckWizardModel::ActionHandler onRunAction, QWidget* parent)
    : QWidget(parent), context_(context), model_(std::move(summary), std::move(onRunAction)) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 4, 0, 4);
    // Only the environment is watched here, no store value: a new summary arrives through
    // setSummary() alone.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

HealthCheckWizardView::~HealthCheckWizardView() = default;

// An equal summary leaves the built widgets alone, so a caller may pass the same one repeatedly
// without a rebuild. A different one replaces the body, and with it the buttons in actionButtons_.
void HealthCheckWizardView::setSummary(DisplaySupportSummary summary) {
    if (summary == model_.summary()) return;
    model_.setSummary(std::move(summary));
    binding_->renderNow();
}

// The secondary case leaves the switch for the shared return, which also serves a value outside
// the enumerators. With no default label, compilers can warn when a new tint is not handled.
QColor HealthCheckWizardView::tintColor(SupportStatusTint tint) const {
    switch (tint) {
    case SupportStatusTint::positiveToken: return context_.color(ThemeToken::success);
    case SupportStatusTint::cautionToken: return context_.color(ThemeToken::warning);
    case SupportStatusTint::secondary: break;
    }
    return context_.secondaryLabelColor();
}

// Builds one action for a capability card or a step: its button and, if the model gives one, the
// reason it is disabled. `owner` is the title of that card or step and goes into the button's
// spoken name only, not its visible label. The returned holder belongs to `parent`.
QWidget* HealthCheckWizardView::makeActionItem(const HealthCheckActionItem& item, const std::string& owner,
                                               QWidget* parent) {
    auto* holder = new QWidget(parent);
    // The reason stands beside the button where both fit, else under it: squeezed beside it, the
    // reason had become a column a word wide and the button's label was cut at both ends.
    auto* row = new SupportFirstFitLayout(4, 6, SupportFirstFitLayout::RowAlignment::top, holder);
    // A chip like the page's other buttons; a title wider than the column (a long advice at a large
    // text size) wraps instead of being cut.
    SupportChipButton::Options options;
    options.wraps = true;
    auto* button =
        new SupportChipButton(context_, healthCheckText(item.title), ChipProminence::neutral, options, holder);
    // It hugs its title: never wider than the title on one line, however wide the column.
    QSizePolicy hugging(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // setSizePolicy() replaces the whole policy, flag included. Without height-for-width set again
    // here, a title that wraps to two lines would not be given the height for them.
    hugging.setHeightForWidth(true);
    button->setSizePolicy(hugging);
    button->setEnabled(item.isEnabled);
    button->setToolTip(healthCheckText(item.helpText));
    // A card and a step may offer the same action: each is said with its own.
    button->setAccessibleName(accessibleNameForItem(button->text(), healthCheckText(owner), context_.language()));
    // The item is captured by value: the content it comes from is a local of render() and is gone
    // by the time of a click.
    connect(button, &QAbstractButton::clicked, this, [this, item] { model_.press(item); });
    // Not owned, and in the order built: the cards' buttons first, then the steps'.
    actionButtons_.push_back(button);
    row->addWidget(button);
    // The reason is a label of its own, so it can be read without hovering, unlike the help text
    // in the tooltip.
    if (item.disabledReasonText) {
        row->addWidget(makeSupportWrappingLabel(context_, healthCheckText(*item.disabledReasonText), FontStyle::caption,
                                                std::nullopt, context_.secondaryLabelColor(), holder));
    }
    return holder;
}

void HealthCheckWizardView::render() {
    // The body is rebuilt; the focused control's place keeps the focus, and the page does not scroll.
    const FocusKeeper focus(*this);
    // A local snapshot of the model in the current language. The widgets copy what they need from
    // it, so nothing may keep a reference into it after render() returns.
    const auto content = model_.content(context_.language());
    // Cleared along with the body, since the pointers belong to buttons that are about to be
    // replaced; makeActionItem() fills the list again.
    actionButtons_.clear();
    // Has to come before the sections are made, because each takes the new body_ as its parent.
    auto* column = replaceSupportBody(*this, *layout_, body_, 18);
    column->addWidget(makeHeader(content.header, body_));
    // Connection reliability, only when known.
    if (content.reliability) column->addWidget(makeReliabilitySection(*content.reliability, body_));
    column->addWidget(makeCapabilitiesSection(content.capabilitiesHeading, content.capabilities, body_));
    // Next checks.
    column->addWidget(makeStepsSection(content.stepsHeading, content.steps, body_));
    // Support details, built only while open.
    column->addWidget(makeDetailsGroup(content.technicalDetails, body_));

    // The body joins the outer layout once it is filled, after the sections have settled its
    // content.
    layout_->addWidget(body_);
}

// Builds the tinted card at the top: status icon and title, the subtitle beside or under them, and
// the overall message below. The status tint colours the symbol and the marker only, while the
// texts keep the label colours.
QWidget* HealthCheckWizardView::makeHeader(const HealthCheckHeader& header, QWidget* parent) {
    const QColor secondary = context_.secondaryLabelColor();
    const QColor headerTint = tintColor(header.status.tint);
    QColor headerFill = secondary;
    // Done on a copy, as the texts below still need the secondary colour itself. setAlphaF()
    // replaces the alpha rather than scaling it: a colour with alpha 0.6 becomes 0.08, not 0.048.
    headerFill.setAlphaF(0.08);
    auto* card = new HealthCheckHeaderCard(headerFill, parent);
    auto* headerColumn = new QVBoxLayout(card);
    headerColumn->setContentsMargins(12, 12, 12, 12);
    headerColumn->setSpacing(6);
    // The line has no parent widget until addLayout() below, so its items are created as children
    // of the card.
    auto* headerLine = new SupportFirstFitLayout(8, 4, SupportFirstFitLayout::RowAlignment::centre);
    // Icon and title share one widget so that the first-fit layout moves them as a single item:
    // the subtitle may drop to the next line, but the icon stays with its title.
    auto* iconAndTitle = new QWidget(card);
    auto* iconRow = new QHBoxLayout(iconAndTitle);
    iconRow->setContentsMargins(0, 0, 0, 0);
    iconRow->setSpacing(8);
    auto* icon = new QWidget(iconAndTitle);
    auto* iconLayout = new QHBoxLayout(icon);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->setSpacing(4);
    auto* statusSymbol =
        new SupportSymbolView(context_, header.status.symbolName, 18, SupportSymbolView::Look::plain, icon);
    statusSymbol->setColor(headerTint);
    iconLayout->addWidget(statusSymbol);
    iconLayout->addWidget(new StatusMarkerView(context_, header.status.marker, headerTint, 10, icon));
    // The symbol and the marker are drawn, not written, so the status is put into words on the
    // widget that holds both.
    icon->setAccessibleName(healthCheckText(header.status.label));
    iconRow->addWidget(icon, 0, Qt::AlignVCenter);
    auto* title = makeSupportWrappingLabel(context_, healthCheckText(header.title), FontStyle::title3,
                                           FontWeight::semibold, context_.primaryLabelColor(), iconAndTitle);
    // The vertical Minimum makes the size hint's height a floor, so the card's layout does not
    // squeeze the title below it.
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    iconRow->addWidget(title, 1);
    headerLine->addWidget(iconAndTitle);
    headerLine->addWidget(makeSupportWrappingLabel(context_, healthCheckText(header.subtitle), FontStyle::caption,
                                                   std::nullopt, secondary, card));
    headerColumn->addLayout(headerLine);
    headerColumn->addWidget(makeSupportWrappingLabel(context_, healthCheckText(header.overallMessage),
                                                     FontStyle::caption, std::nullopt, secondary, card));
    return card;
}

// Called only when the content has a reliability section. All its rows share one card, under a
// heading that stands outside it.
QWidget* HealthCheckWizardView::makeReliabilitySection(const HealthCheckReliabilitySection& reliability,
                                                       QWidget* parent) {
    const QColor secondary = context_.secondaryLabelColor();
    auto* section = new QWidget(parent);
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->setSpacing(10);
    sectionLayout->addWidget(makeSupportWrappingLabel(context_, healthCheckText(reliability.heading),
                                                      FontStyle::subheadline, FontWeight::semibold,
                                                      context_.primaryLabelColor(), section));
    auto* card = makeSupportCard(context_, PanelKind::soft, 12, 16, section);
    card->contentLayout()->setSpacing(8);
    for (const auto& row : reliability.rows) {
        // Each row has a widget of its own so that its three lines sit 2 apart while the rows stay
        // 8 apart, which groups a title with its status and detail.
        auto* rowWidget = new QWidget(card);
        auto* rowLayout = new QVBoxLayout(rowWidget);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(2);
        rowLayout->addWidget(makeSupportWrappingLabel(context_, healthCheckText(row.title), FontStyle::caption,
                                                      FontWeight::semibold, context_.primaryLabelColor(), rowWidget));
        rowLayout->addWidget(makeSupportWrappingLabel(context_, healthCheckText(row.statusText), FontStyle::body,
                                                      FontWeight::semibold, context_.primaryLabelColor(), rowWidget));
        rowLayout->addWidget(makeSupportWrappingLabel(context_, healthCheckText(row.detailText), FontStyle::caption,
                                                      std::nullopt, secondary, rowWidget));
        card->contentLayout()->addWidget(rowWidget);
    }
    sectionLayout->addWidget(card);
    return section;
}

// Gives each capability a card with a status chip and, beside or under it, the title and its
// actions. An empty list leaves just the heading.
QWidget* HealthCheckWizardView::makeCapabilitiesSection(const std::string& heading,
                                                        const std::vector<HealthCheckCapabilityCard>& cards,
                                                        QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* capabilitiesLayout = new QVBoxLayout(section);
    capabilitiesLayout->setContentsMargins(0, 0, 0, 0);
    capabilitiesLayout->setSpacing(10);
    capabilitiesLayout->addWidget(makeSupportWrappingLabel(context_, healthCheckText(heading), FontStyle::subheadline,
                                                           FontWeight::semibold, context_.primaryLabelColor(),
                                                           section));
    for (const auto& capability : cards) {
        auto* card = makeSupportCard(context_, PanelKind::soft, 10, 16, section);
        card->setToolTip(healthCheckText(capability.helpText));
        // A tooltip needs a hovering pointer; the description gives a screen reader the same help.
        card->setAccessibleDescription(healthCheckText(capability.helpText));
        const QColor tint = tintColor(capability.status.tint);
        auto* line = new SupportFirstFitLayout(8, 2, SupportFirstFitLayout::RowAlignment::top);
        // Marker, symbol and label are one item to the first-fit line, so a narrow card moves the
        // title under the chip without breaking the chip up.
        auto* chip = new QWidget(card);
        auto* chipLayout = new QHBoxLayout(chip);
        chipLayout->setContentsMargins(0, 0, 0, 0);
        chipLayout->setSpacing(4);
        chipLayout->addWidget(new StatusMarkerView(context_, capability.status.marker, tint, 10, chip));
        auto* chipSymbol =
            new SupportSymbolView(context_, capability.status.symbolName, 13, SupportSymbolView::Look::plain, chip);
        chipSymbol->setColor(tint);
        chipLayout->addWidget(chipSymbol);
        // A plain label, which does not wrap, so the status stays on one line.
        auto* chipLabel = new QLabel(healthCheckText(capability.status.label), chip);
        chipLabel->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
        setSupportTextColor(*chipLabel, tint);
        chipLayout->addWidget(chipLabel);
        line->addWidget(chip);
        auto* copy = new QWidget(card);
        auto* copyLayout = new QVBoxLayout(copy);
        copyLayout->setContentsMargins(0, 0, 0, 0);
        copyLayout->setSpacing(2);
        copyLayout->addWidget(makeSupportWrappingLabel(context_, healthCheckText(capability.title), FontStyle::body,
                                                       FontWeight::semibold, context_.primaryLabelColor(), copy));
        // Without actions neither the gap nor the strip is added, and the card ends right under
        // its title.
        if (!capability.actions.empty()) {
            copyLayout->addSpacing(2);
            // Several actions stand in one row where they fit. Each gets the capability's title as
            // its owner, which tells apart buttons with the same label in different cards.
            auto* strip = new SupportFirstFitLayout(8, 6, SupportFirstFitLayout::RowAlignment::centre);
            for (const auto& action : capability.actions)
                strip->addWidget(makeActionItem(action, capability.title, copy));
            copyLayout->addLayout(strip);
        }
        line->addWidget(copy);
        card->contentLayout()->addLayout(line);
        capabilitiesLayout->addWidget(card);
    }
    return section;
}

// Gives each next step a row: a narrow column of marks, then the title with its action, if there
// is one, below it. The rows follow the order of the list.
QWidget* HealthCheckWizardView::makeStepsSection(const std::string& heading,
                                                 const std::vector<HealthCheckStepRow>& rows, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* stepsLayout = new QVBoxLayout(section);
    stepsLayout->setContentsMargins(0, 0, 0, 0);
    stepsLayout->setSpacing(10);
    stepsLayout->addWidget(makeSupportWrappingLabel(context_, healthCheckText(heading), FontStyle::subheadline,
                                                    FontWeight::semibold, context_.primaryLabelColor(), section));
    for (const auto& step : rows) {
        auto* row = new QWidget(section);
        row->setToolTip(healthCheckText(step.helpText));
        row->setAccessibleDescription(healthCheckText(step.helpText));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        const QColor tint = tintColor(step.status.tint);
        auto* marks = new QWidget(row);
        // A fixed width lines the titles up whatever symbol a step has: 20 for the marks and 10 of
        // spacing put each text at 30.
        marks->setFixedWidth(20);
        auto* marksLayout = new QVBoxLayout(marks);
        marksLayout->setContentsMargins(0, 0, 0, 0);
        marksLayout->setSpacing(2);
        auto* stepSymbol =
            new SupportSymbolView(context_, step.status.symbolName, 16, SupportSymbolView::Look::plain, marks);
        stepSymbol->setColor(tint);
        marksLayout->addWidget(stepSymbol, 0, Qt::AlignHCenter);
        marksLayout->addWidget(new StatusMarkerView(context_, step.status.marker, tint, 10, marks), 0,
                               Qt::AlignHCenter);
        // Takes up the height left over, so the marks stay level with the title when the text
        // beside them is taller.
        marksLayout->addStretch(1);
        rowLayout->addWidget(marks);
        auto* text = new QWidget(row);
        auto* textLayout = new QVBoxLayout(text);
        textLayout->setContentsMargins(0, 0, 0, 0);
        textLayout->setSpacing(3);
        textLayout->addWidget(makeSupportWrappingLabel(context_, healthCheckText(step.title), FontStyle::body,
                                                       FontWeight::semibold, context_.primaryLabelColor(), text));
        // A step has at most one action, so it needs no strip as the cards do.
        if (step.action) textLayout->addWidget(makeActionItem(*step.action, step.title, text));
        rowLayout->addWidget(text, 1);
        stepsLayout->addWidget(row);
    }
    return section;
}

// Builds the folding group at the end of the page. The open state lives in the model, not in the
// group, since the group is thrown away at each render.
DisclosureGroup* HealthCheckWizardView::makeDetailsGroup(const HealthCheckTechnicalDetails& technicalDetails,
                                                         QWidget* parent) {
    const QColor secondary = context_.secondaryLabelColor();
    // Made without a parent, filled, and then handed to the DisclosureGroup below as its content.
    auto* details = new QWidget();
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 6, 0, 0);
    detailsLayout->setSpacing(6);
    if (technicalDetails.note) {
        detailsLayout->addWidget(makeSupportWrappingLabel(context_, healthCheckText(*technicalDetails.note),
                                                          FontStyle::caption, std::nullopt, secondary, details));
    }
    for (const auto& line : technicalDetails.lines) {
        auto* label = makeSupportWrappingLabel(context_, healthCheckText(line), FontStyle::caption, std::nullopt,
                                               secondary, details);
        // Makes each line selectable by mouse and keyboard, so that its text can be copied.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        detailsLayout->addWidget(label);
    }
    // isExpanded comes from the model, so a rebuilt group opens or stays closed as the user left
    // it. detailsGroup_ points to the newest group and does not own it.
    detailsGroup_ = new DisclosureGroup(context_, healthCheckText(technicalDetails.label), details,
                                        technicalDetails.isExpanded, parent);
    // A toggle leads to a rebuild that replaces this group, so an animation on it would be cut
    // short.
    detailsGroup_->setAnimationDuration(0);
    // The model is told first, because the render that follows reads the open state from it.
    detailsGroup_->setOnExpandedChanged([this](bool expanded) {
        model_.setTechnicalDetailsExpanded(expanded);
        // Marked dirty instead of rendered on the spot: this callback is called by the very group
        // that a render replaces.
        binding_->markDirty();
    });
    return detailsGroup_;
}

} // namespace ulvo
