#include "Views/Components/AccessibleRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace ulvo {

namespace {

constexpr const char* accessibleRoleProperty = "ulvoAccessibleRole";

class RoleAccessible final : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, AccessibleRole role)
        : QAccessibleWidget(widget, role == AccessibleRole::heading ? QAccessible::Heading : QAccessible::ButtonMenu),
          kind_(role) {}

    QString text(QAccessible::Text textType) const override {
        if (textType == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto* label = qobject_cast<QLabel*>(widget())) return label->text();
        }
        return QAccessibleWidget::text(textType);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (kind_ == AccessibleRole::menuButton) state.hasPopup = true;
        return state;
    }
    QStringList actionNames() const override {
        if (kind_ != AccessibleRole::menuButton || !widget()->isEnabled() || widget()->focusPolicy() == Qt::NoFocus)
            return {};
        return {pressAction(), showMenuAction()};
    }
    void doAction(const QString& actionName) override {
        if (!actionNames().contains(actionName)) return;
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
    if (className != QLatin1String("QLabel") && className != QLatin1String("QWidget")) return nullptr;
    const QVariant role = object->property(accessibleRoleProperty);
    if (!role.isValid()) return nullptr;
    return new RoleAccessible(static_cast<QWidget*>(object), static_cast<AccessibleRole>(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget& widget, AccessibleRole role) {
    // Installed for every application object (Qt drops factories with it); a factory already
    // installed is not added twice.
    QAccessible::installFactory(roleAccessibleFactory);
    widget.setProperty(accessibleRoleProperty, static_cast<int>(role));
}

} // namespace ulvo
