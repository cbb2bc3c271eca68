// The layering checker on small trees of its own, one breach per rule and shape (the rules are
// stated in SourceLayering_test.cpp): a rule that stopped finding anything fails here rather than
// passing over the real tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Support/SourceLayering/LayeringRules.h"

namespace {

namespace fs = std::filesystem;
using namespace ulvo::test::layering;

class SourceLayeringFixtureTree : public ::testing::Test {
protected:
    // The tree is a folder named src, as the real one is, so that a path climbing out of it and back
    // ("../../src/...") finds its way in.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("ulvo-test-layering-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        root_ = folder_ / "src";
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }

    // The breaches the tree holds against those expected: what no rule found, and what the rules
    // found that was not expected.
    void expectBreaches(std::vector<LayeringBreach> expected) {
        const auto breaches = layeringBreachesUnder(root_);
        std::sort(expected.begin(), expected.end(), breachOrder);
        std::vector<LayeringBreach> missed, unexpected;
        std::set_difference(expected.begin(), expected.end(), breaches.begin(), breaches.end(),
                            std::back_inserter(missed), breachOrder);
        std::set_difference(breaches.begin(), breaches.end(), expected.begin(), expected.end(),
                            std::back_inserter(unexpected), breachOrder);
        EXPECT_TRUE(missed.empty()) << "breaches no rule found:\n" << describedBreaches(missed);
        EXPECT_TRUE(unexpected.empty()) << "what the rules allow, reported as breaches:\n"
                                        << describedBreaches(unexpected);
    }

    fs::path folder_;
    fs::path root_;
};

