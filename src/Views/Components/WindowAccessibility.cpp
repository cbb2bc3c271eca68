#include "Views/Components/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace ulvo {

namespace {

// The application as screen readers list it: every window of its own. Qt leaves pop-up windows out
// of the list, which left out the tray panel (a pop-up under its tray icon) with every control in it.
// Menus stay out: a reader reaches them through the button or bar that opened them.
class ApplicationAccessibility final : public QAccessibleApplication {
public:
    int childCount() const override { return static_cast<int>(windows().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object()) return -1;
        return static_cast<int>(windows().indexOf(child->object()));
    }
    QAccessibleInterface* child(int index) const override {
        const QObjectList list = windows();
        if (index < 0 || index >= list.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(list.at(index));
    }

private:
    static QObjectList windows() {
        QObjectList list;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->type() == Qt::Desktop) continue;
            QAccessibleInterface* root = window->accessibleRoot();
            if (!root || !root->object()) continue;
            if (window->type() == Qt::Popup && (!window->isVisible() || qobject_cast<QMenu*>(root->object()))) continue;
            list.append(root->object());
        }
        return list;
    }
};

// A plain widget is a window only while it is one. Qt keeps an interface for as long as its widget
// lives, and a widget is often made without a parent and put in its page later (naming it there
// made its interface already): it would have been read as a window (AT-SPI's "frame") in the middle
// of the page for good.
class PlainWidgetAccessible final : public QAccessibleWidget {
public:
    explicit PlainWidgetAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}
    QAccessible::Role role() const override { return widget()->isWindow() ? QAccessible::Window : QAccessible::Client; }
};

// A frame inside a window: a line drawn between parts reads as a separator, any other frame as the
// plain container it is, not as a frame around something (which AT-SPI reports as a window's
// frame). Asked again each time: a frame's shape may change.
class InnerFrameAccessible final : public QAccessibleWidget {
public:
    explicit InnerFrameAccessible(QFrame* frame) : QAccessibleWidget(frame, QAccessible::Client) {}
    QAccessible::Role role() const override {
        const auto* frame = static_cast<const QFrame*>(widget());
        if (frame->isWindow()) return QAccessible::Window;
        const QFrame::Shape shape = frame->frameShape();
        return shape == QFrame::HLine || shape == QFrame::VLine ? QAccessible::Separator : QAccessible::Client;
    }
};

// A top-level widget of no more specific kind: dialogs, menus and Qt's own popups keep the roles
// Qt gives them, because the factory sees their class names before it reaches QWidget. A frame
// shown as a window (a popover) keeps Qt's role too.
QAccessibleInterface* windowAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QApplication") && object && object == QCoreApplication::instance())
        return new ApplicationAccessibility;
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QFrame")) {
        return widget->isWindow() ? nullptr : new InnerFrameAccessible(static_cast<QFrame*>(widget));
    }
    if (className != QLatin1String("QWidget") || !widget->isWindow()) return nullptr;
    return new PlainWidgetAccessible(widget);
}

} // namespace

void installWindowAccessibility() {
    // Installed for every application object (Qt drops factories with it); a factory already
    // installed is not added twice.
    QAccessible::installFactory(windowAccessibleFactory);
    // The application's entry, if something asked for it before the factory was there, is made
    // again by the factory the next time it is asked for.
    if (!QCoreApplication::instance()) return;
    if (QAccessibleInterface* application = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
        application && !dynamic_cast<ApplicationAccessibility*>(application)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
    }
}

} // namespace ulvo
