#include "Views/Components/KeyRepeatWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace ulvo {

KeyRepeatWatch::KeyRepeatWatch(QObject* parent) : QObject(parent) {
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

KeyRepeatWatch::~KeyRepeatWatch() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

bool KeyRepeatWatch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        lastRelease_ = KeyAtTime{key.key(), key.timestamp()};
    } else if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        // A press reaches several receivers (the shortcut's override, the window, the focused
        // control), each time with the same key and time, so each judges it alike. Events made
        // without a time (0) are never counted as a release's twin.
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool twinOfRelease = key.timestamp() != 0 && lastRelease_ && lastRelease_->key == key.key() &&
                                   lastRelease_->timestamp == key.timestamp();
        lastPressRepeats_ = key.isAutoRepeat() || twinOfRelease;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ulvo
