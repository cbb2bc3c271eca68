#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Clock.h"
#include "Platform/Shared/StoredDataPlace.h"
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheStoring.h"

namespace ulvo {

// Keeps the capability cache as one data value (the document of DDCCapabilityCacheDocument.h)
// in the settings suite. When nothing is stored under its own key it takes over the cache that
// earlier versions kept under an older key or in an older suite, leaving those values as they
// are. A stored value that cannot be used is never deleted or overwritten by loading; the next
// save first keeps it beside itself as "<storageKey>.damaged-<UTC second>" in the same suite and
// then replaces it, and saves nothing where that copy cannot be made.
class SettingsSuiteDDCCapabilityCacheStore final : public DDCCapabilityCacheStoring {
public:
    static constexpr std::string_view primaryStorageKey = "com.pelloran.ulvo.ddc-capabilities.v1";
    static constexpr std::string_view legacyStorageKey = "com.pelloran.quillane.ddc-capabilities.v1";
    static constexpr std::string_view legacySuiteName = "com.pelloran.quillane";

    static constexpr std::string_view unsupportedSchemaMessage =
        "저장된 모니터 기능 확인 정보를 새로 시작합니다. 이전 정보는 지우지 않고 이름 끝에 \".damaged-날짜\"가 붙은 "
        "사본으로 보관합니다.";
    static constexpr std::string_view unreadableMessage =
        "저장된 모니터 기능 확인 정보를 읽지 못해 새로 시작합니다. 읽지 못한 정보는 지우지 않고 이름 끝에 "
        "\".damaged-날짜\"가 붙은 사본으로 보관합니다.";

    // `defaults` must not be null. Left out, `legacyStorageKeys` is the legacy key and
    // `legacyDefaults` the legacy suite beside `defaults` (none where it cannot be opened) when
    // `storageKey` is the primary key, and nothing otherwise. A given null `legacyDefaults`
    // means no legacy suite. `clock` dates the copies of unusable values (null: the system clock).
    SettingsSuiteDDCCapabilityCacheStore(
        std::shared_ptr<platform::SettingsSuite> defaults, std::string storageKey,
        std::optional<std::vector<std::string>> legacyStorageKeys = std::nullopt,
        std::optional<std::shared_ptr<platform::SettingsSuite>> legacyDefaults = std::nullopt,
        std::shared_ptr<const Clock> clock = nullptr);

    const platform::StoredDataPlace& place() const { return place_; }

    // 1. A data value under the storage key is decoded and decides alone: the cache; or, for
    //    another schema version or an unreadable value, the empty cache with a message.
    // 2. Otherwise the data values under the legacy keys, first in `defaults`, then in the
    //    legacy suite, are tried in order; the first readable version-1 document is copied byte
    //    for byte under the storage key and returned. Unusable candidates are passed over; when
    //    none is usable, the empty cache with a message. No candidate: the empty cache.
    // A suite that cannot be read at all counts as an unusable stored value.
    DDCCapabilityCacheLoadResult loadResult() override;
    DDCCapabilityCache load() override;
    platform::SettingsSuiteStatus save(const DDCCapabilityCache& cache) override;

private:
    platform::StoredDataPlace place_;
    std::shared_ptr<const Clock> clock_;
};

} // namespace ulvo
