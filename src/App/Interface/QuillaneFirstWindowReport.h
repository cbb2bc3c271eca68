#pragma once

#include <QObject>

namespace ulvo {

// For start-up measurements: when the first window of the application is shown on screen, prints
// "ulvo: first window shown at <seconds>" (CLOCK_MONOTONIC, the clock another process compares
// it with) on standard error, once, and stops watching. Installed only when ULVO_REPORT_FIRST_WINDOW
// is "1". Main thread; needs a running QGuiApplication.
class QuillaneFirstWindowReport final : public QObject {
    Q_OBJECT
public:
    // Installs the report on the application when the environment asks for it.
    static void installIfRequested(QObject* application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit QuillaneFirstWindowReport(QObject* application);
};

} // namespace ulvo
