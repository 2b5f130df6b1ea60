#pragma once

// AT-SPI's structures as they travel over D-Bus, for the answers the window
// gives where Qt 6.4's bridge gives none.

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QList>
#include <QMetaType>
#include <QString>

namespace tervain {

// An object another application can reach: its bus name and path.
struct SpiRef {
    QString service;
    QDBusObjectPath path;
};

// One AT-SPI relation: its kind and the objects it points at.
struct SpiRelation {
    uint type = 0;
    QList<SpiRef> targets;
};

QDBusArgument& operator<<(QDBusArgument& out, const SpiRef& ref);
const QDBusArgument& operator>>(const QDBusArgument& in, SpiRef& ref);
QDBusArgument& operator<<(QDBusArgument& out, const SpiRelation& relation);
const QDBusArgument& operator>>(const QDBusArgument& in, SpiRelation& relation);

// Makes them known to Qt's D-Bus module; once is enough, more does no harm.
void RegisterAtSpiTypes();

} // namespace tervain

Q_DECLARE_METATYPE(tervain::SpiRef)
Q_DECLARE_METATYPE(tervain::SpiRelation)
