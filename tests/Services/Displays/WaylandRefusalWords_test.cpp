// A compositor's refusal reaches the user in words: the display services turn a refused mode
// switch, arrangement change or colour-table load into the error whose description the status
// line and the command line print, with the compositor's reason and what to do, whole in Korean
// or whole in English.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/Layout/DisplayLayoutPoint.h"
#include "Models/Localization/Localization.h"
#include "Platform/Linux/Wayland/WaylandDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandGammaPlatform.h"
#include "Platform/Linux/Wayland/WaylandLayout.h"
#include "Platform/Linux/Wayland/WaylandTestCompositor.h"
#include "Services/Displays/DisplayManager.h"
#include "Services/Displays/DisplayOriginConfigurator.h"
#include "Services/Gamma/GammaController.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using RefusingCompositor = ulvo::test::WaylandTestCompositor;

// One monitor at the origin with two modes, and HDMI-A-1 to its right, whose gamma fails.
std::vector<RefusingCompositor::Head> refusalWordsDesk() {
    RefusingCompositor::Head main;
    main.name = "DP-1";
    main.modes = {{1920, 1080, 60000, true}, {1280, 720, 60000, false}};
    RefusingCompositor::Head side;
    side.name = "HDMI-A-1";
    side.modes = {{1920, 1080, 60000, true}};
    // Equal to the width of DP-1's current mode, so the two monitors sit edge to edge without
    // overlapping.
    side.x = 1920;
    side.gammaFails = true;
    return {main, side};
}

// Runs the real Wayland display platform against a test compositor in the same process, whose
// answers a test can queue. The services under test are built on that platform, so their error
// texts start from an answer that really crossed the socket.
class WaylandRefusalWords : public ::testing::Test {
protected:
    void SetUp() override {
        compositor =
            std::make_unique<RefusingCompositor>(socket, refusalWordsDesk(), RefusingCompositor::Features{true, true});
        // The compositor has to be listening before the platform opens the socket, otherwise the
        // connection below would have nothing to reach.
        ASSERT_TRUE(compositor->listening());
        std::string error;
        // The second path names a folder the fixture never creates, so the monitors of the machine
        // running the test do not come in through it.
        displays = platform::WaylandDisplayPlatform::open(socket.string(), dir / "no-sysfs", &error);
        ASSERT_TRUE(displays) << error;
    }

    // Translates a finished message, details included, the way a caller holding only the Korean
    // text would. A part without a translation would stay Korean and fail the English checks.
    static std::string english(const std::string& korean) {
        return Localization::shared().localizedString(korean, Language::english);
    }

    // The order of these members matters: the socket path is built from the folder, and
    // destruction runs in reverse, so the platform goes before the compositor and the folder goes
    // last.
    ulvo::test::TempDir dir;
    std::filesystem::path socket = dir / "wayland-refusing";
    std::unique_ptr<RefusingCompositor> compositor;
    std::shared_ptr<platform::WaylandDisplayPlatform> displays;
    // Made from the same connector names as in refusalWordsDesk(); renaming a head there without
    // changing these would leave the tests asking for displays that do not exist.
    const DisplayID main = platform::waylandDisplayID("DP-1");
    const DisplayID side = platform::waylandDisplayID("HDMI-A-1");
};

