#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/Diagnostics/DiagnosticReportCoder.h"
#include "Models/Diagnostics/DiagnosticEnvironment.h"
#include "Models/Diagnostics/DiagnosticReport.h"
#include "Models/HardwareAccessMessage.h"
#include "Models/Support/HealthCheckWizardModel.h"
#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/Brightness/BacklightCache.h"
#include "Services/DDC/Controller/DDCController.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayBrightness.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Support/Fakes/FakeBacklightPlatform.h"
#include "Support/Fakes/FakeDDCTransport.h"
#include "Support/Fakes/FakeI2CPlatform.h"
#include "Support/PrivateSystemBus.h"
#include "Support/TempDir.h"
#include "Platform/Linux/LoginManagerPresence.h"
#include "Platform/Linux/LogindSessionBrightness.h"
#include "Platform/Linux/SysfsBacklightPlatform.h"
#include "Platform/Linux/SysfsTree.h"

namespace ulvo::test {
namespace {

constexpr DisplayID accessMonitorID = 7;
constexpr DisplayID accessPanelID = 1;
const platform::BacklightHandle accessPanelBacklight = 55;

bool textHas(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool anyLineHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines) {
        if (textHas(line, part)) return true;
    }
    return false;
}

// A monitor the user may not reach, through the production DDC controller: its transport
// answers with the codes of an unreachable monitor, and the I2C platform says why.
class HardwareAccessWordsTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<FakeDDCTransport> transport = std::make_shared<FakeDDCTransport>();
    std::shared_ptr<FakeI2CPlatform> i2c = std::make_shared<FakeI2CPlatform>(nullptr);
    std::shared_ptr<DisplayStore> store;

    void start(Language language) {
        auto deps = dependencies();
        // Wired as the application wires it: the controller asks the I2C platform.
        deps.ddcController = std::make_shared<DDCController>(
            transport, std::make_shared<DDCConnectionLaneRegistry>(), nullptr,
            [i2c = i2c]() -> std::optional<platform::AccessProblem> { return i2c->accessProblem(); });
        store = DisplayStore::make(deps);
        queue->runUntilIdle();
        DisplayStoreDDCTestAccess::setLanguage(*store, language);
        DisplayStoreDDCTestAccess::publishDisplays(*store, {ddcTestMonitor(accessMonitorID)});
    }

    void probeToTheEnd() {
        store->monitorControls().probeDDC(accessMonitorID);
        ASSERT_TRUE(queue->runUntil([&] { return !store->monitorControls().isDDCBusy(accessMonitorID); }));
        queue->runUntilIdle();
    }

    const std::string& status() const { return store->state().statusMessage.value(); }

    // What the Support page's health check draws, with its support lines open.
    std::optional<HealthCheckWizardContent> healthCheck(Language language) const {
        const auto summary = store->diagnosticReports().supportSummary(accessMonitorID);
        if (!summary) return std::nullopt;
        HealthCheckWizardModel model(*summary, nullptr);
        model.setTechnicalDetailsExpanded(true);
        return model.content(language);
    }

    std::vector<std::string> expandedHealthCheckLines(Language language) const {
        const auto shown = healthCheck(language);
        if (!shown) return {};
        const auto& content = *shown;
        std::vector<std::string> lines = content.technicalDetails.lines;
        for (const auto& card : content.capabilities) lines.push_back(card.helpText);
        for (const auto& step : content.steps) lines.push_back(step.helpText);
        return lines;
    }
};

struct AccessCase {
    const char* name;
    platform::AccessProblem problem;
    // Whether the transport names a connection (whose bus then will not open) or none at all.
    bool connected;
    // What the English reader sees of the file and cause, and of the remedy.
    std::string englishCause;
    std::string englishRemedy;
};

const std::vector<AccessCase>& accessCases() {
    using Kind = platform::AccessProblemKind;
    using Remedy = platform::AccessRemedy;
    static const std::vector<AccessCase> cases{
        {"bus the user may not open",
         {Kind::permissionDenied, "/dev/i2c-5", Remedy::applyUdevRuleOrJoinI2CGroup, std::nullopt},
         true,
         "No permission to open /dev/i2c-5.",
         "Ulvo's udev rule (60-ulvo-i2c.rules) is not installed where udev reads it"},
        {"no buses at all",
         {Kind::i2cModuleNotLoaded, "/dev/i2c-*", Remedy::loadI2CDevModule, std::nullopt},
         false,
         "There is no /dev/i2c-* device: the i2c-dev kernel module is not loaded.",
         "Load it with sudo modprobe i2c-dev"},
        {"address held by a kernel driver",
         {Kind::heldByKernelDriver, "/dev/i2c-3", Remedy::unloadKernelDriver, std::nullopt},
         true,
         "A kernel driver holds the monitor's address on /dev/i2c-3.",
         "Unload that driver (for example sudo modprobe -r ddcci_backlight ddcci)"},
    };
    return cases;
}

