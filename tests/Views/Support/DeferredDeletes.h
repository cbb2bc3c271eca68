#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace ulvo::test {

// Deletes what was handed to `deleteLater()` so far, as the interface's event loop does once
// control is back in it. Widget tests drive their views from the test body and a manual main queue,
// outside any event loop, and `QApplication::processEvents()` leaves a deferred delete to the loop
// that asked for it, so without this a row a view replaced (taken out of its tree and left to be
// deleted) would outlive the test: the application each fixture destroys drops the pending deletes.
// Call it where a fixture settles and before the views' context goes.
inline void processDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace ulvo::test
