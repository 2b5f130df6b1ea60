/*
 * Cuts first and replaces afterwards, so a huge argument costs no more than a short one.
 */
#include "EchoedText.h"

#include <QList>

namespace tervain {

QString Echoed(QStringView text)
{
    const bool cut = text.size() > EchoedLength;
    if (cut) {
        text = text.first(EchoedLength);
        // Never half a surrogate pair.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    QString shown;
    shown.reserve(text.size() + 3);
    // Goes by code points, not UTF-16 units, so a format character beyond U+FFFF, such as U+E0001,
    // is judged whole and becomes one "?".
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (c == U'\t')
            shown += u' ';
        else if (category == QChar::Other_Control || category == QChar::Other_Format ||
                 category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            shown += u'?';
        else
            shown += QString::fromUcs4(&c, 1);
    }
    if (cut)
        shown += QStringLiteral("...");
    return shown;
}

} // namespace tervain
