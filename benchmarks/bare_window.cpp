// The floor for the interface's start-up: a bare Qt Widgets program that shows one empty 840x620
// window, the main window's default size, and reports its first paint the way `ulvo` does with
// ULVO_REPORT_FIRST_WINDOW=1 ("ulvo: first window shown at <seconds>" on standard error, on the
// first expose of a window, CLOCK_MONOTONIC). Whatever `ulvo` takes beyond this is our own start-up.
// It stays open like `ulvo` until it is ended (benchmarks/first_window_benchmark.py ends both).
//
// Usage: ulvo-bare-window-benchmark [--quit]   (--quit ends it right after the report)

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

class BareWindowFirstExposeReport final : public QObject {
public:
    explicit BareWindowFirstExposeReport(bool quitAfterReport) : quitAfterReport_(quitAfterReport) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                std::fprintf(stderr, "ulvo: first window shown at %lld.%09ld\n", static_cast<long long>(now.tv_sec),
                             now.tv_nsec);
                std::fflush(stderr);
                reported_ = true;
                if (quitAfterReport_) QCoreApplication::quit();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool quitAfterReport_;
    bool reported_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const bool quitAfterReport = argc > 1 && std::strcmp(argv[1], "--quit") == 0;
    QApplication application(argc, argv);
    BareWindowFirstExposeReport report(quitAfterReport);
    application.installEventFilter(&report);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ulvo"));
    window.resize(840, 620);
    window.show();
    return application.exec();
}
