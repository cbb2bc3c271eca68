/*
 * Gives command-line tests a ready CLI whose stores, displays and colour writes are fakes, and
 * builds the presets and scenes that tests put into those stores. A test derives from the fixture,
 * fills the shared fakes, and calls makeCLI, which hands the same fakes to a new environment. What
 * a command prints lands in two strings, with a count of the writes to each stream, and the JSON
 * helpers parse those strings. Nothing is cleared between runs, so a test that runs several
 * commands empties the strings itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/GammaTransferTables.h"
#include "Services/CLI/CLI.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/Fakes/FakeCLIDisplaySnapshotProvider.h"
#include "Support/Fakes/FakeGammaController.h"
#include "Support/Fakes/FakePreferencesStore.h"
#include "Support/Fakes/FakeRecoveryJournalStore.h"
#include "Support/Fakes/FakeRollbackStore.h"

namespace ulvo::test {

// With no adjustment given, the preset carries a default-constructed one.
inline DisplayPreset customPreset(std::string id, std::string name, ColorAdjustment adjustment = {}) {
    DisplayPreset preset;
    preset.id = std::move(id);
    preset.name = std::move(name);
    preset.adjustment = adjustment;
    preset.kind = DisplayPreset::Kind::custom;
    return preset;
}

// The defaults give a scene with no software colour at all: no fallback and no entry for a display
// identity. A count of 2 for hardwareActions adds "action-0" and "action-1", each with the value
// 0.5, so ids within one scene stay distinct.
inline DisplayScene customScene(std::string id, std::string name,
                                std::optional<ColorAdjustment> fallback = std::nullopt,
                                std::map<std::string, ColorAdjustment> byIdentity = {},
                                std::size_t hardwareActions = 0) {
    DisplayScene scene;
    scene.id = std::move(id);
    scene.name = std::move(name);
    scene.kind = DisplayScene::Kind::custom;
    scene.fallbackAdjustment = fallback;
    scene.softwareAdjustmentsByDisplayIdentity = std::move(byIdentity);
    for (std::size_t index = 0; index < hardwareActions; ++index) {
        DisplaySceneHardwareAction action;
        action.id = "action-" + std::to_string(index);
        action.normalizedValue = 0.5;
        scene.hardwareActions.push_back(action);
    }
    return scene;
}

// A command line over fakes, with both streams captured.
class CLICommandFixture : public ::testing::Test {
protected:
    // The fakes are shared pointers because the environment gets a copy of each pointer; a test
    // can then change or inspect a fake after the CLI has been built.
    std::shared_ptr<FakePreferencesStore> preferences = std::make_shared<FakePreferencesStore>();
    std::shared_ptr<FakeCLIDisplaySnapshotProvider> displayProvider =
        std::make_shared<FakeCLIDisplaySnapshotProvider>();
    std::shared_ptr<FakeGammaController> gamma = [] {
        // Safe commands write without read-back and never restore the calibrated colour.
        auto controller = std::make_shared<FakeGammaController>();
        controller->verifiedWritesForbidden = true;
        controller->restoreForbidden = true;
        return controller;
    }();
    // Where a command that writes colour tables records what it is about to write, and the journal.
    std::shared_ptr<FakeRollbackStore> rollbackStore = std::make_shared<FakeRollbackStore>();
    std::shared_ptr<FakeRecoveryJournalStore> journalStore = std::make_shared<FakeRecoveryJournalStore>();
    std::string standardOutput;
    std::string standardError;
    // Counts calls, not bytes, so a test can tell one whole write from the same text sent in
    // pieces.
    int outputWrites = 0;
    int errorWrites = 0;
    // What the machine says of its monitors' buses; unset: nobody is asked.
    std::function<std::optional<platform::AccessProblem>()> monitorAccessProblem;

    // Can be called repeatedly: each CLI has its own environment and brightness fake, over the
    // fixture's other fakes. The access question is copied at the call, so set it beforehand. The
    // stream callbacks hold this fixture's address, so a CLI must not outlive it.
    CLI makeCLI() {
        CLIEnvironment environment;
        environment.preferencesStore = preferences;
        environment.displayProvider = displayProvider;
        // The command line never changes built-in brightness.
        auto brightness = std::make_shared<FakeBrightnessController>();
        brightness->writesForbidden = true;
        environment.brightnessController = brightness;
        environment.gammaController = gamma;
        environment.displayDesiredStateRollbackStore = rollbackStore;
        environment.recoveryJournalStore = journalStore;
        environment.monitorAccessProblem = monitorAccessProblem;
        environment.standardOutput = [this](std::string_view text) {
            standardOutput += text;
            ++outputWrites;
            return true;
        };
        environment.standardError = [this](std::string_view text) {
            standardError += text;
            ++errorWrites;
            return true;
        };
        return CLI(std::move(environment));
    }

    // The parse throws unless the whole captured text is one JSON document, so empty output or a
    // second run's text appended to the first makes the test fail.
    nlohmann::json outputJSON() const { return nlohmann::json::parse(standardOutput); }
    nlohmann::json errorJSON() const { return nlohmann::json::parse(standardError); }
};

} // namespace ulvo::test