// The words (which file, why, what to do) reach every place the user or a supporter reads a
// failed check: the status line and the Support page's health check in Korean and, through the
// localization, in English; the diagnostic report always in the program's own words.
TEST_F(HardwareAccessWordsTest, AFailedCheckSaysWhichFileWhyAndWhatToDoEverywhereItIsShown) {
    for (const auto& accessCase : accessCases()) {
        for (const auto language : {Language::korean, Language::english}) {
            SCOPED_TRACE(std::string(accessCase.name) + (language == Language::korean ? " (Korean)" : " (English)"));
            transport = std::make_shared<FakeDDCTransport>();
            i2c = std::make_shared<FakeI2CPlatform>(nullptr);
            i2c->accessProblemAnswer = accessCase.problem;
            if (accessCase.connected) {
                transport->connect(accessMonitorID, 41);
                transport->setConnectionAvailability(41, {-4, 1});
            } else {
                transport->setUnresolvedAvailability(accessMonitorID, {-2, 0});
            }
            start(language);
            probeToTheEnd();

            const auto words = hardwareAccessMessage(accessCase.problem);
            // The status line, which the store keeps in the interface language.
            const auto shownStatus = status();
            EXPECT_EQ(shownStatus, localizedString(language, words));
            if (language == Language::english) {
                EXPECT_TRUE(textHas(shownStatus, accessCase.englishCause)) << shownStatus;
                EXPECT_TRUE(textHas(shownStatus, accessCase.englishRemedy)) << shownStatus;
            } else {
                EXPECT_TRUE(textHas(shownStatus, accessCase.problem.path)) << shownStatus;
            }

            // The health check: its support lines carry the check's result in the reader's
            // language, in place of the code's own text.
            const auto lines = expandedHealthCheckLines(language);
            ASSERT_FALSE(lines.empty());
            if (language == Language::english) {
                EXPECT_TRUE(anyLineHas(lines, "Last check result: " + accessCase.englishCause)) << lines.front();
                EXPECT_TRUE(anyLineHas(lines, accessCase.englishRemedy));
                EXPECT_FALSE(anyLineHas(lines, "에 ")) << "no Korean left in the English lines";
            } else {
                EXPECT_TRUE(anyLineHas(lines, "마지막 확인 결과: " + words));
            }
            // The card's summary, shown without opening anything, says the same.
            const auto content = healthCheck(language);
            ASSERT_TRUE(content);
            EXPECT_EQ(content->header.overallMessage, localizedString(language, words));
            for (const auto& card : content->capabilities) {
                if (card.id == "monitor-direct-control") {
                    EXPECT_EQ(card.helpText, localizedString(language, words));
                }
            }

            // The report, in both privacy modes: the record and the written document keep the
            // program's own words, whatever the interface shows, for whoever supports the user.
            for (const auto mode : {DiagnosticPrivacyMode::privacyPreserving, DiagnosticPrivacyMode::hardwareDetails}) {
                const auto report = store->diagnosticReports().makeDiagnosticReport({}, Date{}, mode);
                ASSERT_EQ(report.displays.size(), 1U);
                ASSERT_TRUE(report.displays[0].ddc.snapshot.has_value());
                EXPECT_EQ(report.displays[0].ddc.snapshot->lastError, words);
                EXPECT_EQ(report.appState.statusMessage, shownStatus);
                const auto written = DiagnosticReportCoder{}.encode(report);
                ASSERT_TRUE(written.succeeded());
                const auto document = nlohmann::json::parse(written.text);
                EXPECT_EQ(document.at("displays").at(0).at("ddc").at("snapshot").at("lastError"), words);
            }
        }
    }
}

