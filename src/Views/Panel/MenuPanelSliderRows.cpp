/*
 * Puts integer Qt sliders in front of commit models that work in real values, for two kinds of row
 * sharing one layout and one set of helpers. Pressing, moving and releasing the slider are passed
 * to the model, which reports changes of its state back through an observer that redraws the
 * readout and handle. Positions count steps from the lower end of the range and are converted in
 * both directions. Handle moves made by the code itself are flagged or blocked, so they do not
 * return to the model as user edits.
 */
#include "Views/Panel/MenuPanelSliderRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "Models/Components/QuillaneAdjustmentNudge.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWrappingLabel.h"
#include "Views/Panel/MenuPanelSymbol.h"

namespace ulvo {

namespace {

// Plain pointers for passing the widgets to the shared helpers; the row they were built in owns
// them.
struct PanelSliderRowParts {
    MenuPanelSymbol* icon;
    QLabel* title;
    QLabel* tag;
    QLabel* readout;
    QSlider* slider;
};

// Any other name gives the sun, "sun.max" included, so an unknown icon still draws something.
MenuPanelSymbol::Shape panelSliderSymbol(const std::string& icon) {
    if (icon == "thermometer.medium") return MenuPanelSymbol::Shape::thermometer;
    if (icon == "circle.lefthalf.filled") return MenuPanelSymbol::Shape::halfCircle;
    return MenuPanelSymbol::Shape::sun;
}

// Header (symbol, title, hardware-write tag, readout) over a horizontal slider.
PanelSliderRowParts buildPanelSliderRow(QWidget& row) {
    // Installs its layout on the row itself, so it must run once per row. Texts, colours and the
    // slider's range are left to render.
    auto* layout = new QVBoxLayout(&row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(5);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    PanelSliderRowParts parts{};
    parts.icon = new MenuPanelSymbol(MenuPanelSymbol::Shape::sun, 14, &row);
    header->addWidget(parts.icon, 0, Qt::AlignVCenter);
    parts.title = new QuillaneWrappingLabel(&row);
    parts.title->setWordWrap(true);
    // Plain text keeps Qt from detecting markup in the title and laying it out as rich text.
    parts.title->setTextFormat(Qt::PlainText);
    header->addWidget(parts.title, 0, Qt::AlignVCenter);
    parts.tag = new QLabel(&row);
    parts.tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(parts.tag, 0, Qt::AlignVCenter);
    header->addStretch(1);
    parts.readout = new QLabel(&row);
    parts.readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    parts.readout->setTextFormat(Qt::PlainText);
    header->addWidget(parts.readout, 0, Qt::AlignVCenter);
    layout->addLayout(header);
    parts.slider = new QSlider(Qt::Horizontal, &row);
    // One position is one step of the value, so the arrow keys and the page keys both move by a
    // single step.
    parts.slider->setSingleStep(1);
    parts.slider->setPageStep(1);
    layout->addWidget(parts.slider);
    return parts;
}

// Sets whatever depends on language, theme or inputs, so it can be repeated at each render. The
// title arrives in Korean and is translated here.
void stylePanelSliderRow(QuillaneViewContext& context, const PanelSliderRowParts& parts, const std::string& titleKorean,
                         MenuPanelSymbol::Shape symbol, QuillaneFontStyle titleStyle, bool showsTag) {
    parts.icon->setShape(symbol);
    parts.icon->setColor(context.secondaryLabelColor());
    parts.title->setText(context.text(titleKorean));
    parts.title->setFont(context.font(titleStyle, QuillaneFontWeight::semibold));
    QPalette titlePalette = parts.title->palette();
    titlePalette.setColor(QPalette::WindowText, context.primaryLabelColor());
    parts.title->setPalette(titlePalette);
    parts.tag->setVisible(showsTag);
    if (showsTag) {
        const QColor warning = context.color(QuillaneThemeToken::warning);
        parts.tag->setText(context.text("직접 적용"));
        parts.tag->setFont(context.font(QuillaneFontStyle::caption2, QuillaneFontWeight::semibold));
        parts.tag->setToolTip(context.text("클릭하거나 조절을 끝내면 모니터 자체 설정에 직접 적용됩니다."));
        parts.tag->setAccessibleName(context.text("모니터 자체 설정에 직접 적용"));
        // HexArgb keeps the alpha channel of both colours; the default form of name() would drop
        // it.
        parts.tag->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %2; border-radius: 5px; "
                                                "padding: 2px 6px; }")
                                     .arg(warning.name(QColor::HexArgb),
                                          context.color(QuillaneThemeToken::warning, 0.45).name(QColor::HexArgb)));
    }
    parts.readout->setFont(
        context.font(QuillaneFontStyle::measurement, QuillaneFontWeight::semibold, QuillaneFontDesign::monospaced));
    QPalette readoutPalette = parts.readout->palette();
    readoutPalette.setColor(QPalette::WindowText, context.color(QuillaneThemeToken::textPrimary));
    parts.readout->setPalette(readoutPalette);
    // Takes the translated title from the label, so it has to follow the setText above.
    parts.slider->setAccessibleName(parts.title->text());
}

// The readout follows every draft while dragging; nothing else is restyled then.
void showPanelSliderReadout(QuillaneViewContext& context, const PanelSliderRowParts& parts, const QString& readout) {
    // Reads the title back from the label, so the spoken text uses the language of the last
    // styling pass.
    const std::string title = parts.title->text().toStdString();
    parts.readout->setText(readout);
    parts.readout->setAccessibleName(
        context.choose(title + " 값 " + readout.toStdString(), title + " value " + readout.toStdString()));
    parts.slider->setAccessibleDescription(readout);
}

// Counts whole steps from the lower end. With a range of 0.1 to 1 and a step of 0.05, 0.55 gives
// 0.45 / 0.05 = 9, and the upper end gives 18. Rounding matters because a quotient just under 9
// would be cut to 8. A value that is not finite, or a step of zero or less, gives 0 instead of a
// meaningless division.
int panelSliderPosition(double value, const QuillaneValueRange& range, double step) {
    if (!std::isfinite(value) || step <= 0) return 0;
    return static_cast<int>(std::lround((range.clamp(value) - range.lower) / step));
}

// The inverse of panelSliderPosition. The clamp matters when the range is no whole number of
// steps: from 0 to 1 by 0.4, the last position rounds to 3, which would be 1.2 and is brought back
// to 1.
double panelSliderValue(int position, const QuillaneValueRange& range, double step) {
    // Six decimals, so that 0.1 + 9 × 0.05 reads 0.55 and not 0.5500000000000001.
    return range.clamp(std::round((range.lower + position * step) * 1e6) / 1e6);
}

} // namespace

