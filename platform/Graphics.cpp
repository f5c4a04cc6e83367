#include "platform/Graphics.h"

#include <QTextDocument>

QString PlainToolTip(const QString& text) {
    // Qt guesses from the first line after leading blanks alone: a "&lt;"
    // before the first "<" means markup, and so does a "<" that opens a tag
    // it knows (or "<!doctype"). A joiner after that "<" makes it no tag.
    if (!Qt::mightBeRichText(text)) return text;
    const QChar joiner(0x2060);
    QString tip;
    tip.reserve(text.size() + 64);
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    tip += QStringView(text).left(i);
    // One pass, appending: a line of many "&lt;" costs what its length does.
    for (; i < text.size() && text.at(i) != u'\n'; ++i) {
        tip += text.at(i);
        if (text.at(i) == u'<') {
            tip += joiner;
            ++i;
            break;
        }
        if (text.at(i) == u'&' && QStringView(text).mid(i + 1, 3) == u"lt;") tip += joiner;
    }
    tip += QStringView(text).mid(i);
    return tip;
}
