// Times the display store on a simulated world of its own, built by the application's own
// composition (helper processes of the ulvo executable for every monitor transaction):
//
// 1. a full refresh of a world with 8 displays: from the call until the full snapshots are
//    published, median over the runs;
// 2. a burst of brightness-key presses on one monitor, all pressed at once on a key thread the
//    way the event tap delivers them: how many DDC writes reach the monitor, and the time from
//    the first press until the last write has been read back. A burst must collapse into a
//    handful of writes, never a backlog.
//
// Usage: ulvo-store-benchmark [--refreshes N] [--presses N] [--executable PATH]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "App/Composition/ApplicationDependencies.h"
#include "BenchmarkSupport.h"
#include "Foundation/Clock.h"
#include "Foundation/RunLoopMainQueue.h"
#include "Platform/Shared/PosixProcessLauncher.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/DDC/Controller/DDCController.h"
#include "Services/DDC/Transport/ProcessIsolatedDDCTransport.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/MediaKeys/CursorLocationProviding.h"
#include "Services/MediaKeys/MediaKeyIntercepting.h"

namespace {

using ulvo::bench::Clock;
using ulvo::bench::median;
using ulvo::bench::Milliseconds;

constexpr int worldDisplayCount = 8;

struct Options {
    int refreshes = 20;
    int presses = 1000;
    std::filesystem::path executable;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    const auto folder = ulvo::bench::ownFolder();
    if (!folder.empty()) options.executable = folder / "ulvo";
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        const auto number = [&](int& target) {
            if (index + 1 >= argc) return false;
            char* end = nullptr;
            const long value = std::strtol(argv[++index], &end, 10);
            if (!end || *end != '\0' || value < 1 || value > 100000) return false;
            target = static_cast<int>(value);
            return true;
        };
        if (argument == "--refreshes") {
            if (!number(options.refreshes)) return std::nullopt;
        } else if (argument == "--presses") {
            if (!number(options.presses)) return std::nullopt;
        } else if (argument == "--executable" && index + 1 < argc) {
            options.executable = argv[++index];
        } else {
            return std::nullopt;
        }
    }
    if (options.executable.empty()) return std::nullopt;
    return options;
}

// The default world with its faults cleared, grown to `worldDisplayCount` displays by copying its
// first external display (and that display's monitor) side by side. Returns the number and the
// centre of the original external display, whose monitor the key burst drives.
struct PreparedWorld {
    std::uint32_t monitorDisplay = 0;
    ulvo::DisplayPoint monitorCentre;
};

std::optional<PreparedWorld> prepareWorld(const std::filesystem::path& worldPath) {
    const ulvo::platform::sim::SimulatedWorldFile world(worldPath);
    world.reset();
    std::optional<PreparedWorld> prepared;
    world.modify([&](nlohmann::json& document) {
        for (auto& monitor : document.at("monitors")) monitor["faults"] = nlohmann::json::object();
        auto& displays = document.at("displays");
        nlohmann::json external;
        nlohmann::json externalMonitor;
        double right = 0;
        std::uint32_t highest = 0;
        for (const auto& display : displays) {
            const auto& bounds = display.at("bounds");
            right = std::max(right, bounds.at("x").get<double>() + bounds.at("width").get<double>());
            highest = std::max(highest, display.at("number").get<std::uint32_t>());
            if (!external.is_null() || display.value("builtin", false)) continue;
            for (const auto& monitor : document.at("monitors")) {
                if (monitor.at("displayUUID") == display.at("uuid")) {
                    external = display;
                    externalMonitor = monitor;
                }
            }
        }
        if (external.is_null()) return;
        const auto& bounds = external.at("bounds");
        prepared = PreparedWorld{external.at("number").get<std::uint32_t>(),
                                 {bounds.at("x").get<double>() + bounds.at("width").get<double>() / 2,
                                  bounds.at("y").get<double>() + bounds.at("height").get<double>() / 2}};
        for (std::size_t copy = 1; displays.size() < static_cast<std::size_t>(worldDisplayCount); ++copy) {
            auto display = external;
            const auto number = highest + static_cast<std::uint32_t>(copy);
            char uuid[40];
            std::snprintf(uuid, sizeof uuid, "0B5E7C10-4B8F-4D21-9C33-6A0F1B2C%04u", number);
            display["number"] = number;
            display["uuid"] = uuid;
            display["main"] = false;
            display["serial"] = 900000 + number;
            display["bounds"]["x"] = right;
            right += bounds.at("width").get<double>();
            displays.push_back(display);
        }
    });
    return prepared;
}

