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
        std::fprintf(stderr, "ulvo: %s\n", ulvo::terminalSafeLines(*notice).c_str());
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

} // namespace

extern "C" __attribute__((visibility("default"))) int ulvo_interface_run(int argc, char** argv) {
    ulvo::FirstWindowReport::mark("interface library loaded");
    auto requests = automationURLRequests(argc, argv);
    // One interface per user and settings folder: a later start hands its URLs (or, without any,
    // the wish to see the window) to the running one and ends. No display is needed for that.
    const auto instanceAddress = ulvo::InstanceAddress::forThisProcess();
    ClaimedInstance instance;
    if (instanceAddress) {
        if (const auto ended = claimInstance(*instanceAddress, requests, instance)) return *ended;
    }
    useTheSessionBusOnlyWhereItAnswers();

    // In English the store's first status text already needs the string tables and the built-in
    // translation rows, which take milliseconds to read and compile; both are safe from any
    // thread, so another thread prepares them while this one connects to the display. (A stored
    // choice of Korean only makes that work unneeded.) Joined before the run ends.
    std::jthread localizationReading([] {
        if (ulvo::defaultSystemLanguage() != ulvo::Language::english) return;
        (void)ulvo::Localization::shared();
        (void)ulvo::EnglishRuntimeLocalization::translate("준비");
    });
    std::shared_ptr<const void> displayCheckConnection;
    if (!displayIsReachable(displayCheckConnection)) return 1;
    // The saved record is read and decoded on a thread of its own while the toolkit starts: with
    // many presets, work modes, desk setups and schedules saved, decoding it takes longer than
    // anything else the store does before the first window. Joined before the store is made.
    // Not before the display is known to answer: a damaged settings file is moved aside by the
    // read that finds it, and a start that ends here must leave it to be found and told later.
    ulvo::PreferencesReadAhead preferencesReading(
        [] { return ulvo::platform::PlatformServices::productionSettingsSuite(); });
    toolkitStartPreferencesReading = &preferencesReading;
    toolkitStartMessageFallback = qInstallMessageHandler(reportToolkitStartFailure);
    QApplication application(argc, argv);
    // The toolkit holds its own connection now.
    displayCheckConnection.reset();
    qInstallMessageHandler(toolkitStartMessageFallback);
    toolkitStartPreferencesReading = nullptr;
    QApplication::setApplicationName(QStringLiteral("Ulvo"));
    // Wayland compositors and X11 task lists find the icon and name through the desktop file that
    // this names (the window's app_id on Wayland), whatever the executable is called. It is the
    // reverse-DNS name the session bus service uses, which software centres match the entry by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ulvo.Ulvo"));
    ulvo::FirstWindowReport::installIfRequested(&application);
    ulvo::FirstWindowReport::mark("toolkit ready");
    // The first text drawn waits for the font database to read the system's fonts. That reading
    // needs nothing of ours, so another thread does it while this one opens the platform and the
    // store; the database is shared and safe to fill from any thread, and the first text then
    // finds it ready (or waits for the rest). Joined before the application ends.
    std::jthread fontDatabaseReading([] { (void)QFontDatabase::families(); });
    // Whether the desktop has a tray is asked before the windows are built, and the toolkit asks the
    // session bus for a tray watcher first: the connection is made on the toolkit's bus thread while
    // the calling thread waits, for milliseconds (a bus that did not answer in time was set aside
    // before the toolkit started, so none is waited on here). Asked for here, it is made while this
    // thread opens the platform and the store; the bus is the same one whoever asks first. Joined
    // before the application ends.
    std::jthread sessionBusConnecting([] { (void)QDBusConnection::sessionBus(); });

    // SIGTERM, SIGINT and SIGHUP end the run as Quit does. Installed before anything is given back
    // or changed, so that a signal at any later moment of the start still ends the run in order
    // (it is handled once the event loop runs) instead of cutting it off halfway.
    std::string signalProblem;
    const auto quitSignals = ulvo::QuitSignals::install([](int) { QApplication::quit(); }, &signalProblem);
    if (!quitSignals) std::fprintf(stderr, "ulvo: %s; a signal ends Ulvo at once.\n", signalProblem.c_str());
    auto platform = ulvo::platform::PlatformServices::production();
    if (!platform.services) {
        std::fprintf(
            stderr, "ulvo: %s\n",
            ulvo::terminalSafeLines(platform.error.value_or("the display services cannot be opened.")).c_str());
        printDamageFoundAhead(preferencesReading);
        return 1;
    }
    if (platform.fallbackNotice)
        std::fprintf(stderr, "ulvo: %s\n", ulvo::terminalSafeLines(*platform.fallbackNotice).c_str());
    // X keeps the colour tables a client loaded: the record of what the displays showed before
    // this run changed them is kept beside the instance lock, which says that no other run owns
    // it, so what it holds now was left by a run that ended without giving it back.
    const auto colorTables = platform.services->colorTableRestoration;
    if (colorTables && instance.lock)
        printColorTableLines(colorTables->keepRecord(instanceAddress->folderPath(), instanceAddress->lockPath.stem()),
                             true);
    // A mode switched by this run lasts while it runs, as on the platform the program was designed
    // for: the modes the displays showed before are recorded beside the colour tables and given
    // back with them.
    const auto displayModes = platform.services->displayModeRestoration;
    if (displayModes && instance.lock)
        printDisplayModeLines(displayModes->keepRecord(instanceAddress->folderPath(), instanceAddress->lockPath.stem()),
                              true);
    // A signal during the steps of the start ends it at the next step, with whatever was changed
    // given back, rather than after windows that nobody wants any more were shown.
    const auto quitBeforeTheEventLoop = [&colorTables, &displayModes] {
        if (ulvo::QuitSignals::arrived() == 0) return false;
        if (displayModes) printDisplayModeLines(displayModes->giveBack(), false);
        if (colorTables) printColorTableLines(colorTables->giveBack(), false);
        return true;
    };
    if (quitBeforeTheEventLoop()) return 0;
    ulvo::FirstWindowReport::mark("platform opened");
    // The one store of the run, on the Qt event loop.
    const auto mainQueue = std::make_shared<ulvo::QtMainQueue>(&application);
    auto displays = platform.services->displays;
    // A Wayland compositor, GNOME Shell among them, lets no program take keys for the whole desktop;
    // advice about keys names the desktop that runs, never another one.
    const auto& desktop = ulvo::platform::desktopOf(platform.services->backend);
    const auto globalKeysHolder = globalKeysHolderOfDesktop(desktop);
    const auto runningDesktop = ulvo::platform::runningDesktopWords(desktop, environmentValue);
    // Where the desktop binds the keys itself, what it granted, for the settings to show.
    const auto globalShortcutGrants = platform.services->globalShortcutGrants;
    // Activation is the toolkit's application state, which only this process sees.
    if (!platform.services->applicationActivation->activationAvailability().available)
        platform.services->applicationActivation =
            std::make_shared<ulvo::QtApplicationActivationPlatform>(&application);
    // The defaults the saved record was read from are the run's, so the suite is read once.
    auto readAhead = preferencesReading.take();
    ulvo::FirstWindowReport::mark("saved settings read");
    if (readAhead.defaults) platform.services->settingsSuite = std::move(readAhead.defaults);
    // Commands the command line hands over run over the same platform as the store.
    const auto handOffServices = *platform.services;
    auto store = ulvo::ApplicationDependencies::production(mainQueue, std::move(*platform.services),
                                                           std::move(readAhead.preferencesStore))
                     .makeStore();
    ulvo::FirstWindowReport::mark("store made");
    // The interface is given the store's facets; only this entry and the composition see the whole store.
    // The network library is loaded when the first request is sent, not now.
    auto transport = std::make_shared<ulvo::OnDemandHTTPTransport>(
        ulvo::OnDemandHTTPTransport::fromLibrary(ulvo::OnDemandHTTPTransport::libraryBesideThisCode()));
    // The windows keep their places in the store's own defaults object, which has read the suite
    // already.
    ulvo::Application program(*mainQueue, store, *store, std::move(transport), std::move(displays),
                              handOffServices.fileWriter, globalKeysHolder, runningDesktop,
                              handOffServices.settingsSuite, globalShortcutGrants);
    ulvo::FirstWindowReport::mark("windows built");
    if (quitBeforeTheEventLoop()) return 0;
    program.start();
    ulvo::FirstWindowReport::mark("main window opened");

    // Every automation URL, from the arguments or from a later start, reaches the store here.
    auto& shell = program.shell();
    const auto theStore = program.coordinator().store;
    shell.setAutomationURLHandler(
        [theStore, &shell](const ulvo::ParsedAutomationURL& url) -> std::optional<std::string> {
            bool repeat = false;
            if (theStore->safeAutomation().handleAutomationURL(url, &repeat)) return std::nullopt;
            // Refused because URL automation is off, a request would change nothing a user can see.
            if (!theStore->state().urlPresetAutomationEnabled.value()) shell.showRefusedAutomationRequest();
            // The one just carried out, delivered twice: what was asked for is done.
            if (repeat) return std::nullopt;
            return theStore->state().statusMessage.value();
        });
    ulvo::InstanceRequestRouter router(shell, theStore->state().displays);
    ulvo::InstanceServer instanceServer;
    instanceServer.setRequestHandler(
        [&router](const ulvo::InstanceRequest& request, ulvo::InstanceServer::AnswerLine answer) {
            router.handle(request, std::move(answer));
        });
    ulvo::InstanceCommandRunner commandRunner(
        [handOffServices](const std::vector<std::string>& arguments) {
            if (arguments == ulvo::InstanceCommandRunner::repairAtStartArguments())
                return ulvo::InstanceCommandRunner::repairInterruptedInProcess(handOffServices);
            return ulvo::InstanceCommandRunner::runInProcess(handOffServices, arguments);
        },
        [theStore] { theStore->adoptSavedStateChangedElsewhere(); });
    // A display-config apply or rollback killed midway may have left screens apart from their saved
    // values; it is repaired away from the main thread (it waits for the command line's lock).
    commandRunner.run(ulvo::InstanceCommandRunner::repairAtStartArguments(), [](const std::string& line) {
        const auto answer = ulvo::CLIHandOff::decodeAnswer(line);
        if (answer && !answer->standardError.empty()) std::fputs(answer->standardError.c_str(), stderr);
    });
    instanceServer.setCommandHandler(
        [&commandRunner](const std::vector<std::string>& arguments, ulvo::InstanceServer::AnswerLine answer) {
            commandRunner.run(arguments, std::move(answer));
        });
    if (instance.lock && instance.folder) {
        std::string problem;
        if (!instanceServer.listen(*instance.folder, instanceAddress->socketPath, &problem))
            std::fprintf(stderr, "ulvo: later starts cannot reach this one (%s).\n",
                         ulvo::terminalSafeLines(problem).c_str());
    }
    for (std::size_t index = instance.firstOwnRequest; index < requests.size(); ++index)
        router.openURL(requests[index].url);
    // Start-up checks end the run as soon as the window is up.
    if (environment("ULVO_INTERFACE_SMOKE_TEST") == "1") QTimer::singleShot(0, &application, &QApplication::quit);
    application.exec();
    // Kept first: giving the modes back changes the configuration the desktop would store.
    theStore->settleBeforeEnding();
    if (displayModes) printDisplayModeLines(displayModes->giveBack(), false);
    if (colorTables) printColorTableLines(colorTables->giveBack(), false);
    return 0;
}
