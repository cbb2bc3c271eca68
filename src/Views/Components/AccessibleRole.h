#pragma once

class QComboBox;
class QString;
class QWidget;

namespace ulvo {

enum class Language;

// What a plain widget is to a screen reader when Qt cannot tell from its class: a label that titles
// a section, a widget drawn by a view that opens a menu when pressed, or the rows of a list drawn
// by hand.
enum class AccessibleRole {
    // Read as a heading, named by its text (or its accessible name when one is set). A drawn
    // button so marked (a disclosure's title) keeps its press, done as Space does it.
    heading,
    // Read as a button that opens a menu, named by its accessible name; pressing it through the
    // screen reader (press or show-menu) opens the menu: a tool button's own, or, for a drawn
    // widget, the one its view opens on the Space key it is sent.
    menuButton,
    // Read as a list holding the items below.
    list,
    // Read as an item of a list, by its accessible name (what the row shows, as one text).
    listItem,
};

// Gives `widget` (a QLabel, a QToolButton, a plain QWidget or a drawn QAbstractButton) `role` for
// screen readers. Call
// when it is made: an element Qt made for it before (naming it makes one) is replaced. Main thread.
void setAccessibleRole(QWidget& widget, AccessibleRole role);

// Makes `picker` (a tool button with a menu, or a drawn widget that opens one) read as a menu button
// named by what it picks ("Choose display") that says its current choice ("DELL U2720Q") as its
// value and as its description, which is where a screen reader on Linux reads it. An empty `chosen`
// leaves it with no value and no description. Call again whenever the choice or the language
// changes. Main thread.
void setAccessiblePicker(QWidget& picker, const QString& name, const QString& chosen);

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
