#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "Platform/SettingsValue.h"

namespace ulvo::platform {

enum class SettingsSuiteErrorKind {
    // The suite name cannot name a suite (empty or too long).
    invalidSuiteName,
    // The suite's storage cannot be read, created, locked or written.
    unavailable,
    // The stored suite is not a readable suite document; it is left as it is.
    corrupt,
    // The value cannot be stored (for example text that is not UTF-8).
    invalidValue,
    // A write to a suite from inside that suite's own update on the same
    // thread, which would otherwise wait for itself forever.
    nestedUpdate,
};

struct SettingsSuiteError {
    SettingsSuiteErrorKind kind = SettingsSuiteErrorKind::unavailable;
    std::string message;
    // What stands in the way is the folder that holds the suite (another user's, open to others, a
    // link, not a folder), not a file in it: what the user must put right is the folder.
    bool folderInTheWay = false;

    bool operator==(const SettingsSuiteError&) const = default;
};

// What a read found. Without an error, an empty `value` means that nothing is
// stored under the key.
struct SettingsSuiteReadResult {
    std::optional<SettingsValue> value;
    std::optional<SettingsSuiteError> error;

    bool operator==(const SettingsSuiteReadResult&) const = default;
};

struct SettingsSuiteStatus {
    std::optional<SettingsSuiteError> error;

    bool succeeded() const { return !error.has_value(); }
    bool operator==(const SettingsSuiteStatus&) const = default;
};

struct SettingsSuiteUpdateResult {
    // What is stored under the key once the update is over (the previous
    // value when the update declined or failed).
    std::optional<SettingsValue> value;
    // True when the suite was rewritten.
    bool written = false;
    std::optional<SettingsSuiteError> error;

    bool operator==(const SettingsSuiteUpdateResult&) const = default;
};

// Changes the value of one key in place: it receives what is stored (nothing
// when the key is absent) and may replace it, or reset it to remove the key.
// Returning false leaves the suite untouched.
using SettingsSuiteUpdate = std::function<bool(std::optional<SettingsValue>& value)>;

// The right to write a suite, taken before a caller does anything it could not take back: while
// it lives, the writes of the thread that took it need no lock of their own, so none of them
// fails for want of one (and none waits for the lock that the reservation itself holds). It is
// let go on the thread that took it. Move-only; the lock goes with the object. One that holds
// nothing stands for a suite without a lock of its own.
class SettingsSuiteWriteReservation {
public:
    SettingsSuiteWriteReservation() = default;
    explicit SettingsSuiteWriteReservation(std::shared_ptr<void> held) : held_(std::move(held)) {}

private:
    std::shared_ptr<void> held_;
};

// A named collection of keyed values shared by every process of the user.
// Every read sees what any process last wrote; every write is a read-modify-
// write of the latest stored suite, so writers of different keys never undo
// each other.
class SettingsSuite {
public:
    virtual ~SettingsSuite() = default;

    virtual const std::string& suiteName() const = 0;

    virtual SettingsSuiteReadResult value(const std::string& key) const = 0;
    virtual SettingsSuiteStatus setValue(const std::string& key, const SettingsValue& value) = 0;
    // Removing an absent key succeeds.
    virtual SettingsSuiteStatus removeValue(const std::string& key) = 0;

    // Reads the key, lets `update` change it and stores the outcome, all while
    // holding the suite's lock, so no other writer of the suite (in any
    // process) comes in between. `update` may read this and other suites; it
    // must not write to this one.
    virtual SettingsSuiteUpdateResult updateValue(const std::string& key, const SettingsSuiteUpdate& update) = 0;

    // Reads are always fresh and writes always durable, so there is nothing to
    // flush; this reports whether the stored suite is readable right now.
    virtual SettingsSuiteStatus synchronize() = 0;

    // Takes the suite's lock now and keeps it for the returned reservation, within the lock's
    // bound (and what the thread's LockWaitBudget has left); the error, naming the lock file and
    // what holds it, when it cannot be had. A suite without a lock reserves nothing.
    virtual std::variant<SettingsSuiteWriteReservation, SettingsSuiteError> reserveWrites() {
        return SettingsSuiteWriteReservation();
    }
};

} // namespace ulvo::platform
