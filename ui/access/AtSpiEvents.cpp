/*
 * Builds AT-SPI object events by hand and sends them as D-Bus signals over the connection named
 * "a11y". Both public functions end in SendObjectEvent, which sends from the source's own path and
 * returns false while that connection is down.
 */
#include "AtSpiEvents.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace tervain {
namespace {

// The path ends in Qt's unique id: id 42 gives /org/a11y/atspi/accessible/42.
QString AtSpiPath(QAccessibleInterface& object)
{
    return QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(&object));
}

// An object event as AT-SPI has them: the kind, two numbers, one value.
bool SendObjectEvent(QAccessibleInterface& source, const QString& signal, const QString& kind, int detail1,
                     int detail2, const QVariant& value)
{
    // Naming a connection only looks it up and opens nothing.
    QDBusConnection bridge(QStringLiteral("a11y"));
    if (!bridge.isConnected())
        return false;
    QDBusMessage message =
        QDBusMessage::createSignal(AtSpiPath(source), QStringLiteral("org.a11y.atspi.Event.Object"), signal);
    // Order and types are the signal's signature: string, two ints, a variant, a property map,
    // here empty.
    message << kind << detail1 << detail2 << QVariant::fromValue(QDBusVariant(value)) << QVariantMap();
    return bridge.send(message);
}

} // namespace

bool SendStateChangeToAtSpi(QAccessibleInterface& object, const QString& state, bool on)
{
    return SendObjectEvent(object, QStringLiteral("StateChanged"), state, on ? 1 : 0, 0, 0);
}

bool SendActiveDescendantToAtSpi(QAccessibleInterface& source, QAccessibleInterface& descendant, int index)
{
    // Checked here too, because the reference needs the connection's bus name.
    QDBusConnection bridge(QStringLiteral("a11y"));
    if (!bridge.isConnected())
        return false;
    QDBusArgument reference;
    reference.beginStructure();
    reference << bridge.baseService() << QDBusObjectPath(AtSpiPath(descendant));
    reference.endStructure();
    return SendObjectEvent(source, QStringLiteral("ActiveDescendantChanged"), QString(), index, 0,
                           QVariant::fromValue(reference));
}

} // namespace tervain
