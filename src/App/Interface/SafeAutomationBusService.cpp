/*
 * Offers two methods on the session bus that apply a safe preset or a safe scene. A call passes
 * through checks of its interface, method name, signature, argument text and target, and the first
 * one that fails sends an error reply. A call that passes becomes an intent run with the main
 * queue and the registry, and the reply follows when that intent resolves. registerOn puts the
 * object and then the name on a connection, and the destructor takes both away again. The queue
 * and the registry are held by reference and must outlive the service.
 */
#include "App/Interface/SafeAutomationBusService.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <string_view>
#include <utility>

#include "Models/Automation/AutomationTextRule.h"
#include "Services/Automation/ApplySafeAutomationIntent.h"

namespace ulvo {

namespace {

// These names serve both the introspection text and the matching of calls, so what is announced
// and what is answered stay the same.
constexpr const char* applySafePresetMethodName = "ApplySafePreset";
constexpr const char* applySafeSceneMethodName = "ApplySafeScene";
// Why an argument is refused before the store sees it, or nothing. The arguments reach the status
// line, the journal and error replies, so they obey the rule automation URLs obey.
std::optional<QString> safeAutomationArgumentProblem(const QString& method, const QString& argument) {
    const QByteArray text = argument.toUtf8();
    const auto violation = AutomationTextRule::violation(std::string_view(text.constData(), text.size()));
    // No violation means no problem text, and the caller goes on to the next argument.
    if (!violation) return std::nullopt;
    switch (*violation) {
    case AutomationTextRule::Violation::tooLong:
        return QStringLiteral("%1 takes arguments of at most %2 characters.")
            .arg(method)
            .arg(AutomationTextRule::maximumCharacters);
    case AutomationTextRule::Violation::notText:
    // Both share the message after the switch; only the length rule has a text of its own.
    case AutomationTextRule::Violation::controlCharacter: break;
    }
    // The offending character is not repeated: printing it is what the rule prevents.
    return QStringLiteral("%1 takes arguments without control characters (line breaks, tabs, escape sequences); "
                          "remove them from the arguments.")
        .arg(method);
}

// Builds the method element from the parameters of the intent's definition, declaring each as an
// incoming string. handleMessage checks for exactly three strings by itself, so a change to those
// parameters has to be made there too.
QString safeAutomationMethodIntrospection(const char* method, const SafeAutomationIntentDefinition& intent) {
    QString xml = QStringLiteral("    <method name=\"%1\">\n").arg(QLatin1String(method));
    for (const auto& parameter : intent.parameters) {
        xml += QStringLiteral("      <arg name=\"%1\" type=\"s\" direction=\"in\"/>\n")
                   .arg(QString::fromUtf8(parameter.name.data(), static_cast<qsizetype>(parameter.name.size())));
    }
    return xml + QStringLiteral("    </method>\n");
}

} // namespace

// The object on the bus. It answers its own messages rather than going through Qt's slot
// export, so that a failed run becomes an error reply with its own name and text, and a call is
// answered only once the store has run.
class SafeAutomationBusService::BusObject final : public QDBusVirtualObject {
public:
    BusObject(MainQueue& mainQueue, SafeAutomationRegistry& registry) : mainQueue_(mainQueue), registry_(registry) {}

    // Returns only the interface element; Qt puts it into the surrounding node document.
    QString introspect(const QString&) const override {
        return QStringLiteral("  <interface name=\"%1\">\n").arg(QLatin1String(interfaceName)) +
               safeAutomationMethodIntrospection(applySafePresetMethodName, ApplySafePresetIntent::definition()) +
               safeAutomationMethodIntrospection(applySafeSceneMethodName, ApplySafeSceneIntent::definition()) +
               QStringLiteral("  </interface>\n");
    }

