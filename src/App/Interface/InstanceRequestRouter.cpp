#include "App/Interface/InstanceRequestRouter.h"

#include <QPointer>
#include <QTimer>

#include "App/Interface/ApplicationShell.h"
#include "App/Interface/InstanceMessage.h"
#include "Foundation/Published.h"
#include "Models/Automation/AutomationURLParser.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

InstanceRequestRouter::InstanceRequestRouter(ApplicationShell& shell,
                                             const Published<std::vector<DisplaySnapshot>>& displays,
                                             int displayWaitMilliseconds)
    : shell_(shell), displayWait_(std::make_unique<QTimer>()) {
    // The wait is a timer stopped once URLs are accepted: nothing is left to wake an idle process.
    displayWait_->setSingleShot(true);
    QObject::connect(displayWait_.get(), &QTimer::timeout, [this] { displaysSettled(); });
    displayWait_->start(displayWaitMilliseconds);
    displays_ = std::make_unique<Subscription>(displays.subscribe([this](const std::vector<DisplaySnapshot>& list) {
        // Not from inside the store's publishing: the URL changes the store in turn.
        if (!list.empty()) QTimer::singleShot(0, displayWait_.get(), [this] { displaysSettled(); });
    }));
    // The shell outlives the router, and runs this on a later turn: the timer, which goes with the
    // router, is what carries it.
    QPointer<QTimer> alive(displayWait_.get());
    shell_.afterStarting([this, alive] {
        if (!alive) return;
        shellStarted_ = true;
        startAccepting();
    });
}

InstanceRequestRouter::~InstanceRequestRouter() = default;

void InstanceRequestRouter::handle(const InstanceRequest& request, AnswerLine answer) {
    if (request.kind == InstanceRequest::Kind::activate) {
        shell_.openMainWindow();
        if (answer) answer(std::string(InstanceMessage::acceptedAnswer));
    } else {
        openURL(request.url, std::move(answer));
    }
}

void InstanceRequestRouter::openURL(const std::string& url) {
    openURL(url, {});
}

void InstanceRequestRouter::openURL(const std::string& url, AnswerLine answer) {
    // Read once here: the store carries out the same reading that decides about the window.
    PendingURL pending{AutomationURLParser::parse(url), std::move(answer)};
    if (accepting_) {
        carryOut(pending);
    } else {
        pending_.push_back(std::move(pending));
    }
}

void InstanceRequestRouter::displaysSettled() {
    if (displaysSettled_) return;
    displaysSettled_ = true;
    displayWait_->stop();
    displays_->cancel();
    startAccepting();
}

void InstanceRequestRouter::startAccepting() {
    if (accepting_ || !displaysSettled_ || !shellStarted_) return;
    accepting_ = true;
    while (!pending_.empty()) {
        const auto pending = std::move(pending_.front());
        pending_.pop_front();
        carryOut(pending);
    }
}

void InstanceRequestRouter::carryOut(const PendingURL& pending) {
    const auto notCarriedOut = shell_.openAutomationURL(pending.url);
    // "open" asks for the application to come forward; the store only notes that it did.
    if (pending.url.asksToOpen()) shell_.openMainWindow();
    if (!pending.answer) return;
    pending.answer(notCarriedOut ? InstanceMessage::notCarriedOutAnswer(*notCarriedOut)
                                 : std::string(InstanceMessage::acceptedAnswer));
}

} // namespace ulvo
