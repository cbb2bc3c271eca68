/*
 * Shows a modal review of a saved setup: summary tiles, the planned changes and a footer with the
 * possible answers. The constructor builds the fixed frame; its store binding then calls render(),
 * which recomputes review_ from the preset and the current displays and has rebuildBody() replace
 * the scrolled part. review_ also decides what the footer offers, so finishWithConfirm() checks it
 * again before accepting. The buttons, Escape and closing the window lead to finishWithCancel() or
 * finishWithConfirm(), which share finished_ so that at most one callback runs, after the dialog
 * has closed.
 */
#include "Views/MainWindow/Modes/SetupPresetPreviewSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/FocusedButtonReturnKey.h"
#include "Views/Components/DividerLine.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Modes/ModesRoundedPanel.h"
#include "Views/MainWindow/Modes/ModesViewStyling.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

// Gives larger text a wider sheet, so the tiles and the two value columns keep room: at least 780
// pixels for standard text, 960 for very large. The return after the switch covers a value outside
// the listed sizes.
int setupPresetSheetMinimumWidth(TextSize size) {
    switch (size) {
    case TextSize::standard: return 780;
    case TextSize::large: return 820;
    case TextSize::extraLarge: return 880;
    case TextSize::veryLarge: return 960;
    }
    return 780;
}

ModesBadgeLabel* setupPresetSheetBadge(const ViewContext& context, const SetupPresetReviewBadge& badge,
                                       QWidget* parent) {
    auto* view = new ModesBadgeLabel(parent);
    view->setBadge(QString::fromStdString(badge.label), context.font(FontStyle::caption2, FontWeight::semibold),
                   setupPresetReviewBadgeColor(context, badge.style), context.isDark() ? 0.18 : 0.12);
    return view;
}

// "현재" / "저장된 값" over a value, filling its share of the row.
QWidget* setupPresetSheetValueColumn(const ViewContext& context, const char* koreanTitle, const std::string& value,
                                     QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* title = makeModesLabel(column);
    styleModesLabel(*title, context.text(koreanTitle), context, FontStyle::caption2, FontWeight::medium,
                    context.secondaryLabelColor());
    // styleModesLabel() takes no font design, so the monospaced font is set directly and the label
    // keeps the palette's text colour.
    auto* text = makeModesWrappedLabel(column);
    text->setText(QString::fromStdString(value));
    text->setFont(context.font(FontStyle::caption, std::nullopt, FontDesign::monospaced));
    layout->addWidget(title);
    layout->addWidget(text);
    return column;
}

} // namespace

