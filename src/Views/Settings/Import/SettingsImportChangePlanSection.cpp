/*
 * Shows a change plan as a tinted panel with a title, a count, a summary and a disclosure group of
 * detail lines. The constructor builds the lasting widgets once and leaves their texts empty;
 * render fills them from the model's plan and replaces the detail lines with new ones from
 * makeLine. Colours, fonts and translated texts are read from the context during render, so a
 * change of theme or language shows here only after the next render.
 */
#include "Views/Settings/Import/SettingsImportChangePlanSection.h"

#include <QPainter>
#include <QVBoxLayout>

#include "Models/ChangePlans/DisplayChangePlan.h"
#include "Models/Settings/SettingsImportPreviewModel.h"
#include "Models/Settings/SettingsImportPreviewTexts.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/Import/SettingsImportBadge.h"
#include "Views/Settings/Import/SettingsImportFitLayout.h"
#include "Views/Settings/Import/SettingsImportStyle.h"

namespace ulvo {
namespace {

// The arrow between a line's before and after values.
class ChangePlanArrow final : public QWidget {
public:
    // The widget's size is fixed from `side`, and paintEvent reads it back through width(), so the
    // two have to agree on the 5 points at the top.
    ChangePlanArrow(QColor color, int side, QWidget* parent) : QWidget(parent), color_(color) {
        // 5 points of space above the arrow line it up with the value boxes' first text line.
        setFixedSize(side, side + 5);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Held as a double so that the halves and thirds below are not cut to integers. For a side
        // of 12 the shaft runs from (1, 11) to (11, 11) and the head's strokes go back to (7, 7)
        // and (7, 15).
        const double side = width();
        const QPointF start(1, 5 + side / 2);
        const QPointF end(side - 1, 5 + side / 2);
        painter.setPen(QPen(color_, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(start, end);
        painter.drawLine(end, end + QPointF(-side / 3, -side / 3));
        painter.drawLine(end, end + QPointF(-side / 3, side / 3));
    }

private:
    QColor color_;
};

} // namespace

SettingsImportChangePlanSection::SettingsImportChangePlanSection(const ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panel_ = new SettingsImportTintedPanel(12, this);
    outer->addWidget(panel_);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto* header = new QWidget(panel_);
    auto* headerLayout = new SettingsImportFitLayout(8, 4, SettingsImportFitLayout::RowAlignment::top, header);
    title_ = makeSettingsImportLabel(header);
    count_ = makeSettingsImportLabel(header);
    // The title takes the spare width, which pushes the count to the right end of the row. When
    // both do not fit, the count moves below the title.
    headerLayout->addFitWidget(title_, SettingsImportFitLayout::Role::fills);
    headerLayout->addFitWidget(count_, SettingsImportFitLayout::Role::natural);
    column->addWidget(header);
    summary_ = makeSettingsImportLabel(panel_);
    column->addWidget(summary_);

    auto* linesBox = new QWidget;
    linesLayout_ = new QVBoxLayout(linesBox);
    linesLayout_->setContentsMargins(0, 8, 0, 0);
    linesLayout_->setSpacing(8);
    // The title stays empty until render, which knows the number of entries.
    details_ = new DisclosureGroup(context_, QString(), linesBox, false, panel_);
    details_->setTitleStyle(FontStyle::caption);
    column->addWidget(details_);
}

SettingsImportChangePlanSection::~SettingsImportChangePlanSection() = default;

// Builds one line from top to bottom: title and badges, target, values, notes. The panel is
// returned without a parent; render gives it one by adding it to linesLayout_. Nothing here is
// updated later, since render throws the line away and makes another.
SettingsImportTintedPanel* SettingsImportChangePlanSection::makeLine(const DisplayChangePlanEntry& entry) {
    namespace Texts = SettingsImportPreviewTexts;
    const auto language = context_.language();
    const bool dark = context_.isDark();
    auto* line = new SettingsImportTintedPanel(10);
    line->setColors(settingsImportTint(context_, SettingsImportTint::rowSurface, 0.72),
                    settingsImportTint(context_, SettingsImportTint::border, 0.56));
    auto* column = new QVBoxLayout(line);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(7);

    auto* header = new QWidget(line);
    auto* headerLayout = new SettingsImportFitLayout(8, 6, SettingsImportFitLayout::RowAlignment::top, header);
    auto* title = makeSettingsImportLabel(header);
    title->setText(context_.text(entry.title));
    styleSettingsImportLabel(*title, context_, FontStyle::body, FontWeight::medium, false);
    headerLayout->addFitWidget(title, SettingsImportFitLayout::Role::fills);
    const auto addBadge = [&](const Texts::ChangePlanBadge& badge, QColor ink, QColor fill) {
        auto* view = new SettingsImportBadge(header);
        // The font comes first: setBadge measures the symbol's margin with the font the badge has
        // at that moment.
        view->setFont(context_.font(FontStyle::caption2, FontWeight::medium));
        view->setBadge(context_.text(badge.text), std::string(badge.symbol), ink, fill);
        headerLayout->addFitWidget(view, SettingsImportFitLayout::Role::natural);
    };
    // Shared by the control path and side effect badges, so that only the risk badge stands out by
    // colour.
    const QColor neutralFill = settingsImportTint(context_, SettingsImportTint::badgeFill, dark ? 0.66 : 0.78);
    addBadge(Texts::controlPathBadge(entry.controlPath), context_.secondaryLabelColor(), neutralFill);
    // Ink and fill come from the same risk tint; the fill passes a small factor, a little larger
    // in dark mode.
    addBadge(Texts::riskBadge(entry.risk), settingsImportRiskTint(context_, entry.risk),
             settingsImportRiskTint(context_, entry.risk, dark ? 0.18 : 0.12));
    addBadge(Texts::sideEffectBadge(entry.sideEffectPolicy), context_.secondaryLabelColor(), neutralFill);
    column->addWidget(header);

    // An entry without a target gets no label at all, so no empty row or extra spacing is left in
    // the column.
    if (entry.targetLabel) {
        auto* target = makeSettingsImportLabel(line);
        target->setText(QString::fromStdString(Texts::changePlanTargetLine(*entry.targetLabel, language)));
        styleSettingsImportLabel(*target, context_, FontStyle::caption, std::nullopt, true);
        column->addWidget(target);
    }

    auto* values = new QWidget(line);
    auto* valuesLayout = new SettingsImportFitLayout(10, 6, SettingsImportFitLayout::RowAlignment::top, values);
    // Adds a small box with a heading over the value. Boxes have the `shares` role, so before and
    // after are equally wide in a row, and a single box takes the whole spare width.
    const auto addValue = [&](std::string_view titleKorean, const std::string& value) {
        auto* box = new SettingsImportTintedPanel(8, values);
        box->setColors(settingsImportTint(context_, SettingsImportTint::surface, dark ? 0.34 : 0.42), std::nullopt);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(8, 6, 8, 6);
        boxColumn->setSpacing(3);
        auto* boxTitle = makeSettingsImportLabel(box);
        boxTitle->setText(context_.text(titleKorean));
        styleSettingsImportLabel(*boxTitle, context_, FontStyle::caption2, FontWeight::semibold, true);
        auto* boxValue = makeSettingsImportLabel(box);
        boxValue->setText(context_.text(value));
        styleSettingsImportLabel(*boxValue, context_, FontStyle::caption, std::nullopt, false);
        boxColumn->addWidget(boxTitle);
        boxColumn->addWidget(boxValue);
        // The wider of the two texts, capped at 240, plus 16 for the box's left and right margins
        // of 8. A value 90 wide asks for 106 and one 300 wide for 256. The cap lets a long value
        // wrap inside a row: two capped boxes with an arrow of 12 and two gaps of 10 need 256 + 10
        // + 12 + 10 + 256 = 544, however long the texts are. The captured labels are children of
        // the box, so they live as long as it does.
        valuesLayout->addFitWidget(box, SettingsImportFitLayout::Role::shares, [boxTitle, boxValue] {
            return std::min(240, std::max(settingsImportUnwrappedWidth(*boxTitle),
                                          settingsImportUnwrappedWidth(*boxValue))) +
                   16;
        });
    };
    // Either value may be missing. The arrow belongs to the after value: with only a before value
    // there is one box and no arrow, and with only an after value the arrow leads the row.
    if (entry.beforeValue) addValue("전", *entry.beforeValue);
    if (entry.afterValue) {
        valuesLayout->addFitWidget(new ChangePlanArrow(context_.secondaryLabelColor(),
                                                       static_cast<int>(context_.font(FontStyle::caption).pointSizeF()),
                                                       values),
                                   SettingsImportFitLayout::Role::natural);
        addValue("후", *entry.afterValue);
    }
    column->addWidget(values);

    // The side effect note comes before the recovery note. Both labels are added whatever their
    // text, unlike the target above.
    for (const std::string* note : {&entry.sideEffectNote, &entry.recoveryNote}) {
        auto* label = makeSettingsImportLabel(line);
        label->setText(context_.text(*note));
        styleSettingsImportLabel(*label, context_, FontStyle::caption2, std::nullopt, true);
        column->addWidget(label);
    }
    return line;
}

// Can be called repeatedly: the lasting widgets are restyled in place and the detail lines are
// rebuilt from nothing, with no comparison to the earlier plan.
void SettingsImportChangePlanSection::render(const SettingsImportPreviewModel& model) {
    namespace Texts = SettingsImportPreviewTexts;
    const auto language = context_.language();
    // Computed afresh from the sheet's choices at every render; never stored.
    const auto plan = model.changePlan();

    panel_->setColors(settingsImportTint(context_, SettingsImportTint::surface, 0.92),
                      settingsImportTint(context_, SettingsImportTint::border, 0.66));
    title_->setText(context_.text("가져오기 결과"));
    styleSettingsImportLabel(*title_, context_, FontStyle::headline, FontWeight::semibold, false);
    count_->setText(QString::fromStdString(Texts::changePlanHeaderCount(plan.entries.size(), language)));
    styleSettingsImportLabel(*count_, context_, FontStyle::caption, std::nullopt, true);
    summary_->setText(context_.text(plan.summary));
    styleSettingsImportLabel(*summary_, context_, FontStyle::callout, std::nullopt, true);
    details_->setTitle(QString::fromStdString(Texts::changePlanDetailsDisclosureTitle(plan.entries.size(), language)));

    // deleteLater leaves the old line alive until control returns to the event loop, so it is also
    // taken out of the layout and hidden; otherwise it could still be seen among the new lines.
    for (auto* line : lines_) {
        linesLayout_->removeWidget(line);
        line->deleteLater();
        line->hide();
    }
    // The old pointers are dropped before the deferred deletion runs, so lines() does not hand out
    // deleted panels.
    lines_.clear();
    for (const auto& entry : plan.entries) {
        auto* line = makeLine(entry);
        // Adding the line makes it a child of the box that holds linesLayout_, which then owns it.
        // lines_ only refers to it, in the order of the plan's entries.
        linesLayout_->addWidget(line);
        lines_.push_back(line);
    }
}

} // namespace ulvo
