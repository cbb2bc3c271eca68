#include "Models/Support/UnverifiedCapabilityGuidance.h"

#include <string_view>
#include <utility>

#include "Models/HardwareAccessMessage.h"

namespace ulvo {

namespace {

// The one command that installs only the access files (the udev rule and the modules-load.d
// file) where udev and systemd read them.
constexpr std::string_view guidanceAccessInstallCommand = "sudo cmake --install build --component access --prefix /usr";

// One text of the guidance, in both languages.
struct GuidanceWords {
    std::string_view korean;
    std::string_view english;
};

std::string guidanceText(Language language, GuidanceWords words) {
    return std::string(choosing(language, words.korean, words.english));
}

// The guidance with what it says whatever the cause: the Ulvo brightness that still works and the
// titles of the two buttons.
UnverifiedCapabilityGuidance guidanceSaying(Language language, GuidanceWords title, std::string explanation,
                                            std::vector<std::string> steps, StatusMarker marker) {
    return UnverifiedCapabilityGuidance{
        guidanceText(language, title),
        std::move(explanation),
        guidanceText(language, {"Ulvo 밝기는 그대로 쓸 수 있습니다", "Ulvo brightness stays usable"}),
        std::move(steps),
        marker,
        guidanceText(language, {"다시 확인", "Check again"}),
        guidanceText(language, {"자세히", "Details"}),
    };
}

// A step that opens the way to the monitor, in both languages; some end with the command that
// installs the access files.
struct AccessGuidanceStep {
    std::string korean;
    std::string english;
    bool endsWithInstallCommand = false;
};

struct AccessGuidanceWords {
    GuidanceWords title;
    // Before the last step, which is always to check again.
    std::vector<AccessGuidanceStep> steps;
};

// The steps follow the access files as this system has them: an installed rule or module file is
// named with what makes it take effect, the source build's install command comes only where
// nothing is installed, and the i2c group only where the system has one.
AccessGuidanceWords accessGuidanceWords(const platform::AccessProblem& problem) {
    using Kind = platform::AccessProblemKind;
    const AccessGuidanceStep joinGroup{"또는 i2c 그룹에 가입하고 다시 로그인합니다: sudo usermod -aG i2c $USER",
                                       "Or join the i2c group and log in again: sudo usermod -aG i2c $USER."};
    switch (problem.kind) {
    case Kind::permissionDenied:
    case Kind::readOnly: {
        AccessGuidanceWords words{
            {"Ulvo가 이 모니터의 연결을 열 권한이 없습니다", "Ulvo may not open this monitor's connection"}, {}};
        if (problem.installedUdevRule) {
            words.steps.push_back({"Ulvo의 udev 규칙이 설치되어 있습니다(" + *problem.installedUdevRule +
                                       "). 이 컴퓨터 앞(로컬 시트)에 로그인한 사용자에게 접근을 줍니다",
                                   "Ulvo's udev rule is installed (" + *problem.installedUdevRule +
                                       "). It gives access to the user logged in at this computer (the local seat)."});
            words.steps.push_back({"규칙을 적용합니다: 다시 로그인하거나 sudo udevadm trigger를 실행합니다",
                                   "Apply it: log in again, or run sudo udevadm trigger."});
        } else {
            words.steps.push_back({"/usr/local이나 ~/.local에 설치했다면 Ulvo 소스 폴더에서 udev 규칙을 udev가 읽는 "
                                   "곳에 설치합니다: ",
                                   "Installed under /usr/local or ~/.local? In Ulvo's source folder, install the "
                                   "udev rule where udev reads it: ",
                                   true});
            words.steps.push_back(
                {"규칙을 적용합니다: sudo udevadm control --reload, 이어서 sudo udevadm trigger (또는 다시 로그인)",
                 "Apply the rule: sudo udevadm control --reload, then sudo udevadm trigger (or log in again)."});
        }
        if (problem.i2cGroupExists) words.steps.push_back(joinGroup);
        return words;
    }
    case Kind::i2cModuleNotLoaded: {
        AccessGuidanceWords words{
            {"모니터 연결 장치(/dev/i2c-*)가 없습니다", "There are no monitor connection devices (/dev/i2c-*)"},
            {{"모듈을 로드합니다: sudo modprobe i2c-dev", "Load the module: sudo modprobe i2c-dev."}}};
        if (problem.installedModuleFile) {
            words.steps.push_back(
                {"설치된 modules-load.d 파일(" + *problem.installedModuleFile + ")이 다음 부팅부터 모듈을 로드합니다",
                 "The installed modules-load.d file (" + *problem.installedModuleFile +
                     ") loads it from the next boot on."});
        } else {
            words.steps.push_back({"부팅할 때마다 로드되도록 Ulvo 소스 폴더에서 modules-load.d 파일을 설치합니다: ",
                                   "Have it load at every boot: in Ulvo's source folder, install the modules-load.d "
                                   "file: ",
                                   true});
        }
        return words;
    }
    case Kind::busNodeMissing:
        return {{"이 모니터의 연결 장치 파일이 없습니다", "This monitor's connection device file is missing"},
                {{"장치 파일을 다시 만듭니다: sudo modprobe i2c-dev, 이어서 sudo udevadm trigger",
                  "Make the device file again: sudo modprobe i2c-dev, then sudo udevadm trigger."},
                 {"컨테이너나 샌드박스 안에서 실행 중이라면 그 장치 파일을 안으로 넘겨 줍니다",
                  "In a container or sandbox, pass that device file in."}}};
    case Kind::heldByKernelDriver: break;
    }
    // A kernel driver holds the monitor's address.
    return {{"커널 드라이버가 이 모니터의 연결을 쓰고 있습니다", "A kernel driver is using this monitor's connection"},
            {{"드라이버를 내립니다: sudo modprobe -r ddcci_backlight ddcci",
              "Unload the driver: sudo modprobe -r ddcci_backlight ddcci."}}};
}

// What still works where the monitor cannot be reached: the Adjust tab's colour, where the
// display takes colour tables; nothing to add where it takes none.
std::string stillAdjustsColorText(Language language, bool softwareColorAvailable) {
    if (!softwareColorAvailable) return {};
    return " " + guidanceText(language, {"조정 화면의 화면 색 조절은 그대로 쓸 수 있습니다.",
                                         "Ulvo still adjusts this screen's color on the Adjust tab."});
}

UnverifiedCapabilityGuidance accessGuidance(const platform::AccessProblem& problem, Language language,
                                            bool softwareColorAvailable) {
    const auto words = accessGuidanceWords(problem);
    std::vector<std::string> steps;
    for (const auto& step : words.steps) {
        steps.push_back(std::string(choosing(language, step.korean, step.english)) +
                        (step.endsWithInstallCommand ? std::string(guidanceAccessInstallCommand) : std::string()));
    }
    steps.push_back(guidanceText(language, {"다시 확인합니다", "Check again."}));
    return guidanceSaying(
        language, words.title,
        localizedString(language, hardwareAccessCause(problem)) + " " +
            guidanceText(language,
                         {"요청이 모니터까지 가지 못했습니다. 원인은 모니터·케이블·DDC/CI 설정이 아니라 이 컴퓨터에 "
                          "있습니다.",
                          "The request never reached the monitor: the cause is on this computer, not the monitor, "
                          "the cable or its DDC/CI setting."}) +
            stillAdjustsColorText(language, softwareColorAvailable),
        std::move(steps), StatusMarker::needsAttention);
}

} // namespace

std::optional<UnverifiedCapabilityGuidance> UnverifiedCapabilityGuidance::resolve(
    bool respondsToMonitorControls, Language language, const std::optional<platform::AccessProblem>& accessProblem,
    bool isBuiltin, bool softwareColorAvailable) {
    if (respondsToMonitorControls) {
        return std::nullopt;
    }
    if (accessProblem) {
        return accessGuidance(*accessProblem, language, softwareColorAvailable);
    }
    // A built-in panel is dimmed through its backlight, never over DDC/CI: no cable, hub or monitor
    // menu is involved.
    if (isBuiltin) {
        return guidanceSaying(
            language,
            {"이 내장 디스플레이의 밝기는 여기서 조절할 수 없습니다",
             "This built-in display's brightness can't be adjusted here"},
            guidanceText(
                language,
                {"커널이 이 내장 패널의 백라이트 제어(/sys/class/backlight)를 제공하지 않습니다. 오류는 아니며, "
                 "그래픽 드라이버에 따라 달라집니다. 가상 디스플레이에는 백라이트가 없습니다.",
                 "The kernel offers no backlight control for this built-in panel (/sys/class/backlight). That "
                 "is not an error; it depends on the graphics driver, and a virtual display has none."}) +
                stillAdjustsColorText(language, softwareColorAvailable),
            {guidanceText(language, {"터미널에서 ls /sys/class/backlight로 커널이 제공하는 백라이트를 확인합니다",
                                     "In a terminal, ls /sys/class/backlight lists the backlights the kernel offers."}),
             guidanceText(language, {"비어 있으면 그래픽 드라이버의 커널 모듈이 로드되었는지 확인합니다",
                                     "If it lists none, check that the graphics driver's kernel module is loaded."}),
             guidanceText(language,
                          {"드라이버를 로드한 뒤 다시 확인합니다", "Once the driver is loaded, check again."})},
            StatusMarker::unsupported);
    }
    return guidanceSaying(
        language, {"모니터 밝기는 여기서 조절할 수 없습니다", "Monitor brightness can't be adjusted here"},
        guidanceText(language,
                     {"이 모니터가 컴퓨터의 요청에 응답하지 않습니다. 오류는 아니며, 케이블·허브·모니터 설정에 따라 "
                      "달라집니다.",
                      "This monitor does not answer the computer's request. That is not an error; it depends on the "
                      "cable, the hub, and the monitor's own settings."}) +
            stillAdjustsColorText(language, softwareColorAvailable),
        {guidanceText(language, {"모니터 설정에서 DDC/CI 항목을 켭니다",
                                 "Turn on the DDC/CI item in the monitor's own settings."}),
         guidanceText(language, {"허브나 도크를 빼고 컴퓨터에 직접 연결합니다",
                                 "Remove any hub or dock and connect straight to the computer."}),
         guidanceText(language, {"다른 케이블로 바꿔 다시 확인합니다", "Swap in a different cable and check again."})},
        StatusMarker::unsupported);
}

} // namespace ulvo