MenuPanelSliderRow::MenuPanelSliderRow(QuillaneViewContext& context, MenuPanelSliderRowInputs inputs, QWidget* parent)
    : QWidget(parent), context_(context), inputs_(std::move(inputs)) {
    const auto parts = buildPanelSliderRow(*this);
    icon_ = parts.icon;
    title_ = parts.title;
    tag_ = parts.tag;
    readout_ = parts.readout;
    slider_ = parts.slider;
    // Created before the signals are connected, because their handlers use the model without
    // testing it.
    model_ = std::make_unique<QuillaneSoftwareSliderCommitModel>(context_.mainQueue(), inputs_.value, inputs_.range,
                                                                 inputs_.onPreview);
    model_->setStateObserver([this] { showDraft(); });
    connect(slider_, &QSlider::sliderPressed, this, [this] { model_->editingChanged(true); });
    // The slider no longer counts as held when this signal arrives, so showDraft may move the
    // handle to the value the model settled on.
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        model_->editingChanged(false);
        showDraft();
    });
    // Also fires for keyboard and wheel changes, which come without a press. The syncing_ test
    // drops changes made by showDraft, which would otherwise be written back as edits.
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (syncing_) return;
        model_->writeSliderValue(panelSliderValue(position, inputs_.range, inputs_.step));
        showDraft();
    });
    model_->appear();
    render();
}

MenuPanelSliderRow::~MenuPanelSliderRow() = default;

// The new binding, range and preview go in before refresh, so the model refreshes against the new
// source and not the one it replaces.
void MenuPanelSliderRow::setInputs(MenuPanelSliderRowInputs inputs) {
    inputs_ = std::move(inputs);
    model_->setBinding(inputs_.value);
    model_->setRange(inputs_.range);
    model_->setOnPreview(inputs_.onPreview);
    model_->refresh(inputs_.hardwareWriteFailure);
    render();
}

void MenuPanelSliderRow::render() {
    stylePanelSliderRow(context_, {icon_, title_, tag_, readout_, slider_}, inputs_.title,
                        panelSliderSymbol(inputs_.icon), QuillaneFontStyle::subheadline, inputs_.showsHardwareWriteTag);
    // Narrowing the range can make Qt move the value and emit valueChanged. Blocked here, that
    // move does not reach the model as an edit.
    const QSignalBlocker blocker(slider_);
    // The maximum is the step count of the upper end, so a range of 0.1 to 1 by 0.05 gives
    // positions 0 to 18.
    slider_->setRange(0, panelSliderPosition(inputs_.range.upper, inputs_.range, inputs_.step));
    showDraft();
}

