// What one brightness press costs the interface thread: the store handling the press and every
// shown view redrawing what it changed (the main window on the Display page, the tray panel and the
// brightness HUD), on the simulated world and Qt's offscreen platform. Two kinds of press, each
// alternating up and down so that every press changes the value:
//   backlight  a brightness key on the built-in panel (the platform's backlight write);
//   ddc        a brightness key on an external monitor (a DDC/CI write, verified by reading back).
// For each, the interface thread's own CPU time, instructions and page faults per press, as
// medians, and the ratio of the press to a floor measured in the same loop: one turn of the same
// event loop with nothing to do.
//
// Usage: ulvo-interface-press-benchmark [--presses N] [--only backlight|ddc]

#include <QApplication>
#include <QWidget>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Composition/ApplicationDependencies.h"
#include "BenchmarkSupport.h"
#include "Foundation/ManualMainQueue.h"
#include "Models/HotKeys/BrightnessHotKeyDirection.h"
#include "Platform/PlatformServices.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/HUD/BrightnessHUDCoordinator.h"
#include "Services/HUD/BrightnessHUDWindowController.h"
#include "Views/Components/ViewContext.h"
#include "Views/HUD/BrightnessHUDPanelView.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/MainWindowView.h"
#include <QShortcut>
#include "Models/Panel/MenuPanelWindowRequests.h"
#include "Views/Panel/MenuPanelView.h"

namespace {

using ulvo::bench::median;

// The calling thread's CPU time in milliseconds.
double threadCPUMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long threadPageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Instructions the calling thread retires in user space; absent where the kernel offers no counter
// (a virtual machine without a performance monitoring unit, or perf_event_paranoid too high).
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr attributes{};
        attributes.type = PERF_TYPE_HARDWARE;
        attributes.size = sizeof(attributes);
        attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
        attributes.exclude_kernel = 1;
        attributes.exclude_hv = 1;
        descriptor_ = static_cast<int>(::syscall(SYS_perf_event_open, &attributes, 0, -1, -1, 0));
        if (descriptor_ >= 0) ::ioctl(descriptor_, PERF_EVENT_IOC_ENABLE, 0);
    }
    ~InstructionCounter() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;
    std::optional<double> read() const {
        long long value = 0;
        if (descriptor_ < 0 || ::read(descriptor_, &value, sizeof(value)) != sizeof(value)) return std::nullopt;
        return static_cast<double>(value);
    }

private:
    int descriptor_ = -1;
};

struct Sample {
    double cpuMilliseconds = 0;
    double instructions = 0;
    double pageFaults = 0;
};

struct Measured {
    std::vector<double> cpu, instructions, faults;
    void add(const Sample& sample) {
        cpu.push_back(sample.cpuMilliseconds);
        instructions.push_back(sample.instructions);
        faults.push_back(sample.pageFaults);
    }
};

template <typename Work>
Sample measure(const InstructionCounter& counter, Work&& work) {
    const double cpu = threadCPUMilliseconds();
    const long faults = threadPageFaults();
    const auto instructions = counter.read();
    work();
    const auto instructionsAfter = counter.read();
    Sample sample;
    sample.cpuMilliseconds = threadCPUMilliseconds() - cpu;
    sample.pageFaults = static_cast<double>(threadPageFaults() - faults);
    sample.instructions = instructions && instructionsAfter ? *instructionsAfter - *instructions : 0;
    return sample;
}

void report(const char* kind, const Measured& press, const Measured& floor) {
    const double cpu = median(press.cpu), floorCPU = median(floor.cpu);
    const double instructions = median(press.instructions), floorInstructions = median(floor.instructions);
    const double faults = median(press.faults);
    std::printf("%-9s press: %7.2f ms CPU, %12.0f instructions, %6.0f page faults (median of %zu)%s\n", kind, cpu,
                instructions, faults, press.cpu.size(),
                instructions > 0 ? "" : " (this machine counts no instructions: no hardware counter)");
    std::printf("%-9s floor: %7.3f ms CPU, %12.0f instructions, %6.0f page faults; press / floor: %.0fx CPU, "
                "%.0fx instructions\n",
                kind, floorCPU, floorInstructions, median(floor.faults), floorCPU > 0 ? cpu / floorCPU : 0,
                floorInstructions > 0 ? instructions / floorInstructions : 0);
}

} // namespace

