#pragma once

#include <cstdint>
#include <optional>

#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Services/DDC/Controller/DDCControlling.h"

namespace ulvo::test {

// A DDC controller that only keeps a hot-plug epoch: invalidateConnectionTokens() advances it and
// counts. Probes, reads and writes never answer (the refresh tests start none).
class FakeEpochDDCController : public DDCControlling {
public:
    std::uint64_t epoch = 1;
    int invalidations = 0;

    PendingResult<DDCSnapshot> probe(DisplayID, const CancellationToken&) override { return {}; }
    PendingResult<DDCSnapshot> probeBrightness(DisplayID, const CancellationToken&) override { return {}; }
    PendingResult<DDCControlResult> read(DisplayID, DDCVCPCode, const CancellationToken&) override { return {}; }
    PendingResult<DDCControlResult> write(DisplayID, DDCVCPCode, std::uint16_t, const CancellationToken&) override {
        return {};
    }
    void invalidateConnectionTokens() override {
        ++epoch;
        ++invalidations;
    }
};

// The same controller pinning writes to connection tokens, as the production controller does: a
// token is current while its epoch is not 0 and equals `epoch`.
class FakeConnectionAwareDDCController final : public FakeEpochDDCController, public DDCConnectionAwareWriting {
public:
    using FakeEpochDDCController::write;
    PendingResult<DDCControlResult> write(DisplayID, const DDCConnectionToken&, DDCVCPCode, std::uint16_t,
                                          const CancellationToken&) override {
        return {};
    }
    std::optional<DDCConnectionToken> currentConnectionToken(DisplayID) override { return std::nullopt; }
    bool isConnectionTokenCurrent(const DDCConnectionToken& token) override {
        return token.hotplugEpoch != 0 && token.hotplugEpoch == epoch;
    }
};

} // namespace ulvo::test
