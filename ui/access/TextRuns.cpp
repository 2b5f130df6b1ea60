/*
 * Replies to one AT-SPI call, GetAttributeRun of the Text interface, ahead of Qt. The last part of
 * the message's path gives the object's id; that object is asked for its attributes at the offset,
 * and only an empty run without styles gets a reply from here. The other cases return false before
 * a reply is made.
 */
#include "TextRuns.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>

namespace tervain {

bool AnswerTextRun(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.interface() != QLatin1String("org.a11y.atspi.Text")
        || message.member() != QLatin1String("GetAttributeRun") || message.arguments().isEmpty())
        return false;
    const QAccessible::Id id = message.path().section(QLatin1Char('/'), -1).toUInt();
    QAccessibleInterface* asked = id ? QAccessible::accessibleInterface(id) : nullptr;
    QAccessibleTextInterface* text = asked && asked->isValid() ? asked->textInterface() : nullptr;
    if (!text || asked->role() != QAccessible::EditableText)
        return false;
    const int offset = message.arguments().constFirst().toInt();
    int start = -1;
    int end = -1;
    const QString styles = text->attributes(offset, &start, &end);
    if (!styles.isEmpty() || start != end)
        return false;
    using Styles = QMap<QString, QString>;
    // A static, so the map type is registered with D-Bus once; an unregistered type could not be
    // put into the reply.
    static const QMetaType stylesKnown = qDBusRegisterMetaType<Styles>();
    Q_UNUSED(stylesKnown);
    QDBusMessage reply = message.createReply();
    // In the order the call returns them: styles, start, end. For an entry holding "drill" that is
    // no styles, 0 and 5.
    reply << QVariant::fromValue(Styles()) << 0 << text->characterCount();
    return connection.send(reply);
}

} // namespace tervain
