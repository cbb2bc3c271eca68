#include "Models/HardwareAccessMessage.h"

#include <optional>

namespace ulvo {

namespace {

// The one command that installs only the access files where udev and systemd read them (/usr/lib),
// for a program installed under /usr/local or ~/.local, whose copies there nothing reads.
constexpr std::string_view accessComponentInstallCommand =
    "sudo cmake --install build --component access --prefix /usr";

// Joining the group gives access only where the system has one (Debian's i2c-tools makes it).
constexpr std::string_view i2cGroupSentence =
    " i2c 그룹에 가입한 뒤(sudo usermod -aG i2c $USER) 다시 로그인해도 됩니다.";

// What to do, for the access files as this system has them: where the rule or the module file is
// installed, it is named and what makes it take effect; the command that installs them from a
// source build is given only where they are not.
std::string hardwareAccessRemedy(platform::AccessRemedy remedy, const std::optional<std::string>& installedUdevRule,
                                 const std::optional<std::string>& installedModuleFile, bool i2cGroupExists) {
    using Remedy = platform::AccessRemedy;
    switch (remedy) {
    case Remedy::applyUdevRuleOrJoinI2CGroup: {
        const std::string group = i2cGroupExists ? std::string(i2cGroupSentence) : std::string();
        if (installedUdevRule)
            return "Ulvo의 udev 규칙이 설치되어 있습니다(" + *installedUdevRule +
                   "). 이 규칙은 이 컴퓨터 앞(로컬 시트)에 로그인한 사용자에게 접근을 주며, 다시 로그인하거나 sudo "
                   "udevadm trigger를 실행하면 적용됩니다." +
                   group;
        return "Ulvo의 udev 규칙(60-ulvo-i2c.rules)이 udev가 읽는 곳에 설치되어 있지 않습니다. /usr/local이나 "
               "~/.local에 설치된 규칙은 udev가 읽지 않으니, Ulvo 소스 폴더에서 " +
               std::string(accessComponentInstallCommand) + "로 설치한 뒤 sudo udevadm trigger를 실행하세요." + group;
    }
    case Remedy::loadI2CDevModule:
        if (installedModuleFile)
            return "sudo modprobe i2c-dev로 모듈을 로드하세요. 설치된 modules-load.d 파일(" + *installedModuleFile +
                   ")이 다음 부팅부터 모듈을 로드합니다.";
        return "sudo modprobe i2c-dev로 모듈을 로드하세요. Ulvo와 함께 설치되는 modules-load.d "
               "파일(ulvo-i2c-dev.conf)이 "
               "부팅할 때마다 로드하지만, /usr/local이나 ~/.local에 설치된 파일은 systemd가 읽지 않으니 Ulvo 소스 "
               "폴더에서 " +
               std::string(accessComponentInstallCommand) + "로 설치하세요.";
    case Remedy::recreateBusNode:
        return "sudo modprobe i2c-dev와 sudo udevadm trigger로 장치 파일을 다시 만드세요. 컨테이너나 샌드박스 안에서 "
               "실행 중이라면 그 장치 파일을 안으로 넘겨 주어야 합니다.";
    case Remedy::unloadKernelDriver:
        return "그 드라이버를 내리면(예: sudo modprobe -r ddcci_backlight ddcci) Ulvo가 모니터와 통신할 수 있습니다.";
    case Remedy::runInDesktopSession:
        return "데스크톱 세션 안에서 Ulvo를 실행하세요. 로그인 관리자는 활성 세션의 사용자에게 밝기 변경을 "
               "허용합니다.";
    case Remedy::makeBacklightWritable:
        return "시스템 버스에 응답하는 로그인 관리자가 없어 밝기를 대신 바꿔 줄 곳이 없습니다. 로그인 관리자 없이 "
               "밝기를 바꾸려면 이 파일에 직접 쓸 수 있어야 합니다. video 그룹이 백라이트 밝기 파일에 쓸 수 있게 하는 "
               "udev 규칙(brightnessctl 패키지에 들어 있습니다)을 두고, video 그룹에 가입한 뒤(sudo usermod -aG video "
               "$USER) 다시 로그인하세요.";
    }
    return {};
}

bool isBacklightRemedy(platform::AccessRemedy remedy) {
    return remedy == platform::AccessRemedy::runInDesktopSession ||
           remedy == platform::AccessRemedy::makeBacklightWritable;
}

} // namespace

std::string hardwareAccessCause(const platform::AccessProblem& problem) {
    using Kind = platform::AccessProblemKind;
    const bool writing = isBacklightRemedy(problem.remedy);
    switch (problem.kind) {
    case Kind::permissionDenied:
        return writing ? problem.path + "에 쓸 권한이 없습니다." : problem.path + "을(를) 열 권한이 없습니다.";
    case Kind::readOnly: return problem.path + "이(가) 읽기 전용 파일 시스템에 있어 쓸 수 없습니다.";
    case Kind::i2cModuleNotLoaded:
        return problem.path + " 장치가 하나도 없습니다. i2c-dev 커널 모듈이 로드되지 않았습니다.";
    case Kind::busNodeMissing: return "모니터가 연결된 I2C 버스의 장치 파일 " + problem.path + "이(가) 없습니다.";
    case Kind::heldByKernelDriver: return problem.path + "의 모니터 주소를 커널 드라이버가 사용하고 있습니다.";
    }
    return problem.path + "을(를) 열 수 없습니다.";
}

std::string hardwareAccessMessage(const platform::AccessProblem& problem) {
    auto text = hardwareAccessCause(problem);
    if (problem.detail) text += " 로그인 관리자도 밝기를 바꾸지 못했습니다(" + *problem.detail + ").";
    return text + " " +
           hardwareAccessRemedy(problem.remedy, problem.installedUdevRule, problem.installedModuleFile,
                                problem.i2cGroupExists);
}

bool isHardwareAccessMessage(std::string_view text) {
    using Remedy = platform::AccessRemedy;
    // Every remedy in every form, with a stand-in for a file's path: what follows the last path
    // is fixed, and the words must end with it.
    const std::string pathStandIn = "\x01";
    for (const auto remedy : {Remedy::applyUdevRuleOrJoinI2CGroup, Remedy::loadI2CDevModule, Remedy::recreateBusNode,
                              Remedy::unloadKernelDriver, Remedy::runInDesktopSession, Remedy::makeBacklightWritable}) {
        for (const bool installed : {false, true}) {
            for (const bool group : {false, true}) {
                const std::optional<std::string> file = installed ? std::optional(pathStandIn) : std::nullopt;
                auto words = " " + hardwareAccessRemedy(remedy, file, file, group);
                if (const auto path = words.rfind(pathStandIn); path != std::string::npos)
                    words = words.substr(path + pathStandIn.size());
                if (text.size() > words.size() && text.substr(text.size() - words.size()) == words) return true;
            }
        }
    }
    return false;
}

} // namespace ulvo
