/*
 * Pins the exact words shown when a device file cannot be used, in Korean and in English. Each
 * case builds an access problem, turns it into the Korean message, and translates that finished
 * text into English; the same Korean text must also come out of the display control error and be
 * recognised as an access message. A second test covers the recogniser's limits by cutting parts
 * off a real message or adding to it. A change of wording therefore has to be made in the message,
 * the translation and this table together.
 */
#include "Models/HardwareAccessMessage.h"

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Models/DisplayControlError.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"

namespace ulvo {
namespace {

using platform::AccessProblem;
using platform::AccessProblemKind;
using platform::AccessRemedy;

// Builds a refused I2C bus. The two arguments act independently: the rule's path chooses between
// "install it" and "it is installed, log in again", and the group flag adds a closing sentence on
// joining the group.
AccessProblem busRefused(std::optional<std::string> installedRule, bool i2cGroup) {
    // The braces set kind, path and remedy; the remaining fields keep their defaults until they
    // are assigned by name below.
    AccessProblem problem{AccessProblemKind::permissionDenied, "/dev/i2c-5", AccessRemedy::applyUdevRuleOrJoinI2CGroup};
    // An empty optional means no rule was found where udev reads it, which leads to the
    // installation steps in the message. A path is quoted in the text as given, whether it lies in
    // /usr/lib or in /etc.
    problem.installedUdevRule = std::move(installedRule);
    // The module file's place does not change what is said of a refused bus.
    problem.installedModuleFile = "/usr/lib/modules-load.d/ulvo-i2c-dev.conf";
    // Only when this is true may the text suggest joining the i2c group, because usermod cannot
    // add a user to a group that does not exist.
    problem.i2cGroupExists = i2cGroup;
    return problem;
}

// Builds the case in which there are no bus devices at all, with the file that loads the module at
// boot already installed. The path is the pattern /dev/i2c-* because no single bus can be named.
AccessProblem moduleNotLoaded(std::string installedModuleFile) {
    AccessProblem problem{AccessProblemKind::i2cModuleNotLoaded, "/dev/i2c-*", AccessRemedy::loadI2CDevModule};
    // With this path set, the message says that the file loads the module from the next boot on,
    // and leaves out the installation steps.
    problem.installedModuleFile = std::move(installedModuleFile);
    // Set although the expected text does not mention it: an installed udev rule must not change
    // what is said about a module that is not loaded.
    problem.installedUdevRule = "/usr/lib/udev/rules.d/60-ulvo-i2c.rules";
    return problem;
}

// Every access problem in Korean and in English: the file, why, and the one thing to do, with no
// Korean left in the English and no code in either.
TEST(HardwareAccessMessage, SaysWhichFileWhyAndWhatToDoInKoreanAndEnglish) {
    // The kind alone does not decide the text. A refused permission on a bus leads to the udev
    // rule, while on a backlight file it leads to the desktop session or to the video group,
    // depending on the remedy. The desktop session advice is shared by the refused and the
    // read-only backlight, but only the first quotes the login manager's answer in brackets.
    const struct {
        const char* name;
        // Where a fourth value is given in braces, it is an optional detail. The backlight case
        // uses it for the login manager's own words, which appear unchanged in both languages.
        AccessProblem problem;
        // Particles such as 을(를) and 이(가) are written in both forms, because the right one depends
        // on how the path before them ends.
        const char* korean;
        // Must hold the same paths and commands as the Korean text, since it is made from that
        // text and not from the problem.
        const char* english;
    } cases[] = {
        {"bus not permitted, nothing installed (a source build)",
         {AccessProblemKind::permissionDenied, "/dev/i2c-5", AccessRemedy::applyUdevRuleOrJoinI2CGroup, std::nullopt},
         "/dev/i2c-5을(를) 열 권한이 없습니다. Ulvo의 udev 규칙(60-ulvo-i2c.rules)이 udev가 읽는 곳에 설치되어 있지 "
         "않습니다. /usr/local이나 ~/.local에 설치된 규칙은 udev가 읽지 않으니, Ulvo 소스 폴더에서 sudo cmake "
         "--install build --component access --prefix /usr로 설치한 뒤 sudo udevadm trigger를 실행하세요.",
         "No permission to open /dev/i2c-5. Ulvo's udev rule (60-ulvo-i2c.rules) is not installed where udev reads it "
         "(udev does not read it under /usr/local or ~/.local): install it with sudo cmake --install build "
         "--component access --prefix /usr in Ulvo's source folder, then run sudo udevadm trigger."},
        {"bus not permitted, the package's rule installed",
         busRefused("/usr/lib/udev/rules.d/60-ulvo-i2c.rules", false),
         "/dev/i2c-5을(를) 열 권한이 없습니다. Ulvo의 udev 규칙이 설치되어 있습니다"
         "(/usr/lib/udev/rules.d/60-ulvo-i2c.rules). 이 규칙은 이 컴퓨터 앞(로컬 시트)에 로그인한 사용자에게 접근을 "
         "주며, 다시 로그인하거나 sudo udevadm trigger를 실행하면 적용됩니다.",
         "No permission to open /dev/i2c-5. Ulvo's udev rule is installed (/usr/lib/udev/rules.d/60-ulvo-i2c.rules). "
         "It gives access to the user logged in at this computer (the local seat), and takes effect after a new login "
         "or sudo udevadm trigger."},
        {"bus not permitted, a rule in /etc and an i2c group", busRefused("/etc/udev/rules.d/60-ulvo-i2c.rules", true),
         "/dev/i2c-5을(를) 열 권한이 없습니다. Ulvo의 udev 규칙이 설치되어 있습니다"
         "(/etc/udev/rules.d/60-ulvo-i2c.rules). 이 규칙은 이 컴퓨터 앞(로컬 시트)에 로그인한 사용자에게 접근을 "
         "주며, 다시 로그인하거나 sudo udevadm trigger를 실행하면 적용됩니다. i2c 그룹에 가입한 뒤(sudo usermod "
         "-aG i2c $USER) 다시 로그인해도 됩니다.",
         "No permission to open /dev/i2c-5. Ulvo's udev rule is installed (/etc/udev/rules.d/60-ulvo-i2c.rules). It "
         "gives access to the user logged in at this computer (the local seat), and takes effect after a new login or "
         "sudo udevadm trigger. Joining the i2c group (sudo usermod -aG i2c $USER), then logging in again, also gives "
         "access."},
        {"bus not permitted, nothing installed, an i2c group", busRefused(std::nullopt, true),
         "/dev/i2c-5을(를) 열 권한이 없습니다. Ulvo의 udev 규칙(60-ulvo-i2c.rules)이 udev가 읽는 곳에 설치되어 있지 "
         "않습니다. /usr/local이나 ~/.local에 설치된 규칙은 udev가 읽지 않으니, Ulvo 소스 폴더에서 sudo cmake "
         "--install build --component access --prefix /usr로 설치한 뒤 sudo udevadm trigger를 실행하세요. i2c 그룹에 "
         "가입한 뒤(sudo usermod -aG i2c $USER) 다시 로그인해도 됩니다.",
         "No permission to open /dev/i2c-5. Ulvo's udev rule (60-ulvo-i2c.rules) is not installed where udev reads it "
         "(udev does not read it under /usr/local or ~/.local): install it with sudo cmake --install build "
         "--component access --prefix /usr in Ulvo's source folder, then run sudo udevadm trigger. Joining the i2c "
         "group (sudo usermod -aG i2c $USER), then logging in again, also gives access."},
        {"no bus nodes, the package's module file installed",
         moduleNotLoaded("/usr/lib/modules-load.d/ulvo-i2c-dev.conf"),
         "/dev/i2c-* 장치가 하나도 없습니다. i2c-dev 커널 모듈이 로드되지 않았습니다. sudo modprobe i2c-dev로 모듈을 "
         "로드하세요. 설치된 modules-load.d 파일(/usr/lib/modules-load.d/ulvo-i2c-dev.conf)이 다음 부팅부터 모듈을 "
         "로드합니다.",
         "There is no /dev/i2c-* device: the i2c-dev kernel module is not loaded. Load it with sudo modprobe i2c-dev. "
         "The installed modules-load.d file (/usr/lib/modules-load.d/ulvo-i2c-dev.conf) loads it from the next boot "
         "on."},
        {"no bus nodes",
         {AccessProblemKind::i2cModuleNotLoaded, "/dev/i2c-*", AccessRemedy::loadI2CDevModule, std::nullopt},
         "/dev/i2c-* 장치가 하나도 없습니다. i2c-dev 커널 모듈이 로드되지 않았습니다. sudo modprobe i2c-dev로 모듈을 "
         "로드하세요. Ulvo와 함께 설치되는 modules-load.d 파일(ulvo-i2c-dev.conf)이 부팅할 때마다 로드하지만, "
         "/usr/local이나 ~/.local에 설치된 파일은 systemd가 읽지 않으니 Ulvo 소스 폴더에서 sudo cmake --install "
         "build --component access --prefix /usr로 설치하세요.",
         "There is no /dev/i2c-* device: the i2c-dev kernel module is not loaded. Load it with sudo modprobe i2c-dev. "
         "The modules-load.d file installed with Ulvo (ulvo-i2c-dev.conf) loads it at every boot, but systemd does not "
         "read it under /usr/local or ~/.local: install it with sudo cmake --install build --component access "
         "--prefix /usr in Ulvo's source folder."},
        {"the monitor's bus has no device file",
         {AccessProblemKind::busNodeMissing, "/dev/i2c-5", AccessRemedy::recreateBusNode, std::nullopt},
         "모니터가 연결된 I2C 버스의 장치 파일 /dev/i2c-5이(가) 없습니다. sudo modprobe i2c-dev와 sudo udevadm "
         "trigger로 장치 파일을 다시 만드세요. 컨테이너나 샌드박스 안에서 실행 중이라면 그 장치 파일을 안으로 넘겨 "
         "주어야 합니다.",
         "The device file of the monitor's I2C bus, /dev/i2c-5, does not exist. Make it again with sudo modprobe "
         "i2c-dev and sudo udevadm trigger; inside a container or sandbox, pass that device file in."},
        {"held by a driver",
         {AccessProblemKind::heldByKernelDriver, "/dev/i2c-6", AccessRemedy::unloadKernelDriver, std::nullopt},
         "/dev/i2c-6의 모니터 주소를 커널 드라이버가 사용하고 있습니다. 그 드라이버를 내리면(예: sudo modprobe -r "
         "ddcci_backlight ddcci) Ulvo가 모니터와 통신할 수 있습니다.",
         "A kernel driver holds the monitor's address on /dev/i2c-6. Unload that driver (for example sudo modprobe -r "
         "ddcci_backlight ddcci) so that Ulvo can talk to the monitor."},
        {"backlight refused by the login manager too",
         {AccessProblemKind::permissionDenied, "/sys/class/backlight/intel_backlight/brightness",
          AccessRemedy::runInDesktopSession, "Not allowed to change brightness."},
         "/sys/class/backlight/intel_backlight/brightness에 쓸 권한이 없습니다. 로그인 관리자도 밝기를 바꾸지 "
         "못했습니다(Not allowed to change brightness.). 데스크톱 세션 안에서 Ulvo를 실행하세요. 로그인 관리자는 활성 "
         "세션의 사용자에게 밝기 변경을 허용합니다.",
         "No permission to write /sys/class/backlight/intel_backlight/brightness. The login manager could not set it "
         "either (Not allowed to change brightness.). Run Ulvo inside your desktop session: the login manager lets "
         "the user of the active session set the brightness."},
        {"backlight with no login manager on the bus",
         {AccessProblemKind::permissionDenied, "/sys/class/backlight/intel_backlight/brightness",
          AccessRemedy::makeBacklightWritable, std::nullopt},
         "/sys/class/backlight/intel_backlight/brightness에 쓸 권한이 없습니다. 시스템 버스에 응답하는 로그인 관리자가 "
         "없어 밝기를 대신 바꿔 줄 곳이 없습니다. 로그인 관리자 없이 밝기를 바꾸려면 이 파일에 직접 쓸 수 있어야 "
         "합니다. video 그룹이 백라이트 밝기 파일에 쓸 수 있게 하는 udev 규칙(brightnessctl 패키지에 들어 "
         "있습니다)을 두고, video 그룹에 가입한 뒤(sudo usermod -aG video $USER) 다시 로그인하세요.",
         "No permission to write /sys/class/backlight/intel_backlight/brightness. No login manager answers on the "
         "system bus to set it instead. Without one, the file itself must be writable for you: add a udev rule that "
         "lets the video group write the backlight's brightness file (brightnessctl ships one), join the video group "
         "(sudo usermod -aG video $USER) and log in again."},
        {"read-only sysfs",
         {AccessProblemKind::readOnly, "/sys/class/backlight/acpi_video0/brightness", AccessRemedy::runInDesktopSession,
          std::nullopt},
         "/sys/class/backlight/acpi_video0/brightness이(가) 읽기 전용 파일 시스템에 있어 쓸 수 없습니다. 데스크톱 세션 "
         "안에서 Ulvo를 실행하세요. 로그인 관리자는 활성 세션의 사용자에게 밝기 변경을 허용합니다.",
         "/sys/class/backlight/acpi_video0/brightness cannot be written: it is on a read-only file system. Run Ulvo "
         "inside your desktop session: the login manager lets the user of the active session set the brightness."},
    };
    for (const auto& c : cases) {
        // Adds the case name to each failure in this round, as the checks below do not print it
        // themselves.
        SCOPED_TRACE(c.name);
        const auto korean = hardwareAccessMessage(c.problem);
        // Compares every character, so spaces and full stops between the joined sentences count
        // too.
        EXPECT_EQ(korean, c.korean);
        // The translation gets only the finished Korean text. It has to find the sentences again
        // and carry over the parts that vary, such as /dev/i2c-6 or a rule's path.
        EXPECT_EQ(EnglishRuntimeLocalization::translate(korean), c.english);
        // A refused brightness write is said in these words, not as a code.
        EXPECT_EQ(DisplayControlError::hardwareAccess(c.problem).description(), korean);
        // The recogniser must accept each form in the table, so a new kind or remedy needs a case
        // here as well as its wording.
        EXPECT_TRUE(isHardwareAccessMessage(korean));
        // The first sentence alone is the file and why.
        EXPECT_EQ(korean.rfind(hardwareAccessCause(c.problem), 0), 0U) << korean;
    }
}

// Only whole access words are recognised: a monitor's own failure text, a remedy alone, or the
// words with something added after them are not.
TEST(HardwareAccessMessage, RecognisesOnlyWholeAccessWords) {
    // A complete message for a bus with no rule installed and no i2c group; the checks below
    // change it or take parts of it.
    const auto words = hardwareAccessMessage(
        {AccessProblemKind::permissionDenied, "/dev/i2c-5", AccessRemedy::applyUdevRuleOrJoinI2CGroup, std::nullopt});
    EXPECT_FALSE(isHardwareAccessMessage(""));
    // An ordinary status text about brightness, with no access problem in it.
    EXPECT_FALSE(isHardwareAccessMessage("모니터 밝기 50% 적용됨"));
    // A match at the start is not enough; the text must also end where the message ends.
    EXPECT_FALSE(isHardwareAccessMessage(words + " 밝기 50"));
    // The remedy begins at the first "Ulvo의", so this cuts off the sentence with the file and the
    // cause. If that word left the message, find would return npos and substr would throw, so a
    // change of wording can break this line first.
    EXPECT_FALSE(isHardwareAccessMessage(words.substr(words.find("Ulvo의"))));
    // The longest form of the bus message, with a rule's path inside it and the group sentence at
    // the end. Both parts vary, so it is checked separately that the whole is accepted.
    const auto installedWords = hardwareAccessMessage(busRefused("/usr/lib/udev/rules.d/60-ulvo-i2c.rules", true));
    EXPECT_TRUE(isHardwareAccessMessage(installedWords));
    // The optional group sentence must not open the way for further text after it.
    EXPECT_FALSE(isHardwareAccessMessage(installedWords + " 밝기 50"));
    // The cause without its remedy is only the first sentence, so it does not count as a whole
    // message either.
    EXPECT_FALSE(isHardwareAccessMessage(hardwareAccessCause(
        {AccessProblemKind::permissionDenied, "/dev/i2c-5", AccessRemedy::applyUdevRuleOrJoinI2CGroup, std::nullopt})));
}

} // namespace
} // namespace ulvo
