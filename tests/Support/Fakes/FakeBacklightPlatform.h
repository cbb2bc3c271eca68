#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/BacklightPlatform.h"

namespace ulvo::test {

// A backlight registry in memory that counts the references the process holds, so that a test
// can prove every borrowed reference is given back and the cache keeps exactly one.
class FakeBacklightPlatform final : public platform::BacklightPlatform {
public:
    struct Service {
        std::optional<nlohmann::json> info;
        float brightness = 0.5F;
        std::int32_t readError = 0;
        std::int32_t writeError = 0;
        // A service that went away refuses retains and parameter calls.
        bool present = true;
        // Why a refused write was refused, when a test makes the user's access the reason.
        std::optional<platform::AccessProblem> accessProblemAnswer;
    };

    std::int32_t matchingError = 0;
    // In registry order.
    std::vector<std::pair<platform::IOServiceHandle, Service>> services;

    static Service serviceWithInfo(std::optional<nlohmann::json> info) {
        Service service;
        service.info = std::move(info);
        return service;
    }

    static nlohmann::json info(std::uint32_t vendor, std::uint32_t product, std::optional<std::uint32_t> serial) {
        nlohmann::json info{{"DisplayVendorID", vendor}, {"DisplayProductID", product}};
        if (serial) info["DisplaySerialNumber"] = *serial;
        return info;
    }

    int references(platform::IOServiceHandle handle) const {
        std::lock_guard guard(mutex_);
        const auto found = references_.find(handle);
        return found == references_.end() ? 0 : found->second;
    }
    int registryWalks() const {
        std::lock_guard guard(mutex_);
        return registryWalks_;
    }
    std::vector<float> writtenValues() const {
        std::lock_guard guard(mutex_);
        return written_;
    }

    platform::ServiceListResult matchingDisplayServices() override {
        std::lock_guard guard(mutex_);
        ++registryWalks_;
        if (matchingError != 0) return {matchingError, {}};
        platform::ServiceListResult result;
        for (const auto& [handle, service] : services) {
            if (!service.present) continue;
            result.services.push_back(handle);
            ++references_[handle];
        }
        return result;
    }
    std::optional<nlohmann::json> displayInfo(platform::IOServiceHandle handle, std::uint32_t options) override {
        std::lock_guard guard(mutex_);
        lastInfoOptions = options;
        const auto* service = find(handle);
        return service ? service->info : std::nullopt;
    }
    std::int32_t retain(platform::IOServiceHandle handle) override {
        std::lock_guard guard(mutex_);
        const auto* service = find(handle);
        if (!service || !service->present) return platform::BacklightResultCode::noDevice;
        ++references_[handle];
        return 0;
    }
    std::int32_t release(platform::IOServiceHandle handle) override {
        std::lock_guard guard(mutex_);
        if (references_[handle] <= 0) return platform::BacklightResultCode::badArgument;
        --references_[handle];
        return 0;
    }
    platform::FloatParameterResult getFloatParameter(platform::IOServiceHandle handle, std::uint32_t,
                                                     std::string_view) override {
        std::lock_guard guard(mutex_);
        const auto* service = find(handle);
        if (!service || !service->present || references_[handle] <= 0)
            return {platform::BacklightResultCode::noDevice, 0};
        if (service->readError != 0) return {service->readError, 0};
        return {0, service->brightness};
    }
    std::int32_t setFloatParameter(platform::IOServiceHandle handle, std::uint32_t, std::string_view,
                                   float value) override {
        std::lock_guard guard(mutex_);
        auto* service = find(handle);
        if (!service || !service->present || references_[handle] <= 0) return platform::BacklightResultCode::noDevice;
        if (service->writeError != 0) return service->writeError;
        written_.push_back(value);
        service->brightness = value;
        return 0;
    }

    std::optional<platform::AccessProblem> accessProblem(platform::IOServiceHandle handle) override {
        std::lock_guard guard(mutex_);
        const auto* service = find(handle);
        return service ? service->accessProblemAnswer : std::nullopt;
    }

    Service& service(platform::IOServiceHandle handle) {
        std::lock_guard guard(mutex_);
        return *find(handle);
    }

    std::optional<std::uint32_t> lastInfoOptions;

private:
    Service* find(platform::IOServiceHandle handle) {
        for (auto& [candidate, service] : services)
            if (candidate == handle) return &service;
        return nullptr;
    }

    mutable std::mutex mutex_;
    std::map<platform::IOServiceHandle, int> references_;
    int registryWalks_ = 0;
    std::vector<float> written_;
};

} // namespace ulvo::test
