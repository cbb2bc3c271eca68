// Entry point of libulvo-interface.so, called by `ulvo` in interface mode.

#include <QApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/Composition/ApplicationDependencies.h"
#include "App/Composition/PreferencesReadAhead.h"
#include "App/Interface/Application.h"
#include "App/Interface/ApplicationShell.h"
#include "App/Interface/FirstWindowReport.h"
#include "App/Interface/InstanceCommandRunner.h"
#include "App/Interface/InstanceMessage.h"
#include "App/Interface/InstanceRequestRouter.h"
#include "App/Interface/InstanceServer.h"
#include "App/Interface/OnDemandHTTPTransport.h"
#include "App/Interface/QuitSignals.h"
#include "App/Interface/SingleInstance.h"
#include "App/Interface/TrayHostPresence.h"
#include "Foundation/TerminalText.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/Localization/Localization.h"
#include "Models/Language.h"
#include "Models/Settings/SettingsShortcutTexts.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/SafeAutomation.h"
#include "Platform/Desktop.h"
#include "Platform/RunningDesktop.h"
#include "Platform/Linux/SessionBusProbe.h"
#include "Platform/PlatformServices.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Platform/Shared/InstanceAddress.h"
#include "Views/Bridge/QtApplicationActivationPlatform.h"
#include "Views/Bridge/QtMainQueue.h"

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt aborts the process when it cannot reach a display; say why instead. Where the check reached
// an X server, its connection is held (in `held`) until the toolkit has connected: a server that
// resets when its last client leaves would otherwise reset under the toolkit's connect.
bool displayIsReachable(std::shared_ptr<const void>& held) {
    auto check = ulvo::platform::PlatformServices::checkInterfaceDisplay();
    held = std::move(check.heldConnection);
    if (!check.problem) return true;
    std::fprintf(stderr,
                 "ulvo: %s\n"
                 "ulvo: start it inside a desktop session, or use the command line: ulvo cli help\n",
                 ulvo::terminalSafeLines(*check.problem).c_str());
    return false;
}

// How long the session bus has to answer before the interface starts without it.
constexpr std::chrono::milliseconds sessionBusPatience{2000};

// The toolkit's D-Bus library waits for the session bus without a time-out while it connects, and
// where no bus runs it launches one (dbus-launch and a dbus-daemon that outlive Ulvo). So the bus
// is asked first, within a bound, and where none answers the library is told there is none. Runs
// before any other thread of the process, which may read the environment.
void useTheSessionBusOnlyWhereItAnswers() {
    const auto probe = ulvo::platform::probeSessionBus(
        ulvo::platform::sessionBusAddressOf([](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            if (!value) return std::nullopt;
            return std::string(value);
        }),
        sessionBusPatience);
    using Outcome = ulvo::platform::SessionBusProbeResult::Outcome;
    if (probe.outcome == Outcome::answered || probe.outcome == Outcome::notProbed) return;
    // A bus that is named but does not answer is a fault of the session worth a line; no bus at
    // all is how a bare X server or a remote session runs.
    if (probe.outcome == Outcome::silent)
        std::fprintf(stderr,
                     "ulvo: %s; Ulvo starts without it (no tray entry served over the bus, no automation over "
                     "D-Bus).\n",
                     probe.message.c_str());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ulvo::platform::noSessionBusAddress, 1);
}

// While the toolkit opens its window system, a failure there is fatal to Qt, which would abort
// the process (exit 134, a core dump) after a line about "reinstalling". Whatever the cause (a
// compositor that does not answer, no X server, a missing platform plugin, a QT_QPA_PLATFORM
// naming one that cannot start), the user gets the reason and what to do, and the process ends
// as any other failed start does.
QtMessageHandler toolkitStartMessageFallback = nullptr;
// The settings being read meanwhile (see printDamageFoundAhead).
ulvo::PreferencesReadAhead* toolkitStartPreferencesReading = nullptr;

// A damaged settings file is moved aside by the read that finds it: when the run ends before its
// store could tell the user, the notice is told here, or it would never be.
void printDamageFoundAhead(ulvo::PreferencesReadAhead& reading) {
    const auto read = reading.take();
    if (!read.preferencesStore) return;
    if (const auto notice = read.preferencesStore->loadResult().damageNotice)
        std::fprintf(stderr, "ulvo: %s\n",
                     ulvo::terminalSafeLines(ulvo::EnglishRuntimeLocalization::translate(*notice)).c_str());
}

