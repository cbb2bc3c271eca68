/*
 * Attaches a coordinator pointer to a form as a dynamic property and finds it again by walking up
 * the parent widgets, so a field needs no direct link to its form. A separate event filter on the
 * form clears the window's keyboard focus on a mouse press.
 */
#include "Views/Components/NumericEditEnvironment.h"

#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace ulvo {

namespace {

constexpr const char* numericEditCoordinatorProperty = "ulvoNumericEditCoordinator";

class OutsideClickResigner final : public QObject {
public:
    explicit OutsideClickResigner(QWidget& form) : QObject(&form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            if (auto* form = qobject_cast<QWidget*>(watched)) {
                if (QWidget* focused = form->window()->focusWidget()) {
                    focused->clearFocus();
                }
            }
        }
        // The press is only observed, so the form still handles it as usual.
        return false;
    }
};

} // namespace

void setNumericEditCoordinator(QWidget& form, NumericEditCoordinator* coordinator) {
    form.setProperty(numericEditCoordinatorProperty, QVariant::fromValue(static_cast<void*>(coordinator)));
}

NumericEditCoordinator* numericEditCoordinatorOf(const QWidget& widget) {
    for (const QWidget* current = &widget; current; current = current->parentWidget()) {
        const QVariant value = current->property(numericEditCoordinatorProperty);
        // A form given a null coordinator still holds a valid property: the search stops there and
        // returns null, without reaching an outer form.
        if (value.isValid()) {
            return static_cast<NumericEditCoordinator*>(value.value<void*>());
        }
    }
    return nullptr;
}

void resignsTextInputOnOutsideClick(QWidget& form) {
    form.installEventFilter(new OutsideClickResigner(form));
}

} // namespace ulvo
