/*
 * Lays a block's optional colour values over a full adjustment and carries them to and from JSON.
 * The ten numbers are walked through one table of member pointers, which keeps each name paired
 * with its state field and its adjustment field; the output filter is not a number, so each
 * function deals with it separately after its loop.
 */
#include "Models/DesiredState/DisplayDesiredSoftwareState.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

ColorAdjustment DisplayDesiredSoftwareState::applying(const ColorAdjustment& adjustment) const {
    ColorAdjustment result = adjustment;
    for (const auto& number : displayDesiredSoftwareNumbers) {
        // Presence is tested, not the number: a contrast set to 0.0 replaces the adjustment's
        // contrast, while an absent one leaves it alone.
        if (const auto& value = this->*number.stateValue) {
            result.*number.adjustmentValue = *value;
        }
    }
    if (outputFilter) {
        result.outputFilter = *outputFilter;
    }
    return result;
}

bool DisplayDesiredSoftwareState::setsAnyValue() const {
    for (const auto& number : displayDesiredSoftwareNumbers) {
        if ((this->*number.stateValue).has_value()) {
            return true;
        }
    }
    return outputFilter.has_value();
}

void to_json(nlohmann::json& json, const DisplayDesiredSoftwareState& state) {
    json = nlohmann::json::object();
    for (const auto& number : displayDesiredSoftwareNumbers) {
        const auto& value = state.*number.stateValue;
        if (value && std::isfinite(*value)) {
            json[std::string(number.name)] = *value;
        }
    }
    setIfPresent(json, "outputFilter", state.outputFilter);
}

void from_json(const nlohmann::json& json, DisplayDesiredSoftwareState& state) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "desired software state");
    DisplayDesiredSoftwareState decoded;
    for (const auto& number : displayDesiredSoftwareNumbers) {
        const std::string key(number.name);
        const auto value = optionalNumber(object, key.c_str());
        if (value && !std::isfinite(*value)) {
            throw JSONDecodingError("value for key \"" + key + "\" is not a finite number");
        }
        decoded.*number.stateValue = value;
    }
    const auto filter = object.find("outputFilter");
    if (filter != object.end() && !filter->is_null()) {
        decoded.outputFilter = enumerationCase<OutputFilter>(*filter, "output filter");
    }
    // Assigned only after the last key has decoded, so a throw on any of them leaves the caller's
    // state as it was.
    state = decoded;
}

} // namespace ulvo
