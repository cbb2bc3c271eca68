#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/GammaTransferTables.h"
#include "Services/CLI/QuillaneCLI.h"
#include "Services/Preferences/PreferencesStoring.h"

namespace ulvo::test {

// An in-memory preferences record. `latestOverride` plays another process that saved between
// this command's load and its save; `failMutations` a lock that cannot be had.
class FakePreferencesStore final : public PreferencesStoring {
public:
    QuillanePreferences stored = QuillanePreferences::defaults();
    std::optional<QuillanePreferences> latestOverride;
    bool failMutations = false;
    // What every load says about stored state it could not read.
    std::optional<std::string> damageNotice;
    int mutationCount = 0;
    int loadCount = 0;

    PreferencesLoadResult loadResult() override
    {
        ++loadCount;
        PreferencesLoadResult result;
        result.preferences = stored;
        result.damageNotice = damageNotice;
        return result;
    }

    std::optional<QuillanePreferences> mutateLatest(const PreferencesMutation& mutation) override
    {
        ++mutationCount;
        if (failMutations) return std::nullopt;
        if (latestOverride) stored = *std::exchange(latestOverride, std::nullopt);
        mutation(stored);
        return stored;
    }
};

class FakeDisplayProvider final : public CLIDisplaySnapshotProviding {
public:
    std::vector<DisplaySnapshot> displays;
    std::vector<bool> brightnessRequests;

    std::vector<DisplaySnapshot> activeCLIDisplays(BrightnessControlling&, bool includeHardwareBrightness) override
    {
        brightnessRequests.push_back(includeHardwareBrightness);
        return displays;
    }
};

class NoBrightness final : public BrightnessControlling {
public:
    std::optional<DisplayControlError> setBrightness(DisplayID, double) override
    {
        ADD_FAILURE() << "the command line must never change built-in brightness";
        return DisplayControlError::brightnessUnsupported();
    }
    std::optional<double> brightness(DisplayID) override { return std::nullopt; }
};

// Records every table write; displays listed in `refusing` answer with that platform code.
class RecordingGamma final : public GammaControlling {
public:
    mutable std::vector<std::pair<DisplayID, ColorAdjustment>> writes;
    std::map<DisplayID, std::int32_t> refusing;

    GammaTransferTables makeTransferTables(const ColorAdjustment& adjustment) const override
    {
        return ulvo::makeTransferTables(adjustment, 256);
    }
    std::optional<DisplayControlError> apply(const ColorAdjustment& adjustment, DisplayID to) const override
    {
        if (const auto code = refusing.find(to); code != refusing.end())
            return DisplayControlError::coreGraphics(code->second);
        writes.emplace_back(to, adjustment);
        return std::nullopt;
    }
    GammaVerifiedWriteResult applyWithReadBack(const ColorAdjustment&, DisplayID, std::uint64_t) const override
    {
        ADD_FAILURE() << "safe commands write without read-back";
        return GammaCancellationError{};
    }
    std::uint64_t currentOperationGeneration() const override { return 0; }
    void invalidatePendingOperations() const override {}
    void restoreColorSyncSettings() const override { ADD_FAILURE() << "unexpected ColorSync restore"; }
};

inline DisplayPreset customPreset(std::string id, std::string name, ColorAdjustment adjustment = {})
{
    DisplayPreset preset;
    preset.id = std::move(id);
    preset.name = std::move(name);
    preset.adjustment = adjustment;
    preset.kind = DisplayPreset::Kind::custom;
    return preset;
}

inline DisplayScene customScene(std::string id, std::string name,
                                std::optional<ColorAdjustment> fallback = std::nullopt,
                                std::map<std::string, ColorAdjustment> byIdentity = {}, std::size_t hardwareActions = 0)
{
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
    std::shared_ptr<FakePreferencesStore> preferences = std::make_shared<FakePreferencesStore>();
    std::shared_ptr<FakeDisplayProvider> displayProvider = std::make_shared<FakeDisplayProvider>();
    std::shared_ptr<RecordingGamma> gamma = std::make_shared<RecordingGamma>();
    std::string standardOutput;
    std::string standardError;
    int outputWrites = 0;
    int errorWrites = 0;

    QuillaneCLI makeCLI()
    {
        QuillaneCLIEnvironment environment;
        environment.preferencesStore = preferences;
        environment.displayProvider = displayProvider;
        environment.brightnessController = std::make_shared<NoBrightness>();
        environment.gammaController = gamma;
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
        return QuillaneCLI(std::move(environment));
    }

    nlohmann::json outputJSON() const { return nlohmann::json::parse(standardOutput); }
    nlohmann::json errorJSON() const { return nlohmann::json::parse(standardError); }
};

} // namespace ulvo::test
