/*
 * Implements the folding of flight recorder events and their JSON form, both by visiting the
 * variant that holds one of four event structs. A log asks canCoalesce() whether a newer event
 * repeats its last one and, if so, replaces the last with the result of coalesced(). Encoding
 * writes the members of the current case first and the three shared ones after them; decoding
 * reads "type" and "timestamp" up front and then builds the matching struct.
 */
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "Foundation/Overloaded.h"
#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo {

namespace {

// A null member counts as missing. The returned reference points into `object`, so it is good only
// while that object lives and is not changed.
const nlohmann::json& requiredEventMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        throw JSONDecodingError(std::string("missing key \"") + key + "\"");
    }
    return *found;
}

Date decodedTimestamp(const nlohmann::json& object) {
    const auto text = json_decoding::requiredString(object, "timestamp");
    const auto date = parseISO8601(text);
    if (!date) {
        throw JSONDecodingError("\"timestamp\" is not an ISO-8601 date: \"" + text + "\"");
    }
    return *date;
}

std::int64_t decodedCoalescedCount(const nlohmann::json& object) {
    // A missing count means the event stands for itself alone, hence 1 and not 0.
    return json_decoding::optionalInteger<std::int64_t>(object, "coalescedCount").value_or(1);
}

// Goes through requiredEventMember() first, so a missing or null member is reported by its key
// before its text is matched to a case.
template <typename Enumeration>
Enumeration decodedCase(const nlohmann::json& object, const char* key) {
    return json_decoding::enumerationCase<Enumeration>(requiredEventMember(object, key), key);
}

} // namespace

// The generic lambda compiles only because each of the four structs has a member named timestamp;
// a new case needs one too, and likewise a coalescedCount for the method below.
Date DisplayFlightRecorderEvent::timestamp() const {
    return std::visit([](const auto& event) { return event.timestamp; }, value);
}

std::int64_t DisplayFlightRecorderEvent::coalescedCount() const {
    return std::visit([](const auto& event) { return event.coalescedCount; }, value);
}

bool DisplayFlightRecorderEvent::canCoalesce(const DisplayFlightRecorderEvent& newer) const {
    // Both variants are visited at once. A pair of the same case picks its own lambda; a mixed
    // pair, such as Refresh with DDC, falls to the generic one and gives false. A new case without
    // a lambda of its own would also land there and never fold, with no compile error.
    return std::visit(Overloaded{
                          [](const Refresh& last, const Refresh& next) {
                              return last.phase == next.phase && last.outcome == next.outcome &&
                                     last.count == next.count && last.durationBucket == next.durationBucket;
                          },
                          [](const DisplayMode& last, const DisplayMode& next) {
                              return last.outcome == next.outcome && last.count == next.count &&
                                     last.durationBucket == next.durationBucket;
                          },
                          [](const ColorProfile& last, const ColorProfile& next) {
                              return last.phase == next.phase && last.outcome == next.outcome &&
                                     last.count == next.count && last.durationBucket == next.durationBucket;
                          },
                          [](const DDC& last, const DDC& next) {
                              // The category is optional: two absent ones are equal, but an absent
                              // and a present one are not, so a failure with a category does not
                              // fold into one without.
                              return last.kind == next.kind && last.outcome == next.outcome &&
                                     last.failureCategory == next.failureCategory &&
                                     last.durationBucket == next.durationBucket;
                          },
                          [](const auto&, const auto&) { return false; },
                      },
                      value, newer.value);
}

// Does not check that the two events match, so canCoalesce() must have said yes first. The count
// goes up by one whatever count `newer` carries: 3 becomes 4.
DisplayFlightRecorderEvent DisplayFlightRecorderEvent::coalesced(const DisplayFlightRecorderEvent& newer) const {
    auto folded = *this;
    const auto newestTimestamp = newer.timestamp();
    std::visit(
        [newestTimestamp](auto& event) {
            event.timestamp = newestTimestamp;
            event.coalescedCount += 1;
        },
        folded.value);
    return folded;
}

