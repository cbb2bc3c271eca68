// A monitor that this computer keeps the user from, as the Display page's availability card and
// the Support page show it: the real Linux I2C platform over a fake /sys and /dev, the application's
// DDC controller and store, and the pages drawn offscreen in Korean and English.

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/I2CPlatform.h"
#include "Platform/Linux/EdidBuilder.h"
#include "Platform/Linux/LinuxI2CPlatform.h"
#include "Platform/Linux/SysfsTree.h"
#include "DDCCI/DDCCI.h"
#include "Views/Components/DDCCapabilityBadgeInlineView.h"
#include "Views/Components/ChipButton.h"
#include "Views/MainWindow/Display/DisplayMonitorCapabilityCardView.h"
#include "Views/MainWindow/Display/DisplayPageViewFixture.h"
#include "Views/MainWindow/Display/DisplayUnverifiedCapabilityGuidanceView.h"
#include "Views/MainWindow/Support/SupportPageView.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

// The simulated world's 27-inch monitor, which the fake machine connects to HDMI-A-1.
constexpr DisplayID accessMonitorDisplayID = 2;

// Every bus open fails: with the errno given for its device file, else as a file that is not there.
// Holds nothing that changes, so the store's worker threads may open at once.
class RefusedI2CBusAccess final : public platform::I2CBusAccess {
public:
    explicit RefusedI2CBusAccess(std::map<std::string, int> errors) : errors_(std::move(errors)) {}
    platform::I2CBusOpenResult open(const std::filesystem::path& device) override {
        const auto found = errors_.find(device.filename().string());
        return {nullptr, found == errors_.end() ? ENOENT : found->second};
    }

private:
    const std::map<std::string, int> errors_;
};

// One way this computer keeps the user from the monitor's bus, and what the pages must say of it.
struct MonitorAccessCase {
    const char* name;
    // The /dev/i2c-N files present, with their adapters' names.
    std::map<int, std::string> busFiles;
    // How opening a present file fails.
    std::map<std::string, int> openErrors;
    // The words the pages show, in English and in Korean (their source text).
    std::string englishCause;
    std::string englishBadge;
    std::string englishGuidanceTitle;
    std::string koreanCause;
    std::string koreanBadge;
    std::string koreanGuidanceTitle;
    // The commands the guidance gives, the same in both languages.
    std::vector<std::string> commands;
    // The access files installed (below the machine's root) and the group database.
    std::map<std::string, std::string> installed = {};
    // Words the guidance must not give on this machine, in either language.
    std::vector<std::string> absent = {};
};

// The one command that installs just the udev rule and the modules-load.d file where udev and
// systemd read them, for a program installed under /usr/local or ~/.local.
const std::string accessInstallCommand = "sudo cmake --install build --component access --prefix /usr";

// The machine: HDMI-A-1 connected with the monitor's EDID, its "ddc" link to i2c-5; the device
// files and their refusals of the case.
struct FakeMonitorMachine {
    platform::test::SysfsTree tree;
    std::vector<std::uint8_t> edid = platform::test::EdidBuilder{.manufacturer = "GSM", .serial = 27}.bytes();
    std::shared_ptr<platform::LinuxI2CPlatform> i2c;

    explicit FakeMonitorMachine(const MonitorAccessCase& c) {
        tree.write("dev/README", "the device files of this machine\n");
        for (const auto& [bus, adapter] : c.busFiles) {
            tree.write("dev/i2c-" + std::to_string(bus), "");
            tree.write("sys/class/i2c-dev/i2c-" + std::to_string(bus) + "/name", adapter + "\n");
        }
        tree.connector("card0-HDMI-A-1", true, edid, 5, "sys/class/drm");
        tree.write("etc/group", "root:x:0:\nvideo:x:44:\n");
        for (const auto& [path, text] : c.installed) tree.write(path, text);
        platform::LinuxI2CPlatform::Folders folders{tree / "sys", tree / "dev"};
        folders.udevRuleFolders = {tree / "etc/udev/rules.d", tree / "usr/lib/udev/rules.d"};
        folders.modulesLoadFolders = {tree / "etc/modules-load.d", tree / "usr/lib/modules-load.d"};
        folders.groupFile = tree / "etc/group";
        const auto monitorEdid = edid;
        i2c = std::make_shared<platform::LinuxI2CPlatform>(
            [monitorEdid](std::uint32_t displayID) -> std::optional<platform::DisplayConnection> {
                if (displayID != accessMonitorDisplayID) return std::nullopt;
                return platform::DisplayConnection{
                    {accessMonitorDisplayID, false, 0x1E6D, 0xA0B1, 27}, monitorEdid, "HDMI-1"};
            },
            std::make_shared<RefusedI2CBusAccess>(c.openErrors), nullptr, folders);
    }
};

