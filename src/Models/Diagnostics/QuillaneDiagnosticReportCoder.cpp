/*
 * Builds the report's JSON tree through its to_json overload and returns whatever the configured
 * writer makes of it.
 */
#include "Models/Diagnostics/QuillaneDiagnosticReportCoder.h"

#include <nlohmann/json.hpp>

namespace ulvo {

JSONWriteResult QuillaneDiagnosticReportCoder::encode(const QuillaneDiagnosticReport& report) const {
    return encoder.write(nlohmann::json(report));
}

} // namespace ulvo