// Runs for the user's own moves as well as the model's changes. The readout is updated each time,
// but a held slider is left alone, since moving it would pull the handle from under the pointer.
void MenuPanelSliderRow::showDraft() {
    showPanelSliderReadout(context_, {icon_, title_, tag_, readout_, slider_}, displayedValueText());
    if (slider_->isSliderDown()) return;
    // The slider stands at the pending value until the store confirms it, else at the draft.
    syncing_ = true;
    slider_->setValue(
        panelSliderPosition(model_->pendingValue().value_or(model_->draftValue()), inputs_.range, inputs_.step));
    syncing_ = false;
}

// Passes both the ready text of the stored value and the formatter for slider values; the model
// makes the displayed text from them.
QString MenuPanelSliderRow::displayedValueText() const {
    return QString::fromStdString(model_->displayedValueText(inputs_.valueText, inputs_.valueFormatter));
}

// The handle and readout are set again after appear, since the value may have changed while the
// row was hidden.
void MenuPanelSliderRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_->appear();
    showDraft();
}

void MenuPanelSliderRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_->disappear();
    // A drag cut short must not leave the slider held: its later release is no drag's end.
    const QSignalBlocker blocker(slider_);
    // While the slider still counted as held, showDraft would return early and the handle would
    // stop following the model. Signals are blocked so that this release does not call
    // editingChanged.
    slider_->setSliderDown(false);
}

// Built like MenuPanelSliderRow, but on the hardware commit model, which takes range, value and
// commit handler together in inputs_.control. The model's appear is left to showEvent.
MenuPanelDDCSliderRow::MenuPanelDDCSliderRow(QuillaneViewContext& context, MenuPanelDDCSliderRowInputs inputs,
                                             QWidget* parent)
    : QWidget(parent), context_(context), inputs_(std::move(inputs)) {
    const auto parts = buildPanelSliderRow(*this);
    icon_ = parts.icon;
    title_ = parts.title;
    tag_ = parts.tag;
    readout_ = parts.readout;
    slider_ = parts.slider;
    model_ = std::make_unique<QuillaneHardwareSliderCommitModel>(context_.mainQueue(), inputs_.control);
    model_->setStateObserver([this] { showDraft(); });
    connect(slider_, &QSlider::sliderPressed, this, [this] { model_->editingChanged(true); });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        model_->editingChanged(false);
        showDraft();
    });
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (syncing_) return;
        // The step is the model's own nudgeStep, not an input. Here, in render and in showDraft it
        // must be the same, or a position would stand for different values.
        model_->writeSliderValue(
            panelSliderValue(position, inputs_.control.range, QuillaneHardwareSliderCommitModel::nudgeStep));
        showDraft();
    });
    render();
}

MenuPanelDDCSliderRow::~MenuPanelDDCSliderRow() = default;

// One update hands the model the whole control; the redraw comes afterwards so that it shows the
// new state.
void MenuPanelDDCSliderRow::setInputs(MenuPanelDDCSliderRowInputs inputs) {
    inputs_ = std::move(inputs);
    model_->update(inputs_.control);
    render();
}

// Symbol, title style and the hardware-write tag are fixed for this row, so the inputs supply only
// the title and the values.
void MenuPanelDDCSliderRow::render() {
    stylePanelSliderRow(context_, {icon_, title_, tag_, readout_, slider_}, inputs_.title, MenuPanelSymbol::Shape::sun,
                        QuillaneFontStyle::caption, true);
    // Covers the range change and the handle move in showDraft, neither of which is a user edit.
    const QSignalBlocker blocker(slider_);
    slider_->setRange(0, panelSliderPosition(inputs_.control.range.upper, inputs_.control.range,
                                             QuillaneHardwareSliderCommitModel::nudgeStep));
    showDraft();
}

void MenuPanelDDCSliderRow::showDraft() {
    showPanelSliderReadout(context_, {icon_, title_, tag_, readout_, slider_}, displayedValueText());
    if (slider_->isSliderDown()) return;
    const auto& state = model_->hardwareValueState();
    syncing_ = true;
    // A committed value still pending takes precedence over the draft, so the handle does not jump
    // back while the write is under way.
    slider_->setValue(panelSliderPosition(state.pendingCommittedValue.value_or(state.draftValue), inputs_.control.range,
                                          QuillaneHardwareSliderCommitModel::nudgeStep));
    syncing_ = false;
}

QString MenuPanelDDCSliderRow::displayedValueText() const {
    return QString::fromStdString(model_->displayedValueText(inputs_.valueText));
}

void MenuPanelDDCSliderRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_->appear();
    showDraft();
}

// The model is told first, then the handle is let go with its signals blocked, so hiding the row
// in mid-drag does not end the drag through editingChanged.
void MenuPanelDDCSliderRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_->disappear();
    const QSignalBlocker blocker(slider_);
    slider_->setSliderDown(false);
}

} // namespace ulvo
