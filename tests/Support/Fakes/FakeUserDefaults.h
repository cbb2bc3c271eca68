#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Platform/UserDefaults.h"

namespace ulvo::test {

// A defaults suite over another one (usually a real suite in a temporary folder) that lets a test
// act just before the next write or update reaches it: another process storing a value the moment
// before this one takes the lock.
class FakeUserDefaults final : public platform::UserDefaults {
public:
    explicit FakeUserDefaults(std::shared_ptr<platform::UserDefaults> inner) : inner_(std::move(inner)) {}

    // Runs once, before the next setValue or updateValue.
    std::function<void()> beforeNextUpdate;

    const std::string& suiteName() const override { return inner_->suiteName(); }
    platform::UserDefaultsReadResult value(const std::string& key) const override { return inner_->value(key); }
    platform::UserDefaultsStatus setValue(const std::string& key, const platform::UserDefaultsValue& value) override {
        runHook();
        return inner_->setValue(key, value);
    }
    platform::UserDefaultsStatus removeValue(const std::string& key) override { return inner_->removeValue(key); }
    platform::UserDefaultsUpdateResult updateValue(const std::string& key,
                                                   const platform::UserDefaultsUpdate& update) override {
        runHook();
        return inner_->updateValue(key, update);
    }
    platform::UserDefaultsStatus synchronize() override { return inner_->synchronize(); }

private:
    void runHook() {
        if (auto hook = std::exchange(beforeNextUpdate, nullptr)) hook();
    }

    std::shared_ptr<platform::UserDefaults> inner_;
};

} // namespace ulvo::test
