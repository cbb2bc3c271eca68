#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Foundation/CancellationToken.h"
#include "Foundation/Clock.h"
#include "Foundation/PendingResult.h"
#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"

namespace ulvo::test {

// One write as the writer received it, left on the wire until the test answers it.
struct RecordedDDCWrite {
    DisplayID displayID = 0;
    // Only for the connection-pinned write of a connection-aware writer.
    std::optional<DDCConnectionToken> expectedToken;
    DDCVCPCode code = DDCVCPCode::brightness;
    std::uint16_t value = 0;
    CancellationToken cancellation;
    PendingResult<DDCControlResult> answer;
    // Virtual seconds since the harness began.
    double startedAt = 0;
    std::optional<double> answeredAt;
};

// A writer that records every write; the test answers them one by one.
class FakeDDCWriter : public virtual DDCWriting {
public:
    explicit FakeDDCWriter(const Clock& clock) : clock_(clock), start_(clock.monotonicNow()) {}

    PendingResult<DDCControlResult> write(DisplayID displayID, DDCVCPCode code, std::uint16_t value,
                                          const CancellationToken& cancellation) override {
        return record(displayID, std::nullopt, code, value, cancellation);
    }

    double elapsed() const { return std::chrono::duration<double>(clock_.monotonicNow() - start_).count(); }

    std::vector<RecordedDDCWrite> writes;
    // When set, the next write throws this text instead of starting.
    std::optional<std::string> throwOnNextWrite;

protected:
    PendingResult<DDCControlResult> record(DisplayID displayID, std::optional<DDCConnectionToken> expectedToken,
                                           DDCVCPCode code, std::uint16_t value,
                                           const CancellationToken& cancellation) {
        if (throwOnNextWrite) {
            const auto text = *throwOnNextWrite;
            throwOnNextWrite.reset();
            throw std::runtime_error(text);
        }
        writes.push_back({displayID, expectedToken, code, value, cancellation, {}, elapsed(), std::nullopt});
        return writes.back().answer;
    }

private:
    const Clock& clock_;
    const MonotonicInstant start_;
};

// The same, offering the connection-pinned write as well.
class FakeConnectionAwareDDCWriter final : public FakeDDCWriter, public DDCConnectionAwareWriting {
public:
    using FakeDDCWriter::FakeDDCWriter;
    using FakeDDCWriter::write;

    PendingResult<DDCControlResult> write(DisplayID displayID, const DDCConnectionToken& expectedToken, DDCVCPCode code,
                                          std::uint16_t value, const CancellationToken& cancellation) override {
        return record(displayID, expectedToken, code, value, cancellation);
    }

    std::optional<DDCConnectionToken> currentConnectionToken(DisplayID) override { return std::nullopt; }
    bool isConnectionTokenCurrent(const DDCConnectionToken&) override { return true; }
};

} // namespace ulvo::test