// Keys pressed by the benchmark instead of a keyboard: presses are offered to the store's handler
// exactly as the event tap offers them.
class BenchmarkKeyboard final : public ulvo::MediaKeyInterceptorHandlers {
public:
    bool requiresAsynchronousReconciliation() const override { return false; }
    ulvo::MediaKeyInterceptionStatus reconcile(bool enabled) override {
        return enabled ? ulvo::MediaKeyInterceptionStatus::ready : ulvo::MediaKeyInterceptionStatus::disabled;
    }
    bool press(ulvo::BrightnessHotKeyDirection direction) const { return offerBrightnessPress(direction); }
};

class FixedCursor final : public ulvo::CursorLocationProviding {
public:
    explicit FixedCursor(ulvo::DisplayPoint point) : point_(point) {}
    std::optional<ulvo::DisplayPoint> cursorLocation() const override { return point_; }

private:
    ulvo::DisplayPoint point_;
};

// Counts the writes that go out to monitors.
class CountingDDCController final : public ulvo::DDCControlling, public ulvo::DDCConnectionAwareWriting {
public:
    explicit CountingDDCController(std::shared_ptr<ulvo::DDCController> inner) : inner_(std::move(inner)) {}

    std::atomic<int> writes{0};

    ulvo::PendingResult<ulvo::DDCSnapshot> probe(ulvo::DisplayID displayID,
                                                 const ulvo::CancellationToken& cancellation) override {
        return inner_->probe(displayID, cancellation);
    }
    ulvo::PendingResult<ulvo::DDCSnapshot> probeBrightness(ulvo::DisplayID displayID,
                                                           const ulvo::CancellationToken& cancellation) override {
        return inner_->probeBrightness(displayID, cancellation);
    }
    ulvo::PendingResult<ulvo::DDCControlResult> read(ulvo::DisplayID displayID, ulvo::DDCVCPCode code,
                                                     const ulvo::CancellationToken& cancellation) override {
        return inner_->read(displayID, code, cancellation);
    }
    void invalidateConnectionTokens() override { inner_->invalidateConnectionTokens(); }
    ulvo::PendingResult<ulvo::DDCControlResult> write(ulvo::DisplayID displayID, ulvo::DDCVCPCode code,
                                                      std::uint16_t value,
                                                      const ulvo::CancellationToken& cancellation) override {
        ++writes;
        return inner_->write(displayID, code, value, cancellation);
    }
    ulvo::PendingResult<ulvo::DDCControlResult> write(ulvo::DisplayID displayID,
                                                      const ulvo::DDCConnectionToken& expectedToken,
                                                      ulvo::DDCVCPCode code, std::uint16_t value,
                                                      const ulvo::CancellationToken& cancellation) override {
        ++writes;
        return inner_->write(displayID, expectedToken, code, value, cancellation);
    }
    std::optional<ulvo::DDCConnectionToken> currentConnectionToken(ulvo::DisplayID displayID) override {
        return inner_->currentConnectionToken(displayID);
    }
    bool isConnectionTokenCurrent(const ulvo::DDCConnectionToken& token) override {
        return inner_->isConnectionTokenCurrent(token);
    }

private:
    std::shared_ptr<ulvo::DDCController> inner_;
};

// Runs the main queue until `done` holds, checking every millisecond; false after `limit`.
bool runUntil(ulvo::RunLoopMainQueue& queue, const std::function<bool()>& done, double limitSeconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(limitSeconds);
    bool finished = false;
    std::function<void()> check = [&] {
        if (done()) {
            finished = true;
            queue.stop();
        } else if (Clock::now() > deadline) {
            queue.stop();
        } else {
            queue.postAfter(0.001, check);
        }
    };
    queue.post(check);
    queue.run();
    return finished;
}

