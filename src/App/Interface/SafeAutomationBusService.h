#pragma once

#include <memory>
#include <optional>
#include <string>

class QDBusConnection;

namespace ulvo {

class MainQueue;
class SafeAutomationRegistry;

// The two safe-automation actions on the session bus, so that other programs (a shell, a
// launcher, a desktop's automation) can run them: service "org.ulvo.Ulvo", object "/org/ulvo/Ulvo",
// interface "org.ulvo.Ulvo.SafeAutomation" with ApplySafePreset(preset, target, displaySelector)
// and ApplySafeScene(scene, target, displaySelector), all strings; `target` is "allVisible" or
// "display". Both run through the same registry and store path as every safe automation, so they write
// software colour only and are refused while D-Bus and URL automation is off.
//
// A completed run returns nothing; a failure is a D-Bus error whose message is the failure's
// text: org.ulvo.Ulvo.Error.MissingDisplaySelector, org.ulvo.Ulvo.Error.Failed (the store's own
// message), or org.freedesktop.DBus.Error.InvalidArgs for an unknown target, wrong arguments, an
// argument longer than 2048 characters (Unicode characters, whatever their encoded size) or one
// holding a control character (C0, DEL or C1, line breaks and tabs included), refused before the
// store sees it and without repeating the argument.
//
// Main thread only. Calls are answered once the store has run on the main queue. `mainQueue` and
// `registry` must outlive the service.
class SafeAutomationBusService {
public:
    static constexpr const char* serviceName = "org.ulvo.Ulvo";
    static constexpr const char* objectPath = "/org/ulvo/Ulvo";
    static constexpr const char* interfaceName = "org.ulvo.Ulvo.SafeAutomation";
    static constexpr const char* failedErrorName = "org.ulvo.Ulvo.Error.Failed";
    static constexpr const char* missingDisplaySelectorErrorName = "org.ulvo.Ulvo.Error.MissingDisplaySelector";

    SafeAutomationBusService(MainQueue& mainQueue, SafeAutomationRegistry& registry);
    // Gives up the name and the object on the bus it was registered on.
    ~SafeAutomationBusService();
    SafeAutomationBusService(const SafeAutomationBusService&) = delete;
    SafeAutomationBusService& operator=(const SafeAutomationBusService&) = delete;

    // Puts the object on `connection` and claims the service name. Returns why that failed (no
    // bus, the name owned by another running instance), leaving nothing registered; the
    // application keeps running without the bus then. Call once.
    std::optional<std::string> registerOn(const QDBusConnection& connection);

    bool isRegistered() const { return connection_ != nullptr; }

private:
    class BusObject;

    std::unique_ptr<BusObject> object_;
    std::unique_ptr<QDBusConnection> connection_;
};

} // namespace ulvo
