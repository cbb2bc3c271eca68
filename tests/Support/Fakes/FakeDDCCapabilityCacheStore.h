#pragma once

#include "Services/DDC/CapabilityCache/DDCCapabilityCacheStoring.h"

namespace ulvo::test {

// An in-memory capability cache. `loadAnswer` is what every load gives (a reset cache with its
// message, for example); saves replace `stored` and are counted.
class FakeDDCCapabilityCacheStore final : public DDCCapabilityCacheStoring {
public:
    DDCCapabilityCache stored = DDCCapabilityCache::empty();
    std::optional<DDCCapabilityCacheLoadResult> loadAnswer;
    int saveCount = 0;

    DDCCapabilityCacheLoadResult loadResult() override {
        return loadAnswer ? *loadAnswer : DDCCapabilityCacheLoadResult{stored, false, std::nullopt};
    }
    DDCCapabilityCache load() override { return loadResult().cache; }
    platform::SettingsSuiteStatus save(const DDCCapabilityCache& cache) override {
        stored = cache;
        ++saveCount;
        return {};
    }
};

} // namespace ulvo::test