// Whether the flight recorder holds a full-phase refresh event recorded at or after `since`.
bool fullRefreshRecordedSince(const ulvo::DisplayStore& store, ulvo::Date since) {
    for (const auto& event : store.flightRecorder().entries) {
        const auto* refresh = std::get_if<ulvo::DisplayFlightRecorderRefreshEvent>(&event.value);
        if (refresh && refresh->phase == ulvo::DisplayFlightRecorderRefreshPhase::full && refresh->timestamp >= since)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: ulvo-store-benchmark [--refreshes N] [--presses N] [--executable PATH]\n");
        return 64;
    }
    if (!std::filesystem::exists(options->executable)) {
        std::fprintf(stderr, "ulvo-store-benchmark: no ulvo executable at %s\n", options->executable.c_str());
        return 66;
    }
    ulvo::bench::TemporaryFolder folder("ulvo-store-benchmark");
    if (folder.path.empty()) {
        std::fprintf(stderr, "ulvo-store-benchmark: cannot create a temporary folder\n");
        return 73;
    }
    const auto worldPath = folder.path / "world.json";
    std::optional<PreparedWorld> world;
    try {
        world = prepareWorld(worldPath);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ulvo-store-benchmark: cannot prepare the simulated world: %s\n", error.what());
        return 70;
    }
    if (!world) {
        std::fprintf(stderr, "ulvo-store-benchmark: the default world has no external monitor\n");
        return 70;
    }
    // The store and its helper processes read these.
    ::setenv("ULVO_PLATFORM", "simulated", 1);
    ::setenv("ULVO_SIMULATION", worldPath.c_str(), 1);
    ::setenv("ULVO_DEFAULTS_DIR", (folder.path / "defaults").c_str(), 1);
    ::unsetenv("ULVO_DDC_IN_PROCESS");

    auto platform = ulvo::platform::PlatformServices::production();
    if (!platform.services) {
        std::fprintf(stderr, "ulvo-store-benchmark: %s\n", platform.error.value_or("no platform").c_str());
        return 70;
    }
    const auto queue = std::make_shared<ulvo::RunLoopMainQueue>();
    auto dependencies = ulvo::ApplicationDependencies::productionStoreDependencies(queue, *platform.services);
    // Monitor transactions in helper processes of the ulvo executable (this program cannot be one).
    const auto transport = std::make_shared<ulvo::ProcessIsolatedDDCTransport>(
        options->executable, ulvo::ProcessIsolatedDDCTransport::productionOperationTimeout,
        ulvo::HardTimeoutProcessRunner(std::make_shared<ulvo::platform::PosixProcessLauncher>()));
    const auto controller = std::make_shared<CountingDDCController>(std::make_shared<ulvo::DDCController>(transport));
    dependencies.ddcController = controller;
    const auto keyboard = std::make_shared<BenchmarkKeyboard>();
    dependencies.mediaKeyInterceptor = keyboard;
    dependencies.cursorLocationProvider = std::make_shared<FixedCursor>(world->monitorCentre);
    const auto store = ulvo::DisplayStore::make(std::move(dependencies));

    // Let the start-up refresh finish first.
    runUntil(*queue, [&] { return store->state().displays.value().size() == worldDisplayCount &&
                                  !store->state().displays.value().front().modes.empty(); }, 30);

    std::printf("Timing %d full refreshes of %d displays ...\n", options->refreshes, worldDisplayCount);
    std::fflush(stdout);
    std::vector<double> refreshes;
    const ulvo::SystemClock systemClock;
    for (int index = 0; index < options->refreshes; ++index) {
        const auto since = systemClock.now();
        const auto start = Clock::now();
        store->refresh(ulvo::RefreshIntent::explicitUserRefresh);
        if (!runUntil(*queue, [&] { return fullRefreshRecordedSince(*store, since); }, 30)) {
            std::fprintf(stderr, "ulvo-store-benchmark: refresh %d did not finish\n", index);
            return 1;
        }
        refreshes.push_back(Milliseconds(Clock::now() - start).count());
    }
    std::printf("full refresh of %d displays: median %.2f ms\n", worldDisplayCount, median(refreshes));

    std::printf("Pressing brightness down %d times on display %u ...\n", options->presses, world->monitorDisplay);
    std::fflush(stdout);
    const auto writesBefore = controller->writes.load();
    const auto start = Clock::now();
    std::atomic<int> taken{0};
    std::thread keyThread([&] {
        for (int index = 0; index < options->presses; ++index)
            if (keyboard->press(ulvo::BrightnessHotKeyDirection::down)) ++taken;
    });
    // The burst ends at the floor (5 % of the monitor's maximum of 100): done when that value has
    // been written and read back, and nothing is pending any more.
    const ulvo::DDCWriteKey key{world->monitorDisplay, ulvo::DDCVCPCode::brightness};
    const bool settled = runUntil(
        *queue,
        [&] {
            const auto& statuses = store->state().ddcWriteStatuses.value();
            const auto found = statuses.find(key);
            return found != statuses.end() && found->second.phase == ulvo::DDCWriteStatusPhase::succeeded &&
                   found->second.requestedRawValue == 5;
        },
        60);
    const double elapsed = Milliseconds(Clock::now() - start).count();
    keyThread.join();
    if (!settled) {
        std::fprintf(stderr, "ulvo-store-benchmark: the burst did not reach the floor (%d presses taken)\n",
                     taken.load());
        return 1;
    }
    std::printf("burst of %d presses (%d taken): %d DDC writes reached the monitor; last one verified after %.1f ms\n",
                options->presses, taken.load(), controller->writes.load() - writesBefore, elapsed);
    return 0;
}
