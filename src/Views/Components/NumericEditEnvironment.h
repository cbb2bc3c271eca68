#pragma once

class QWidget;

namespace ulvo {

class NumericEditCoordinator;

// A form hands its numeric edit coordinator to every numeric input field inside it: the nearest
// ancestor that carries one decides. A field outside any such form works alone. The form keeps the
// coordinator alive longer than its fields.
void setNumericEditCoordinator(QWidget& form, NumericEditCoordinator* coordinator);
NumericEditCoordinator* numericEditCoordinatorOf(const QWidget& widget);

// Ends text entry when the user clicks empty space of `form` (a click that no control inside it
// takes): whatever text box has the keyboard focus in the form's window loses it, which commits
// nothing (a typed value stays pending). Lives as long as `form`.
void resignsTextInputOnOutsideClick(QWidget& form);

} // namespace ulvo
