/*
 * Shows the colour temperature in Kelvin and turns slider input into writes of the saved warmth.
 * Pointer values and arrow steps are snapped to the grid and meet in setKelvin(), while the start
 * and end of a drag arrive through editingChanged(). Both hand the input to `draft_`, which
 * answers with a value only when something is to be stored; write() then converts it to warmth.
 * Both finish with render(), which shows the draft's value for the current display, so the label
 * follows a drag before anything is saved.
 */
#include "Views/MainWindow/Adjust/AdjustColorTemperatureRow.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "Models/Components/AdjustmentNudge.h"
#include "Models/ColorTemperature.h"
#include "Views/Components/ChannelTintSlider.h"
#include "Views/Components/SliderAccessibility.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Adjust/AdjustDisplayColor.h"

namespace ulvo {

namespace {

// Five hairline ticks between the two ends of the scale.
class ColorTemperatureScaleTicks final : public QWidget {
public:
    explicit ColorTemperatureScaleTicks(const ViewContext& context, QWidget* parent)
        : QWidget(parent), context_(context) {
        // Five ticks of 1 px and four gaps of 6 px make 29 px. The ticks start at 0, 7, 14, 21 and
        // 28, so the last one ends exactly at the right edge; a change here needs the matching
        // pitch of 7 in paintEvent().
        setFixedSize(5 * 1 + 4 * 6, 5);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor tick = context_.color(ThemeToken::border, 0.9);
        for (int index = 0; index < 5; ++index) painter.fillRect(QRectF(index * 7.0, 0, 1, 5), tick);
    }

private:
    const ViewContext& context_;
};

void setColorTemperatureLabelColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

// The slider's grid: whole steps of 100 K within the scale.
double snappedColorTemperature(double kelvin) {
    // Clamping comes before rounding. The ends of the scale are themselves whole steps, so
    // rounding cannot leave the range: 9340 becomes 9300, and 5449 becomes 54.49 steps, then 54,
    // then 5400.
    const double clamped = std::clamp(kelvin, ColorTemperature::minimumKelvin, ColorTemperature::maximumKelvin);
    return std::round(clamped / ColorTemperature::kelvinStep) * ColorTemperature::kelvinStep;
}

} // namespace

AdjustColorTemperatureRow::AdjustColorTemperatureRow(const AdjustDisplayColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    ViewContext& context = color_.context();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    title_ = new QLabel(this);
    titleRow->addWidget(title_, 0, Qt::AlignBaseline);
    titleRow->addStretch(1);
    value_ = new QLabel(this);
    titleRow->addWidget(value_, 0, Qt::AlignBaseline);
    layout->addLayout(titleRow);

    slider_ = new ChannelTintSlider(context, this);
    slider_->setRange({ColorTemperature::minimumKelvin, ColorTemperature::maximumKelvin});
    // The raw slider position is snapped before it reaches the draft, so the label and the stored
    // value stay on the 100 K grid during a drag too.
    slider_->onValueWrite = [this](double kelvin) { setKelvin(snappedColorTemperature(kelvin)); };
    slider_->onEditingChanged = [this](bool isEditing) { editingChanged(isEditing); };
    slider_->onStep = [this](AdjustmentNudgeDirection direction) {
        const double step = direction == AdjustmentNudgeDirection::increment ? ColorTemperature::kelvinStep
                                                                             : -ColorTemperature::kelvinStep;
        const auto id = color_.displayID();
        // Steps from the value on show, which may be an unsaved draft, not from the slider's
        // position. A shown 6530 stepped up gives 6630, which snaps to 6600; at 9300 a further
        // step is clamped back to 9300. Without a display the neutral value is only a placeholder,
        // as setKelvin() then returns without writing.
        const double shown = id ? draft_.kelvin(*id, savedWarmth()) : ColorTemperature::neutralKelvin;
        setKelvin(snappedColorTemperature(shown + step));
    };
    layout->addWidget(slider_);

    auto* scale = new QHBoxLayout;
    scale->setSpacing(0);
    lowerLabel_ = new QLabel(this);
    upperLabel_ = new QLabel(this);
    ticks_ = new ColorTemperatureScaleTicks(context, this);
    scale->addWidget(lowerLabel_, 0, Qt::AlignVCenter);
    scale->addStretch(1);
    scale->addSpacing(8);
    scale->addWidget(ticks_, 0, Qt::AlignVCenter);
    scale->addSpacing(8);
    scale->addStretch(1);
    scale->addWidget(upperLabel_, 0, Qt::AlignVCenter);
    layout->addLayout(scale);
}

AdjustColorTemperatureRow::~AdjustColorTemperatureRow() = default;

double AdjustColorTemperatureRow::savedWarmth() const {
    return color_.adjustment().warmth;
}

void AdjustColorTemperatureRow::setKelvin(double kelvin) {
    const auto id = color_.displayID();
    if (!id) return;
    // No commit value means the draft has only taken the number, as during a drag. The render
    // below is needed in both cases: it shows the draft, or what the store holds after the write.
    if (const auto commit = draft_.set(kelvin, *id)) write(*commit);
    render();
}

void AdjustColorTemperatureRow::editingChanged(bool isEditing) {
    const auto id = color_.displayID();
    if (!id) return;
    // The end of a drag is where the draft hands out the value to save, which keeps a whole drag
    // to one store update.
    if (const auto commit = draft_.editingChanged(isEditing, *id)) write(*commit);
    render();
}

void AdjustColorTemperatureRow::write(double kelvin) const {
    // The store holds warmth, not Kelvin; this is the one place where the row converts in that
    // direction.
    color_.update([kelvin](ColorAdjustment& adjustment) { adjustment.warmth = ColorTemperature::warmth(kelvin); });
}

void AdjustColorTemperatureRow::render() {
    ViewContext& context = color_.context();
    const double warmth = savedWarmth();
    const auto id = color_.displayID();
    // The draft is looked up by display, so a value dragged on one display is not taken for
    // another's. Without a display the neutral warmth is converted directly.
    const double kelvin = id ? draft_.kelvin(*id, warmth) : ColorTemperature::kelvin(warmth);
    const QString text =
        QString::fromStdString(id ? draft_.displayText(*id, warmth) : ColorTemperature::displayText(warmth));

    title_->setText(context.text("색온도"));
    title_->setFont(context.font(FontStyle::body, FontWeight::semibold));
    setColorTemperatureLabelColor(*title_, context.primaryLabelColor());
    value_->setText(text);
    value_->setFont(context.font(FontStyle::body, FontWeight::semibold, FontDesign::monospaced));
    setColorTemperatureLabelColor(*value_, context.primaryLabelColor());

    slider_->setTint(context.tokens().textPrimary);
    // setKelvin() renders on every move of a drag. Writing the snapped value back then would pull
    // the handle away from the pointer, so the slider is set only between drags.
    if (!slider_->isDragging()) slider_->showValue(kelvin);
    slider_->setAccessibleName(context.text("색온도"));
    setSliderAccessibleValue(*slider_, text,
                             SpokenValueScale{ColorTemperature::minimumKelvin, ColorTemperature::maximumKelvin,
                                              ColorTemperature::kelvinStep});

    const QFont scaleFont = context.font(FontStyle::caption2);
    // These texts are fixed, while the slider's range comes from ColorTemperature; a change of the
    // limits there has to be repeated here.
    lowerLabel_->setText(QStringLiteral("2700K"));
    upperLabel_->setText(QStringLiteral("9300K"));
    for (QLabel* label : {lowerLabel_, upperLabel_}) {
        label->setFont(scaleFont);
        setColorTemperatureLabelColor(*label, context.secondaryLabelColor());
    }
    ticks_->update();
}

} // namespace ulvo