void to_json(nlohmann::json& json, const DisplayFlightRecorderEvent& event) {
    using Event = DisplayFlightRecorderEvent;
    json = nlohmann::json::object();
    std::visit(Overloaded{
                   [&json](const Event::Refresh& refresh) {
                       json["type"] = "refresh";
                       json["phase"] = refresh.phase;
                       json["outcome"] = refresh.outcome;
                       // Clamped only in the output: a count of -2 is written as 0 while the event
                       // itself keeps -2.
                       json["count"] = std::max<std::int64_t>(refresh.count, 0);
                   },
                   [&json](const Event::DisplayMode& mode) {
                       json["type"] = "displayMode";
                       json["outcome"] = mode.outcome;
                       json["count"] = std::max<std::int64_t>(mode.count, 0);
                   },
                   [&json](const Event::ColorProfile& profile) {
                       json["type"] = "colorProfile";
                       json["phase"] = profile.phase;
                       json["outcome"] = profile.outcome;
                       json["count"] = std::max<std::int64_t>(profile.count, 0);
                   },
                   [&json](const Event::DDC& ddc) {
                       json["type"] = "ddc";
                       json["kind"] = ddc.kind;
                       json["outcome"] = ddc.outcome;
                       setIfPresent(json, "failureCategory", ddc.failureCategory);
                   },
               },
               event.value);
    // A second, generic visit writes what all four structs share, which is why the lambdas above
    // leave these members out.
    std::visit(
        [&json](const auto& common) {
            json["timestamp"] = formatISO8601(common.timestamp);
            json["durationBucket"] = common.durationBucket;
            json["coalescedCount"] = common.coalescedCount;
        },
        event.value);
}

void from_json(const nlohmann::json& json, DisplayFlightRecorderEvent& event) {
    using Event = DisplayFlightRecorderEvent;
    const auto& object = json_decoding::requireObject(json, "flight recorder event");
    const auto type = json_decoding::requiredString(object, "type");
    // Read before the type is matched, so a bad timestamp is reported even when the type is
    // unknown as well.
    const auto timestamp = decodedTimestamp(object);
    if (type == "refresh") {
        // The values are positional and must follow the declaration order of the struct. Brace
        // initialisation evaluates them left to right, so the first bad member in that order
        // throws, and it does so before `event` is assigned; a failed decode leaves `event` as it
        // was.
        event = {Event::Refresh{timestamp, decodedCase<DisplayFlightRecorderRefreshPhase>(object, "phase"),
                                decodedCase<DisplayFlightRecorderOutcome>(object, "outcome"),
                                json_decoding::requiredInteger<std::int64_t>(object, "count"),
                                decodedCase<DDCReliabilityDurationBucket>(object, "durationBucket"),
                                decodedCoalescedCount(object)}};
    } else if (type == "displayMode") {
        event = {Event::DisplayMode{timestamp, decodedCase<DisplayFlightRecorderOutcome>(object, "outcome"),
                                    json_decoding::requiredInteger<std::int64_t>(object, "count"),
                                    decodedCase<DDCReliabilityDurationBucket>(object, "durationBucket"),
                                    decodedCoalescedCount(object)}};
    } else if (type == "colorProfile") {
        event = {Event::ColorProfile{timestamp, decodedCase<DisplayFlightRecorderProfilePhase>(object, "phase"),
                                     decodedCase<DisplayFlightRecorderOutcome>(object, "outcome"),
                                     json_decoding::requiredInteger<std::int64_t>(object, "count"),
                                     decodedCase<DDCReliabilityDurationBucket>(object, "durationBucket"),
                                     decodedCoalescedCount(object)}};
    } else if (type == "ddc") {
        std::optional<DDCWriteFailureCategory> failureCategory;
        // Missing and null both mean no category, but a value that is present must name a known
        // case.
        if (const auto found = object.find("failureCategory"); found != object.end() && !found->is_null()) {
            failureCategory = json_decoding::enumerationCase<DDCWriteFailureCategory>(*found, "failureCategory");
        }
        event = {Event::DDC{timestamp, decodedCase<DisplayFlightRecorderDDCKind>(object, "kind"),
                            decodedCase<DisplayFlightRecorderDDCOutcome>(object, "outcome"), failureCategory,
                            decodedCase<DDCReliabilityDurationBucket>(object, "durationBucket"),
                            decodedCoalescedCount(object)}};
    } else {
        throw JSONDecodingError("unknown flight recorder event type \"" + type + "\"");
    }
}

} // namespace ulvo
