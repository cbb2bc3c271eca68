#include "Views/Components/AccessibleRole.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include "Models/Language.h"

namespace ulvo {

namespace {

constexpr const char* accessibleRoleProperty = "ulvoAccessibleRole";
// The current choice of a picker, read as its value.
constexpr const char* accessibleValueProperty = "ulvoAccessibleValue";

QAccessible::Role qtRole(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::heading: return QAccessible::Heading;
    case AccessibleRole::menuButton: return QAccessible::ButtonMenu;
    case AccessibleRole::list: return QAccessible::List;
    case AccessibleRole::listItem: return QAccessible::ListItem;
    }
    return QAccessible::Client;
}

class RoleAccessible final : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, AccessibleRole role) : QAccessibleWidget(widget, qtRole(role)), kind_(role) {}

    QString text(QAccessible::Text textType) const override {
        if (textType == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto* label = qobject_cast<QLabel*>(widget())) return label->text();
        }
        if (textType == QAccessible::Value) return widget()->property(accessibleValueProperty).toString();
        return QAccessibleWidget::text(textType);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (kind_ == AccessibleRole::menuButton) state.hasPopup = true;
        return state;
    }
    QStringList actionNames() const override {
        if (!widget()->isEnabled() || widget()->focusPolicy() == Qt::NoFocus) return {};
        if (kind_ == AccessibleRole::menuButton) return {pressAction(), showMenuAction()};
        // A heading that is pressed (a disclosure's title) keeps its press.
        if (kind_ == AccessibleRole::heading && qobject_cast<QAbstractButton*>(widget())) return {pressAction()};
        return {};
    }
    void doAction(const QString& actionName) override {
        if (!actionNames().contains(actionName)) return;
        // A tool button's menu runs a loop of its own until it closes: opened later, so that the
        // screen reader's call returns at once.
        if (auto* button = qobject_cast<QToolButton*>(widget())) {
            QMetaObject::invokeMethod(button, &QToolButton::showMenu, Qt::QueuedConnection);
            return;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QApplication::sendEvent(widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
        QApplication::sendEvent(widget(), &release);
    }

private:
    AccessibleRole kind_;
};

// Asked before Qt's own factory (the last installed is asked first), so a label keeps its role here
// rather than Qt's plain text.
QAccessibleInterface* roleAccessibleFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (className != QLatin1String("QLabel") && className != QLatin1String("QWidget") &&
        className != QLatin1String("QToolButton") && className != QLatin1String("QAbstractButton"))
        return nullptr;
    const QVariant role = object->property(accessibleRoleProperty);
    if (!role.isValid()) return nullptr;
    return new RoleAccessible(static_cast<QWidget*>(object), static_cast<AccessibleRole>(role.toInt()));
}

constexpr const char* accessibleChoiceProperty = "ulvoAccessibleChoice";

// Marks the current choice as the selected item of the box's list, closed or open: a screen reader
// on Linux (AT-SPI) reads a choice's value from the item its list has selected, and Qt selects one
// only while the list is shown.
void selectCurrentChoiceInList(QComboBox& box) {
    QItemSelectionModel* selection = box.view() ? box.view()->selectionModel() : nullptr;
    if (!selection) return;
    const QModelIndex current = box.model()->index(box.currentIndex(), box.modelColumn(), box.rootModelIndex());
    if (current.isValid()) {
        selection->select(current, QItemSelectionModel::ClearAndSelect);
    } else {
        selection->clearSelection();
    }
}

// A combo box as Qt presents it elsewhere: named by its name (or the label it is the buddy of), its
// current text as its value, its list (and its text field, when editable) as its children, opened by
// press or show-menu.
class ChoiceAccessible final : public QAccessibleWidget {
public:
    explicit ChoiceAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text textType) const override {
        if (textType == QAccessible::Value)
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(textType);
    }
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) {
            // A choice set with its signals blocked (a list refilled) is marked when the list is read.
            selectCurrentChoiceInList(*box());
            return QAccessible::queryAccessibleInterface(box()->view());
        }
        if (index == 1 && box()->isEditable()) return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == box()->view()) return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (box()->isEditable() && box()->lineEdit()->rect().contains(box()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }
    // An editable box passes its focus to its text field, which is read as the focused child.
    QAccessibleInterface* focusChild() const override { return box()->isEditable() ? child(1) : nullptr; }
    QStringList actionNames() const override {
        if (!box()->isEnabled()) return {};
        return {showMenuAction(), pressAction()};
    }
    void doAction(const QString& actionName) override {
        if (!actionNames().contains(actionName)) return;
        if (box()->view()->isVisible()) {
            box()->hidePopup();
        } else {
            box()->showPopup();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* choiceAccessibleFactory(const QString& className, QObject* object) {
    if (!object || className != QLatin1String("QComboBox")) return nullptr;
    if (!object->property(accessibleChoiceProperty).toBool()) return nullptr;
    return new ChoiceAccessible(static_cast<QComboBox*>(object));
}

} // namespace

QString accessibleNameForItem(const QString& shown, const QString& item, Language language) {
    if (item.trimmed().isEmpty()) return shown;
    return language == Language::english ? shown + QStringLiteral(" for ") + item : item + QLatin1Char(' ') + shown;
}

void setAccessibleChoiceName(QComboBox& box, const QString& name) {
    QAccessible::installFactory(choiceAccessibleFactory);
    if (!box.property(accessibleChoiceProperty).toBool()) {
        box.setProperty(accessibleChoiceProperty, true);
        QObject::connect(&box, &QComboBox::currentIndexChanged, &box, [&box] { selectCurrentChoiceInList(box); });
    }
    selectCurrentChoiceInList(box);
    box.setAccessibleName(name);
}

void setAccessibleRole(QWidget& widget, AccessibleRole role) {
    // Installed for every application object (Qt drops factories with it); a factory already
    // installed is not added twice.
    QAccessible::installFactory(roleAccessibleFactory);
    widget.setProperty(accessibleRoleProperty, static_cast<int>(role));
    // Giving a widget its text or name already asks Qt for its element, which Qt then keeps: one
    // made before the role was given is dropped, so that the next question makes it with the role.
    QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(&widget);
    if (existing && !dynamic_cast<RoleAccessible*>(existing)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
}

void setAccessiblePicker(QWidget& picker, const QString& name, const QString& chosen) {
    // The role first: naming the picker may be what makes its interface.
    if (!picker.property(accessibleRoleProperty).isValid()) setAccessibleRole(picker, AccessibleRole::menuButton);
    picker.setProperty(accessibleValueProperty, chosen);
    picker.setAccessibleName(name);
    // A change of description is announced, so a reader hears the new choice on the picker.
    picker.setAccessibleDescription(chosen);
}

} // namespace ulvo
