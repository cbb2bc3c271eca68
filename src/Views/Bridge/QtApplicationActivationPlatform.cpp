/*
 * Turns the toolkit's state changes into numbered activation notices: the connection made in the
 * constructor lets only the active state through and delivers it to the subscribers under a rising
 * sequence number.
 */
#include "Views/Bridge/QtApplicationActivationPlatform.h"

#include <QGuiApplication>
#include <QObject>

namespace ulvo {

QtApplicationActivationPlatform::QtApplicationActivationPlatform(QGuiApplication* application)
    : receiver_(new QObject()) {
    // The receiver goes first in the destructor, which ends the connection before the
    // subscriptions this object keeps.
    QObject::connect(application, &QGuiApplication::applicationStateChanged, receiver_,
                     [this](Qt::ApplicationState state) {
                         // Other states use up no number: active, inactive, active delivers 1 and
                         // then 2.
                         if (state != Qt::ApplicationActive) return;
                         subscribers_.deliver(++sequence_);
                     });
}

QtApplicationActivationPlatform::~QtApplicationActivationPlatform() {
    // Deleting the receiver cuts the connection, so the lambda cannot run on members already
    // destroyed.
    delete receiver_;
}

platform::PlatformEventAvailability QtApplicationActivationPlatform::activationAvailability() {
    return {};
}

platform::PlatformEventSubscription QtApplicationActivationPlatform::subscribeToActivation(
    std::function<void()> onActivation) {
    if (!onActivation) return {};
    return subscribers_.add(std::move(onActivation), sequence_.load());
}

} // namespace ulvo
