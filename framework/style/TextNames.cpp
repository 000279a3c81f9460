/*
 * Checks names against the text encoding's word rules, so the writer emits only names the reader
 * takes back unchanged, and makes names fit for messages. isNameRun is the shared core: isTextWord
 * adds the rule for the first character, isTextSetMember uses it alone, isTextIdentifier applies
 * isTextWord to each dot-separated part, and isTextPropertyName also refuses a first segment that
 * would close the property list.
 */
#include "TextNames.h"

#include <QString>
#include <QStringTokenizer>

#include <algorithm>

namespace fmx {

namespace {

// Name characters only, a character outside ASCII whole: half of a surrogate
// pair would reach UTF-8 as a replacement character, another name.
bool isNameRun(QStringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!isTextNameChar(c))
            return false;
        // A surrogate unit is above 0x80, so it passed the name test; only a high half directly
        // followed by a low half is accepted, and the pair is skipped as one character.
        if (QChar::isSurrogate(c)) {
            if (!QChar::isHighSurrogate(c) || i + 1 == name.size() || !name[i + 1].isLowSurrogate())
                return false;
            ++i;
        }
    }
    return !name.isEmpty();
}

}  // namespace

QString printableName(QStringView name)
{
    QString shown;
    for (QChar c : name)
        shown += c.isPrint() || c.isSurrogate() ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    return shown;
}

bool isTextWord(QStringView name) { return isNameRun(name) && isTextNameStart(name[0].unicode()); }

bool isTextSetMember(QStringView name) { return isNameRun(name); }

bool isTextIdentifier(QStringView name)
{
    for (QStringView part : QStringTokenizer(name, u'.'))
        if (!isTextWord(part))
            return false;
    return true;
}

bool isTextPropertyName(std::span<const QString> segments, bool inCollectionItem)
{
    if (segments.empty())
        return false;
    const QStringView first = segments.front();
    if (isTextKeyword(first, "end") || (!inCollectionItem && isObjectKeyword(first)))
        return false;
    return std::all_of(segments.begin(), segments.end(), [](const QString& s) { return isTextWord(s); });
}

}  // namespace fmx
