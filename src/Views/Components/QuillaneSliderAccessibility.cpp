#include "Views/Components/QuillaneSliderAccessibility.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace ulvo {

namespace {

constexpr const char* quillaneSliderValueTextProperty = "quillaneAccessibleValueText";

// A slider whose value is read as its row's text; a platform slider keeps its numeric value
// interface so that assistive tools can still set it.
class QuillaneSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit QuillaneSliderAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

    QString text(QAccessible::Text textType) const override {
        if (textType == QAccessible::Value) return widget()->property(quillaneSliderValueTextProperty).toString();
        return QAccessibleWidget::text(textType);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && slider()) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return slider() ? QVariant(slider()->value()) : QVariant(); }
    void setCurrentValue(const QVariant& value) override {
        if (slider()) slider()->setValue(value.toInt());
    }
    QVariant maximumValue() const override { return slider() ? QVariant(slider()->maximum()) : QVariant(); }
    QVariant minimumValue() const override { return slider() ? QVariant(slider()->minimum()) : QVariant(); }
    QVariant minimumStepSize() const override { return slider() ? QVariant(slider()->singleStep()) : QVariant(); }

private:
    QAbstractSlider* slider() const { return qobject_cast<QAbstractSlider*>(widget()); }
};

QAccessibleInterface* quillaneSliderAccessibleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->property(quillaneSliderValueTextProperty).isValid()) return nullptr;
    return new QuillaneSliderAccessible(widget);
}

} // namespace

void setQuillaneSliderAccessibleValue(QWidget& slider, const QString& text) {
    // Installed for every application object (Qt drops factories with it); a factory already
    // installed is not added twice. It must be in place before the slider is first asked for.
    QAccessible::installFactory(quillaneSliderAccessibleFactory);
    if (slider.property(quillaneSliderValueTextProperty).toString() == text &&
        slider.property(quillaneSliderValueTextProperty).isValid()) {
        return;
    }
    const bool first = !slider.property(quillaneSliderValueTextProperty).isValid();
    slider.setProperty(quillaneSliderValueTextProperty, text);
    if (first) {
        // Setting a slider's name or description already asks Qt for its element, which is then
        // kept: a platform element made before the text existed is dropped so that ours replaces it.
        QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(&slider);
        if (existing && !dynamic_cast<QuillaneSliderAccessible*>(existing)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
        }
    }
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(&slider, text);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace ulvo