// The preset is taken by value and moved in, so the sheet goes on reviewing the same setup
// whatever happens to the caller's copy. The widgets are created once, mostly without text, and
// renderNow() at the end fills them.
SetupPresetPreviewSheet::SetupPresetPreviewSheet(ViewContext& context, DisplaySetupPreset preset,
                                                 SetupPresetReviewHost host, std::function<void()> onCancel,
                                                 std::function<void(const DisplaySetupPreset&)> onConfirm,
                                                 QWidget* parent)
    : QDialog(parent), context_(context), preset_(std::move(preset)), host_(host), onCancel_(std::move(onCancel)),
      onConfirm_(std::move(onConfirm)) {
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("setupPresetPreviewSheet"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(20, 20, 20, 20);
    headerLayout->setSpacing(6);
    title_ = makeModesWrappedLabel(header);
    intro_ = makeModesWrappedLabel(header);
    headerLayout->addWidget(title_);
    headerLayout->addWidget(intro_);
    root->addWidget(header);

    dividers_.push_back(makeDividerLine(context_.color(ThemeToken::border), this));
    root->addWidget(dividers_.back());

    scroll_ = new QScrollArea(this);
    // Lets the body follow the width of the view, which the wrapped labels need to break their
    // lines; with the horizontal bar off, wider content would be cut.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its content holds no control: as a Tab stop it showed no focus, drawn under its content.
    scroll_->setFocusPolicy(Qt::NoFocus);
    root->addWidget(scroll_, 1);

    dividers_.push_back(makeDividerLine(context_.color(ThemeToken::border), this));
    root->addWidget(dividers_.back());

    auto* footer = new QWidget(this);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(16, 16, 16, 16);
    footerLayout->setSpacing(12);
    footerNote_ = makeModesWrappedLabel(footer);
    footerLayout->addWidget(footerNote_, 1, Qt::AlignVCenter);
    cancel_ = new QPushButton(footer);
    // Return is "적용"'s unless the user moved the focus to "취소" (see keyPressEvent): never the
    // dialog's fallback default, so with no apply on offer Return does nothing.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { finishWithCancel(); });
    footerLayout->addWidget(cancel_, 0, Qt::AlignVCenter);
    // Keeps the automatic default a push button has inside a dialog, unlike cancel_. Its text,
    // visibility and default state are set by render().
    apply_ = new QPushButton(footer);
    connect(apply_, &QPushButton::clicked, this, [this] { finishWithConfirm(); });
    footerLayout->addWidget(apply_, 0, Qt::AlignVCenter);
    noApply_ = makeModesWrappedLabel(footer);
    noApply_->setMaximumWidth(300);
    footerLayout->addWidget(noApply_, 0, Qt::AlignVCenter);
    root->addWidget(footer);

    // Set up after the widgets, which render() needs. The displays are watched through a
    // projection, yet render() reads the full list: if the review comes to depend on a value the
    // projection leaves out, a change of that value alone may not refresh the sheet.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->watch(context_.state().displays, displaysWithoutBrightnessValues);
    binding_->renderNow();
}

SetupPresetPreviewSheet::~SetupPresetPreviewSheet() = default;

// The scroll area takes no focus, so the sheet handles the page keys itself. From 300 with a page
// step of 400, Page Down goes to 700, or to the maximum if that is less. The focused button must
// get Return before QDialog does, which would press the default button.
void SetupPresetPreviewSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        scroll_->verticalScrollBar()->triggerAction(
            event->key() == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
        event->accept();
        return;
    }
    // Return presses the button with the focus, as on every Linux desktop.
    if (pressFocusedButtonOnReturn(*this, *event)) return;
    QDialog::keyPressEvent(event);
}

// QDialog calls this for Escape and for closing the window, so those count as a cancel and reach
// onCancel_ as well.
void SetupPresetPreviewSheet::reject() {
    finishWithCancel();
}

// finished_ is set before closing, so a second call on the way does nothing. The base class is
// named explicitly: a plain reject() would come back here, find finished_ set and return, leaving
// the dialog open. With WA_DeleteOnClose the deletion is deferred to the event loop, so onCancel_
// can still be read after closing.
void SetupPresetPreviewSheet::finishWithCancel() {
    if (finished_) return;
    finished_ = true;
    QDialog::reject();
    if (onCancel_) onCancel_();
}

void SetupPresetPreviewSheet::finishWithConfirm() {
    // The button can be pressed only while it is offered; a display that went away in the same
    // turn has already hidden it.
    if (finished_ || !review_.applyTitle) return;
    // From here a cancel has no effect. The callback gets a reference to the sheet's own preset
    // and must copy it to keep it beyond the sheet's life.
    finished_ = true;
    QDialog::accept();
    if (onConfirm_) onConfirm_(preset_);
}

