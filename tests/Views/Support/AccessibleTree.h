#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace ulvo::test {

// One element of the accessibility tree as a screen reader meets it.
struct AccessibleTreeElement {
    QAccessibleInterface* element = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    // Class and object names from the window down to the element, for failure messages.
    std::string path;
};

// Roles a user acts on: a screen reader announces them as controls and reads their names.
inline bool isInteractiveAccessibleRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem: return true;
    default: return false;
    }
}

inline std::string accessibleTreeStep(QAccessibleInterface* element) {
    QObject* object = element->object();
    std::string step = object ? object->metaObject()->className() : "(no object)";
    if (object && !object->objectName().isEmpty()) step += "#" + object->objectName().toStdString();
    return step;
}

inline void collectAccessibleTree(QAccessibleInterface* element, const std::string& parentPath,
                                  std::vector<AccessibleTreeElement>& into) {
    if (!element || !element->isValid() || element->state().invisible) return;
    const std::string path =
        parentPath.empty() ? accessibleTreeStep(element) : parentPath + " > " + accessibleTreeStep(element);
    into.push_back({element, element->role(), element->text(QAccessible::Name), path});
    for (int index = 0; index < element->childCount(); ++index) {
        collectAccessibleTree(element->child(index), path, into);
    }
}

// The visible elements under `root` (itself included), as the accessibility tree lists them.
inline std::vector<AccessibleTreeElement> visibleAccessibleTree(QWidget& root) {
    std::vector<AccessibleTreeElement> elements;
    collectAccessibleTree(QAccessible::queryAccessibleInterface(&root), {}, elements);
    return elements;
}

// The visible controls under `root` whose name a screen reader would find empty.
inline std::vector<std::string> unnamedInteractiveElements(QWidget& root) {
    std::vector<std::string> unnamed;
    for (const auto& element : visibleAccessibleTree(root)) {
        if (isInteractiveAccessibleRole(element.role) && element.name.trimmed().isEmpty()) {
            unnamed.push_back(element.path);
        }
    }
    return unnamed;
}

// Counts the visible controls under `root`, so that a check of their names cannot pass on none.
inline int interactiveElementCount(QWidget& root) {
    int count = 0;
    for (const auto& element : visibleAccessibleTree(root)) {
        if (isInteractiveAccessibleRole(element.role)) ++count;
    }
    return count;
}

// The outermost scroll area `widget` is in inside `window`, if any.
inline QScrollArea* tabOrderScrollArea(QWidget& widget, QWidget& window) {
    QScrollArea* outermost = nullptr;
    for (QWidget* ancestor = widget.parentWidget(); ancestor && ancestor != &window;
         ancestor = ancestor->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(ancestor)) outermost = scroll;
    }
    return outermost;
}

// Where `widget` sits in `window` with every scroll area it is in scrolled to its top: positions in
// the page, which do not change when focus scrolls the page.
inline QRect tabOrderPageRect(QWidget& widget, QWidget& window) {
    QRect rect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    for (QWidget* ancestor = widget.parentWidget(); ancestor && ancestor != &window;
         ancestor = ancestor->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(ancestor)) {
            rect.translate(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value());
        }
    }
    return rect;
}

struct TabStop {
    QWidget* widget = nullptr;
    // In the page of its scroll area (or the window, outside any).
    QRect rect;
    // The scroll area it moves with, and where that area sits in the window.
    QScrollArea* scrollArea = nullptr;
    QRect regionRect;
    std::string path;
};

// The widgets Tab visits in `window`, from `first` on, once round (at most `limit` presses).
inline std::vector<TabStop> tabStops(QWidget& window, QWidget& first, int limit = 400) {
    std::vector<TabStop> stops;
    first.setFocus(Qt::TabFocusReason);
    for (int press = 0; press < limit; ++press) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || (press > 0 && focused == &first)) break;
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(focused);
        QScrollArea* scrollArea = tabOrderScrollArea(*focused, window);
        const QRect regionRect = scrollArea ? QRect(scrollArea->mapTo(&window, QPoint(0, 0)), scrollArea->size())
                                            : QRect(focused->mapTo(&window, QPoint(0, 0)), focused->size());
        stops.push_back({focused, tabOrderPageRect(*focused, window), scrollArea, regionRect,
                         std::string(focused->metaObject()->className()) + " '" +
                             (element ? element->text(QAccessible::Name).toStdString() : std::string()) + "'"});
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focused, &tab);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : focused, &release);
    }
    return stops;
}

// The index of the column in `columns` (each the widgets holding one column's controls) that holds
// `widget`; -1 outside them all.
inline int drawnColumnHolding(const QWidget* widget, const std::vector<std::vector<QWidget*>>& columns) {
    for (std::size_t column = 0; column < columns.size(); ++column) {
        for (const QWidget* holder : columns[column]) {
            if (holder == widget || holder->isAncestorOf(widget)) return static_cast<int>(column);
        }
    }
    return -1;
}

// Steps of `stops` that go against reading order: to a control wholly above the one before, or to
// one on the same line but to its left. Controls of one scroll area are compared where they sit in
// its page; a control outside it is compared with the area as a whole. `columns` are the columns the
// window draws side by side, left to right: each is read whole before the next, so the step from
// the end of one to the top of the next goes up rightly, but a step back into a column already left,
// or into one left of a column already read, is against the order.
inline std::vector<std::string> tabStepsAgainstReadingOrder(const std::vector<TabStop>& stops,
                                                            const std::vector<std::vector<QWidget*>>& columns = {}) {
    std::vector<std::string> backwards;
    int lastColumnLeft = -1;
    for (size_t index = 1; index < stops.size(); ++index) {
        const int fromColumn = drawnColumnHolding(stops[index - 1].widget, columns);
        const int toColumn = drawnColumnHolding(stops[index].widget, columns);
        if (fromColumn != toColumn) {
            if (fromColumn >= 0) lastColumnLeft = std::max(lastColumnLeft, fromColumn);
            if (toColumn >= 0 && toColumn <= lastColumnLeft) {
                backwards.push_back(stops[index - 1].path + " -> " + stops[index].path + " (back into column " +
                                    std::to_string(toColumn) + ")");
                continue;
            }
            if (fromColumn >= 0 && toColumn >= 0) continue; // on to the top of the next column
        }
        const bool samePage = stops[index - 1].scrollArea == stops[index].scrollArea;
        const QRect& before = samePage ? stops[index - 1].rect : stops[index - 1].regionRect;
        const QRect& after = samePage ? stops[index].rect : stops[index].regionRect;
        if (before.contains(after) || after.contains(before)) continue; // into or out of a scroll area
        const bool above = after.bottom() < before.top();
        const bool sameLine = after.top() <= before.bottom() && before.top() <= after.bottom();
        const bool leftOnSameLine = sameLine && after.right() < before.left();
        if (above || leftOnSameLine) {
            backwards.push_back(stops[index - 1].path + " -> " + stops[index].path);
        }
    }
    return backwards;
}

} // namespace ulvo::test
