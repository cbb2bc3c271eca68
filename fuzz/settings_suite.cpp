// The document of one settings suite, which every process of the user reads from the
// settings folder before each access, whoever wrote it last.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "Platform/Shared/SettingsSuiteDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ulvo::fuzz::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto values = ulvo::platform::decodeSettingsSuiteDocument(text, &problem);
    // The reader that may decode a payload into the memory of the text it was given reads the
    // same values and says the same of what it cannot read.
    std::string reusingProblem;
    const auto reusing = ulvo::platform::decodeSettingsSuiteDocumentReusing(std::string(text), &reusingProblem);
    require(reusing.has_value() == values.has_value() && reusingProblem == problem,
            "the reader that reuses the text reads what the other reads");
    if (values) {
        require(ulvo::platform::encodeSettingsSuiteDocument(*reusing) ==
                    ulvo::platform::encodeSettingsSuiteDocument(*values),
                "the reader that reuses the text reads the same values");
    }
    if (!values) {
        // The suite is left as it is and the user is told why it could not be read.
        require(!problem.empty(), "a suite that cannot be read says why");
        return 0;
    }
    // What was read can be written, and what is written reads back as itself. The text is
    // compared rather than the values, since a stored NaN never equals itself.
    std::string writeProblem;
    const auto written = ulvo::platform::encodeSettingsSuiteDocument(*values, &writeProblem);
    require(written.has_value(), "a suite that was read can be written");
    const auto reread = ulvo::platform::decodeSettingsSuiteDocument(*written);
    require(reread.has_value() && reread->size() == values->size(), "a written suite reads back");
    const auto rewritten = ulvo::platform::encodeSettingsSuiteDocument(*reread);
    require(rewritten == written, "a written suite reads back as the same values");
    return 0;
}