const std::vector<MonitorAccessCase>& monitorAccessCases() {
    static const std::vector<MonitorAccessCase> cases{
        {"busRefused",
         {{0, "SMBus I801 adapter"}, {5, "i915 gmbus dpb"}},
         {{"i2c-5", EACCES}},
         "No permission to open ",
         "No access",
         "Ulvo may not open this monitor's connection",
         "을(를) 열 권한이 없습니다.",
         "접근 권한 없음",
         "Ulvo가 이 모니터의 연결을 열 권한이 없습니다",
         {accessInstallCommand, "sudo udevadm control --reload", "sudo udevadm trigger"},
         {},
         {"i2c group", "i2c 그룹"}},
        // The package: its rule in /usr/lib, no i2c group (Debian has none without i2c-tools).
        {"busRefusedRuleInstalled",
         {{0, "SMBus I801 adapter"}, {5, "i915 gmbus dpb"}},
         {{"i2c-5", EACCES}},
         "No permission to open ",
         "No access",
         "Ulvo may not open this monitor's connection",
         "을(를) 열 권한이 없습니다.",
         "접근 권한 없음",
         "Ulvo가 이 모니터의 연결을 열 권한이 없습니다",
         {"usr/lib/udev/rules.d/60-ulvo-i2c.rules", "sudo udevadm trigger"},
         {{"usr/lib/udev/rules.d/60-ulvo-i2c.rules", "# rule\n"},
          {"usr/lib/modules-load.d/ulvo-i2c-dev.conf", "i2c-dev\n"}},
         {"cmake", "source folder", "소스 폴더", "i2c group", "i2c 그룹"}},
        // A rule an administrator put in /etc, and i2c-tools' group.
        {"busRefusedRuleAndGroup",
         {{0, "SMBus I801 adapter"}, {5, "i915 gmbus dpb"}},
         {{"i2c-5", EACCES}},
         "No permission to open ",
         "No access",
         "Ulvo may not open this monitor's connection",
         "을(를) 열 권한이 없습니다.",
         "접근 권한 없음",
         "Ulvo가 이 모니터의 연결을 열 권한이 없습니다",
         {"etc/udev/rules.d/60-ulvo-i2c.rules", "sudo udevadm trigger", "sudo usermod -aG i2c $USER"},
         {{"etc/udev/rules.d/60-ulvo-i2c.rules", "# rule\n"}, {"etc/group", "root:x:0:\ni2c:x:121:\n"}},
         {"cmake", "source folder", "소스 폴더"}},
        {"busFileMissing",
         {{0, "SMBus I801 adapter"}},
         {},
         "The device file of the monitor's I2C bus, ",
         "Device file missing",
         "This monitor's connection device file is missing",
         "모니터가 연결된 I2C 버스의 장치 파일 ",
         "장치 파일 없음",
         "이 모니터의 연결 장치 파일이 없습니다",
         {"sudo modprobe i2c-dev", "sudo udevadm trigger"}},
        {"noBusFiles",
         {},
         {},
         "There is no ",
         "i2c-dev not loaded",
         "There are no monitor connection devices (/dev/i2c-*)",
         "장치가 하나도 없습니다. i2c-dev 커널 모듈이 로드되지 않았습니다.",
         "i2c-dev 모듈 없음",
         "모니터 연결 장치(/dev/i2c-*)가 없습니다",
         {"sudo modprobe i2c-dev", accessInstallCommand}},
        {"noBusFilesModuleInstalled",
         {},
         {},
         "There is no ",
         "i2c-dev not loaded",
         "There are no monitor connection devices (/dev/i2c-*)",
         "장치가 하나도 없습니다. i2c-dev 커널 모듈이 로드되지 않았습니다.",
         "i2c-dev 모듈 없음",
         "모니터 연결 장치(/dev/i2c-*)가 없습니다",
         {"sudo modprobe i2c-dev", "usr/lib/modules-load.d/ulvo-i2c-dev.conf"},
         {{"usr/lib/udev/rules.d/60-ulvo-i2c.rules", "# rule\n"},
          {"usr/lib/modules-load.d/ulvo-i2c-dev.conf", "i2c-dev\n"}},
         {"cmake", "source folder", "소스 폴더"}},
    };
    return cases;
}