void reportToolkitStartFailure(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (toolkitStartMessageFallback) toolkitStartMessageFallback(type, context, message);
        return;
    }
    const auto shown = [](const char* name) {
        const auto value = environment(name);
        return std::string(name) + (value.empty() ? " is not set" : "=" + value);
    };
    // Qt's own words first: they name the plugins it tried and the ones it has.
    std::fprintf(stderr,
                 "%s\n"
                 "ulvo: the interface cannot open a window: the toolkit could not start any window system it "
                 "tried (%s, %s, %s).\n"
                 "ulvo: on Wayland, install qt6-wayland (Qt's Wayland platform) and check WAYLAND_DISPLAY and "
                 "XDG_RUNTIME_DIR; on X11, check DISPLAY; or unset QT_QPA_PLATFORM to let it choose. The command "
                 "line needs no window: ulvo cli help\n",
                 message.toLocal8Bit().constData(), shown("QT_QPA_PLATFORM").c_str(), shown("WAYLAND_DISPLAY").c_str(),
                 shown("DISPLAY").c_str());
    if (toolkitStartPreferencesReading) printDamageFoundAhead(*toolkitStartPreferencesReading);
    std::fflush(stderr);
    std::_Exit(1);
}

void printColorTableLines(const ulvo::platform::ColorTableRestorationReport& report, bool earlierRun) {
    for (const auto& line : ulvo::colorTableRestorationLines(report, earlierRun))
        std::fprintf(stderr, "%s\n", line.c_str());
}

void printDisplayModeLines(const ulvo::platform::RestorationReport& report, bool earlierRun) {
    for (const auto& line : ulvo::displayModeRestorationLines(report, earlierRun))
        std::fprintf(stderr, "%s\n", line.c_str());
}

// How long a second start waits for the running interface to take its requests: one still
// starting up, or one that carries out an automation URL while another program holds the settings
// locks, which it waits for up to the bound in all before it refuses, and then journals the refusal.
// A shorter wait told the user "did not answer in time" of a preset that was then applied.
constexpr std::chrono::milliseconds runningInstancePatience{
    static_cast<int>(3 * ulvo::platform::lockWaitBoundSeconds * 1000)};
static_assert(runningInstancePatience.count() > 2 * ulvo::platform::lockWaitBoundSeconds * 1000 + 2000,
              "a request that waits for both settings locks is still answered in time");

// The automation URLs among the arguments, each a request to open it, in order.
std::vector<ulvo::InstanceRequest> automationURLRequests(int argc, char** argv) {
    std::vector<ulvo::InstanceRequest> requests;
    for (int index = 1; index < argc; ++index) {
        if (argv[index] && ulvo::isAutomationURLArgument(argv[index]))
            requests.push_back(ulvo::InstanceRequest::openURL(argv[index]));
    }
    return requests;
}

// What this start holds once it is the interface of these settings.
struct ClaimedInstance {
    std::unique_ptr<ulvo::InstanceLock> lock;
    // The folder the lock was made in, held open: the socket is made in it, whatever becomes of
    // its path.
    std::unique_ptr<ulvo::InstanceFolder> folder;
    // The first of the start's own requests that no running interface took.
    std::size_t firstOwnRequest = 0;
};

// Claims the interface of these settings for this start, or hands the requests to the one that
// runs. Gives the exit status when this start ends here.
std::optional<int> claimInstance(const ulvo::InstanceAddress& address,
                                 const std::vector<ulvo::InstanceRequest>& requests, ClaimedInstance& claimed) {
    auto claim = ulvo::claimInstanceOrForward(address, requests, runningInstancePatience);
    using Outcome = ulvo::InstanceClaim::Outcome;
    switch (claim.outcome) {
    case Outcome::forwarded: {
        // A URL the running interface refused (or carried out on some displays only) is told
        // where it was started, in the interface's words, with the status a refused command
        // line ends with: a refusal must never look like success.
        int status = 0;
        for (const auto& refusal : claim.notCarriedOut) {
            std::fprintf(stderr, "ulvo: %s\n", ulvo::terminalSafeLines(refusal.reason).c_str());
            status = std::max(status, refusal.status);
        }
        return status;
    }
    case Outcome::notAnswered:
        std::fprintf(stderr, "ulvo: Ulvo is already running, but the request did not go through: %s\n",
                     ulvo::terminalSafeLines(claim.problem).c_str());
        return 1;
    case Outcome::unavailable:
        // A second interface on the same settings would overwrite what the first one saves.
        std::fprintf(stderr,
                     "ulvo: cannot make sure that only one Ulvo runs with these settings, so it does not start.\n"
                     "ulvo: %s\n",
                     ulvo::terminalSafeLines(claim.problem).c_str());
        return 1;
    case Outcome::primary:
        claimed.lock = std::move(claim.lock);
        claimed.folder = std::move(claim.folder);
        claimed.firstOwnRequest = claim.deliveredCount;
        break;
    }
    return std::nullopt;
}

