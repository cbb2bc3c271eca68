#pragma once

#include <QObject>

namespace ulvo {

// For start-up measurements, installed only when ULVO_REPORT_FIRST_WINDOW is "1": prints on
// standard error, once each, "ulvo: first window shown at <seconds>" when the first ordinary window
// of the application is shown on screen, and "ulvo: tray icon shown at <seconds>" when its tray
// icon is (where the desktop's tray embeds a window for it), then stops watching. Seconds are
// CLOCK_MONOTONIC, the clock another process compares them with. Main thread; needs a running
// QApplication.
class FirstWindowReport final : public QObject {
    Q_OBJECT
public:
    // Installs the report on the application when the environment asks for it.
    static void installIfRequested(QObject* application);
    // With the same switch: "ulvo: start-up <moment> at <seconds>", the steps of a start between
    // the process and its first window. Any thread.
    static void mark(const char* moment);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstWindowReport(QObject* application);

    bool windowReported_ = false;
    bool trayIconReported_ = false;
};

} // namespace ulvo
