/*
 * Runs each command on its own thread and posts the encoded answer to `context_`, on whose thread
 * `finished_` and then the caller's callback are called. `run` first clears ended threads through
 * `joinFinished`, and the destructor joins the rest. `runInProcess` executes a command line
 * directly and returns its status and output, in the form that the work must return.
 */
#include "App/Interface/QuillaneInstanceCommandRunner.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

#include "Platform/PlatformServices.h"
#include "Services/CLI/QuillaneCLI.h"

namespace ulvo {

QuillaneInstanceCommandRunner::QuillaneInstanceCommandRunner(Work work, Finished finished)
    : work_(std::move(work)), finished_(std::move(finished)), context_(std::make_unique<QObject>()) {}

// The threads use `work_`, `finished_` and the context, so they are all joined before any member
// goes.
QuillaneInstanceCommandRunner::~QuillaneInstanceCommandRunner() {
    for (auto& entry : running_)
        if (entry.thread.joinable()) entry.thread.join();
    // Answers posted meanwhile go with the context, undelivered.
    context_.reset();
}

void QuillaneInstanceCommandRunner::joinFinished() {
    for (auto entry = running_.begin(); entry != running_.end();) {
        // `done` is set by the thread's last statement, so the join hardly waits; commands still
        // running are passed over.
        if (entry->done.load()) {
            entry->thread.join();
            entry = running_.erase(entry);
        } else {
            ++entry;
        }
    }
}

void QuillaneInstanceCommandRunner::run(const std::vector<std::string>& arguments, AnswerLine answer) {
    joinFinished();
    // A list keeps its elements in place, so the thread's reference to `entry` holds while others
    // are added or erased.
    auto& entry = running_.emplace_back();
    QObject* context = context_.get();
    entry.thread = std::thread([this, &entry, context, arguments, answer = std::move(answer)] {
        auto line = QuillaneCLIHandOff::encodeAnswer(work_(arguments));
        QMetaObject::invokeMethod(
            context,
            [finished = finished_, answer, line = std::move(line)] {
                // The caller may look at the interface as soon as it has the answer.
                if (finished) finished();
                answer(line);
            },
            Qt::QueuedConnection);
        entry.done.store(true);
    });
}

QuillaneCLIHandOff::Answer QuillaneInstanceCommandRunner::runInProcess(const platform::PlatformServices& services,
                                                                       const std::vector<std::string>& arguments) {
    QuillaneCLIHandOff::Answer answer;
    auto environment = QuillaneCLIEnvironment::production(services);
    // Both callbacks append to the local `answer`, which outlives the temporary CLI object run
    // below.
    environment.standardOutput = [&answer](std::string_view text) {
        answer.standardOutput += text;
        return true;
    };
    environment.standardError = [&answer](std::string_view text) {
        answer.standardError += text;
        return true;
    };
    answer.status = QuillaneCLI::production(std::move(environment)).run(arguments);
    return answer;
}

} // namespace ulvo