// A monitor that does not answer for another reason (the bus opens for this user, or nothing
// says it does not): the health check keeps its own words about the connection, and nothing in
// it speaks of permissions, groups or udev rules.
TEST_F(HardwareAccessWordsTest, AFailureThatIsNotAboutAccessKeepsTheConnectionSummary) {
    struct Case {
        const char* name;
        std::int32_t status;
    };
    for (const Case& c : {Case{"bus would not open", -4}, Case{"no bus", -3}}) {
        SCOPED_TRACE(c.name);
        transport = std::make_shared<FakeDDCTransport>();
        i2c = std::make_shared<FakeI2CPlatform>(nullptr);
        transport->connect(accessMonitorID, 41);
        transport->setConnectionAvailability(41, {c.status, 1});
        start(Language::english);
        probeToTheEnd();

        const auto content = healthCheck(Language::english);
        ASSERT_TRUE(content);
        EXPECT_FALSE(content->header.overallMessage.empty());
        EXPECT_FALSE(textHas(content->header.overallMessage, "/dev/i2c")) << content->header.overallMessage;
        EXPECT_FALSE(textHas(content->header.overallMessage, "udev")) << content->header.overallMessage;
        for (const auto& card : content->capabilities) {
            EXPECT_FALSE(textHas(card.helpText, "udev")) << card.helpText;
        }
        ASSERT_TRUE(store->state().ddcSnapshots.value().contains(accessMonitorID));
        EXPECT_FALSE(store->state().ddcSnapshots.value().at(accessMonitorID).lastErrorIsHardwareAccess());
    }
}

// A built-in panel whose brightness the user sets through a backlight platform that refuses the
// write, on a store in the interface language the test names.
class BacklightPanelWordsFixture : public DisplayStoreFixture {
protected:
    // The store after the user set the panel to 30 % through `backlight`, whose service for the
    // panel is `panelBacklight`.
    std::shared_ptr<DisplayStore> storeAfterAPanelWrite(const std::shared_ptr<platform::BacklightPlatform>& backlight,
                                                        platform::BacklightHandle panelBacklight, Language language) {
        const auto cache = std::make_shared<BacklightCache>(
            [panelBacklight](DisplayID displayID) -> std::optional<platform::BacklightHandle> {
                return displayID == accessPanelID ? std::optional(panelBacklight) : std::nullopt;
            },
            [backlight](platform::BacklightHandle handle) { return backlight->retain(handle); },
            [backlight](platform::BacklightHandle handle) { return backlight->release(handle); });
        DisplaySnapshot panel;
        panel.id = accessPanelID;
        panel.name = "Built-in Display";
        panel.isBuiltin = true;
        panel.hardwareBrightness = 0.5;
        panel.bounds = {0, 0, 1512, 982};
        preferencesStore->stored.language = language;
        displayManager->displays = {panel};
        auto deps = dependencies();
        deps.brightnessController = std::make_shared<BacklightBrightnessController>(cache, backlight);
        const auto store = DisplayStore::make(deps);
        queue->runUntilIdle();
        finishFullRefreshes();
        store->displayBrightness().setHardwareBrightness(0.3, accessPanelID);
        queue->runUntilIdle();
        return store;
    }
};

// A built-in panel whose brightness file and login manager both refused: the status line says
// the file, why and what to do in words, and the report carries that status line. The Support
// page keeps no record of backlight writes, so nothing else carries it.
class BacklightAccessWordsTest : public BacklightPanelWordsFixture {};

TEST_F(BacklightAccessWordsTest, ARefusedBacklightWriteSaysWhichFileWhyAndWhatToDo) {
    const platform::AccessProblem refused{
        platform::AccessProblemKind::permissionDenied, "/sys/class/backlight/intel_backlight/brightness",
        platform::AccessRemedy::runInDesktopSession, std::string("Interactive authentication required.")};
    for (const auto language : {Language::korean, Language::english}) {
        SCOPED_TRACE(language == Language::korean ? "Korean" : "English");
        const auto backlight = std::make_shared<FakeBacklightPlatform>();
        backlight->backlights.emplace_back(accessPanelBacklight, FakeBacklightPlatform::Device{});
        backlight->backlight(accessPanelBacklight).writeError = platform::BacklightResultCode::notPermitted;
        backlight->backlight(accessPanelBacklight).accessProblemAnswer = refused;
        const auto store = storeAfterAPanelWrite(backlight, accessPanelBacklight, language);

        const auto words = hardwareAccessMessage(refused);
        // The store keeps the status line in the interface language.
        const auto shown = store->state().statusMessage.value();
        EXPECT_EQ(shown, localizedString(language, words));
        EXPECT_FALSE(textHas(shown, "코드") || textHas(shown, "code")) << "no raw code: " << shown;
        if (language == Language::english) {
            EXPECT_TRUE(textHas(shown, "No permission to write /sys/class/backlight/intel_backlight/brightness."))
                << shown;
            EXPECT_TRUE(textHas(shown, "The login manager could not set it either "
                                       "(Interactive authentication required.)."))
                << shown;
            EXPECT_TRUE(textHas(shown, "Run Ulvo inside your desktop session")) << shown;
        } else {
            EXPECT_TRUE(textHas(shown, "/sys/class/backlight/intel_backlight/brightness에 쓸 권한이 없습니다."))
                << shown;
        }
        EXPECT_TRUE(backlight->writtenValues().empty());

        const auto report =
            store->diagnosticReports().makeDiagnosticReport({}, Date{}, DiagnosticPrivacyMode::privacyPreserving);
        EXPECT_EQ(report.appState.statusMessage, shown);
    }
}

