#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/Composition/ApplicationDependencies.h"
#include "Foundation/ManualMainQueue.h"
#include "Models/Panel/MenuPanelWindowRequests.h"
#include "Platform/PlatformServices.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Support/EnvironmentOverrides.h"
#include "Support/TempDir.h"
#include "Views/Components/ViewContext.h"
#include "Views/Panel/MenuPanelView.h"
#include "Views/Support/DeferredDeletes.h"

namespace ulvo::test {

// The tray panel on a store built as the application builds it, over a simulated world of its
// own (one built-in panel with a backlight, two monitors answering DDC/CI in this process), on
// virtual time. What the panel asks of the platform (close, open windows, activate, quit) is
// recorded in `platformSteps`.
class MenuPanelOnSimulatedWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ulvo::test::useOwnSimulatedWorld(environment, folder.path());
        if (defaultsFolder) environment.set("ULVO_DEFAULTS_DIR", defaultsFolder->string());
        auto platform = platform::PlatformServices::production();
        ASSERT_TRUE(platform.services) << platform.error.value_or("");
        if (adjustServices) adjustServices(*platform.services);
        fileWriter = platform.services->fileWriter;
        store = ApplicationDependencies::production(queue, std::move(*platform.services)).makeStore();
        // The full read fills in the modes and the built-in panel's brightness.
        ASSERT_TRUE(queue->runUntil([this] {
            const auto& displays = store->state().displays.value();
            return displays.size() == 3 && !displays[1].modes.empty() && displays[0].hardwareBrightness;
        }));
        // The tests read the Korean source texts unless they switch the language themselves.
        store->storedSettings().setLanguage(Language::korean);
        queue->runUntilIdle();
        context = std::make_unique<ViewContext>(*queue, *store, fileWriter);
        MenuPanelPlatformActions actions;
        actions.dismissPanel = [this] { platformSteps.push_back("dismiss"); };
        actions.openMainWindow = [this] { platformSteps.push_back("open main"); };
        actions.openSettings = [this] { platformSteps.push_back("open settings"); };
        actions.activateApplication = [this] { platformSteps.push_back("activate"); };
        actions.terminate = [this] { platformSteps.push_back("terminate"); };
        panel = std::make_unique<MenuPanelView>(*context, std::move(actions));
        panel->setVisibleScreenHeightProvider([] { return std::optional<double>(1000); });
        // Qt's animation clock runs on real time, which these tests never wait for: heights change
        // at once here, and the test of the animation turns it on and drives it itself.
        panel->setHeightAnimationDuration(0);
    }

    void TearDown() override {
        panel.reset();
        // What the views left to be deleted goes before the context they read.
        ulvo::test::processDeferredDeletes();
        context.reset();
        store.reset();
        queue->runUntilIdle();
        environment.restore();
    }

    // Runs what the store and the panel queued, including background work reporting back.
    void settle() {
        queue->runUntilIdle();
        QApplication::processEvents();
    }

    // Set by a derived fixture's constructor: where the settings are kept, in place of a folder
    // inside `folder`.
    std::optional<std::filesystem::path> defaultsFolder;
    // Set by a derived fixture's constructor: replaces platform stand-ins before the store is made.
    std::function<void(platform::PlatformServices&)> adjustServices;
    // The platform services' file writer, as the application hands it to the windows.
    std::shared_ptr<platform::AtomicFileWriter> fileWriter;

    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    ulvo::test::TempDir folder;
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();
    std::shared_ptr<DisplayStore> store;
    std::unique_ptr<ViewContext> context;
    std::vector<std::string> platformSteps;
    std::unique_ptr<MenuPanelView> panel;

private:
    ulvo::test::EnvironmentOverrides environment;
};

} // namespace ulvo::test
