#include "Views/Components/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace ulvo {

namespace {

// A top-level widget of no more specific kind: dialogs, menus and Qt's own popups keep the roles
// Qt gives them, because the factory sees their class names before it reaches QWidget.
QAccessibleInterface* windowAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isWindow()) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void installWindowAccessibility() {
    // Installed for every application object (Qt drops factories with it); a factory already
    // installed is not added twice.
    QAccessible::installFactory(windowAccessibleFactory);
}

} // namespace ulvo
