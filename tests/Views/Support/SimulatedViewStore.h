#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/Composition/ApplicationDependencies.h"
#include "Foundation/ManualMainQueue.h"
#include "Platform/PlatformServices.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Support/TempDir.h"

namespace ulvo::test {

// A display store as the application builds it, over a simulated world and a defaults folder of
// its own (both removed afterwards), on a manual main queue with virtual time. For interface
// tests that need the real store's operations and published state. The environment variables it
// sets are put back when it goes away.
//
// Made with `OnDesktop`, the store reads the displays of the desktop the environment reaches
// instead (a compositor a test started), through the platform it names, with the same defaults
// folder of its own: for the walks on a real desktop.
class SimulatedViewStore {
public:
    // What is put into the defaults folder before the store first reads it (stored settings as a
    // user's earlier runs left them).
    using DefaultsPreparation = std::function<void(const std::filesystem::path& defaultsFolder)>;
    // Replaces stand-ins of the simulated platform before the store is made (the key platforms of
    // another desktop, say).
    using ServicesAdjustment = std::function<void(platform::PlatformServices& services)>;
    // The desktop's platform, as ULVO_PLATFORM names it ("wayland", "kde", "gnome", "linux").
    struct OnDesktop {
        std::string platform;
    };

    explicit SimulatedViewStore(const DefaultsPreparation& prepareDefaults = {},
                                const ServicesAdjustment& adjustServices = {})
        : SimulatedViewStore(OnDesktop{"simulated"}, prepareDefaults, adjustServices) {}

    SimulatedViewStore(const OnDesktop& desktop, const DefaultsPreparation& prepareDefaults = {},
                       const ServicesAdjustment& adjustServices = {}) {
        setEnvironment("ULVO_PLATFORM", desktop.platform);
        // A desktop's store never falls back to a world file.
        setEnvironment("ULVO_SIMULATION",
                       desktop.platform == "simulated" ? (folder_ / "world.json").string() : std::string());
        setEnvironment("ULVO_DEFAULTS_DIR", (folder_ / "defaults").string());
        setEnvironment("ULVO_DDC_IN_PROCESS", "1");
        if (prepareDefaults) {
            std::filesystem::create_directories(folder_ / "defaults");
            prepareDefaults(folder_ / "defaults");
        }
        auto platform = platform::PlatformServices::production();
        if (platform.services) {
            if (adjustServices) adjustServices(*platform.services);
            fileWriter_ = platform.services->fileWriter;
            store_ = ApplicationDependencies::production(queue_, std::move(*platform.services)).makeStore();
            queue_->runUntilIdle();
        }
    }
    ~SimulatedViewStore() {
        store_.reset();
        for (auto it = savedEnvironment_.rbegin(); it != savedEnvironment_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    SimulatedViewStore(const SimulatedViewStore&) = delete;
    SimulatedViewStore& operator=(const SimulatedViewStore&) = delete;

    bool isReady() const { return store_ != nullptr; }
    DisplayStore& store() { return *store_; }
    ManualMainQueue& queue() { return *queue_; }
    // The platform services' file writer (the file system's unless adjusted), as the application
    // hands it to the view context.
    const std::shared_ptr<platform::AtomicFileWriter>& fileWriter() const { return fileWriter_; }
    const ulvo::test::TempDir& folder() const { return folder_; }

private:
    void setEnvironment(const std::string& name, const std::string& value) {
        const char* previous = std::getenv(name.c_str());
        savedEnvironment_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    ulvo::test::TempDir folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
    std::shared_ptr<ManualMainQueue> queue_ = std::make_shared<ManualMainQueue>();
    std::shared_ptr<DisplayStore> store_;
    std::shared_ptr<platform::AtomicFileWriter> fileWriter_;
};

} // namespace ulvo::test
