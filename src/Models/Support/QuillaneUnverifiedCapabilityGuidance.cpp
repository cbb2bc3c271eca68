/*
 * Chooses the advice shown when a monitor cannot be controlled, separating a computer that could
 * not send the request from a monitor that did not answer it. resolve is the entry: it returns
 * nothing for a responding monitor, hands a known access problem to accessGuidance, and otherwise
 * returns the fixed advice about cable, hub and monitor settings. The access path picks title and
 * steps by the kind of problem, then adds the texts common to all kinds. Both languages are
 * written side by side here; the access cause alone goes through localizedString.
 */
#include "Models/Support/QuillaneUnverifiedCapabilityGuidance.h"

#include "Models/HardwareAccessMessage.h"

namespace ulvo {

namespace {

// The one command that installs only the access files (the udev rule and the modules-load.d
// file) where udev and systemd read them.
constexpr std::string_view guidanceAccessInstallCommand = "sudo cmake --install build --component access --prefix /usr";

// Copies the chosen text into a string, so that callers can append to it, as the install steps do
// with the command.
std::string guidanceText(QuillaneLanguage language, std::string_view korean, std::string_view english) {
    return std::string(choosing(language, korean, english));
}

// Fills the guidance in two parts: the switch sets title and steps, the lines after it set the
// rest. A kind without a case would keep an empty title and no steps, so a new kind needs its own
// case.
QuillaneUnverifiedCapabilityGuidance accessGuidance(const platform::AccessProblem& problem, QuillaneLanguage language) {
    using Kind = platform::AccessProblemKind;
    QuillaneUnverifiedCapabilityGuidance guidance;
    const auto checkAgain = guidanceText(language, "다시 확인합니다", "Check again.");
    const auto install = std::string(guidanceAccessInstallCommand);
    switch (problem.kind) {
    // Both kinds get the same remedy, since the udev rule is what grants access to the device.
    // Reloading makes udev read the new rule, and the trigger replays device events so that it
    // also reaches devices already present.
    case Kind::permissionDenied:
    case Kind::readOnly:
        guidance.title = guidanceText(language, "Ulvo가 이 모니터의 연결을 열 권한이 없습니다",
                                      "Ulvo may not open this monitor's connection");
        guidance.steps = {
            guidanceText(language,
                         "/usr/local이나 ~/.local에 설치했다면 Ulvo 소스 폴더에서 udev 규칙을 udev가 읽는 곳에 "
                         "설치합니다: ",
                         "Installed under /usr/local or ~/.local? In Ulvo's source folder, install the udev rule where "
                         "udev reads it: ") +
                install,
            guidanceText(language,
                         "규칙을 적용합니다: sudo udevadm control --reload, 이어서 sudo udevadm trigger (또는 다시 "
                         "로그인)",
                         "Apply the rule: sudo udevadm control --reload, then sudo udevadm trigger (or log in again)."),
            checkAgain,
        };
        break;
    // modprobe lasts until the next restart; the modules-load.d file makes systemd load the module
    // at each boot, hence two separate steps.
    case Kind::i2cModuleNotLoaded:
        guidance.title = guidanceText(language, "모니터 연결 장치(/dev/i2c-*)가 없습니다",
                                      "There are no monitor connection devices (/dev/i2c-*)");
        guidance.steps = {
            guidanceText(language, "모듈을 로드합니다: sudo modprobe i2c-dev",
                         "Load the module: sudo modprobe i2c-dev."),
            guidanceText(language, "부팅할 때마다 로드되도록 Ulvo 소스 폴더에서 modules-load.d 파일을 설치합니다: ",
                         "Have it load at every boot: in Ulvo's source folder, install the modules-load.d file: ") +
                install,
            checkAgain,
        };
        break;
    case Kind::busNodeMissing:
        guidance.title = guidanceText(language, "이 모니터의 연결 장치 파일이 없습니다",
                                      "This monitor's connection device file is missing");
        guidance.steps = {
            guidanceText(language, "장치 파일을 다시 만듭니다: sudo modprobe i2c-dev, 이어서 sudo udevadm trigger",
                         "Make the device file again: sudo modprobe i2c-dev, then sudo udevadm trigger."),
            guidanceText(language, "컨테이너나 샌드박스 안에서 실행 중이라면 그 장치 파일을 안으로 넘겨 줍니다",
                         "In a container or sandbox, pass that device file in."),
            checkAgain,
        };
        break;
    // ddcci_backlight is named first because it builds on ddcci, which cannot be unloaded while
    // the other still uses it.
    case Kind::heldByKernelDriver:
        guidance.title = guidanceText(language, "커널 드라이버가 이 모니터의 연결을 쓰고 있습니다",
                                      "A kernel driver is using this monitor's connection");
        guidance.steps = {
            guidanceText(language, "드라이버를 내립니다: sudo modprobe -r ddcci_backlight ddcci",
                         "Unload the driver: sudo modprobe -r ddcci_backlight ddcci."),
            checkAgain,
        };
        break;
    }
    // The specific cause comes first, then a fixed sentence that clears the monitor and the cable
    // of blame, the opposite of the advice resolve gives without an access problem.
    guidance.explanation =
        localizedString(language, hardwareAccessCause(problem)) + " " +
        guidanceText(language,
                     "요청이 모니터까지 가지 못했습니다. 원인은 모니터·케이블·DDC/CI 설정이 아니라 이 컴퓨터에 "
                     "있습니다. 조정 화면의 화면 색 조절은 그대로 쓸 수 있습니다.",
                     "The request never reached the monitor: the cause is on this computer, not the monitor, the "
                     "cable or its DDC/CI setting. Ulvo still adjusts this screen's color on the Adjust tab.");
    guidance.availableCaption =
        guidanceText(language, "Ulvo 밝기는 그대로 쓸 수 있습니다", "Ulvo brightness stays usable");
    // Replaces the default of unsupported: the user can mend an access problem on this computer,
    // so it asks for attention.
    guidance.marker = QuillaneStatusMarker::needsAttention;
    guidance.recheckTitle = guidanceText(language, "다시 확인", "Check again");
    guidance.detailTitle = guidanceText(language, "자세히", "Details");
    return guidance;
}

} // namespace

std::optional<QuillaneUnverifiedCapabilityGuidance> QuillaneUnverifiedCapabilityGuidance::resolve(
    bool respondsToMonitorControls, QuillaneLanguage language,
    const std::optional<platform::AccessProblem>& accessProblem) {
    // Tested first, so a responding monitor gets no guidance even if an access problem is passed
    // along.
    if (respondsToMonitorControls) {
        return std::nullopt;
    }
    // Has to come before the general advice, which would send the user to cables and hubs for a
    // request that never left the computer.
    if (accessProblem) {
        return accessGuidance(*accessProblem, language);
    }
    // The fields are filled by position here and in the Korean return below, so reordering the
    // struct's members would put texts in the wrong places.
    if (language == QuillaneLanguage::english) {
        return QuillaneUnverifiedCapabilityGuidance{
            "Monitor brightness can't be adjusted here",
            "This monitor does not answer the computer's request. That is not an error; it depends on the cable, the "
            "hub, and the monitor's own settings. Ulvo still adjusts this screen's color on the Adjust tab.",
            "Ulvo brightness stays usable",
            {"Turn on the DDC/CI item in the monitor's own settings.",
             "Remove any hub or dock and connect straight to the computer.",
             "Swap in a different cable and check again."},
            QuillaneStatusMarker::unsupported,
            "Check again",
            "Details",
        };
    }
    return QuillaneUnverifiedCapabilityGuidance{
        "모니터 밝기는 여기서 조절할 수 없습니다",
        "이 모니터가 컴퓨터의 요청에 응답하지 않습니다. 오류는 아니며, 케이블·허브·모니터 설정에 따라 달라집니다. 조정 "
        "화면의 화면 색 조절은 그대로 쓸 수 있습니다.",
        "Ulvo 밝기는 그대로 쓸 수 있습니다",
        {"모니터 설정에서 DDC/CI 항목을 켭니다", "허브나 도크를 빼고 컴퓨터에 직접 연결합니다",
         "다른 케이블로 바꿔 다시 확인합니다"},
        QuillaneStatusMarker::unsupported,
        "다시 확인",
        "자세히",
    };
}

} // namespace ulvo