// review_ is computed first, since the rest reads it, rebuildBody() included. A change in the
// displays can therefore add or withdraw the apply button while the sheet is open.
void SetupPresetPreviewSheet::render() {
    review_ = makeSetupPresetReview(preset_, context_.state().displays.value(), context_.language(), host_);
    setPalette(context_.windowPalette());
    setAutoFillBackground(true);
    setFont(context_.defaultFont());
    setMinimumSize(setupPresetSheetMinimumWidth(context_.textSize()), 540);
    setWindowTitle(QString::fromStdString(review_.title));

    styleModesLabel(*title_, QString::fromStdString(review_.title), context_, FontStyle::title3, FontWeight::semibold,
                    context_.primaryLabelColor());
    styleModesLabel(*intro_, QString::fromStdString(review_.intro), context_, FontStyle::callout, std::nullopt,
                    context_.secondaryLabelColor());
    // The colour given at construction does not follow the theme, so the current one is written
    // into the palette here.
    for (QWidget* divider : dividers_) {
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, context_.color(ThemeToken::border));
        divider->setPalette(palette);
    }
    rebuildBody();

    styleModesLabel(*footerNote_, QString::fromStdString(review_.footerNote), context_, FontStyle::caption,
                    FontWeight::semibold, context_.secondaryLabelColor());
    cancel_->setText(QString::fromStdString(review_.cancelTitle));
    // The optional title alone decides about the button: with one it is visible and the default
    // for Return; without one it is hidden, empty and not the default.
    apply_->setVisible(review_.applyTitle.has_value());
    apply_->setText(QString::fromStdString(review_.applyTitle.value_or("")));
    apply_->setDefault(review_.applyTitle.has_value());
    noApply_->setVisible(review_.noApplyText.has_value());
    styleModesLabel(*noApply_, QString::fromStdString(review_.noApplyText.value_or("")), context_, FontStyle::caption,
                    std::nullopt, context_.secondaryLabelColor());
}

