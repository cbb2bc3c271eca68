/*
 * Writes and reads record dates in whichever form is current on the calling thread.
 * ScopedJSONDateForm switches that form, and savedDateJSON and savedDate consult it on each call,
 * so no record has to pass it along. Writing and reading must run under the same form, because
 * each form rejects the other's JSON type.
 */
#include "Models/Presets/SavedRecordCoding.h"

#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

thread_local JSONDateForm threadDateForm = JSONDateForm::secondsSinceReferenceDate;

} // namespace

JSONDateForm currentJSONDateForm() {
    return threadDateForm;
}

// The initialiser saves the old form before the body overwrites it. Nested scopes thus unwind
// correctly when destroyed in reverse order on the thread that made them.
ScopedJSONDateForm::ScopedJSONDateForm(JSONDateForm form) : previous_(threadDateForm) {
    threadDateForm = form;
}

ScopedJSONDateForm::~ScopedJSONDateForm() {
    threadDateForm = previous_;
}

nlohmann::json savedDateJSON(Date date) {
    switch (threadDateForm) {
    case JSONDateForm::iso8601: return formatISO8601(date);
    case JSONDateForm::secondsSinceReferenceDate: break;
    }
    return secondsSinceReferenceDate(date);
}

Date savedDate(const nlohmann::json& value, const char* key) {
    if (threadDateForm == JSONDateForm::iso8601) {
        if (!value.is_string()) {
            throw JSONDecodingError(std::string("value for key \"") + key + "\" is not ISO-8601 text");
        }
        const auto& text = value.get_ref<const std::string&>();
        if (const auto date = parseISO8601(text)) {
            return *date;
        }
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an ISO-8601 date: \"" + text + "\"");
    }
    // Integers count as numbers too, so a whole number of seconds written without a fraction is
    // accepted.
    if (!value.is_number()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not a number of seconds");
    }
    if (const auto date = dateFromSecondsSinceReferenceDate(value.get<double>())) {
        return *date;
    }
    throw JSONDecodingError(std::string("value for key \"") + key + "\" is not a representable date");
}

} // namespace ulvo
