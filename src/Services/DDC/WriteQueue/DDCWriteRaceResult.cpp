/*
 * Sorts a writer's answer into success, the writer's own time-out or plain failure; the queue's
 * `Timeout` is not produced here.
 */
#include "Services/DDC/WriteQueue/DDCWriteRaceResult.h"

namespace ulvo {

DDCWriteRaceResult DDCWriteRaceResult::fromWriterResult(const DDCControlResult& result) {
    if (const auto* value = std::get_if<DDCControlValue>(&result)) {
        return {Success{*value}};
    }
    if (const auto* error = std::get_if<DDCControllerError>(&result);
        error && error->errorCase == DDCControllerError::Case::operationTimedOut) {
        return {HelperTimedOut{}};
    }
    // A result without a description fails with empty text.
    return {Failure{failureDescription(result).value_or(std::string())}};
}

} // namespace ulvo