// The texts a widget shows now: every visible label below it, one per line.
QString shownTexts(QWidget& root) {
    QStringList texts;
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&root) && !label->text().isEmpty()) texts << label->text();
    }
    return texts.join(QStringLiteral("\n"));
}

class MonitorAccessOnScreenTest : public DisplayPageViewFixture,
                                  public ::testing::WithParamInterface<MonitorAccessCase> {
protected:
    MonitorAccessOnScreenTest() : MonitorAccessOnScreenTest(std::make_shared<FakeMonitorMachine>(GetParam())) {}

    // The world's I2C stand-in is the machine's, behind the DDC library too.
    explicit MonitorAccessOnScreenTest(const std::shared_ptr<FakeMonitorMachine>& machine)
        : DisplayPageViewFixture([machine](platform::PlatformServices& services) {
              services.i2c = machine->i2c;
              platform::installI2CPlatform(machine->i2c);
          }),
          machine(machine) {}

    const std::shared_ptr<FakeMonitorMachine> machine;

    void SetUp() override {
        // The library's waits between messages pass at once: every one of them meets a closed bus.
        DDCCISetSleepFunction([](std::uint32_t) {});
        DisplayPageViewFixture::SetUp();
    }
    void TearDown() override {
        DisplayPageViewFixture::TearDown();
        DDCCISetSleepFunction(nullptr);
        platform::installI2CPlatform(nullptr);
    }

    bool checkFinished() {
        const bool done = queue().runUntil([&] {
            queue().advance(1);
            return state().ddcSnapshots.value().count(accessMonitorDisplayID) == 1 &&
                   !store().monitorControls().isDDCBusy(accessMonitorDisplayID);
        });
        settle();
        return done;
    }

    void buildSupportPage() {
        form.reset();
        windowState.selectedTarget = MainWindowTarget::supportLiveHealth;
        DisplayDetailForm::WindowHooks hooks;
        hooks.navigateTo = [](MainWindowTarget) {};
        hooks.selectionChanged = [] {};
        hooks.openSettings = [] {};
        form = std::make_unique<DisplayDetailForm>(*context, windowState, *confirmations, std::move(hooks),
                                                   accessMonitorDisplayID);
        form->setPalette(context->windowPalette());
        form->setAutoFillBackground(true);
        form->resize(900, 1400);
        form->show();
        settle();
        // Nested layouts settle one level per pass of posted layout requests.
        for (int pass = 0; pass < 16; ++pass) QApplication::processEvents();
        settle();
    }
};

