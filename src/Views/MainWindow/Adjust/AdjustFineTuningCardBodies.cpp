/*
 * Holds the bodies of four fine-tuning cards: tone levels, output RGB ratio, output filter and RGB
 * curve. They share one pattern: the constructor builds the controls and connects them to
 * `color_`, and render() fills in texts, fonts and values from the saved adjustment. A control
 * changes the picture only through `color_.update()`, so a click or a commit is one store update,
 * and no card keeps a colour value of its own. Most texts are empty until the first render(), and
 * the rows and chips are matched to their specifications by index, so both must keep the same
 * order.
 */
#include "Views/MainWindow/Adjust/AdjustFineTuningCardBodies.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "Models/MainWindow/Adjust/AdjustSliderRows.h"
#include "Models/MainWindow/Adjust/LevelsQuickOptions.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/FocusHandover.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/MainWindow/Adjust/AdjustDisplayColor.h"
#include "Views/MainWindow/Adjust/AdjustLevelsQuickChip.h"
#include "Views/MainWindow/Adjust/RGBCurveCoordinateEditor.h"

namespace ulvo {

namespace {

QVBoxLayout* fineTuningBodyLayout(QWidget* body) {
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    return layout;
}

// A wrapped description in the caption style and the secondary colour.
QLabel* fineTuningNote(QWidget* parent) {
    auto* note = new WrappingLabel(parent);
    applyMultilineText(*note, Qt::AlignLeft);
    return note;
}

void styleFineTuningNote(ViewContext& context, QLabel& note, const char* korean, FontStyle style = FontStyle::caption) {
    // The Korean literal is passed through the context on every render, so the note follows a
    // change of language as well as of theme and text size.
    note.setText(context.text(korean));
    note.setFont(context.font(style));
    QPalette palette = note.palette();
    palette.setColor(QPalette::WindowText, context.secondaryLabelColor());
    note.setPalette(palette);
}

ChipButton* fineTuningResetChip(ViewContext& context, QWidget* parent) {
    auto* chip = new ChipButton(context, QString(), ChipProminence::neutral, parent);
    // The fixed policy keeps the chip at the size of its label instead of stretching it across the
    // card. The label is empty here and is set by each card's render().
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

// The small three-sliders symbol before the numeric section's title: three tracks, each with a
// knob at a different place.
class FineTuningSymbol final : public QWidget {
public:
    FineTuningSymbol(const ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
        setFixedSize(13, 13);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = context_.primaryLabelColor();
        const double knobs[3] = {0.3, 0.7, 0.45};
        for (int index = 0; index < 3; ++index) {
            const double y = 2.5 + index * 4.0;
            // The pen has to be set again for each track, because drawing the knob below switches
            // it off.
            painter.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(1, y), QPointF(12, y));
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            // A knob sits at its fraction of the 11 px track that starts at x = 1: 0.3 gives 4.3,
            // 0.7 gives 8.7 and 0.45 gives 5.95. The lowest knob reaches down to 10.5 + 1.8 =
            // 12.3, still inside the 13 px widget.
            painter.drawEllipse(QPointF(1 + 11 * knobs[index], y), 1.8, 1.8);
        }
    }

private:
    const ViewContext& context_;
};

} // namespace

// ---- Tone levels ----

AdjustLevelsToneCardBody::AdjustLevelsToneCardBody(const AdjustDisplayColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    ViewContext& context = color_.context();
    auto* layout = fineTuningBodyLayout(this);
    chipGrid_ = new QGridLayout;
    chipGrid_->setHorizontalSpacing(8);
    chipGrid_->setVerticalSpacing(8);
    for (const auto& option : LevelsAdjustment::quickOptions()) {
        auto* chip = new AdjustLevelsQuickChip(context, this);
        // The option is captured by value, because the click comes long after this loop has ended.
        QObject::connect(chip, &QAbstractButton::clicked, this, [this, option] {
            color_.update([&option](ColorAdjustment& adjustment) {
                AdjustColorEdits::applyLevelsQuickOption(adjustment, option);
            });
        });
        chips_.push_back(chip);
    }
    layout->addLayout(chipGrid_);
    midtone_ = new NativeSliderRow(context, color_.sliderRowInputs(AdjustSliderRows::midtone()), this);
    layout->addWidget(midtone_);
    reset_ = fineTuningResetChip(context, this);
    // The reset function is itself the mutation, so clearing the levels is a single store update
    // like any other edit.
    QObject::connect(reset_, &QAbstractButton::clicked, this, [this] { color_.update(AdjustColorEdits::resetLevels); });
    layout->addWidget(reset_, 0, Qt::AlignLeft);
}

void AdjustLevelsToneCardBody::render() {
    ViewContext& context = color_.context();
    const int columns = AdjustColorEdits::levelsQuickChipColumns(context.textSize());
    // The grid is laid out again only when the text size calls for another number of columns;
    // other renders leave the chips in place.
    if (columns != columns_) {
        columns_ = columns;
        for (auto* chip : chips_) chipGrid_->removeWidget(chip);
        // The grid keeps its old columns even when they are empty. Going from three columns to two
        // without clearing the stretch would leave the third one claiming a share of the width.
        for (int column = 0; column < chipGrid_->columnCount(); ++column) chipGrid_->setColumnStretch(column, 0);
        for (std::size_t index = 0; index < chips_.size(); ++index) {
            const int position = static_cast<int>(index);
            // Fills row by row: with two columns, the chip at index 3 goes to row 1, column 1.
            chipGrid_->addWidget(chips_[index], position / columns, position % columns, Qt::AlignTop);
        }
        for (int column = 0; column < columns; ++column) chipGrid_->setColumnStretch(column, 1);
    }
    const auto& options = LevelsAdjustment::quickOptions();
    for (std::size_t index = 0; index < chips_.size(); ++index) {
        // The chips were created in the order of quickOptions(), so the same index gives the
        // matching texts.
        chips_[index]->setTexts(context.text(options[index].label), context.text(options[index].detail));
    }
    midtone_->setInputs(color_.sliderRowInputs(AdjustSliderRows::midtone()));
    reset_->setText(context.text("톤 초기화"));
    // The chip is enabled only while there are levels to reset, so using it disables the very
    // button that was just clicked and may hold the keyboard focus. That is why it goes through
    // this helper and not a plain setEnabled(); the other reset chips do the same.
    setEnabledKeepingFocusWithin(*reset_, AdjustColorEdits::hasCustomLevels(color_.adjustment()), *this);
}

// ---- Output RGB ratio ----

AdjustOutputRGBRatioCardBody::AdjustOutputRGBRatioCardBody(const AdjustDisplayColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    ViewContext& context = color_.context();
    auto* layout = fineTuningBodyLayout(this);
    note_ = fineTuningNote(this);
    layout->addWidget(note_);
    for (const auto& spec : AdjustSliderRows::outputGains()) {
        auto* row = new NativeSliderRow(context, color_.sliderRowInputs(spec), this);
        // Kept in the order of outputGains(), which render() relies on when it pairs rows and
        // specifications by index.
        rows_.push_back(row);
        layout->addWidget(row);
    }
    reset_ = fineTuningResetChip(context, this);
    QObject::connect(reset_, &QAbstractButton::clicked, this,
                     [this] { color_.update(AdjustColorEdits::resetRGBGains); });
    layout->addWidget(reset_, 0, Qt::AlignLeft);
}

void AdjustOutputRGBRatioCardBody::render() {
    ViewContext& context = color_.context();
    styleFineTuningNote(context, *note_, "각 채널의 전체 출력 비율입니다. 커브와 별개로 작동합니다.");
    const auto specs = AdjustSliderRows::outputGains();
    for (std::size_t index = 0; index < rows_.size(); ++index)
        rows_[index]->setInputs(color_.sliderRowInputs(specs[index]));
    reset_->setText(context.text("RGB 비율 초기화"));
    setEnabledKeepingFocusWithin(*reset_, AdjustColorEdits::hasCustomRGBAdjustment(color_.adjustment()), *this);
}

// ---- Output filter ----

AdjustOutputFilterCardBody::AdjustOutputFilterCardBody(const AdjustDisplayColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    ViewContext& context = color_.context();
    auto* layout = fineTuningBodyLayout(this);
    note_ = fineTuningNote(this);
    layout->addWidget(note_);
    picker_ = new SegmentedPicker(
        context, context.text("출력 필터"), {context.text("끄기"), context.text("색 반전")}, 0,
        [this](int index) {
            // Index 1 is the inverting filter and any other index means none. This mapping, the
            // option lists here and in render(), and the index chosen there must change together.
            const auto filter = index == 1 ? OutputFilter::invert : OutputFilter::none;
            color_.update([filter](ColorAdjustment& adjustment) { adjustment.outputFilter = filter; });
        },
        this);
    layout->addWidget(picker_);
    status_ = fineTuningNote(this);
    layout->addWidget(status_);
}

void AdjustOutputFilterCardBody::render() {
    ViewContext& context = color_.context();
    styleFineTuningNote(context, *note_, "지금은 안전하게 적용할 수 있는 필터만 제공합니다.");
    picker_->setOptions({context.text("끄기"), context.text("색 반전")});
    picker_->setAccessibleName(context.text("출력 필터"));
    const bool inverted = color_.adjustment().outputFilter == OutputFilter::invert;
    // The selection comes from the saved adjustment, not from the last click, so the picker and
    // the status line below agree with what the store holds.
    picker_->setSelectedIndex(inverted ? 1 : 0);
    styleFineTuningNote(context, *status_, inverted ? "밝고 어두운 값을 뒤집기" : "필터 없음", FontStyle::caption2);
}

// ---- RGB curve ----

AdjustRGBCurveCardBody::AdjustRGBCurveCardBody(const AdjustDisplayColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    ViewContext& context = color_.context();
    auto* layout = fineTuningBodyLayout(this);
    note_ = fineTuningNote(this);
    layout->addWidget(note_);
    editor_ = new RGBCurveCoordinateEditor(
        context, [this] { return RGBCurveGammas::of(color_.adjustment()); },
        // One store update per commit or reset, also for rgb: one undo value, one save, one write.
        [this](const RGBCurveWrite& write) {
            color_.update([write](ColorAdjustment& adjustment) { write.apply(adjustment); });
        },
        this);
    layout->addWidget(editor_);

    auto* numeric = new QVBoxLayout;
    numeric->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(5);
    titleRow->addWidget(new FineTuningSymbol(context, this), 0, Qt::AlignVCenter);
    numericTitle_ = new QLabel(this);
    titleRow->addWidget(numericTitle_, 1);
    numeric->addLayout(titleRow);
    // These rows and the curve editor above both read and write through `color_`, so the two ways
    // of editing meet in the same saved adjustment.
    for (const auto& spec : AdjustSliderRows::curveGammas()) {
        auto* row = new NativeSliderRow(context, color_.sliderRowInputs(spec), this);
        rows_.push_back(row);
        numeric->addWidget(row);
    }
    reset_ = fineTuningResetChip(context, this);
    QObject::connect(reset_, &QAbstractButton::clicked, this,
                     [this] { color_.update(AdjustColorEdits::resetRGBCurves); });
    numeric->addWidget(reset_, 0, Qt::AlignLeft);
    layout->addLayout(numeric);
}

void AdjustRGBCurveCardBody::render() {
    ViewContext& context = color_.context();
    styleFineTuningNote(context, *note_, "커브를 조절해도 출력 RGB 비율은 변하지 않습니다.");
    // The editor has no inputs passed in here; it fetches the gammas itself through the callback
    // given in the constructor. The numeric rows, in contrast, must be handed new inputs below.
    editor_->render();
    numericTitle_->setText(context.text("숫자로 미세 조정"));
    numericTitle_->setFont(context.font(FontStyle::caption, FontWeight::semibold));
    QPalette palette = numericTitle_->palette();
    palette.setColor(QPalette::WindowText, context.primaryLabelColor());
    numericTitle_->setPalette(palette);
    const auto specs = AdjustSliderRows::curveGammas();
    for (std::size_t index = 0; index < rows_.size(); ++index)
        rows_[index]->setInputs(color_.sliderRowInputs(specs[index]));
    reset_->setText(context.text("RGB 곡선 초기화"));
    // Looks only at the curve adjustment; the output ratio has its own test and its own reset in
    // the other card.
    setEnabledKeepingFocusWithin(*reset_, AdjustColorEdits::hasCustomRGBCurveAdjustment(color_.adjustment()), *this);
}

} // namespace ulvo
