#include "Views/MainWindow/Adjust/AdjustColorTemperatureRow.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "Models/Components/QuillaneAdjustmentNudge.h"
#include "Models/QuillaneColorTemperature.h"
#include "Views/Components/ChannelTintSlider.h"
#include "Views/Components/QuillaneSliderAccessibility.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/MainWindow/Adjust/AdjustDisplayColor.h"

namespace ulvo {

namespace {

// Five hairline ticks between the two ends of the scale.
class ColorTemperatureScaleTicks final : public QWidget {
public:
    explicit ColorTemperatureScaleTicks(const QuillaneViewContext& context, QWidget* parent)
        : QWidget(parent), context_(context) {
        setFixedSize(5 * 1 + 4 * 6, 5);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor tick = context_.color(QuillaneThemeToken::border, 0.9);
        for (int index = 0; index < 5; ++index) painter.fillRect(QRectF(index * 7.0, 0, 1, 5), tick);
    }

private:
    const QuillaneViewContext& context_;
};

void setColorTemperatureLabelColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

// The slider's grid: whole steps of 100 K within the scale.
double snappedColorTemperature(double kelvin) {
    const double clamped =
        std::clamp(kelvin, QuillaneColorTemperature::minimumKelvin, QuillaneColorTemperature::maximumKelvin);
    return std::round(clamped / QuillaneColorTemperature::kelvinStep) * QuillaneColorTemperature::kelvinStep;
}

} // namespace

AdjustColorTemperatureRow::AdjustColorTemperatureRow(const AdjustDisplayColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    QuillaneViewContext& context = color_.context();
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
    slider_->setRange({QuillaneColorTemperature::minimumKelvin, QuillaneColorTemperature::maximumKelvin});
    slider_->onValueWrite = [this](double kelvin) { setKelvin(snappedColorTemperature(kelvin)); };
    slider_->onEditingChanged = [this](bool isEditing) { editingChanged(isEditing); };
    slider_->onStep = [this](QuillaneAdjustmentNudgeDirection direction) {
        const double step = direction == QuillaneAdjustmentNudgeDirection::increment
                                ? QuillaneColorTemperature::kelvinStep
                                : -QuillaneColorTemperature::kelvinStep;
        const auto id = color_.displayID();
        const double shown = id ? draft_.kelvin(*id, savedWarmth()) : QuillaneColorTemperature::neutralKelvin;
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
    if (const auto commit = draft_.set(kelvin, *id)) write(*commit);
    render();
}

void AdjustColorTemperatureRow::editingChanged(bool isEditing) {
    const auto id = color_.displayID();
    if (!id) return;
    if (const auto commit = draft_.editingChanged(isEditing, *id)) write(*commit);
    render();
}

void AdjustColorTemperatureRow::write(double kelvin) const {
    color_.update(
        [kelvin](ColorAdjustment& adjustment) { adjustment.warmth = QuillaneColorTemperature::warmth(kelvin); });
}

void AdjustColorTemperatureRow::render() {
    QuillaneViewContext& context = color_.context();
    const double warmth = savedWarmth();
    const auto id = color_.displayID();
    const double kelvin = id ? draft_.kelvin(*id, warmth) : QuillaneColorTemperature::kelvin(warmth);
    const QString text =
        QString::fromStdString(id ? draft_.displayText(*id, warmth) : QuillaneColorTemperature::displayText(warmth));

    title_->setText(context.text("색온도"));
    title_->setFont(context.font(QuillaneFontStyle::body, QuillaneFontWeight::semibold));
    setColorTemperatureLabelColor(*title_, context.primaryLabelColor());
    value_->setText(text);
    value_->setFont(
        context.font(QuillaneFontStyle::body, QuillaneFontWeight::semibold, QuillaneFontDesign::monospaced));
    setColorTemperatureLabelColor(*value_, context.primaryLabelColor());

    slider_->setTint(context.tokens().textPrimary);
    if (!slider_->isDragging()) slider_->showValue(kelvin);
    slider_->setAccessibleName(context.text("색온도"));
    setQuillaneSliderAccessibleValue(*slider_, text,
                                     QuillaneSpokenValueScale{QuillaneColorTemperature::minimumKelvin,
                                                              QuillaneColorTemperature::maximumKelvin,
                                                              QuillaneColorTemperature::kelvinStep});

    const QFont scaleFont = context.font(QuillaneFontStyle::caption2);
    lowerLabel_->setText(QStringLiteral("2700K"));
    upperLabel_->setText(QStringLiteral("9300K"));
    for (QLabel* label : {lowerLabel_, upperLabel_}) {
        label->setFont(scaleFont);
        setColorTemperatureLabelColor(*label, context.secondaryLabelColor());
    }
    ticks_->update();
}

} // namespace ulvo