ulvo::GlobalKeysHolder globalKeysHolderOfDesktop(const ulvo::platform::Desktop& desktop) {
    switch (desktop.keysHolder) {
    case ulvo::platform::DesktopKeysHolder::ulvo: return ulvo::GlobalKeysHolder::none;
    case ulvo::platform::DesktopKeysHolder::waylandCompositor: return ulvo::GlobalKeysHolder::waylandCompositor;
    case ulvo::platform::DesktopKeysHolder::gnomeShell: return ulvo::GlobalKeysHolder::desktopShell;
    }
    return ulvo::GlobalKeysHolder::none;
}

// The process's environment, an empty value counted as unset.
std::optional<std::string> environmentValue(const char* name) {
    auto value = environment(name);
    if (value.empty()) return std::nullopt;
    return value;
}

// In English the store's first status text already needs the string tables and the built-in
// translation rows, which take milliseconds to read and compile; both are safe from any thread, so
// another thread prepares them while this one connects to the display. (A stored choice of Korean
// only makes that work unneeded.) Joined when the thread given back ends.
std::jthread prepareEnglishTextsMeanwhile() {
    return std::jthread([] {
        if (ulvo::defaultSystemLanguage() != ulvo::Language::english) return;
        (void)ulvo::Localization::shared();
        (void)ulvo::EnglishRuntimeLocalization::translate("준비");
    });
}

// The toolkit, started with a failure to open any window system told in words
// (reportToolkitStartFailure) and named as the desktop knows the program. `argc` must outlive it.
// The display check's connection is let go once the toolkit holds its own.
std::unique_ptr<QApplication> startToolkit(int& argc, char** argv, ulvo::PreferencesReadAhead& preferencesReading,
                                           std::shared_ptr<const void> displayCheckConnection) {
    toolkitStartPreferencesReading = &preferencesReading;
    toolkitStartMessageFallback = qInstallMessageHandler(reportToolkitStartFailure);
    auto application = std::make_unique<QApplication>(argc, argv);
    // The toolkit holds its own connection now.
    displayCheckConnection.reset();
    qInstallMessageHandler(toolkitStartMessageFallback);
    toolkitStartPreferencesReading = nullptr;
    QApplication::setApplicationName(QStringLiteral("Ulvo"));
    // Wayland compositors and X11 task lists find the icon and name through the desktop file that
    // this names (the window's app_id on Wayland), whatever the executable is called. It is the
    // reverse-DNS name the session bus service uses, which software centres match the entry by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ulvo.Ulvo"));
    ulvo::FirstWindowReport::installIfRequested(application.get());
    ulvo::FirstWindowReport::mark("toolkit ready");
    return application;
}

// The first text drawn waits for the font database to read the system's fonts. That reading needs
// nothing of ours, so another thread does it while this one opens the platform and the store; the
// database is shared and safe to fill from any thread, and the first text then finds it ready (or
// waits for the rest). Joined when the thread given back ends, before the application does.
std::jthread readTheFontDatabaseMeanwhile() {
    return std::jthread([] { (void)QFontDatabase::families(); });
}

// Whether the desktop has a tray is asked before the windows are built, and the toolkit asks the
// session bus for a tray watcher first: the connection is made on the toolkit's bus thread while
// the calling thread waits, for milliseconds (a bus that did not answer in time was set aside
// before the toolkit started, so none is waited on here). Asked for here, it is made while this
// thread opens the platform and the store; the bus is the same one whoever asks first. Joined when
// the thread given back ends, before the application does.
std::jthread connectTheSessionBusMeanwhile() {
    return std::jthread([] { (void)QDBusConnection::sessionBus(); });
}

// SIGTERM, SIGINT and SIGHUP end the run as Quit does. Installed before anything is given back or
// changed, so that a signal at any later moment of the start still ends the run in order (it is
// handled once the event loop runs) instead of cutting it off halfway.
std::unique_ptr<ulvo::QuitSignals> installQuitSignals() {
    std::string signalProblem;
    auto quitSignals = ulvo::QuitSignals::install([](int) { QApplication::quit(); }, &signalProblem);
    if (!quitSignals) std::fprintf(stderr, "ulvo: %s; a signal ends Ulvo at once.\n", signalProblem.c_str());
    return quitSignals;
}

