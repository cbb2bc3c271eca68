/*
 * Turns a report into a JSON tree through its to_json overload and hands that to the configured
 * writer, passing back its result.
 */
#include "Models/Diagnostics/DiagnosticReportCoder.h"

#include <nlohmann/json.hpp>

namespace ulvo {

JSONWriteResult DiagnosticReportCoder::encode(const DiagnosticReport& report) const {
    return encoder.write(nlohmann::json(report));
}

} // namespace ulvo