    // Returning false leaves the message to Qt. Returning true means that a reply was sent here or
    // will be sent later, so every path that returns true has to see to one.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        const bool addressedToUs = message.interface() == QLatin1String(interfaceName);
        // Calls without an interface are matched by method name, as D-Bus allows; calls to other
        // interfaces (introspection, properties) are left to Qt.
        if (!addressedToUs && !message.interface().isEmpty()) return false;
        const QString method = message.member();
        const bool preset = method == QLatin1String(applySafePresetMethodName);
        if (!preset && method != QLatin1String(applySafeSceneMethodName)) {
            // Without an interface the call may be meant for one that Qt answers itself, so an
            // unknown name is an error only when our interface was named.
            if (!addressedToUs) return false;
            connection.send(
                message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No method %1 on %2; use %3 or %4.")
                                                                        .arg(method, QLatin1String(interfaceName),
                                                                             QLatin1String(applySafePresetMethodName),
                                                                             QLatin1String(applySafeSceneMethodName))));
            return true;
        }
        // This check has to come before the arguments are read: it guarantees the three strings
        // that the at() calls below rely on.
        if (message.signature() != QLatin1String("sss")) {
            connection.send(message.createErrorReply(
                QDBusError::InvalidArgs,
                QStringLiteral("%1 takes three strings: %2, target and displaySelector (empty for allVisible).")
                    .arg(method, preset ? QStringLiteral("preset") : QStringLiteral("scene"))));
            return true;
        }
        const auto arguments = message.arguments();
        // All three are checked before any is used, also the target, because an unknown target is
        // passed to the function that makes the error text. The first problem found is the one
        // reported.
        for (const auto& argument : arguments) {
            const auto problem = safeAutomationArgumentProblem(method, argument.toString());
            if (!problem) continue;
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, *problem));
            return true;
        }
        const std::string query = arguments.at(0).toString().toStdString();
        const std::string rawTarget = arguments.at(1).toString().toStdString();
        const std::string selector = arguments.at(2).toString().toStdString();
        // The target arrives as text and has to match the raw value of a known one; anything else
        // is refused before an intent is made.
        const auto target = fromRawValue<SafeAutomationIntentTarget>(rawTarget);
        if (!target) {
            connection.send(message.createErrorReply(
                QDBusError::InvalidArgs, QString::fromStdString(unknownSafeAutomationIntentTargetText(rawTarget))));
            return true;
        }
        // Tells Qt that the answer comes separately from the return of this method.
        message.setDelayedReply(true);
        // Both intents take the same three values in the same order, so the method name decides
        // only which of them runs.
        const auto pending = preset ? ApplySafePresetIntent{query, *target, selector}.perform(mainQueue_, registry_)
                                    : ApplySafeSceneIntent{query, *target, selector}.perform(mainQueue_, registry_);
        // The reply carries copies of the message and the connection, so it is sent even when the
        // service is gone by the time the store has answered.
        pending.onResolved([message, connection](const std::optional<SafeAutomationIntentError>& error) {
            if (!error) {
                connection.send(message.createReply());
                return;
            }
            // A missing display selector gets an error name of its own, so a caller can tell it
            // from other failures without reading the text.
            const char* name = error->kind == SafeAutomationIntentError::Kind::missingDisplaySelector
                                   ? missingDisplaySelectorErrorName
                                   : failedErrorName;
            connection.send(
                message.createErrorReply(QLatin1String(name), QString::fromStdString(error->errorDescription())));
        });
        // The call counts as handled from here on, whether or not the intent has resolved yet.
        return true;
    }

private:
    MainQueue& mainQueue_;
    SafeAutomationRegistry& registry_;
};

SafeAutomationBusService::SafeAutomationBusService(MainQueue& mainQueue, SafeAutomationRegistry& registry)
    : object_(std::make_unique<BusObject>(mainQueue, registry)) {}

SafeAutomationBusService::~SafeAutomationBusService() {
    // Without a completed registerOn there is nothing to take off the bus.
    if (!connection_) return;
    // Both steps run before the members are destroyed. The connection knows the object only by a
    // plain pointer, which must be gone from it before the object is.
    connection_->unregisterService(QLatin1String(serviceName));
    connection_->unregisterObject(QLatin1String(objectPath));
}

// Returns nothing on success and otherwise the reason. A failed attempt leaves the service
// unregistered, so it may be tried again.
std::optional<std::string> SafeAutomationBusService::registerOn(const QDBusConnection& connection) {
    if (connection_) return std::string("the safe-automation service is already on a bus");
    if (!connection.isConnected()) {
        const QString reason = connection.lastError().message();
        return "no session bus" + (reason.isEmpty() ? std::string() : ": " + reason.toStdString());
    }
    auto kept = std::make_unique<QDBusConnection>(connection);
    // The object goes on before the name is claimed, so that a caller who finds the name also
    // finds the object behind it.
    if (!kept->registerVirtualObject(QLatin1String(objectPath), object_.get())) {
        return std::string("the object path ") + objectPath + " is already in use on this connection";
    }
    if (!kept->registerService(QLatin1String(serviceName))) {
        // Takes back the first step, since the destructor cleans up only when connection_ is set.
        kept->unregisterObject(QLatin1String(objectPath));
        return std::string("the bus name ") + serviceName + " is owned by another program (is Ulvo already running?)";
    }
    // Set only after both registrations succeeded, which makes it the sign that there is something
    // to undo and that a second registration must be refused.
    connection_ = std::move(kept);
    return std::nullopt;
}

} // namespace ulvo