// "Check Availability" on a monitor whose bus this computer keeps closed: the badge, the four
// rows and the guidance under them name the cause and the commands, in Korean and English, and
// never call it the monitor's silence or "not an error"; the Support page's summary and its note
// say the same.
TEST_P(MonitorAccessOnScreenTest, TheAvailabilityCardAndTheSupportPageNameTheCauseAndWhatToDo) {
    const auto& c = GetParam();
    buildPage(accessMonitorDisplayID, 1000, 1600).capabilityCard()->probeButton().click();
    ASSERT_TRUE(checkFinished());
    const auto& snapshot = state().ddcSnapshots.value().at(accessMonitorDisplayID);
    ASSERT_TRUE(snapshot.hardwareAccessProblem) << snapshot.lastError.value_or("no error");
    // The file the platform found is the fake machine's.
    EXPECT_NE(snapshot.lastError->find((machine->tree / "dev").string()), std::string::npos) << *snapshot.lastError;

    for (const auto language : {Language::korean, Language::english}) {
        const bool english = language == Language::english;
        SCOPED_TRACE(english ? "English" : "Korean");
        store().storedSettings().setLanguage(language);
        buildPage(accessMonitorDisplayID, 1000, 1600);
        auto& shownPage = page();
        auto& guidance = shownPage.guidance();
        ASSERT_TRUE(guidance.isVisibleTo(&shownPage));
        const QString card = shownTexts(*shownPage.capabilityCard());
        const QString advice = shownTexts(guidance);
        const auto& cause = english ? c.englishCause : c.koreanCause;
        EXPECT_EQ(guidance.titleLabel().text().toStdString(), english ? c.englishGuidanceTitle : c.koreanGuidanceTitle);
        EXPECT_TRUE(advice.contains(QString::fromStdString(cause))) << advice.toStdString();
        EXPECT_TRUE(card.contains(QString::fromStdString(english ? c.englishBadge : c.koreanBadge)))
            << card.toStdString();
        for (const auto& row : shownPage.capabilityCard()->rowTexts())
            EXPECT_EQ(row.second.toStdString(), english ? "Blocked on this computer" : "이 컴퓨터에서 막힘");
        if (english) {
            EXPECT_TRUE(advice.contains("never reached the monitor")) << advice.toStdString();
            EXPECT_FALSE(advice.contains("not an error")) << advice.toStdString();
            EXPECT_FALSE(advice.contains("DDC/CI item")) << advice.toStdString();
            EXPECT_FALSE(advice.contains("cable and check again")) << advice.toStdString();
        } else {
            EXPECT_TRUE(advice.contains("요청이 모니터까지 가지 못했습니다")) << advice.toStdString();
            EXPECT_FALSE(advice.contains("오류는 아니며")) << advice.toStdString();
            EXPECT_FALSE(advice.contains("DDC/CI 항목을 켭니다")) << advice.toStdString();
        }
        for (const auto& command : c.commands)
            EXPECT_TRUE(advice.contains(QString::fromStdString(command))) << command << "\n" << advice.toStdString();
        for (const auto& words : c.absent)
            EXPECT_FALSE(advice.contains(QString::fromStdString(words))) << words << "\n" << advice.toStdString();
        EXPECT_EQ(labelsThatDoNotFit(guidance), std::vector<std::string>{});
        EXPECT_EQ(labelsThatDoNotFit(*shownPage.capabilityCard()), std::vector<std::string>{});
        EXPECT_TRUE(
            saveViewScreenshot(*form, std::string("monitor-access-") + c.name + "-display-" + (english ? "en" : "ko")));

        buildSupportPage();
        auto& support = *dynamic_cast<SupportPageView*>(form->currentPage());
        const QString supportShown = shownTexts(support);
        const auto words = QString::fromStdString(localizedString(language, *snapshot.lastError));
        EXPECT_TRUE(supportShown.contains(words)) << supportShown.toStdString();
        for (const auto& absent : c.absent)
            EXPECT_FALSE(supportShown.contains(QString::fromStdString(absent))) << absent << "\n"
                                                                                << supportShown.toStdString();
        EXPECT_TRUE(supportShown.contains(QString::fromStdString(cause))) << supportShown.toStdString();
        const QString note = support.monitorSilenceNote().text();
        EXPECT_FALSE(note.contains(english ? "not an error" : "오류가 아닙니다")) << note.toStdString();
        EXPECT_TRUE(note.contains(english ? "access on this computer" : "접근 설정")) << note.toStdString();
        EXPECT_FALSE(supportShown.contains(english ? "does not answer the computer's request"
                                                   : "컴퓨터의 요청에 응답하지 않습니다"))
            << supportShown.toStdString();
        EXPECT_EQ(labelsThatDoNotFit(support), std::vector<std::string>{});
        EXPECT_TRUE(
            saveViewScreenshot(*form, std::string("monitor-access-") + c.name + "-support-" + (english ? "en" : "ko")));
    }
}

INSTANTIATE_TEST_SUITE_P(FakeSysfsAndDev, MonitorAccessOnScreenTest, ::testing::ValuesIn(monitorAccessCases()),
                         [](const ::testing::TestParamInfo<MonitorAccessCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace ulvo::test
