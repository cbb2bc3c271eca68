/*
 * Answers backlight calls from the `backlights` list a test fills in, while keeping a reference
 * count per handle. Listing hands out one reference for each present device, retain() adds one and
 * release() takes one away; reading or writing a parameter needs at least one held. Injected
 * errors are returned before any value changes. One mutex guards the counts and records, so calls
 * may come from several threads, but the public fields are not locked when a test changes them
 * directly.
 */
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

// A backlight device list in memory that counts the references the process holds, so that a test
// can prove every borrowed reference is given back and the cache keeps exactly one.
class FakeBacklightPlatform final : public platform::BacklightPlatform {
public:
    struct Device {
        std::optional<nlohmann::json> info;
        float brightness = 0.5F;
        std::int32_t readError = 0;
        std::int32_t writeError = 0;
        // A backlight device that went away refuses retains and parameter calls.
        bool present = true;
        // Why a refused write was refused, when a test makes the user's access the reason.
        std::optional<platform::AccessProblem> accessProblemAnswer;
    };

    std::int32_t matchingError = 0;
    // In the order the system lists them.
    std::vector<std::pair<platform::BacklightHandle, Device>> backlights;

    static Device backlightWithInfo(std::optional<nlohmann::json> info) {
        Device backlight;
        backlight.info = std::move(info);
        return backlight;
    }

    static nlohmann::json info(std::uint32_t vendor, std::uint32_t product, std::optional<std::uint32_t> serial) {
        nlohmann::json info{{"DisplayVendorID", vendor}, {"DisplayProductID", product}};
        // Without a serial number the key is left out altogether, not set to null.
        if (serial) info["DisplaySerialNumber"] = *serial;
        return info;
    }

    int references(platform::BacklightHandle handle) const {
        std::lock_guard guard(mutex_);
        // Looked up with find() because this is const; a handle never seen counts as 0.
        const auto found = references_.find(handle);
        return found == references_.end() ? 0 : found->second;
    }
    int deviceListWalks() const {
        std::lock_guard guard(mutex_);
        return deviceListWalks_;
    }
    std::vector<float> writtenValues() const {
        std::lock_guard guard(mutex_);
        return written_;
    }

    platform::BacklightListResult listBacklights() override {
        std::lock_guard guard(mutex_);
        ++deviceListWalks_;
        // A failed listing still counts as a walk, but hands out no references.
        if (matchingError != 0) return {matchingError, {}};
        platform::BacklightListResult result;
        for (const auto& [handle, backlight] : backlights) {
            if (!backlight.present) continue;
            result.backlights.push_back(handle);
            // The caller owes one release per listed handle: two listings with no release leave
            // the count at 2.
            ++references_[handle];
        }
        return result;
    }
    std::optional<nlohmann::json> displayInfo(platform::BacklightHandle handle, std::uint32_t options) override {
        std::lock_guard guard(mutex_);
        lastInfoOptions = options;
        // Neither presence nor a held reference is checked here, so a device that went away still
        // gives its info; nullopt means an unknown handle or a device without info.
        const auto* backlight = find(handle);
        return backlight ? backlight->info : std::nullopt;
    }
    std::int32_t retain(platform::BacklightHandle handle) override {
        std::lock_guard guard(mutex_);
        const auto* backlight = find(handle);
        if (!backlight || !backlight->present) return platform::BacklightResultCode::noDevice;
        ++references_[handle];
        return 0;
    }
    std::int32_t release(platform::BacklightHandle handle) override {
        std::lock_guard guard(mutex_);
        // An unknown handle gets a count of 0 from operator[] and is refused, so counts never go
        // below zero. Presence is not checked: references to a device that went away can still be
        // given back.
        if (references_[handle] <= 0) return platform::BacklightResultCode::badArgument;
        --references_[handle];
        return 0;
    }
    platform::FloatParameterResult getFloatParameter(platform::BacklightHandle handle, std::uint32_t,
                                                     std::string_view) override {
        std::lock_guard guard(mutex_);
        const auto* backlight = find(handle);
        if (!backlight || !backlight->present || references_[handle] <= 0)
            return {platform::BacklightResultCode::noDevice, 0};
        if (backlight->readError != 0) return {backlight->readError, 0};
        return {0, backlight->brightness};
    }
    std::int32_t setFloatParameter(platform::BacklightHandle handle, std::uint32_t, std::string_view,
                                   float value) override {
        std::lock_guard guard(mutex_);
        auto* backlight = find(handle);
        if (!backlight || !backlight->present || references_[handle] <= 0) return platform::BacklightResultCode::noDevice;
        if (backlight->writeError != 0) return backlight->writeError;
        // Reached only by accepted writes, so writtenValues() leaves out refused ones.
        written_.push_back(value);
        backlight->brightness = value;
        return 0;
    }

    std::optional<platform::AccessProblem> accessProblem(platform::BacklightHandle handle) override {
        std::lock_guard guard(mutex_);
        const auto* backlight = find(handle);
        return backlight ? backlight->accessProblemAnswer : std::nullopt;
    }

    // `handle` must be in `backlights`, as the lookup result is dereferenced unchecked. The lock
    // ends on return and does not cover changes made through the reference.
    Device& backlight(platform::BacklightHandle handle) {
        std::lock_guard guard(mutex_);
        return *find(handle);
    }

    std::optional<std::uint32_t> lastInfoOptions;

private:
    // Call with `mutex_` held; it is not recursive, so this cannot lock it itself. The pointer
    // goes into the vector and is invalid once `backlights` reallocates.
    Device* find(platform::BacklightHandle handle) {
        for (auto& [candidate, backlight] : backlights)
            if (candidate == handle) return &backlight;
        return nullptr;
    }

    mutable std::mutex mutex_;
    std::map<platform::BacklightHandle, int> references_;
    int deviceListWalks_ = 0;
    std::vector<float> written_;
};

} // namespace ulvo::test
