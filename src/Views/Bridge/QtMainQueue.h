#pragma once

#include <functional>

#include "Foundation/MainQueue.h"

class QObject;

namespace ulvo {

// The main queue of the interface process: the Qt event loop of the application's thread.
// post() and postAfter() are safe from any thread; tasks run on the thread that owns `context`
// (the application object), and are dropped when it is gone.
class QtMainQueue final : public MainQueue {
public:
    explicit QtMainQueue(QObject* context);

    void post(std::function<void()> task) override;
    ScheduledTask postAfter(double seconds, std::function<void()> task) override;
    bool isCurrent() const override;

private:
    QObject* context_;
};

} // namespace ulvo
