#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Models/Automation/ParsedAutomationURL.h"

class QTimer;

namespace ulvo {

class ApplicationShell;
class Subscription;
struct DisplaySnapshot;
struct InstanceRequest;
template <typename T>
class Published;

// Carries out what reaches the running interface from outside: the automation URLs of its own
// start and those later starts hand over, and their wish to see the window.
//
// URLs go to the shell's automation-URL handler (the store), and only once the store knows some
// display: at start the display list may still be empty, and a URL carried out then would find no
// display to apply to. They wait for the first non-empty list, or `displayWaitMilliseconds` at
// most, and for the shell's start (its window on screen): a URL may wait for a settings lock that
// another program holds, and the window comes first, its refusal after. Then they go in the order
// they came. "open" URLs and bare later starts also bring the main
// window forward. A later start's request is answered once it was carried out: a URL that was not
// carried out completely with what the status line says about it, so that the later start can
// tell the user where it was started. Main thread only; `shell` and `displays` must outlive it.
class InstanceRequestRouter {
public:
    static constexpr int defaultDisplayWaitMilliseconds = 5000;
    // Gets the answer line of a request (InstanceMessage), once.
    using AnswerLine = std::function<void(const std::string& line)>;

    InstanceRequestRouter(ApplicationShell& shell, const Published<std::vector<DisplaySnapshot>>& displays,
                          int displayWaitMilliseconds = defaultDisplayWaitMilliseconds);
    ~InstanceRequestRouter();
    InstanceRequestRouter(const InstanceRequestRouter&) = delete;
    InstanceRequestRouter& operator=(const InstanceRequestRouter&) = delete;

    // A later start's request; `answer` gets its answer line once it was carried out.
    void handle(const InstanceRequest& request, AnswerLine answer);
    // A URL of this start's own arguments: nobody waits for an answer.
    void openURL(const std::string& url);

    // Whether URLs are carried out at once (the displays are known or the wait is over).
    bool acceptingURLs() const { return accepting_; }

private:
    struct PendingURL {
        ParsedAutomationURL url;
        // Empty for a URL nobody waits for.
        AnswerLine answer;
    };
    void openURL(const std::string& url, AnswerLine answer);
    void displaysSettled();
    void startAccepting();
    void carryOut(const PendingURL& pending);

    ApplicationShell& shell_;
    std::unique_ptr<Subscription> displays_;
    std::unique_ptr<QTimer> displayWait_;
    std::deque<PendingURL> pending_;
    // The displays are known (or their wait is over), and the shell has started.
    bool displaysSettled_ = false;
    bool shellStarted_ = false;
    bool accepting_ = false;
};

} // namespace ulvo