int main(int argc, char** argv) {
    int presses = 60;
    std::string only;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--presses" && index + 1 < argc) {
            presses = std::atoi(argv[++index]);
        } else if (argument == "--only" && index + 1 < argc) {
            only = argv[++index];
        } else {
            std::fprintf(stderr, "usage: ulvo-interface-press-benchmark [--presses N] [--only backlight|ddc]\n");
            return 2;
        }
    }
    if (presses < 4) presses = 4;

    ulvo::bench::TemporaryFolder folder("ulvo-interface-press");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("ULVO_PLATFORM", "simulated", 1);
    ::setenv("ULVO_SIMULATION", (folder.path / "world.json").c_str(), 1);
    ::setenv("ULVO_DEFAULTS_DIR", (folder.path / "defaults").c_str(), 1);
    ::setenv("ULVO_DDC_IN_PROCESS", "1", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);

    // The offscreen platform warns at every raise() and opacity change of the HUD.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication application(argc, argv);
    auto queue = std::make_shared<ulvo::ManualMainQueue>();
    auto platform = ulvo::platform::PlatformServices::production();
    if (!platform.services) {
        std::fprintf(stderr, "ulvo-interface-press-benchmark: %s\n", platform.error.value_or("no platform").c_str());
        return 1;
    }
    const auto fileWriter = platform.services->fileWriter;
    auto store = ulvo::ApplicationDependencies::production(queue, std::move(*platform.services)).makeStore();
    const bool ready = queue->runUntil([&] {
        const auto& displays = store->state().displays.value();
        return displays.size() == 3 && displays[0].hardwareBrightness && !displays[1].modes.empty();
    });
    if (!ready) {
        std::fprintf(stderr, "ulvo-interface-press-benchmark: the simulated displays did not appear\n");
        return 1;
    }
    store->storedSettings().setLanguage(ulvo::Language::korean);
    const auto builtIn = store->state().displays.value()[0];
    const auto monitor = store->state().displays.value()[1];
    store->monitorControls().probeDDC(monitor.id);
    queue->runUntil([&] {
        return store->state().ddcSnapshots.value().contains(monitor.id) &&
               !store->monitorControls().isDDCBusy(monitor.id);
    });

    ulvo::ViewContext context(*queue, *store, fileWriter);
    ulvo::MainWindowView window;
    ulvo::MainWindowPlatformActions actions;
    actions.readOnboardingCompleted = [] { return true; };
    window.install(context, std::move(actions));
    window.show();
    ulvo::MenuPanelView panel(context, ulvo::MenuPanelPlatformActions{});
    panel.setVisibleScreenHeightProvider([] { return std::optional<double>(1000); });
    panel.setHeightAnimationDuration(0);
    panel.show();
    const ulvo::DisplayRect screen{0, 0, 1920, 1080};
    auto hudController = std::make_shared<ulvo::BrightnessHUDWindowController>(
        *queue,
        ulvo::BrightnessHUDScreenEnvironment{[&] {
                                                 return std::vector<ulvo::BrightnessHUDScreen>{
                                                     {builtIn.id, screen, screen, true},
                                                     {monitor.id, screen, screen, false}};
                                             },
                                             [] { return std::optional<ulvo::DisplayPoint>(); }},
        ulvo::makeBrightnessHUDPanelViewFactory(*queue));
    ulvo::BrightnessHUDCoordinator hud(store->state().brightnessHotKeyFeedback, hudController);

    const auto settle = [&] {
        queue->runUntilIdle();
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
    };
    const auto showDisplayPage = [&](ulvo::DisplayID id) {
        store->setSelectedDisplayID(id);
        settle();
        emit window.topBar()->shortcut(ulvo::MainWindowTaskRoute::display).activated();
        settle();
    };

    const InstructionCounter counter;
    int failures = 0;
    const auto run = [&](const char* kind, const ulvo::DisplaySnapshot& target) {
        showDisplayPage(target.id);
        Measured press, floor;
        for (int index = 0; index < presses; ++index) {
            const auto direction =
                index % 2 == 0 ? ulvo::BrightnessHotKeyDirection::down : ulvo::BrightnessHotKeyDirection::up;
            const auto valueBefore = [&]() -> std::optional<int> {
                if (target.id == builtIn.id) {
                    for (const auto& display : store->state().displays.value())
                        if (display.id == target.id && display.hardwareBrightness)
                            return static_cast<int>(*display.hardwareBrightness * 1000);
                    return std::nullopt;
                }
                const auto& snapshots = store->state().ddcSnapshots.value();
                const auto found = snapshots.find(target.id);
                if (found == snapshots.end()) return std::nullopt;
                const auto value = found->second.values.find(ulvo::DDCVCPCode::brightness);
                return value == found->second.values.end() ? std::nullopt : std::optional<int>(value->second.current);
            };
            const auto before = valueBefore();
            const auto sample = measure(counter, [&] {
                store->globalHotKeys().applyBrightnessHotKeyPress(direction, {target},
                                                                  ulvo::CursorDisplayTargetReason::cursor);
                // Until the write has come back (read back from the monitor, for DDC) and every
                // view has drawn what it changed.
                queue->runUntil([&] {
                    const auto& statuses = store->state().ddcWriteStatuses.value();
                    const auto status = statuses.find(ulvo::DDCWriteKey{target.id, ulvo::DDCVCPCode::brightness});
                    return valueBefore() != before &&
                           (status == statuses.end() || status->second.phase != ulvo::DDCWriteStatusPhase::pending);
                });
                settle();
            });
            if (valueBefore() == before) ++failures;
            // The first presses build caches and fonts: only the later ones count.
            if (index >= 2) press.add(sample);
            floor.add(measure(counter, settle));
            // The HUD fades out between presses as it would between taps of a key.
            queue->advance(2);
            settle();
        }
        report(kind, press, floor);
    };
    if (only.empty() || only == "backlight") run("backlight", builtIn);
    if (only.empty() || only == "ddc") run("ddc", monitor);
    if (failures > 0) {
        std::fprintf(stderr, "ulvo-interface-press-benchmark: %d presses changed nothing\n", failures);
        return 1;
    }
    return 0;
}
