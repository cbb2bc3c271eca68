#include "Platform/Linux/Wayland/WaylandClientLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Linux/Wayland/WaylandOutputConnection.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using ::testing::HasSubstr;

// A library that cannot be opened, and one that opens but is not the Wayland client library: each
// is refused with what is wrong and what to install, and no table is given.
TEST(WaylandClientLibraryTest, AMissingLibraryOrFunctionIsRefusedWithWhatToInstall) {
    ulvo::test::TempDir dir;
    const auto notALibrary = dir / "libwayland-client.so.0";
    std::ofstream(notALibrary) << "not a library\n";
    struct WaylandLibraryCase {
        std::string file;
        std::string problem;
    };
    const WaylandLibraryCase cases[] = {
        {"libwayland-client-absent.so.0", "cannot load libwayland-client-absent.so.0 ("},
        {notALibrary.string(), "cannot load " + notALibrary.string() + " ("},
        // libm is mapped in every process and has none of the client's functions.
        {"libm.so.6", "the Wayland client library libm.so.6 lacks wl_display_connect_to_fd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_EQ(WaylandClientLibrary::load(c.file, &error), nullptr);
        EXPECT_THAT(error, HasSubstr(c.problem));
        EXPECT_THAT(error, HasSubstr("install libwayland-client0"));
    }
}

TEST(WaylandClientLibraryTest, TheInstalledLibraryGivesEveryFunction) {
    std::string error;
    const auto library = WaylandClientLibrary::load(WaylandClientLibrary::fileName, &error);
    if (!library) GTEST_SKIP() << error << " (scripts/setup --test installs it)";
#define ULVO_EXPECT_WAYLAND_CLIENT_FUNCTION(name) EXPECT_NE(library->name, nullptr) << #name;
    ULVO_WAYLAND_CLIENT_FUNCTIONS(ULVO_EXPECT_WAYLAND_CLIENT_FUNCTION)
#undef ULVO_EXPECT_WAYLAND_CLIENT_FUNCTION
}

// Without the library nothing is tried: the error is the library's, not the socket's.
TEST(WaylandClientLibraryTest, AConnectionWithoutTheLibraryFailsWithItsReason) {
    ulvo::test::TempDir dir;
    std::string error;
    const auto connection =
        WaylandOutputConnection::open((dir / "wayland-absent").string(), &error, [](std::string* reason) {
            return WaylandClientLibrary::load("libwayland-client-absent.so.0", reason);
        });
    EXPECT_EQ(connection, nullptr);
    EXPECT_THAT(error, HasSubstr("cannot load libwayland-client-absent.so.0"));
    EXPECT_THAT(error, ::testing::Not(HasSubstr("no compositor answers")));
}

} // namespace
} // namespace ulvo::platform