TEST_F(WaylandRefusalWords, ARefusedModeSwitchOrArrangementSaysWhyAndWhatToDo) {
    using Answer = RefusingCompositor::Answer;
    struct RefusalCase {
        const char* name;
        // Given by the compositor in this order to a single request. The second case cancels two
        // attempts before an error is expected.
        std::vector<Answer> answers;
        // The why texts must follow directly after the general prefix, while the whatToDo texts
        // may stand anywhere later in the message.
        std::string why;
        std::string whatToDo;
        // The same in Korean, for the Korean interface.
        std::string koreanWhy;
        std::string koreanWhatToDo;
    };
    const RefusalCase cases[] = {
        {"refused",
         {Answer::failed},
         "the Wayland compositor refused the new output configuration",
         "choose a mode or position that the compositor's own output settings accept",
         "Wayland 컴포지터가 새 출력 구성을 거부해 아무것도 바뀌지 않았습니다.",
         "컴포지터의 출력 설정이 받아들이는 모드나 위치를 고르세요"},
        {"overtaken twice",
         {Answer::cancelled, Answer::cancelled},
         "the outputs changed while",
         "try again once the displays have settled",
         "새 구성을 보내는 동안 출력이 바뀌어",
         "디스플레이가 안정된 뒤 다시 시도하세요"},
    };
    DisplayManager manager(displays);
    DisplayOriginConfigurator arranger(displays);
    // The smaller mode as the platform lists it, which is what the mode menu offers.
    const auto listed = displays->allModes(main, false);
    // Two modes are needed for back() to be a different mode from the current one; the width check
    // below confirms that it is the 1280×720 one.
    ASSERT_TRUE(listed && listed->size() == 2u);
    const auto& small = listed->back();
    ASSERT_EQ(small.pixelWidth, 1280);
    // Carries over the platform's own mode number and sizes, so the request names a mode the
    // platform really listed and the refusal comes from the compositor.
    const auto smaller = DisplayModeSnapshot::make(small.modeNumber, small.width, small.height, small.pixelWidth,
                                                   small.pixelHeight, small.refreshRate, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued again before each of the two requests, because the first request uses up its
        // answers.
        for (const auto answer : c.answers) compositor->answerNext(answer);
        const auto switched = manager.setMode(smaller, main);
        for (const auto answer : c.answers) compositor->answerNext(answer);
        // At x -1920 the 1920 pixel wide side monitor would end at 0, where the main one begins.
        // The arrangement itself has no overlap, so the queued answer is what refuses it.
        const auto moved = arranger.moveDisplayOrigin(side, DisplayLayoutPoint{-1920, 0});
        // Both services must word the refusal alike, so the same expectations serve the mode
        // switch and the move.
        for (const auto& error : {switched, moved}) {
            ASSERT_TRUE(error);
            const auto korean = error->description();
            EXPECT_THAT(korean, ::testing::StartsWith("화면 설정을 변경하지 못했습니다: " + c.koreanWhy));
            EXPECT_THAT(korean, ::testing::HasSubstr(c.koreanWhatToDo));
            EXPECT_THAT(english(korean), ::testing::StartsWith("Could not change the screen settings: " + c.why))
                << korean;
            EXPECT_THAT(english(korean), ::testing::HasSubstr(c.whatToDo)) << korean;
        }
        // Both monitors must still have the desk's starting bounds after each case, which also
        // gives the next case the same starting point.
        EXPECT_EQ(displays->bounds(main), (platform::PlatformRect{0, 0, 1920, 1080})) << "nothing was changed";
        EXPECT_EQ(displays->bounds(side), (platform::PlatformRect{1920, 0, 1920, 1080}));
    }
}

TEST_F(WaylandRefusalWords, AnOutputWithoutGammaSaysSoftwareColourIsUnavailableThere) {
    // Connects by socket path, independently of the display platform opened in SetUp().
    GammaController gamma(std::make_shared<platform::WaylandGammaPlatform>(socket.string()));
    ColorAdjustment warmer;
    warmer.warmth = 0.3;
    const auto refused = gamma.apply(warmer, side);
    ASSERT_TRUE(refused);
    EXPECT_THAT(
        refused->description(),
        ::testing::StartsWith("화면 설정을 변경하지 못했습니다: 이 디스플레이에서는 화면 색감을 쓸 수 없습니다. "
                              "컴포지터가 HDMI-A-1의 색상 표 제어를 주지 않습니다"));
    // The connector name is filled into the message, so this also checks that the translation
    // copes with a variable part.
    EXPECT_THAT(english(refused->description()),
                ::testing::StartsWith("Could not change the screen settings: software colour unavailable for this "
                                      "display: the compositor gives no colour-table control of HDMI-A-1"));
    EXPECT_THAT(english(refused->description()), ::testing::HasSubstr("quit that program to use Ulvo's colour"));
    // The same controller and adjustment succeed on DP-1, so the refusal belongs to the one output
    // and does not block the other.
    EXPECT_FALSE(gamma.apply(warmer, main)) << "an output with gamma takes the tables";
}

} // namespace
} // namespace ulvo
