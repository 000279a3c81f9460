#pragma once

// The words of the text encoding: object, class and property names,
// identifiers and set members. The reader reads by these rules and the
// writer checks every name by them, so that what it writes reads back as
// the same name; a binary style can hold names that text cannot.

#include <QByteArrayView>
#include <QStringView>

#include <span>

class QString;

namespace fmx {

// A byte or a UTF-16 unit. From 0x80 up it belongs to a character outside
// ASCII, which a name may hold: its UTF-8 bytes are all from 0x80 up.
constexpr bool isTextNameStart(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80;
}
constexpr bool isTextNameDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool isTextNameChar(char16_t c) { return isTextNameStart(c) || isTextNameDigit(c); }

constexpr char16_t textUnit(char c) { return uchar(c); }
constexpr char16_t textUnit(QChar c) { return c.unicode(); }

// Asked of every word the reader meets; keywords compare without regard to
// case. keyword: lower-case letters, which setting bit 0x20 matches in
// either case.
template <typename Word> bool isTextKeyword(Word word, QByteArrayView keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if ((textUnit(word[i]) | 0x20) != textUnit(keyword[i]))
            return false;
    return true;
}

// The words that open an object; they, and "end", close a list of properties.
template <typename Word> bool isObjectKeyword(Word word)
{
    return isTextKeyword(word, "object") || isTextKeyword(word, "inherited") || isTextKeyword(word, "inline");
}

// One word, as object and class names and each part of a dotted name are:
// a letter or "_" first, then letters, digits and "_".
bool isTextWord(QStringView name);
// A set member: letters, digits and "_", in any order.
bool isTextSetMember(QStringView name);
// An identifier value: words joined by single dots.
bool isTextIdentifier(QStringView name);
// A property name, its segments as the writer joins them with dots: each a
// word, and the first none that ends the property list it stands in (an
// object's ends at "object", "inherited", "inline" and "end", a collection
// item's at "end").
bool isTextPropertyName(std::span<const QString> segments, bool inCollectionItem);

// A name for a message: characters a terminal would act on (NUL, escapes,
// line breaks) shown as \uXXXX.
QString printableName(QStringView name);

}  // namespace fmx
