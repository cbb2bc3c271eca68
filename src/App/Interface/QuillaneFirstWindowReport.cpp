/*
 * Filters the application's events until a window is exposed, then prints the time and removes
 * itself. The application owns the object as its parent.
 */
#include "App/Interface/QuillaneFirstWindowReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ulvo {

QuillaneFirstWindowReport::QuillaneFirstWindowReport(QObject* application) : QObject(application) {
    application->installEventFilter(this);
}

void QuillaneFirstWindowReport::installIfRequested(QObject* application) {
    const char* requested = std::getenv("ULVO_REPORT_FIRST_WINDOW");
    if (requested && std::strcmp(requested, "1") == 0) new QuillaneFirstWindowReport(application);
}

bool QuillaneFirstWindowReport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose) {
        auto* window = qobject_cast<QWindow*>(watched);
        // An expose event also comes when a window stops being visible, so the state is checked
        // too.
        if (window && window->isExposed()) {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            // The fraction is padded to nine digits: 12 s and 5000000 ns print as 12.005000000.
            std::fprintf(stderr, "ulvo: first window shown at %lld.%09ld\n", static_cast<long long>(now.tv_sec),
                         now.tv_nsec);
            std::fflush(stderr);
            // Removed at once, since the deletion waits for the event loop and another expose
            // could come first.
            parent()->removeEventFilter(this);
            deleteLater();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ulvo