TEST_F(SourceLayeringFixtureTree, EachRuleNamesTheFileAndTheIncludeThatBreakIt) {
    struct Case {
        const char* file;
        const char* include;
        const char* rule;
    };
    const Case cases[] = {
        {"Foundation/Clock.h", "\"Platform/Display.h\"", "Foundation includes Platform, a layer above it"},
        {"Platform/I2CBus.cpp", "\"DDCCI/ddc_frame.h\"", "Platform includes the DDC library, a layer above it"},
        {"DDCCI/ddc_frame.c", "\"Models/DDC/VCPCode.h\"", "the DDC library includes Models, a layer above it"},
        {"Platform/Linux/Backlight.cpp", "\"Models/Brightness.h\"", "Platform includes Models, a layer above it"},
        {"Models/Preset.cpp", "\"Services/CLI/CLI.h\"", "Models includes Services, a layer above it"},
        {"Services/Graph.cpp", "\"App/Composition/Graph.h\"", "Services includes App/Composition, a layer above it"},
        {"Services/Store.cpp", "\"Views/Panel/Panel.h\"", "Services includes Views, a layer above it"},
        {"App/Composition/Graph.cpp", "\"App/Interface/Tray.h\"", "App/Composition includes App, a layer above it"},
        {"App/Composition/Panels.cpp", "\"Views/Panel/Panel.h\"", "App/Composition includes Views, a layer above it"},
        {"Views/Panel/Panel.cpp", "\"App/Interface/Tray.h\"", "Views includes App, a layer above it"},
        // Written relative to the including file, or found beside it: judged by where it leads.
        {"Platform/Linux/SysfsBacklight.cpp", "\"../../Models/ColorAdjustment.h\"",
         "Platform includes Models, a layer above it"},
        {"Services/DisplayStore/ColorRecovery.cpp", "\"DisplayStore.h\"",
         "an owner of the store includes the whole store"},
        {"Platform/Shared/Cursor.cpp", "\"../Linux/X11/X11Connection.h\"",
         "what the desktops share includes a desktop's folder"},
        {"Views/Panel/Row.cpp", "\"Services/DisplayStore/DisplayStore.h\"",
         "a view includes the whole store instead of its state and the facets it calls"},
        {"Services/DisplayStore/EmergencyRecovery.cpp", "\"Services/DisplayStore/DisplayStore.h\"",
         "an owner of the store includes the whole store"},
        {"Services/DisplayStore/MonitorControlWrites.cpp", "\"Services/DisplayStore/MediaKeys.h\"",
         "an owner of the store includes another owner's header"},
        {"Services/DisplayStore/ColorProfiles.h", "\"Services/DisplayStore/GeneratedColorProfiles.h\"",
         "an owner of the store includes another owner's header"},
        {"Services/DisplayStore/DisplayLab.cpp", "\"Services/DisplayStore/MediaKeyAdjustments.h\"",
         "an owner of the store includes another owner's header"},
        {"Services/CLI/Commands.cpp", "\"Services/DisplayStore/DisplayStore.h\"",
         "the whole store is included outside the store, the composition and the entries"},
        {"Views/Display/Row.cpp", "\"Services/DisplayStore/MonitorControls.h\"",
         "a view includes an owner of the store instead of the facet it calls"},
        {"App/Interface/Router.cpp", "\"Services/DisplayStore/SafeAutomation.h\"",
         "an owner of the store is included outside the store, the composition and the entries"},
        {"Views/Panel/Row.h", "\"Services/DisplayStore/DisplayStoreState.h\"",
         "a view's header includes the store instead of forward-declaring what it names"},
        {"Services/DisplayStore/DisplayBrightness.cpp", "\"Services/DisplayStore/DisplayStoreInternals.h\"",
         "an owner of the store includes the store's internals"},
        {"Views/Panel/Gauge.cpp", "\"Services/DisplayStore/DisplayStoreInternals.h\"",
         "a view includes the store's internals instead of its state and the facets it calls"},
        {"Services/CLI/Status.cpp", "\"Services/DisplayStore/DisplayStoreInternals.h\"",
         "the store's internals are included outside the store's own files"},
        {"Views/Settings/Card.cpp", "\"Services/DisplayStore/DisplayStoreDependencies.h\"",
         "a view includes the store's dependencies instead of its state and the facets it calls"},
        {"Models/Problem.cpp", "\"Platform/Linux/Wayland/WaylandProblemTexts.h\"",
         "a desktop's folder is included outside the platform"},
        {"Services/Gamma/Gamma.cpp", "\"Platform/Linux/Gnome/GnomeLayout.h\"",
         "a desktop's folder is included outside the platform"},
        {"App/Interface/Tray.cpp", "\"Platform/Linux/X11/X11TraySelection.h\"",
         "a desktop's folder is included outside the platform"},
        {"Platform/Choice.h", "\"Platform/Linux/X11/X11Connection.h\"",
         "a header of the platform's root includes a desktop's folder"},
        {"Platform/I2CPlatform.cpp", "\"Platform/Linux/Gnome/GnomeWords.h\"",
         "a root source of the platform that neither chooses the desktop nor assembles its services includes a "
         "desktop's folder"},
        {"Platform/Shared/Snapshot.cpp", "\"Platform/Linux/Kde/KdeLayout.h\"",
         "what the desktops share includes a desktop's folder"},
        {"Platform/Simulated/World.cpp", "\"Platform/Linux/X11/RandRLayout.h\"",
         "what the desktops share includes a desktop's folder"},
        {"Platform/Linux/Edid.cpp", "\"Platform/Linux/Gnome/GnomeWords.h\"",
         "what the desktops share includes a desktop's folder"},
        {"Platform/Linux/Kde/KdeWords.cpp", "\"Platform/Linux/Gnome/GnomeWords.h\"",
         "a desktop's folder includes another desktop's folder"},
        {"Platform/Linux/Portal/Triggers.cpp", "\"Platform/Linux/X11/X11HotKeyMapping.h\"",
         "a desktop's folder includes another desktop's folder"},
        {"Services/Sync.cpp", "<QObject>", "Qt is included below the interface"},
        {"Models/Text.cpp", "<QtCore/QString>", "Qt is included below the interface"},
        {"Models/Color.cpp", "<qstring.h>", "Qt is included below the interface"},
        {"App/main.cpp", "<QCoreApplication>", "Qt is included below the interface"},
        {"Services/DDC/Bus.cpp", "<linux/i2c-dev.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Views/Tray.cpp", "<X11/Xlib.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"App/Interface/Session.cpp", "<wayland-client-core.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/Wake.cpp", "<systemd/sd-bus.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Services/ICC/Check.cpp", "<lcms2.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Platform/BacklightPlatform.h", "<systemd/sd-bus.h>",
         "a header of the platform outside Platform/Linux/ includes an operating-system or desktop library header"},
        {"Platform/Shared/Cursor.h", "<X11/Xlib.h>",
         "a header of the platform outside Platform/Linux/ includes an operating-system or desktop library header"},
        {"Models/Record.h", "<nlohmann/json.hpp>", "a header includes the full JSON header instead of json_fwd.hpp"},
        {"Models/Record2.h", "\"Models/Presets/SavedRecordCoding.h\"", "a header includes a JSON coding template"},
        // Every shape the compiler takes: a project header in angle brackets (src/ is on the include
        // path), a library's header in quotes (found among the system's), any other library, the
        // other kinds of source file, a macro.
        {"Services/CLI/CLI.cpp", "<Services/DisplayStore/DisplayStore.h>",
         "the whole store is included outside the store, the composition and the entries"},
        {"Models/Angle.cpp", "<Views/Panel/Panel.h>", "Models includes Views, a layer above it"},
        {"Services/ICC/QuotedCheck.cpp", "\"lcms2.h\"",
         "an operating-system or desktop library header is included outside the platform"},
        {"Services/DDC/QuotedBus.cpp", "\"linux/i2c-dev.h\"",
         "an operating-system or desktop library header is included outside the platform"},
        {"Views/QuotedTray.cpp", "\"X11/Xlib.h\"",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/QuotedRecord.h", "\"nlohmann/json.hpp\"",
         "a header includes the full JSON header instead of json_fwd.hpp"},
        {"Services/QuotedSync.cpp", "\"QObject\"", "Qt is included below the interface"},
        {"Views/Xcb.cpp", "<xcb/xcb.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Services/Devices.cpp", "<libudev.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Platform/Shared/Drm.h", "<xf86drm.h>",
         "a header of the platform outside Platform/Linux/ includes an operating-system or desktop library header"},
        {"Services/Outputs.cpp", "\"wlr-output-management-unstable-v1-client.h\"",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/Thing.hpp", "<QString>", "Qt is included below the interface"},
        {"Foundation/Detail.inl", "\"Platform/Display.h\"", "Foundation includes Platform, a layer above it"},
        {"Services/Detail.ipp", "<X11/Xlib.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/Other.cc", "\"Services/CLI/CLI.h\"", "Models includes Services, a layer above it"},
        {"Services/ICC/Wrapped.cpp", "\"Platform/Linux/LcmsLibrary.h\"",
         "an operating-system or desktop library is included outside the platform through a header of the platform "
         "that wraps it"},
        {"Services/Computed.cpp", "ULVO_CHOSEN_HEADER",
         "an include whose file its text does not name (write the path)"},
        {"Services/Names.cpp", "\"DesktopNames.h\"", "Services includes App, a layer above it"},
        // The owners are those of the list in the tree checked.
        {"Services/DisplayStore/LighthouseBeam.cpp", "\"Services/DisplayStore/MediaKeys.h\"",
         "an owner of the store includes another owner's header"},
        {"Platform/Shared/Text.cpp", "<unicode/unistr.h>", "ICU is included below the models"},
        {"App/ProcessModeChoice.cpp", "\"Platform/PlatformServices.h\"",
         "the ulvo dispatcher includes code of the modes it starts (it links none of it)"},
        // The libraries of the modes the dispatcher starts, which it links none of.
        {"App/ModeLibrary.h", "<nlohmann/json_fwd.hpp>",
         "the ulvo dispatcher includes a library of the modes it starts (it links none of it)"},
        {"App/ProcessModeChoice.h", "<unicode/unistr.h>",
         "the ulvo dispatcher includes a library of the modes it starts (it links none of it)"},
        // Of the <sys/...> headers only POSIX's are the runtime: Linux's own are the operating
        // system's library.
        {"Models/Watch.cpp", "<sys/inotify.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Services/Events.cpp", "<sys/epoll.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Views/Lock.cpp", "<sys/file.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Platform/Shared/Counter.h", "<sys/eventfd.h>",
         "a header of the platform outside Platform/Linux/ includes an operating-system or desktop library header"},
        // The JSON library's headers known by their plain path; any of them but the declarations is
        // the full header.
        {"Models/Dotted.h", "<nlohmann/./json.hpp>", "a header includes the full JSON header instead of json_fwd.hpp"},
        {"Models/Climbed.h", "<nlohmann/../nlohmann/json.hpp>",
         "a header includes the full JSON header instead of json_fwd.hpp"},
        {"Models/Detail.h", "<nlohmann/detail/value_t.hpp>",
         "a header includes the full JSON header instead of json_fwd.hpp"},
        {"Services/Dotted.cpp", "<sys/./inotify.h>",
         "an operating-system or desktop library header is included outside the platform"},
        // Headers of other names are read, and judged as headers.
        {"Models/Thing.hh", "<X11/Xlib.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/Table.inc", "<QString>", "Qt is included below the interface"},
        {"Platform/Backlight.hxx", "<systemd/sd-bus.h>",
         "a header of the platform outside Platform/Linux/ includes an operating-system or desktop library header"},
        {"Models/Rows.hh", "<nlohmann/json.hpp>", "a header includes the full JSON header instead of json_fwd.hpp"},
        // A header of the platform that wraps the wrapper of a library, in any name.
        {"Services/ICC/Outer.cpp", "\"Platform/Linux/LcmsOuter.h\"",
         "an operating-system or desktop library is included outside the platform through a header of the platform "
         "that wraps it"},
        {"Services/ICC/ThroughInc.cpp", "\"Platform/Linux/LcmsTypes.inc\"",
         "an operating-system or desktop library is included outside the platform through a header of the platform "
         "that wraps it"},
        // A file in a subfolder of the store is not one of the store's own.
        {"Services/DisplayStore/Helpers/Whole.cpp", "\"Services/DisplayStore/DisplayStore.h\"",
         "the whole store is included outside the store, the composition and the entries"},
        {"Services/DisplayStore/Helpers/Keys.cpp", "\"Services/DisplayStore/MediaKeys.h\"",
         "an owner of the store is included outside the store, the composition and the entries"},
        {"Services/DisplayStore/Helpers/Peek.cpp", "\"Services/DisplayStore/DisplayStoreInternals.h\"",
         "the store's internals are included outside the store's own files"},
        // A path out of the tree, absolute or climbing out of it.
        {"Services/Absolute.cpp", "\"/usr/include/X11/Xlib.h\"",
         "an include that leads out of the source tree (write its path from src/)"},
        // The floors inside the platform.
        {"Platform/Shared/Snapshot2.cpp", "\"Platform/Linux/Edid.h\"",
         "what every side shares (Platform/Shared/) includes Platform/Simulated/ or Platform/Linux/"},
        {"Platform/Shared/World.h", "\"Platform/Simulated/SimulatedWorldFile.h\"",
         "what every side shares (Platform/Shared/) includes Platform/Simulated/ or Platform/Linux/"},
        {"Platform/DesktopOpening.h", "\"Platform/Simulated/SimulatedWorldFile.h\"",
         "an interface header of the platform's root includes a file of a folder beneath it (Shared/, Simulated/, "
         "Linux/)"},
        {"Platform/Interface.h", "\"Platform/Shared/Edid.h\"",
         "an interface header of the platform's root includes a file of a folder beneath it (Shared/, Simulated/, "
         "Linux/)"},
        {"Platform/Desktop.h", "\"Platform/PlatformServices.h\"",
         "an interface of the platform's root includes the assembly of the services"},
        {"Platform/DisplayConfigurationSnapshot.cpp", "\"Platform/Linux/StableDisplayUUID.h\"",
         "a root source of the platform that neither chooses the desktop nor assembles its services includes "
         "Platform/Simulated/ or Platform/Linux/"},
        {"Platform/Simulated/Monitor.cpp", "\"Platform/Linux/DrmConnectors.h\"",
         "the simulated world includes Platform/Linux/"},
        {"Platform/Linux/Backlight2.cpp", "\"Platform/Simulated/SimulatedWorldFile.h\"",
         "Platform/Linux/ includes the simulated world"},
        {"Platform/Linux/X11/Row.cpp", "\"Platform/RunningDesktop.h\"",
         "a stand-in or helper of the platform includes the assembly of the services"},
    };
    for (const auto& c : cases) write(c.file, std::string("#pragma once\n#include ") + c.include + "\n");
    // An include split over two lines, and a source file outside the layers' folders.
    write("Models/Split.cpp", "#include \\\n<X11/Xlib.h>\n");
    write("Extras/Thing.cpp", "int thing;\n");
    // Directives in every spelling the compiler reads, and none in a comment.
    write("Models/Digraph.cpp", "%:include <X11/Xlib.h>\n%: include \"Services/CLI/CLI.h\"\n");
    write("Services/Next.cpp", "#include_next <X11/Xlib.h>\n#import <QObject>\n");
    write("Models/Commented.cpp", "/* #include <X11/Xlib.h> */\n// #include <QWidget>\nint x; /* a block\n"
                                  "#include <QWidget>\n*/\n// a line comment continued \\\n#include <QWidget>\n"
                                  "/* why */ #include <lcms2.h>\nconst char* text = \"#include <QWidget>\";\n");
    // A file of any name that an include opens is read, and a wrapper reached through it.
    write("Models/Rows.cpp", "#include \"Models/Rows.table\"\n");
    write("Models/Rows.table", "#include \"Services/CLI/CLI.h\"\n");
    write("Platform/Linux/LcmsOuter.h", "#include \"Platform/Linux/LcmsLibrary.h\"\n");
    write("Platform/Linux/LcmsTypes.inc", "#include <lcms2.h>\n");
    // The dispatcher's main file with the libraries of the modes.
    write("App/main.cpp", "#include <QCoreApplication>\n#include <nlohmann/json.hpp>\n#include <unicode/ucol.h>\n");
    // Paths that leave the tree and lead back into it are judged by where they lead.
    write("Models/Climb.cpp", "#include \"../../src/Services/CLI/CLI.h\"\n");
    write("Platform/Linux/Climb.cpp", "#include \"../../../src/Models/Brightness.h\"\n");
    write("Models/AngleClimb.cpp", "#include <../src/Views/Panel/Panel.h>\n");
    const LayeringBreach otherShapes[] = {
        {"App/main.cpp", "<nlohmann/json.hpp>",
         "the ulvo dispatcher includes a library of the modes it starts (it links none of it)"},
        {"App/main.cpp", "<unicode/ucol.h>",
         "the ulvo dispatcher includes a library of the modes it starts (it links none of it)"},
        {"Models/Split.cpp", "<X11/Xlib.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/Digraph.cpp", "<X11/Xlib.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/Digraph.cpp", "\"Services/CLI/CLI.h\"", "Models includes Services, a layer above it"},
        {"Services/Next.cpp", "<X11/Xlib.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Services/Next.cpp", "<QObject>", "Qt is included below the interface"},
        {"Models/Commented.cpp", "<lcms2.h>",
         "an operating-system or desktop library header is included outside the platform"},
        {"Models/Rows.table", "\"Services/CLI/CLI.h\"", "Models includes Services, a layer above it"},
        {"Models/Climb.cpp", "\"../../src/Services/CLI/CLI.h\"",
         "an include that leads out of the source tree (write its path from src/)"},
        {"Models/Climb.cpp", "\"../../src/Services/CLI/CLI.h\"", "Models includes Services, a layer above it"},
        {"Platform/Linux/Climb.cpp", "\"../../../src/Models/Brightness.h\"",
         "an include that leads out of the source tree (write its path from src/)"},
        {"Platform/Linux/Climb.cpp", "\"../../../src/Models/Brightness.h\"",
         "Platform includes Models, a layer above it"},
        {"Models/AngleClimb.cpp", "<../src/Views/Panel/Panel.h>",
         "an include that leads out of the source tree (write its path from src/)"},
        {"Models/AngleClimb.cpp", "<../src/Views/Panel/Panel.h>", "Models includes Views, a layer above it"},
        {"Extras/Thing.cpp", "(the file itself)",
         "a source file outside the layers' folders (Foundation, Resources, Platform, DDCCI, Models, Services, App, "
         "Views)"},
    };
    // The list of owners the rules read: this tree's own, not src/'s.
    write("Services/DisplayStore/Owners.txt",
          "# owner <Owner> <batch> <start>...\n"
          "owner MonitorControls monitor MonitorControl\nowner DisplayBrightness keys DisplayBrightness\n"
          "owner MediaKeys keys MediaKey\nowner ColorRecovery colour ColorRecovery\n"
          "owner ColorProfiles colour ColorProfiles\nowner GeneratedColorProfiles colour GeneratedColorProfiles\n"
          "owner DisplayLab colour DisplayLab\nowner SafeAutomation modes SafeAutomation\n"
          "owner EmergencyRecovery store EmergencyRecovery\nowner Lighthouse store Lighthouse\n"
          "tests colour ColorProfiles\n");
    // What the rules allow: the layer's own and lower layers, Qt in the interface, the full JSON
    // header in a source file and in the coding templates, the C and POSIX runtime's headers
    // everywhere, and files outside the layers.
    write("Services/Allowed.cpp", "#include \"Services/Store.h\"\n#include \"Models/Preset.h\"\n"
                                  "#include \"Foundation/Clock.h\"\n#include <nlohmann/json.hpp>\n#include <vector>\n"
                                  "#include <queue>\n#include <sys/socket.h>\n#include <unistd.h>\n");
    write("Views/Allowed.cpp", "#include <QWidget>\n#include <qnamespace.h>\n"
                               "#include \"Services/DisplayStore/DisplayStoreState.h\"\n");
    write("App/Interface/Allowed.cpp", "#include <QApplication>\n#include \"Views/Panel/Panel.h\"\n");
    write("Models/Presets/SavedRecordCoding.h", "#include <nlohmann/json.hpp>\n");
    write("Platform/Linux/Wayland/Allowed.cpp", "#include \"wlr-output-management-unstable-v1-client-protocol.h\"\n"
                                                "#include \"../CompositorShared.h\"\n");
    write("DDCCI/Allowed.c", "#include \"Platform/I2C.h\"\n");
    // The platform speaks to the operating system, and its headers under Platform/Linux/ wrap the
    // libraries.
    write("Platform/Linux/X11/X11Library.h", "#include <X11/Xlib.h>\n#include <X11/extensions/Xrandr.h>\n");
    write("Platform/Linux/SdBusLibrary.h", "#include <systemd/sd-bus.h>\n");
    write("Platform/Linux/DevI2CBusAccess.cpp", "#include <linux/i2c-dev.h>\n");
    write("Platform/ProfileCheck.cpp", "#include <lcms2.h>\n");
    // An owner includes its own headers, the facets and the store's dependencies (its collaborators,
    // which it reaches through the store's core); the store's own files compose the owners and keep
    // the refresh bookkeeping in the internals.
    write("Services/DisplayStore/MediaKeyVolume.cpp",
          "#include \"Services/DisplayStore/MediaKeys.h\"\n"
          "#include \"Services/DisplayStore/MediaKeyAdjustments.h\"\n"
          "#include \"Services/DisplayStore/DisplayStoreBrightnessOperations.h\"\n"
          "#include \"Services/DisplayStore/DisplayStoreDependencies.h\"\n"
          "#include \"MediaKeys.h\"\n");
    write("Services/DisplayStore/MediaKeys.h", "#include \"DisplayStoreMediaKeyOperations.h\"\n");
    write("Services/DisplayStore/DisplayStoreMediaKeyOperations.h", "#include <functional>\n");
    write("Services/DisplayStore/DisplayStore.h", "#include \"Services/DisplayStore/DisplayStoreDependencies.h\"\n");
    write("Services/DisplayStore/DisplayStoreRefresh.cpp",
          "#include \"Services/DisplayStore/DisplayStore.h\"\n"
          "#include \"Services/DisplayStore/DisplayStoreInternals.h\"\n"
          "#include \"Services/DisplayStore/MonitorControls.h\"\n");
    // The composition and the entries of the modes build the store; a view's header names the facets
    // through their forward declarations.
    write("App/Composition/Dependencies.cpp", "#include \"Services/DisplayStore/DisplayStore.h\"\n"
                                              "#include \"Services/DisplayStore/DisplayStoreDependencies.h\"\n"
                                              "#include \"Services/DisplayStore/SafeAutomation.h\"\n");
    write("App/InterfaceEntry.cpp", "#include \"Services/DisplayStore/DisplayStore.h\"\n"
                                    "#include \"Services/DisplayStore/SafeAutomation.h\"\n");
    write("Views/Components/Context.h", "#include \"Services/DisplayStore/DisplayStoreFacets.h\"\n");
    write("Views/Panel/Allowed.cpp", "#include \"Services/DisplayStore/DisplayStoreState.h\"\n"
                                     "#include \"Services/DisplayStore/DisplayStoreMonitorOperations.h\"\n");
    // The platform's root sources that choose the desktop and assemble its services include the
    // desktops' folders; a desktop includes its own folder and what every compositor shares.
    write("Platform/PlatformServicesChoice.cpp", "#include \"Platform/Linux/Gnome/GnomeDesktopRow.h\"\n");
    write("Platform/PlatformServices.cpp", "#include \"Platform/Linux/X11/RandRGammaPlatform.h\"\n"
                                           "#include \"Platform/Simulated/SimulatedWorldFile.h\"\n"
                                           "#include \"Platform/Linux/SysfsBacklightPlatform.h\"\n"
                                           "#include \"Platform/PlatformServicesChoice.h\"\n");
    write("Platform/RunningDesktop.cpp", "#include \"Platform/Linux/Sway/SwayWords.h\"\n");
    write("Platform/Linux/Kde/KdeOutput.cpp", "#include \"Platform/Linux/Kde/KdeLayout.h\"\n"
                                              "#include \"Platform/Linux/Wayland/CompositorOutput.h\"\n"
                                              "#include \"../Wayland/CompositorOutput.h\"\n");
    write("Platform/Linux/Shared.cpp", "#include \"Platform/Linux/Edid.h\"\n");
    // Found as the compiler finds it: a project header in angle brackets, a library's in quotes where
    // the rules allow it, a line continued, ICU in the models.
    write("App/Composition/Angle.cpp", "#include <Services/DisplayStore/DisplayStore.h>\n");
    write("Models/Collation.cpp", "#include <unicode/coll.h>\n#include \"nlohmann/json.hpp\"\n#include \"stdint.h\"\n");
    write("Platform/Linux/QuotedLibrary.h", "#include \"linux/i2c-dev.h\"\n");
    // A header of Platform/Linux/ that wraps a library, and one that wraps none, which the layers above
    // may include.
    write("Platform/Linux/LcmsLibrary.h", "#include <lcms2.h>\n");
    write("Platform/Linux/SessionBusProbe.h", "#include <functional>\n");
    write("App/CommandLineEntry.cpp", "#include \"Platform/Linux/SessionBusProbe.h\"\n");
    write("Views/Split.cpp", "# include \\\n  <QWidget>\n");
    write("App/ModeLibrary.cpp", "#include \"App/ModeLibrary.h\"\n#include \"DesktopNames.h\"\n#include <dlfcn.h>\n");
    // Inside the platform: a root source uses a shared helper, the helpers and the interfaces include
    // the interfaces, a desktop's row includes the table of desktops, the assembly includes everything.
    write("Platform/ulvo_i2c.cpp", "#include \"Platform/Shared/Edid.h\"\n#include \"Platform/I2CPlatform.h\"\n");
    write("Platform/Shared/SnapshotDisplayPlatform.h",
          "#include \"Platform/Shared/DisplayConnection.h\"\n#include \"Platform/DisplayPlatform.h\"\n");
    write("Platform/RunningDesktop.h", "#include \"Platform/Desktop.h\"\n#include \"Platform/PlatformServices.h\"\n");
    write("Platform/Linux/X11/X11DesktopRow.cpp",
          "#include \"Platform/Desktop.h\"\n#include \"Platform/DesktopOpening.h\"\n#include "
          "\"Platform/Shared/Edid.h\"\n");
    write("Platform/Simulated/SimulatedDesktopRow.cpp",
          "#include \"Platform/DesktopOpening.h\"\n#include \"Platform/Shared/FileLock.h\"\n");

    std::vector<LayeringBreach> expected;
    for (const auto& c : cases) expected.push_back({c.file, c.include, c.rule});
    expected.insert(expected.end(), std::begin(otherShapes), std::end(otherShapes));
    expectBreaches(std::move(expected));
}

// The store's list of owners is what the owner rules hold to: a tree without it, or with a list that
// names no owner, fails instead of passing with the owner rules off, and so does a line of it that
// names an owner without its batch or starts (that owner's files would pass as the store's own).
TEST_F(SourceLayeringFixtureTree, AListOfOwnersThatIsMissingOrDamagedFails) {
    const std::string list = "Services/DisplayStore/Owners.txt";
    const std::string ownerBreach = "an owner of the store includes another owner's header";
    struct Case {
        const char* name;
        std::optional<std::string> listText;
        std::vector<LayeringBreach> expected;
    };
    const Case cases[] = {
        {"a whole list",
         "owner MediaKeys keys MediaKey\nowner DisplayLab colour DisplayLab\n",
         {{"Services/DisplayStore/DisplayLabRun.cpp", "\"Services/DisplayStore/MediaKeys.h\"", ownerBreach}}},
        {"no list",
         std::nullopt,
         {{list, "(the file itself)",
           "the store's list of owners is missing or unreadable, so the owner rules cannot be held (restore it)"}}},
        {"a list of comments",
         "# owner <Owner> <batch> <start>...\n",
         {{list, "(the file itself)", "the store's list of owners names no owner, so the owner rules hold nothing"}}},
        {"an owner without its starts",
         "owner MediaKeys keys MediaKey\nowner DisplayLab colour\n",
         {{list, "owner DisplayLab colour",
           "a line of the store's list of owners without an owner, a batch and a start (owner <Owner> <batch> "
           "<start>...)"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_);
        write("Services/DisplayStore/MediaKeys.h", "#include <functional>\n");
        write("Services/DisplayStore/DisplayLabRun.cpp", "#include \"Services/DisplayStore/MediaKeys.h\"\n");
        if (c.listText) write(list, *c.listText);
        expectBreaches(c.expected);
    }
}

// A function that a header of the platform's root declares and only Platform/Linux/ defines is named
// only under Platform/Linux/ and by the root sources that assemble the services: anywhere else it
// links a desktop's code by name, in the simulated world too. A function the root declares and
// another side defines, a member of another class or object of the same name, and the name in a
// comment or a string are no such use.
TEST_F(SourceLayeringFixtureTree, AFunctionOnlyLinuxDefinesIsNamedOnlyByLinuxAndTheAssembly) {
    write("Services/DisplayStore/Owners.txt", "owner MediaKeys keys MediaKey\n");
    write("Platform/ProcessTable.h", "#pragma once\n#include <string>\nnamespace ulvo::platform {\n"
                                     "class ProcessTable {\npublic:\n    virtual ~ProcessTable() = default;\n};\n"
                                     "// The running system's.\nconst ProcessTable&\nsystemProcessTable();\n"
                                     "std::string processWords(int pid);\n}\n");
    write("Platform/Linux/ProcProcessTable.cpp",
          "#include \"Platform/ProcessTable.h\"\nnamespace ulvo::platform {\nnamespace {\n"
          "class ProcTable final : public ProcessTable {};\n}\n"
          "const ProcessTable& systemProcessTable() {\n    static const ProcTable table;\n    return table;\n}\n}\n");
    write("Platform/Shared/ProcessWords.cpp", "#include \"Platform/ProcessTable.h\"\nnamespace ulvo::platform {\n"
                                              "std::string processWords(int pid) { return std::to_string(pid); }\n}\n");
    write("Platform/TraySelection.h",
          "#pragma once\n#include <memory>\nstruct _XDisplay;\nnamespace ulvo::platform {\n"
          "class TraySelection {\npublic:\n    virtual ~TraySelection() = default;\n    virtual bool owned() = 0;\n"
          "    [[nodiscard]] static std::shared_ptr<TraySelection>\n    openDefault(_XDisplay* display);\n};\n}\n");
    write("Platform/Linux/X11/X11TraySelection.cpp",
          "#include \"Platform/TraySelection.h\"\nnamespace ulvo::platform {\n"
          "std::shared_ptr<TraySelection> TraySelection::openDefault(_XDisplay* display) {\n"
          "    return display ? nullptr : nullptr;\n}\n}\n");
    // Named where it breaks the rule.
    write("Platform/Shared/BoundedLock.cpp",
          "#include \"Platform/ProcessTable.h\"\nnamespace ulvo::platform {\nvoid holder(const ProcessTable* given) {\n"
          "    const ProcessTable& table = given ? *given : platform::systemProcessTable();\n    (void)table;\n}\n}\n");
    write("Platform/Simulated/World.cpp", "#include \"Platform/ProcessTable.h\"\n"
                                          "auto* const table = &ulvo::platform::systemProcessTable;\n");
    write("Services/ICC/Verify.cpp", "#include \"Platform/ProcessTable.h\"\nusing namespace ulvo::platform;\n"
                                     "int count() { return systemProcessTable  ( ) ? 1 : 0; }\n");
    write("App/Interface/Tray.cpp", "#include \"Platform/TraySelection.h\"\n"
                                    "auto tray = ulvo::platform::TraySelection::openDefault(nullptr);\n");
    write("Platform/I2CPlatform.cpp", "#include \"Platform/TraySelection.h\"\n"
                                      "auto tray = ulvo::platform::TraySelection::\nopenDefault(nullptr);\n");
    // Named where it may be: the assembly, Linux itself; a function another side defines; other
    // functions of the same name; the name in a comment, a string or another name.
    write("Platform/PlatformServices.cpp",
          "#include \"Platform/ProcessTable.h\"\n#include \"Platform/TraySelection.h\"\n"
          "auto& table = ulvo::platform::systemProcessTable();\n"
          "auto tray = ulvo::platform::TraySelection::openDefault(nullptr);\n");
    write("Platform/Linux/Locks.cpp", "#include \"Platform/ProcessTable.h\"\n"
                                      "auto& table = ulvo::platform::systemProcessTable();\n");
    write("Services/Names.cpp",
          "#include \"Platform/ProcessTable.h\"\n#include <unistd.h>\n"
          "std::string words = ulvo::platform::processWords(1);\n"
          "// systemProcessTable() is the platform's; so is TraySelection::openDefault().\n"
          "const char* text = \"systemProcessTable()\";\n"
          "struct Holder { int systemProcessTable() const { return 1; } static int openDefault(int) { return 0; } };\n"
          "int a = Holder().systemProcessTable() + Holder::openDefault(1);\n"
          "int b(const Holder* h) { return h->systemProcessTable() + Other::systemProcessTable(); }\n"
          "int c = mySystemProcessTable() + ::systemProcessTable();\n"
          "auto d = openDefault(3);\n");
    const std::string rule = "a function that the platform's root declares and only Platform/Linux/ defines is named "
                             "outside the assembly of the services (take it from what the platform assembles)";
    expectBreaches({
        {"Platform/Shared/BoundedLock.cpp", "systemProcessTable()", rule},
        {"Platform/Simulated/World.cpp", "systemProcessTable()", rule},
        {"Services/ICC/Verify.cpp", "systemProcessTable()", rule},
        {"App/Interface/Tray.cpp", "TraySelection::openDefault()", rule},
        {"Platform/I2CPlatform.cpp", "TraySelection::openDefault()", rule},
    });
}

} // namespace
