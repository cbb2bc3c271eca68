#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Foundation/ManualClock.h"
#include "Platform/PlatformServices.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/CLI/CLI.h"
#include "Services/CLI/CLIEnvironment.h"
#include "Services/DDC/Transport/DDCTransportHelper.h"
#include "Support/SimulatedI2CWorld.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using platform::sim::SimulatedWorldFile;

// What one process of the command line or the DDC helper does, run in this process on a world
// file it has never read (a path of its own), counting how often the world is parsed. The
// start-up cost of both modes is dominated by parsing the world, so each must parse it once.
class WorldParsesPerProcessTest : public ::testing::Test {
protected:
    test::TempDir dir;
    int processes = 0;

    platform::PlatformServices freshProcess(const nlohmann::json& world) {
        const auto path = dir / ("world-" + std::to_string(++processes) + ".json");
        test::SimulatedI2CWorld::write(path, world);
        return servicesOver(path);
    }

    platform::PlatformServices servicesOver(const std::filesystem::path& path) {
        const std::map<std::string, std::string> variables{
            {"ULVO_PLATFORM", "simulated"},
            {"ULVO_SIMULATION", path.string()},
            {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
            {"HOME", (dir / "home").string()},
        };
        auto result = platform::PlatformServices::production([&](const char* name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            if (found == variables.end()) return std::nullopt;
            return found->second;
        });
        EXPECT_TRUE(result.services) << result.error.value_or("");
        return std::move(*result.services);
    }
};

TEST_F(WorldParsesPerProcessTest, ListDisplaysParsesTheWorldOnce) {
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"list", "displays", "--json"}, {"list", "displays"}}) {
        SCOPED_TRACE(arguments.back());
        // The whole process: choosing the platform reads the world too.
        const auto before = SimulatedWorldFile::parseCount();
        auto environment = CLIEnvironment::production(freshProcess(platform::sim::makeDefaultWorld()));
        std::string output;
        environment.standardOutput = [&](std::string_view text) {
            output += text;
            return true;
        };
        environment.standardError = [](std::string_view) { return true; };
        EXPECT_EQ(CLI::production(std::move(environment)).run(arguments), 0);
        EXPECT_EQ(SimulatedWorldFile::parseCount() - before, 1u);
        EXPECT_NE(output.find("Ulvo Office 24"), std::string::npos) << output;
    }
}

// A world that nobody changed for a while is read from the file once by a whole command, however
// often the command looks at it; the next command still sees what another process changed.
TEST_F(WorldParsesPerProcessTest, ListDisplaysReadsAWorldThatHasSettledOnce) {
    const auto path = dir / "settled-world.json";
    test::SimulatedI2CWorld::write(path, platform::sim::makeDefaultWorld());
    const auto listDisplays = [&] {
        // The process's first look comes a minute after the world last changed.
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        const auto lastChange = std::chrono::seconds(std::max(status.st_mtim.tv_sec, status.st_ctim.tv_sec) + 1);
        const SimulatedWorldFile firstLook(path,
                                           std::make_shared<ManualClock>(Date(lastChange + std::chrono::minutes(1))));
        firstLook.snapshot();
        auto environment = CLIEnvironment::production(servicesOver(path));
        std::string output;
        environment.standardOutput = [&](std::string_view text) {
            output += text;
            return true;
        };
        environment.standardError = [](std::string_view) { return true; };
        EXPECT_EQ(CLI::production(std::move(environment)).run({"list", "displays", "--json"}), 0);
        return output;
    };
    const auto before = SimulatedWorldFile::readCount();
    const auto first = listDisplays();
    EXPECT_EQ(SimulatedWorldFile::readCount() - before, 1u);
    EXPECT_NE(first.find("Ulvo Office 24"), std::string::npos) << first;

    // Another process renames a display between two commands.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 1;
        try {
            SimulatedWorldFile(path).modify([](nlohmann::json& world) {
                for (auto& display : world.at("displays"))
                    if (display.at("name") == "Ulvo Office 24") display["name"] = "Renamed Elsewhere";
            });
            status = 0;
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    const auto second = listDisplays();
    EXPECT_NE(second.find("Renamed Elsewhere"), std::string::npos) << second;
    EXPECT_EQ(second.find("Ulvo Office 24"), std::string::npos) << second;
}

TEST_F(WorldParsesPerProcessTest, OneHelperRequestParsesTheWorldOnce) {
    const std::string monitor = std::to_string(test::SimulatedI2CWorld::connectorMonitor);
    const std::string pinned = R"(,"framebufferRegistryID":)";
    struct Case {
        std::string request;
        bool succeeds;
    };
    const Case cases[] = {
        {R"({"operation":"resolve","displayID":2})", true},
        {R"({"operation":"availability","displayID":2)" + pinned + monitor + "}", true},
        {R"({"operation":"write","displayID":2,"code":16,"value":70)" + pinned + monitor + "}", true},
        {R"({"operation":"read","displayID":2,"code":16)" + pinned + monitor + "}", true},
        {R"({"operation":"read","displayID":9,"code":16})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const auto request = nlohmann::json::parse(c.request).get<DDCTransportHelperRequest>();
        // The whole process: choosing the platform reads the world too.
        const auto before = SimulatedWorldFile::parseCount();
        const auto services = freshProcess(test::SimulatedI2CWorld::make());
        const auto response = DDCTransportHelper::response(request);
        EXPECT_EQ(SimulatedWorldFile::parseCount() - before, 1u);
        EXPECT_EQ(response.status == 0, c.succeeds) << response.status;
    }
    // The same with what the helper process builds: only the transaction's services.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const auto request = nlohmann::json::parse(c.request).get<DDCTransportHelperRequest>();
        const auto before = SimulatedWorldFile::parseCount();
        const auto path = dir / ("world-" + std::to_string(++processes) + ".json");
        test::SimulatedI2CWorld::write(path, test::SimulatedI2CWorld::make());
        const auto transaction =
            platform::PlatformServices::productionDDCTransaction([&](const char* name) -> std::optional<std::string> {
                if (std::string_view(name) == "ULVO_PLATFORM") return "simulated";
                if (std::string_view(name) == "ULVO_SIMULATION") return path.string();
                return std::nullopt;
            });
        ASSERT_TRUE(transaction.services) << transaction.error.value_or("");
        const auto response = DDCTransportHelper::response(request);
        EXPECT_EQ(SimulatedWorldFile::parseCount() - before, 1u);
        EXPECT_EQ(response.status == 0, c.succeeds) << response.status;
    }
}

} // namespace
} // namespace ulvo
