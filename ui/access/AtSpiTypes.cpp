/*
 * Writes and reads AT-SPI references and relations as D-Bus structures, each pair of operators
 * using the same field order, which is the wire format.
 */
#include "AtSpiTypes.h"

#include <QDBusMetaType>

namespace tervain {

QDBusArgument& operator<<(QDBusArgument& out, const SpiRef& ref)
{
    out.beginStructure();
    out << ref.service << ref.path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SpiRef& ref)
{
    in.beginStructure();
    in >> ref.service >> ref.path;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const SpiRelation& relation)
{
    out.beginStructure();
    out << relation.type << relation.targets;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SpiRelation& relation)
{
    in.beginStructure();
    in >> relation.type >> relation.targets;
    in.endStructure();
    return in;
}

void RegisterAtSpiTypes()
{
    // The static's initialiser runs on the first call only.
    static const bool known = [] {
        qDBusRegisterMetaType<SpiRef>();
        // Writing a list asks Qt for its element type's signature, so each structure is registered
        // beside its list.
        qDBusRegisterMetaType<QList<SpiRef>>();
        qDBusRegisterMetaType<SpiRelation>();
        qDBusRegisterMetaType<QList<SpiRelation>>();
        return true;
    }();
    Q_UNUSED(known);
}

} // namespace tervain
