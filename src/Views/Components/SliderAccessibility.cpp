#include "Views/Components/SliderAccessibility.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "Models/Components/AdjustmentNudge.h"

namespace ulvo {

namespace {

constexpr const char* sliderValueTextProperty = "accessibleValueText";
// The control's spoken scale as [minimum, maximum, step]; absent when the row gave none.
constexpr const char* sliderValueScaleProperty = "accessibleValueScale";

std::optional<SpokenValueScale> storedSpokenValueScale(const QWidget& widget) {
    const QVariantList stored = widget.property(sliderValueScaleProperty).toList();
    if (stored.size() != 3) return std::nullopt;
    return SpokenValueScale{stored[0].toDouble(), stored[1].toDouble(), stored[2].toDouble()};
}

// A slider whose value is read as its row's text. Its value interface speaks the row's numbers when the
// row gave a scale; otherwise a platform slider keeps its positions so that assistive tools can still
// set it.
class SliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

    QString text(QAccessible::Text textType) const override {
        if (textType == QAccessible::Value) return valueText();
        return QAccessibleWidget::text(textType);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && (slider() || scale())) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override {
        if (const auto spoken = scale()) {
            if (const auto shown = spokenNumber(valueText())) return *shown;
            if (slider() && slider()->maximum() > slider()->minimum()) {
                const double fraction =
                    double(slider()->value() - slider()->minimum()) / double(slider()->maximum() - slider()->minimum());
                return spoken->minimum + fraction * (spoken->maximum - spoken->minimum);
            }
            return spoken->minimum;
        }
        return slider() ? QVariant(slider()->value()) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        QAbstractSlider* platformSlider = slider();
        const auto spoken = scale();
        if (!spoken) {
            if (platformSlider) platformSlider->setValue(value.toInt());
            return;
        }
        const double extent = spoken->maximum - spoken->minimum;
        const double requested = value.toDouble();
        if (extent == 0 || !std::isfinite(requested)) return;
        if (!platformSlider) {
            // A custom-drawn slider has no positions of its own: the value goes to the nearest step
            // of the row's scale, as its keys would move it.
            auto* target = dynamic_cast<AssistiveValueTarget*>(widget());
            if (!target) return;
            double snapped = requested;
            if (spoken->step > 0) {
                snapped = spoken->minimum + std::round((requested - spoken->minimum) / spoken->step) * spoken->step;
            }
            target->setValueFromAssistiveTool(std::clamp((snapped - spoken->minimum) / extent, 0.0, 1.0));
            return;
        }
        const double fraction = std::clamp((requested - spoken->minimum) / extent, 0.0, 1.0);
        platformSlider->setValue(
            platformSlider->minimum() +
            static_cast<int>(std::lround(fraction * (platformSlider->maximum() - platformSlider->minimum()))));
    }
    QVariant maximumValue() const override {
        if (const auto spoken = scale()) return std::max(spoken->minimum, spoken->maximum);
        return slider() ? QVariant(slider()->maximum()) : QVariant();
    }
    QVariant minimumValue() const override {
        if (const auto spoken = scale()) return std::min(spoken->minimum, spoken->maximum);
        return slider() ? QVariant(slider()->minimum()) : QVariant();
    }
    QVariant minimumStepSize() const override {
        if (const auto spoken = scale()) return spoken->step;
        return slider() ? QVariant(slider()->singleStep()) : QVariant();
    }

private:
    QAbstractSlider* slider() const { return qobject_cast<QAbstractSlider*>(widget()); }
    QString valueText() const { return widget()->property(sliderValueTextProperty).toString(); }
    std::optional<SpokenValueScale> scale() const { return storedSpokenValueScale(*widget()); }
};

QAccessibleInterface* sliderAccessibleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->property(sliderValueTextProperty).isValid()) return nullptr;
    return new SliderAccessible(widget);
}

} // namespace

std::optional<double> spokenNumber(const QString& text) {
    // Digits with optional grouping commas and decimals, after an optional sign (ASCII or the
    // typographic minus the readouts use).
    static const QRegularExpression spokenNumberPattern(QStringLiteral("([-+\\x{2212}]?)\\s*(\\d[\\d,]*(?:\\.\\d+)?)"));
    const QRegularExpressionMatch match = spokenNumberPattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    QString digits = match.captured(2);
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const double magnitude = digits.toDouble(&ok);
    if (!ok) return std::nullopt;
    const QString sign = match.captured(1);
    return sign == QStringLiteral("-") || sign == QString(QChar(0x2212)) ? -magnitude : magnitude;
}

std::optional<SpokenValueScale> spokenValueScale(const std::function<QString(double)>& format, double lower,
                                                 double upper, double step) {
    if (!format) return std::nullopt;
    const auto minimum = spokenNumber(format(lower));
    const auto maximum = spokenNumber(format(upper));
    const auto next = spokenNumber(format(std::min(upper, lower + step)));
    if (!minimum || !maximum || !next) return std::nullopt;
    return SpokenValueScale{*minimum, *maximum, std::abs(*next - *minimum)};
}

std::optional<SpokenValueScale> monitorSliderSpokenScale(const ValueRange& range) {
    return spokenValueScale([](double x) { return QString::fromStdString(AdjustmentNudge::percentText(x)); },
                            range.lower, range.upper, 0.01); // the monitor rows move by one percent
}

void setSliderAccessibleValue(QWidget& slider, const QString& text, std::optional<SpokenValueScale> scale) {
    // Installed for every application object (Qt drops factories with it); a factory already
    // installed is not added twice. It must be in place before the slider is first asked for.
    QAccessible::installFactory(sliderAccessibleFactory);
    const QVariant storedScale =
        scale ? QVariant(QVariantList{scale->minimum, scale->maximum, scale->step}) : QVariant();
    if (slider.property(sliderValueTextProperty).toString() == text &&
        slider.property(sliderValueTextProperty).isValid() &&
        slider.property(sliderValueScaleProperty) == storedScale) {
        return;
    }
    const bool first = !slider.property(sliderValueTextProperty).isValid();
    slider.setProperty(sliderValueTextProperty, text);
    slider.setProperty(sliderValueScaleProperty, storedScale);
    if (first) {
        // Setting a slider's name or description already asks Qt for its element, which is then
        // kept: a platform element made before the text existed is dropped so that ours replaces it.
        QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(&slider);
        if (existing && !dynamic_cast<SliderAccessible*>(existing)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
        }
    }
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(&slider, text);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace ulvo
