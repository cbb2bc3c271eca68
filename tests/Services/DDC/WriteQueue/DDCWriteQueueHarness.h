#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DDC/DDCWriteRequest.h"
#include "Models/DDC/DDCWriteResult.h"
#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Services/DDC/WriteQueue/DDCWriteQueue.h"
#include "Foundation/ManualMainQueue.h"
#include "Support/Fakes/FakeDDCWriter.h"

namespace ulvo::test::writequeue {

// The controls the write-queue tests write to.
inline constexpr auto brightness = DDCVCPCode::brightness;
inline constexpr auto contrast = DDCVCPCode::contrast;
inline constexpr auto volume = DDCVCPCode::audioVolume;

using test::FakeConnectionAwareDDCWriter;
using test::FakeDDCWriter;
using test::RecordedDDCWrite;

inline DDCWriteRequest makeRequest(DisplayID displayID, DDCVCPCode code, std::uint16_t rawValue,
                                   DDCWriteRequestKind kind = DDCWriteRequestKind::sliderFinalValue,
                                   std::optional<DDCConnectionToken> connectionToken = std::nullopt) {
    return {UUID::random(), {displayID, code}, rawValue, kind, connectionToken};
}

// A result in one line, so that a failed check shows what came instead: "pending", "applied 50/100",
// "superseded by 30" or "failed(timeout): <text>".
inline std::string summary(const PendingResult<DDCWriteResult>& pending) {
    const auto result = pending.result();
    if (!result) {
        return "pending";
    }
    const auto& outcome = result->outcome.value;
    if (const auto* applied = std::get_if<DDCWriteResultOutcome::Applied>(&outcome)) {
        return "applied " + std::to_string(applied->value.current) + "/" + std::to_string(applied->value.maximum);
    }
    if (const auto* superseded = std::get_if<DDCWriteResultOutcome::SupersededBy>(&outcome)) {
        return "superseded by " + std::to_string(superseded->rawValue) +
               (result->failureCategory ? " with a category" : "");
    }
    const auto category = result->failureCategory ? rawValue(*result->failureCategory) : std::string("none");
    return "failed(" + category + "): " + std::get<DDCWriteResultOutcome::Failed>(outcome).message;
}

inline const std::string settlingText =
    "failed(settling): 이전 모니터 설정 요청을 정리 중입니다. 잠시 후 다시 시도하세요.";
inline const std::string timeoutText = "failed(timeout): 모니터 응답 시간이 초과되었습니다.";
inline const std::string cancelledText = "failed(cancelled): 모니터 설정 요청이 취소되었습니다.";

// A queue with the production settings (0.2 s, 0.08 s, 4 s, 8 s) on virtual time, its writer and
// its main queue. Everything runs on the test's thread.
class DDCWriteQueueTest : public ::testing::Test {
protected:
    static constexpr double spacing = 0.2;
    static constexpr double hotKeySpacing = 0.08;
    static constexpr double writeTimeout = 4;
    static constexpr double settlingTimeout = 8;

    DDCWriteQueueTest() { useWriter(std::make_shared<FakeDDCWriter>(mainQueue.clock())); }

    // Lets every timer run out, as it would in a live process, and then drops the writes still on
    // the wire, which hold the queue's state.
    void TearDown() override {
        mainQueue.advance(3600);
        writer->writes.clear();
    }

    void useWriter(std::shared_ptr<FakeDDCWriter> newWriter) {
        writer = newWriter;
        queue = std::make_unique<DDCWriteQueue>(std::move(newWriter), mainQueue, spacing, hotKeySpacing, writeTimeout,
                                                settlingTimeout);
    }

    PendingResult<DDCWriteResult> submit(const DDCWriteRequest& request,
                                         const CancellationToken& cancellation = CancellationToken()) {
        auto result = queue->submit(request, cancellation);
        mainQueue.runUntilIdle();
        return result;
    }

    PendingResult<DDCDisplayUnblockResult> waitUntilUnblocked(
        DisplayID displayID, std::optional<DDCConnectionToken> token = std::nullopt,
        const CancellationToken& cancellation = CancellationToken()) {
        auto result = queue->waitUntilDisplayUnblocked(displayID, token, cancellation);
        mainQueue.runUntilIdle();
        return result;
    }

    // Answers write `index` and lets the queue take the answer in.
    void answer(std::size_t index, const DDCControlResult& result) {
        ASSERT_LT(index, writer->writes.size());
        auto& write = writer->writes[index];
        write.answeredAt = elapsed();
        write.answer.resolve(result);
        mainQueue.runUntilIdle();
    }

    // Answers write `index` with the value it wrote, out of 100.
    void confirm(std::size_t index) {
        ASSERT_LT(index, writer->writes.size());
        const auto& write = writer->writes[index];
        answer(index, DDCControlValue{write.code, write.value, 100});
    }

    void advance(double seconds) { mainQueue.advance(seconds); }
    double elapsed() const { return writer->elapsed(); }

    ManualMainQueue mainQueue;
    std::shared_ptr<FakeDDCWriter> writer;
    std::unique_ptr<DDCWriteQueue> queue;
};

} // namespace ulvo::test::writequeue