// The services of the desktop the run is on, or nothing once the reason is told (with a damaged
// settings file found meanwhile, which would otherwise never be told).
std::optional<ulvo::platform::PlatformServices> openPlatform(ulvo::PreferencesReadAhead& preferencesReading) {
    auto platform = ulvo::platform::PlatformServices::production();
    if (!platform.services) {
        std::fprintf(
            stderr, "ulvo: %s\n",
            ulvo::terminalSafeLines(platform.error.value_or("the display services cannot be opened.")).c_str());
        printDamageFoundAhead(preferencesReading);
        return std::nullopt;
    }
    if (platform.fallbackNotice)
        std::fprintf(stderr, "ulvo: %s\n", ulvo::terminalSafeLines(*platform.fallbackNotice).c_str());
    return std::move(platform.services);
}

// What the run changes on the displays that the desktop would keep after it ends, given back when
// it ends: the colour tables (X keeps what a client loaded) and the modes (a mode switched by this
// run lasts while it runs, as on the platform the program was designed for).
class DisplayChangesOfTheRun {
public:
    explicit DisplayChangesOfTheRun(const ulvo::platform::PlatformServices& services)
        : colorTables_(services.colorTableRestoration), displayModes_(services.displayModeRestoration) {}

    // Records what the displays show before this run changes them, beside the instance lock,
    // which says that no other run owns the records: what they hold now was left by a run that
    // ended without giving it back, and is given back first.
    void keepRecords(const ulvo::InstanceAddress& address) const {
        if (colorTables_)
            printColorTableLines(colorTables_->keepRecord(address.folderPath(), address.lockPath.stem()), true);
        if (displayModes_)
            printDisplayModeLines(displayModes_->keepRecord(address.folderPath(), address.lockPath.stem()), true);
    }

    // Kept first: giving the modes back changes the configuration the desktop would store.
    void giveBack() const {
        if (displayModes_) printDisplayModeLines(displayModes_->giveBack(), false);
        if (colorTables_) printColorTableLines(colorTables_->giveBack(), false);
    }

    // A signal during the steps of the start ends it at the next step, with whatever was changed
    // given back, rather than after windows that nobody wants any more were shown.
    bool givenBackOnQuitSignal() const {
        if (ulvo::QuitSignals::arrived() == 0) return false;
        giveBack();
        return true;
    }

private:
    std::shared_ptr<ulvo::platform::ColorTableRestoration> colorTables_;
    std::shared_ptr<ulvo::platform::DisplayModeRestoration> displayModes_;
};

// The one store of the run, on the Qt event loop, and the services the command line's hand-offs
// run over: the same platform as the store's.
struct StoreOfTheRun {
    ulvo::platform::PlatformServices handOffServices;
    std::shared_ptr<ulvo::DisplayStore> store;
};

StoreOfTheRun makeStoreOfTheRun(const std::shared_ptr<ulvo::QtMainQueue>& mainQueue, QApplication& application,
                                ulvo::platform::PlatformServices services,
                                ulvo::PreferencesReadAhead& preferencesReading) {
    // Activation is the toolkit's application state, which only this process sees.
    if (!services.applicationActivation->activationAvailability().available)
        services.applicationActivation = std::make_shared<ulvo::QtApplicationActivationPlatform>(&application);
    // The defaults the saved record was read from are the run's, so the suite is read once.
    auto readAhead = preferencesReading.take();
    ulvo::FirstWindowReport::mark("saved settings read");
    if (readAhead.defaults) services.settingsSuite = std::move(readAhead.defaults);
    StoreOfTheRun made{services, nullptr};
    made.store =
        ulvo::ApplicationDependencies::production(mainQueue, std::move(services), std::move(readAhead.preferencesStore))
            .makeStore();
    ulvo::FirstWindowReport::mark("store made");
    return made;
}

