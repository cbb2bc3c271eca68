#pragma once

class QComboBox;
class QString;
class QWidget;

namespace ulvo {

enum class Language;

// What a plain widget is to a screen reader when Qt cannot tell from its class: a label that titles
// a section, or a widget drawn by a view that opens a menu when pressed.
enum class AccessibleRole {
    // Read as a heading, named by its text (or its accessible name when one is set).
    heading,
    // Read as a button that opens a menu, named by its accessible name; pressing it through the
    // screen reader (press or show-menu) sends it the Space key its view opens the menu on.
    menuButton,
};

// Gives `widget` (a QLabel, or a plain QWidget) `role` for screen readers. Call before anything has
// asked for the widget's accessible interface (when it is made). Main thread.
void setAccessibleRole(QWidget& widget, AccessibleRole role);

// Names `box` for screen readers by what it chooses ("Theme"); its current choice is read as its
// value. (Qt on Linux reads a combo box's current text as its name, whatever name it was given, so
// a reader heard "Monochrome" and never what it chose.) Call again when the name changes, as after
// a change of language. Main thread.
void setAccessibleChoiceName(QComboBox& box, const QString& name);

// The name of a control that each card or row repeats ("적용", "더 보기"), said with the card or row
// it acts on so that a screen reader tells them apart: "Apply for Contrast", "대비 적용". `shown` is
// the control's own text in the language shown (in English it comes first, so that the name begins
// with the words on screen), `item` the card's or row's name as shown.
QString accessibleNameForItem(const QString& shown, const QString& item, Language language);

} // namespace ulvo