void SetupPresetPreviewSheet::rebuildBody() {
    const bool dark = context_.isDark();
    const QColor panel = context_.color(ThemeToken::panelFill);
    const QColor separator = context_.color(ThemeToken::border);
    // Replaces the colour's own alpha rather than scaling it: 0.44 gives about 112 of 255 whatever
    // the theme colour had. The parameter is a copy, so panel and separator can be used again with
    // other values.
    const auto withOpacity = [](QColor color, double opacity) {
        color.setAlphaF(static_cast<float>(opacity));
        return color;
    };
    // Keeps the reading position while the plan is rebuilt for a display that came or went.
    const int scrollPosition = body_ ? scroll_->verticalScrollBar()->value() : 0;

    // The previous body stays in the scroll area until setWidget() below, while tileValues_ and
    // planRows_ are cleared and refilled with pointers into this one. Those pointers last until
    // the next rebuild.
    body_ = new QWidget;
    body_->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(body_);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);

    // Summary tiles.
    tileValues_.clear();
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    // Equal stretch makes the tiles share the width. Four of them at the 170 minimum, with three
    // gaps of 10, would take 710 of the 740 pixels between the body's margins in a 780 wide sheet.
    for (const auto& tile : review_.tiles) {
        auto* card = new ModesRoundedPanel(ModesRoundedPanel::Direction::vertical, QMargins(10, 10, 10, 10), 10, body_);
        card->setMinimumWidth(170);
        card->setColors(withOpacity(panel, dark ? 0.44 : 0.54), withOpacity(separator, 0.62), 1);
        card->contentLayout()->setSpacing(4);
        auto* title = makeModesWrappedLabel(card);
        styleModesLabel(*title, QString::fromStdString(tile.title), context_, FontStyle::caption, std::nullopt,
                        context_.secondaryLabelColor());
        auto* value = makeModesWrappedLabel(card);
        styleModesLabel(*value, QString::fromStdString(tile.value), context_, FontStyle::headline, FontWeight::semibold,
                        context_.primaryLabelColor());
        card->contentLayout()->addWidget(title);
        card->contentLayout()->addWidget(value);
        // Keeps title and value at the top when a neighbour with more lines makes the card taller.
        card->contentLayout()->addStretch(1);
        tileValues_.push_back(value);
        tiles->addWidget(card, 1);
    }
    stack->addLayout(tiles);

    // The change plan.
    auto* plan = new QVBoxLayout;
    plan->setSpacing(10);
    auto* planTitle = makeModesWrappedLabel(body_);
    styleModesLabel(*planTitle, QString::fromStdString(review_.planTitle), context_, FontStyle::headline,
                    FontWeight::semibold, context_.primaryLabelColor());
    auto* planSummary = makeModesWrappedLabel(body_);
    styleModesLabel(*planSummary, QString::fromStdString(review_.planSummary), context_, FontStyle::caption,
                    std::nullopt, context_.secondaryLabelColor());
    plan->addWidget(planTitle);
    plan->addWidget(planSummary);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    planRows_.clear();
    for (const auto& line : review_.rows) {
        auto* row = new ModesRoundedPanel(ModesRoundedPanel::Direction::vertical, QMargins(12, 12, 12, 12), 12, body_);
        // A tinted row takes the accent colour at a low opacity, 0.16 in dark and 0.11 in light,
        // so the text on it stays readable; other rows take the panel colour.
        const QColor fill = line.isConfirmationTinted
                                ? withOpacity(context_.color(ThemeToken::accent), dark ? 0.16 : 0.11)
                                : withOpacity(panel, dark ? 0.42 : 0.56);
        row->setColors(fill, withOpacity(separator, 0.58), 1);
        row->setObjectName(QString::fromStdString(line.id));
        row->contentLayout()->setSpacing(8);

        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        auto* title = makeModesWrappedLabel(row);
        styleModesLabel(*title, QString::fromStdString(line.title), context_, FontStyle::subheadline,
                        FontWeight::semibold, context_.primaryLabelColor());
        top->addWidget(title, 1, Qt::AlignTop);
        for (const auto* badge : {&line.controlPathBadge, &line.riskBadge, &line.policyBadge}) {
            top->addWidget(setupPresetSheetBadge(context_, *badge, row), 0, Qt::AlignTop);
        }
        row->contentLayout()->addLayout(top);

        if (line.targetLabel) {
            auto* target = makeModesWrappedLabel(row);
            styleModesLabel(*target, QString::fromStdString(*line.targetLabel), context_, FontStyle::caption,
                            std::nullopt, context_.secondaryLabelColor());
            row->contentLayout()->addWidget(target);
        }

        auto* values = new QHBoxLayout;
        values->setSpacing(10);
        values->addWidget(setupPresetSheetValueColumn(context_, "현재", line.beforeValue, row), 1, Qt::AlignTop);
        auto* arrow = makeModesLabel(row);
        styleModesLabel(*arrow, QStringLiteral("→"), context_, FontStyle::body, std::nullopt,
                        context_.secondaryLabelColor());
        // Both columns start with a small title, so the arrow is pushed down 18 pixels to stand
        // nearer the values.
        arrow->setContentsMargins(0, 18, 0, 0);
        values->addWidget(arrow, 0, Qt::AlignTop);
        values->addWidget(setupPresetSheetValueColumn(context_, "저장된 값", line.afterValue, row), 1, Qt::AlignTop);
        row->contentLayout()->addLayout(values);

        auto* note = makeModesWrappedLabel(row);
        styleModesLabel(*note, QString::fromStdString(line.sideEffectNote), context_, FontStyle::caption2, std::nullopt,
                        context_.secondaryLabelColor());
        row->contentLayout()->addWidget(note);
        rows->addWidget(row);
        planRows_.push_back(row);
    }
    plan->addLayout(rows);
    stack->addLayout(plan);

    // The safety note.
    auto* safety = new ModesRoundedPanel(ModesRoundedPanel::Direction::vertical, QMargins(12, 12, 12, 12), 12, body_);
    safety->setColors(withOpacity(panel, dark ? 0.50 : 0.64), withOpacity(separator, 0.64), 1);
    safety->contentLayout()->setSpacing(8);
    auto* safetyText = makeModesWrappedLabel(safety);
    styleModesLabel(*safetyText, QString::fromStdString(review_.safetyNote), context_, FontStyle::caption, std::nullopt,
                    context_.secondaryLabelColor());
    auto* rollback = makeModesWrappedLabel(safety);
    styleModesLabel(*rollback, QString::fromStdString(review_.rollbackNote), context_, FontStyle::callout,
                    FontWeight::semibold, setupPresetReviewBadgeColor(context_, SetupPresetReviewBadgeStyle::caution));
    safety->contentLayout()->addWidget(safetyText);
    safety->contentLayout()->addWidget(rollback);
    stack->addWidget(safety);
    // Takes up spare height, so a short plan stays together at the top.
    stack->addStretch(1);

    scroll_->setWidget(body_); // deletes the previous body
    scroll_->viewport()->setAutoFillBackground(false);
    // Comes after setWidget() because the scroll range depends on the new body; a position past
    // the end of a shorter plan is cut to that range.
    scroll_->verticalScrollBar()->setValue(scrollPosition);
}

} // namespace ulvo