// The windows over the store. The interface is given the store's facets; only this entry and the
// composition see the whole store.
std::unique_ptr<ulvo::Application> buildTheWindows(ulvo::QtMainQueue& mainQueue, const StoreOfTheRun& run) {
    const auto& services = run.handOffServices;
    // A Wayland compositor, GNOME Shell among them, lets no program take keys for the whole desktop;
    // advice about keys names the desktop that runs, never another one.
    const auto& desktop = ulvo::platform::desktopOf(services.backend);
    // The network library is loaded when the first request is sent, not now.
    auto transport = std::make_shared<ulvo::OnDemandHTTPTransport>(
        ulvo::OnDemandHTTPTransport::fromLibrary(ulvo::OnDemandHTTPTransport::libraryBesideThisCode()));
    // The windows keep their places in the store's own defaults object, which has read the suite
    // already. Where the desktop binds the keys itself, the settings show what it granted.
    auto program = std::make_unique<ulvo::Application>(
        mainQueue, run.store, *run.store, std::move(transport), services.displays, services.fileWriter,
        globalKeysHolderOfDesktop(desktop), ulvo::platform::runningDesktopWords(desktop, environmentValue),
        services.settingsSuite, services.globalShortcutGrants);
    ulvo::FirstWindowReport::mark("windows built");
    return program;
}

// Where every automation URL goes, from the arguments or from a later start: the store's safe
// automation. Refused because URL automation is off, a request would change nothing a user can
// see, so the shell says that it was refused. Nothing when the URL was carried out, else why not
// (the status line's words), which a later start that handed it over tells its user.
class AutomationURLRoute {
public:
    AutomationURLRoute(std::shared_ptr<ulvo::DisplayStore> store, ulvo::ApplicationShell& shell)
        : store_(std::move(store)), shell_(&shell) {}

    std::optional<std::string> operator()(const ulvo::ParsedAutomationURL& url) const {
        bool repeat = false;
        if (store_->safeAutomation().handleAutomationURL(url, &repeat)) return std::nullopt;
        if (!store_->state().urlPresetAutomationEnabled.value()) shell_->showRefusedAutomationRequest();
        // The one just carried out, delivered twice: what was asked for is done.
        if (repeat) return std::nullopt;
        return store_->state().statusMessage.value();
    }

private:
    std::shared_ptr<ulvo::DisplayStore> store_;
    ulvo::ApplicationShell* shell_;
};

// A command the command line hands over, run in this process over the store's platform; the
// repair at start is one as well.
ulvo::CLIHandOff::Answer runHandedOverCommand(const ulvo::platform::PlatformServices& services,
                                              const std::vector<std::string>& arguments) {
    if (arguments == ulvo::InstanceCommandRunner::repairAtStartArguments())
        return ulvo::InstanceCommandRunner::repairInterruptedInProcess(services);
    return ulvo::InstanceCommandRunner::runInProcess(services, arguments);
}

// How later starts reach this run: their URLs and their wish to see the window through the
// router, the commands the command line hands over through the runner, away from the main thread,
// after which the store adopts what they saved. The runner ends first, then the server, then the
// router the server hands requests to.
class InstanceRoutes {
public:
    InstanceRoutes(const ulvo::Application& program, ulvo::platform::PlatformServices handOffServices)
        : router_(program.shell(), program.coordinator().store->state().displays),
          commandRunner_(
              [services = std::move(handOffServices)](const std::vector<std::string>& arguments) {
                  return runHandedOverCommand(services, arguments);
              },
              [store = program.coordinator().store] { store->adoptSavedStateChangedElsewhere(); }) {
        server_.setRequestHandler(
            [this](const ulvo::InstanceRequest& request, ulvo::InstanceServer::AnswerLine answer) {
                router_.handle(request, std::move(answer));
            });
        server_.setCommandHandler(
            [this](const std::vector<std::string>& arguments, ulvo::InstanceServer::AnswerLine answer) {
                commandRunner_.run(arguments, std::move(answer));
            });
    }
    InstanceRoutes(const InstanceRoutes&) = delete;
    InstanceRoutes& operator=(const InstanceRoutes&) = delete;

    // A display-config apply or rollback killed midway may have left screens apart from their
    // saved values; it is repaired away from the main thread (it waits for the command line's lock).
    void repairInterruptedChanges() {
        commandRunner_.run(ulvo::InstanceCommandRunner::repairAtStartArguments(), [](const std::string& line) {
            const auto answer = ulvo::CLIHandOff::decodeAnswer(line);
            if (answer && !answer->standardError.empty()) std::fputs(answer->standardError.c_str(), stderr);
        });
    }