// The built-in panel's brightness file is root's and the login manager cannot take the write:
// the real backlight platform over a fake /sys, the login manager asked over a private system bus.
// With no login manager on the bus the words say so and how brightness can be written without it:
// never the bus's own error, never "run Ulvo inside your desktop session". (A login manager that
// is there and refuses keeps its own answer: BacklightAccessWordsTest.)
class BacklightLoginManagerWordsTest : public BacklightPanelWordsFixture {
protected:
    ulvo::test::TempDir busFolder;
    ulvo::platform::test::SysfsTree sysfs;

    std::string statusAfterAWrite(const std::string& busAddress, Language language) {
        sysfs.write("class/backlight/intel_backlight/type", "raw\n");
        sysfs.write("class/backlight/intel_backlight/brightness", "600\n");
        sysfs.write("class/backlight/intel_backlight/max_brightness", "1200\n");
        const auto loginManager = std::make_shared<platform::LogindSessionBrightness>(busAddress, std::nullopt);
        // File modes do not bind the superuser the tests run as: the write is refused as the kernel
        // refuses a user's.
        const auto backlight = std::make_shared<platform::SysfsBacklightPlatform>(
            platform::SysfsBacklightPlatform::Folders{sysfs / "class/backlight", sysfs / "class/drm"},
            [](const std::filesystem::path&, const std::string&) { return EACCES; },
            [loginManager](const std::string& device, std::uint32_t raw) {
                return loginManager->setBrightness(device, raw);
            },
            [busAddress] { return platform::loginManagerAnswers(busAddress); });
        const auto panelBacklight = backlight->listBacklights().backlights.at(0);
        const auto store = storeAfterAPanelWrite(backlight, panelBacklight, language);
        EXPECT_EQ(sysfs.read("class/backlight/intel_backlight/brightness"), "600\n") << "nothing was written";
        return store->state().statusMessage.value();
    }
};

TEST_F(BacklightLoginManagerWordsTest, NoLoginManagerOnTheBusIsSaidWithHowToWriteWithoutIt) {
    ulvo::test::PrivateSystemBus bus(busFolder.path());
    ASSERT_FALSE(bus.failure()) << *bus.failure();
    const auto file = (sysfs / "class/backlight/intel_backlight/brightness").string();
    for (const auto language : {Language::korean, Language::english}) {
        const bool english = language == Language::english;
        SCOPED_TRACE(english ? "English" : "Korean");
        const auto shown = statusAfterAWrite(bus.address(), language);
        EXPECT_EQ(shown, localizedString(language, hardwareAccessMessage(
                                                       {platform::AccessProblemKind::permissionDenied, file,
                                                        platform::AccessRemedy::makeBacklightWritable, std::nullopt})));
        if (english) {
            EXPECT_TRUE(textHas(shown, "No permission to write " + file + ".")) << shown;
            EXPECT_TRUE(textHas(shown, "No login manager answers on the system bus")) << shown;
            EXPECT_TRUE(textHas(shown, "udev rule that lets the video group write")) << shown;
            EXPECT_TRUE(textHas(shown, "sudo usermod -aG video $USER")) << shown;
            EXPECT_FALSE(textHas(shown, "desktop session")) << shown;
        } else {
            EXPECT_TRUE(textHas(shown, "시스템 버스에 응답하는 로그인 관리자가 없어")) << shown;
            EXPECT_FALSE(textHas(shown, "데스크톱 세션")) << shown;
        }
        EXPECT_FALSE(textHas(shown, "org.freedesktop")) << "no raw bus error: " << shown;
        EXPECT_FALSE(textHas(shown, "service files")) << "no raw bus error: " << shown;
    }

    // No bus at all is no login manager either.
    const auto noBus = statusAfterAWrite("unix:path=" + (busFolder / "no-such-bus").string(), Language::english);
    EXPECT_TRUE(textHas(noBus, "No login manager answers on the system bus")) << noBus;
    EXPECT_FALSE(textHas(noBus, "No such file")) << noBus;
}

} // namespace
} // namespace ulvo::test
