#include "platform/Graphics.h"

#include <QTextDocument>

QString PlainToolTip(const QString& text) {
    // Qt guesses from the first line after leading blanks alone: a "&lt;"
    // before the first "<" means markup, and so does a "<" that opens a tag
    // it knows (or "<!doctype"). A joiner after that "<" makes it no tag.
    if (!Qt::mightBeRichText(text)) return text;
    QString tip = text;
    const QChar joiner(0x2060);
    qsizetype i = 0;
    while (i < tip.size() && tip.at(i).isSpace())
        ++i;
    for (; i < tip.size() && tip.at(i) != u'\n'; ++i) {
        if (tip.at(i) == u'<') {
            tip.insert(i + 1, joiner);
            break;
        }
        if (tip.at(i) == u'&' && QStringView(tip).mid(i + 1, 3) == u"lt;") tip.insert(++i, joiner);
    }
    return tip;
}