    // Later starts reach this run through a socket in the instance folder it holds.
    void listen(const ulvo::InstanceFolder& folder, const std::filesystem::path& socketPath) {
        std::string problem;
        if (!server_.listen(folder, socketPath, &problem))
            std::fprintf(stderr, "ulvo: later starts cannot reach this one (%s).\n",
                         ulvo::terminalSafeLines(problem).c_str());
    }

    // This start's own URLs that no running interface took.
    void openOwnURLs(const std::vector<ulvo::InstanceRequest>& requests, std::size_t first) {
        for (std::size_t index = first; index < requests.size(); ++index) router_.openURL(requests[index].url);
    }

private:
    ulvo::InstanceRequestRouter router_;
    ulvo::InstanceServer server_;
    ulvo::InstanceCommandRunner commandRunner_;
};

// The store and the windows over the opened platform, and the routes that bring them what later
// starts ask, until the user quits.
int runTheInterface(QApplication& application, ulvo::platform::PlatformServices services,
                    ulvo::PreferencesReadAhead& preferencesReading, const DisplayChangesOfTheRun& displayChanges,
                    const ClaimedInstance& instance, const std::optional<ulvo::InstanceAddress>& instanceAddress,
                    const std::vector<ulvo::InstanceRequest>& requests) {
    const auto mainQueue = std::make_shared<ulvo::QtMainQueue>(&application);
    const auto run = makeStoreOfTheRun(mainQueue, application, std::move(services), preferencesReading);
    const auto program = buildTheWindows(*mainQueue, run);
    if (displayChanges.givenBackOnQuitSignal()) return 0;
    program->start();
    ulvo::FirstWindowReport::mark("main window opened");

    const auto theStore = program->coordinator().store;
    program->shell().setAutomationURLHandler(AutomationURLRoute(theStore, program->shell()));
    InstanceRoutes routes(*program, run.handOffServices);
    routes.repairInterruptedChanges();
    if (instance.lock && instance.folder) routes.listen(*instance.folder, instanceAddress->socketPath);
    routes.openOwnURLs(requests, instance.firstOwnRequest);
    // Start-up checks end the run as soon as the window is up.
    if (environment("ULVO_INTERFACE_SMOKE_TEST") == "1") QTimer::singleShot(0, &application, &QApplication::quit);
    application.exec();
    theStore->settleBeforeEnding();
    displayChanges.giveBack();
    return 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int ulvo_interface_run(int argc, char** argv) {
    ulvo::FirstWindowReport::mark("interface library loaded");
    const auto requests = automationURLRequests(argc, argv);
    // One interface per user and settings folder: a later start hands its URLs (or, without any,
    // the wish to see the window) to the running one and ends. No display is needed for that.
    const auto instanceAddress = ulvo::InstanceAddress::forThisProcess();
    ClaimedInstance instance;
    if (instanceAddress) {
        if (const auto ended = claimInstance(*instanceAddress, requests, instance)) return *ended;
    }
    useTheSessionBusOnlyWhereItAnswers();
    const auto localizationReading = prepareEnglishTextsMeanwhile();
    std::shared_ptr<const void> displayCheckConnection;
    if (!displayIsReachable(displayCheckConnection)) return 1;
    // The saved record is read and decoded on a thread of its own while the toolkit starts: with
    // many presets, work modes, desk setups and schedules saved, decoding it takes longer than
    // anything else the store does before the first window. Joined before the store is made.
    // Not before the display is known to answer: a damaged settings file is moved aside by the
    // read that finds it, and a start that ends here must leave it to be found and told later.
    ulvo::PreferencesReadAhead preferencesReading(
        [] { return ulvo::platform::PlatformServices::productionSettingsSuite(); });
    const auto application = startToolkit(argc, argv, preferencesReading, std::move(displayCheckConnection));
    const auto fontDatabaseReading = readTheFontDatabaseMeanwhile();
    const auto sessionBusConnecting = connectTheSessionBusMeanwhile();
    const auto quitSignals = installQuitSignals();
    auto platform = openPlatform(preferencesReading);
    if (!platform) return 1;
    // Before the windows ask whether a tray is there.
    ulvo::TrayHostPresence::openTraySelectionsWith(platform->openXEmbedTraySelection);
    const DisplayChangesOfTheRun displayChanges(*platform);
    if (instance.lock) displayChanges.keepRecords(*instanceAddress);
    if (displayChanges.givenBackOnQuitSignal()) return 0;
    ulvo::FirstWindowReport::mark("platform opened");
    return runTheInterface(*application, std::move(*platform), preferencesReading, displayChanges, instance,
                           instanceAddress, requests);
}
