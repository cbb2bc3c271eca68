#include "App/Interface/InstanceCommandRunner.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

#include "Platform/PlatformServices.h"
#include "Services/CLI/CLI.h"
#include "Services/CLI/Commands/DisplayConfigCommand.h"

namespace ulvo {

struct InstanceCommandRunner::Shared {
    explicit Shared(Work work) : work(std::move(work)) {}

    // Called on the commands' threads; never changed.
    const Work work;

    std::mutex mutex;
    std::condition_variable commandEnded;
    // Guarded by `mutex`: the commands whose work has not returned, and those whose work has.
    std::size_t running = 0;
    std::set<std::uint64_t> ended;
    // Guarded by `mutex`: where a thread posts its answer, and to whom; both null once the runner
    // has begun to go, after which nothing is posted.
    QObject* context = nullptr;
    InstanceCommandRunner* owner = nullptr;
};

namespace {

// The joint state of runners whose commands were abandoned, kept until the process ends: an
// abandoned thread then never holds its last reference, so neither the work nor what it holds
// (the interface's platform objects) is ever destroyed on that thread, or while it may still use
// them. One runner's worth at most in a real run: the interface's, abandoned as it quits.
void keepUntilTheProcessEnds(std::shared_ptr<void> state) {
    static std::mutex keptMutex;
    // Never destroyed, so not at exit either, when an abandoned thread may still be running.
    static auto* kept = new std::vector<std::shared_ptr<void>>();
    const std::lock_guard lock(keptMutex);
    kept->push_back(std::move(state));
}

} // namespace

InstanceCommandRunner::InstanceCommandRunner(Work work, Finished finished, InstanceCommandLimits limits)
    : shared_(std::make_shared<Shared>(std::move(work))), finished_(std::move(finished)), limits_(limits),
      context_(std::make_unique<QObject>()) {
    shared_->context = context_.get();
    shared_->owner = this;
}

InstanceCommandRunner::~InstanceCommandRunner() {
    std::set<std::uint64_t> ended;
    bool abandoning = false;
    {
        std::unique_lock lock(shared_->mutex);
        shared_->commandEnded.wait_for(lock, limits_.quitPatience, [this] { return shared_->running == 0; });
        // From here on no thread posts anything.
        shared_->context = nullptr;
        shared_->owner = nullptr;
        ended = shared_->ended;
        abandoning = shared_->running > 0;
    }
    // Answers posted meanwhile go with the context, undelivered.
    context_.reset();
    for (auto& [number, command] : commands_) {
        // A thread whose work has returned has nothing left to do but end.
        if (ended.contains(number))
            command.thread.join();
        else
            command.thread.detach();
    }
    if (abandoning) keepUntilTheProcessEnds(shared_);
}

std::size_t InstanceCommandRunner::runningCommandCount() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->running;
}

void InstanceCommandRunner::run(const std::vector<std::string>& arguments, AnswerLine answer) {
    {
        std::unique_lock lock(shared_->mutex);
        if (shared_->running >= limits_.maximumRunningCommands) {
            const auto running = shared_->running;
            lock.unlock();
            auto line = CLIHandOff::encodeAnswer(CLIHandOff::busyAnswer(arguments, running));
            QMetaObject::invokeMethod(
                context_.get(), [answer = std::move(answer), line = std::move(line)] { answer(line); },
                Qt::QueuedConnection);
            return;
        }
        ++shared_->running;
    }
    const auto number = nextCommand_++;
    auto& command = commands_[number];
    command.answer = std::move(answer);
    // The thread holds the joint state and its own copies, nothing of the runner's.
    command.thread = std::thread([shared = shared_, number, arguments] {
        auto line = CLIHandOff::encodeAnswer(shared->work(arguments));
        const std::lock_guard lock(shared->mutex);
        --shared->running;
        shared->ended.insert(number);
        if (shared->context) {
            // Runs on the main thread while the runner is there: the runner drops what is still
            // queued for its context before it goes.
            QMetaObject::invokeMethod(
                shared->context,
                [owner = shared->owner, number, line = std::move(line)] { owner->deliver(number, line); },
                Qt::QueuedConnection);
        }
        shared->commandEnded.notify_all();
    });
}

void InstanceCommandRunner::deliver(std::uint64_t number, const std::string& line) {
    const auto found = commands_.find(number);
    if (found == commands_.end()) return;
    // Its work has returned and it posted this: the thread is ending.
    found->second.thread.join();
    auto answer = std::move(found->second.answer);
    commands_.erase(found);
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->ended.erase(number);
    }
    // The caller may look at the interface as soon as it has the answer.
    if (finished_) finished_();
    if (answer) answer(line);
}

CLIHandOff::Answer InstanceCommandRunner::runInProcess(const platform::PlatformServices& services,
                                                       const std::vector<std::string>& arguments) {
    CLIHandOff::Answer answer;
    auto environment = CLIEnvironment::production(services);
    environment.standardOutput = [&answer](std::string_view text) {
        answer.standardOutput += text;
        return true;
    };
    environment.standardError = [&answer](std::string_view text) {
        answer.standardError += text;
        return true;
    };
    answer.status = CLI::production(std::move(environment)).run(arguments);
    return answer;
}

const std::vector<std::string>& InstanceCommandRunner::repairAtStartArguments() {
    static const std::vector<std::string> arguments{"", "display-config", "repair-interrupted"};
    return arguments;
}

CLIHandOff::Answer InstanceCommandRunner::repairInterruptedInProcess(const platform::PlatformServices& services) {
    CLIHandOff::Answer answer;
    auto environment = CLIEnvironment::production(services);
    environment.standardOutput = [](std::string_view) { return true; };
    environment.standardError = [](std::string_view) { return true; };
    const auto cli = CLI::production(std::move(environment));
    for (const auto& text : DisplayConfigCommand::repairInterrupted(cli)) {
        answer.standardError += "ulvo: " + text + "\n";
    }
    answer.status = 0;
    return answer;
}

} // namespace ulvo
