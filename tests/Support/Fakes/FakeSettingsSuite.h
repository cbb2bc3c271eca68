#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Platform/SettingsSuite.h"

namespace ulvo::test {

// A defaults suite over another one (usually a real suite in a temporary folder) that lets a test
// act just before the next write or update reaches it: another process storing a value the moment
// before this one takes the lock.
class FakeSettingsSuite final : public platform::SettingsSuite {
public:
    explicit FakeSettingsSuite(std::shared_ptr<platform::SettingsSuite> inner) : inner_(std::move(inner)) {}

    // Runs once, before the next setValue or updateValue.
    std::function<void()> beforeNextUpdate;

    const std::string& suiteName() const override { return inner_->suiteName(); }
    platform::SettingsSuiteReadResult value(const std::string& key) const override { return inner_->value(key); }
    platform::SettingsSuiteStatus setValue(const std::string& key, const platform::SettingsValue& value) override {
        runHook();
        return inner_->setValue(key, value);
    }
    platform::SettingsSuiteStatus removeValue(const std::string& key) override { return inner_->removeValue(key); }
    platform::SettingsSuiteUpdateResult updateValue(const std::string& key,
                                                    const platform::SettingsSuiteUpdate& update) override {
        runHook();
        return inner_->updateValue(key, update);
    }
    platform::SettingsSuiteStatus synchronize() override { return inner_->synchronize(); }

private:
    void runHook() {
        if (auto hook = std::exchange(beforeNextUpdate, nullptr)) hook();
    }

    std::shared_ptr<platform::SettingsSuite> inner_;
};

} // namespace ulvo::test
