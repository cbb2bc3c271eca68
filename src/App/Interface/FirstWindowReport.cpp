/*
 * Prints monotonic timestamps for start-up steps and for the first exposure of an ordinary window
 * and of the tray icon. An event filter on the whole application catches the exposures, whichever
 * window they belong to, and two flags decide what is still to be printed and when the filter
 * goes. Marked steps bypass the filter and its flags, so they need no installed object.
 */
#include "App/Interface/FirstWindowReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "App/Interface/TrayEntry.h"

namespace ulvo {

namespace {

bool firstWindowReportRequested() {
    const char* requested = std::getenv("ULVO_REPORT_FIRST_WINDOW");
    return requested && std::strcmp(requested, "1") == 0;
}

void printFirstWindowReportLine(const char* what) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanoseconds are zero-padded to nine digits: 5 s and 1234 ns print as 5.000001234, not
    // 5.1234.
    std::fprintf(stderr, "ulvo: %s at %lld.%09ld\n", what, static_cast<long long>(now.tv_sec), now.tv_nsec);
    std::fflush(stderr);
}

// Qt's tray icon on X11 is a small window of its own that the desktop's tray embeds.
bool isTrayIconWindow(QWindow& window) {
    const QWidget* widget = QWidget::find(window.winId());
    // Matched by class name because the widget's type is private to Qt.
    return widget && widget->inherits("QSystemTrayIconSys");
}

} // namespace

FirstWindowReport::FirstWindowReport(QObject* application) : QObject(application) {
    application->installEventFilter(this);
}

void FirstWindowReport::installIfRequested(QObject* application) {
    if (firstWindowReportRequested()) new FirstWindowReport(application);
}

void FirstWindowReport::mark(const char* moment) {
    if (!firstWindowReportRequested()) return;
    const std::string line = std::string("start-up ") + moment;
    printFirstWindowReportLine(line.c_str());
}

bool FirstWindowReport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose) {
        auto* window = qobject_cast<QWindow*>(watched);
        // Qt also sends Expose when a window stops being visible, so the event alone proves
        // nothing.
        if (window && window->isExposed()) {
            if (isTrayIconWindow(*window)) {
                if (!trayIconReported_) printFirstWindowReportLine("tray icon shown");
                trayIconReported_ = true;
            } else {
                if (!windowReported_) printFirstWindowReportLine("first window shown");
                windowReported_ = true;
            }
            if (windowReported_ && (trayIconReported_ || !TrayEntry::systemTrayAvailableNow())) {
                parent()->removeEventFilter(this);
                // Deletion waits for the event loop because this object is still running its own
                // filter.
                deleteLater();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ulvo
