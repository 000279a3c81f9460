/*
 * Holds an ordered list of text lines, each with an optional attached object, and raises OnChange
 * after each change through changed(). Between BeginUpdate and EndUpdate, changes only set a flag,
 * and the outermost EndUpdate raises OnChange once if any happened. Lookups and sorting compare
 * case-insensitively by the locale's collation. Loading picks the encoding from a leading marker
 * and splits on CR, LF or CR LF; saving writes the same marker back and ends every line with CR
 * LF.
 */
#include "Classes.h"

#include "Files.h"

#include <QCollator>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace fmx {

int CompareTextLocale(const QString& left, const QString& right)
{
    // Built once, on the first call, with the default locale of that moment.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(left, right);
}

void TStringList::SetStrings(int index, const QString& text)
{
    // at() throws std::out_of_range for an index outside the list.
    lines_.at(size_t(index)).text = text;
    changed();
}

int TStringList::AddObject(const QString& text, std::any object)
{
    lines_.push_back({text, std::move(object)});
    changed();
    return Count() - 1;
}

int TStringList::AddPair(const QString& name, const QString& value, std::any object)
{
    return AddObject(name + QLatin1Char('=') + value, std::move(object));
}

void TStringList::Insert(int index, const QString& text, std::any object)
{
    // The index is clamped, so -3 inserts first and any index past the end appends.
    lines_.insert(lines_.begin() + std::clamp(index, 0, Count()), Line{text, std::move(object)});
    changed();
}

void TStringList::Delete(int index)
{
    // Out-of-range indexes are ignored and raise nothing.
    if (index < 0 || index >= Count())
        return;
    lines_.erase(lines_.begin() + index);
    changed();
}

void TStringList::Clear()
{
    // Clearing an empty list raises nothing.
    if (lines_.empty())
        return;
    lines_.clear();
    changed();
}

int TStringList::IndexOf(const QString& text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (CompareTextLocale(lines_[size_t(i)].text, text) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Names(int index) const
{
    const QString& line = (*this)[index];
    // Splits at the first "=": "key=a=b" has the name "key" and the value "a=b"; a line with no
    // "=" gives empty strings for both.
    const qsizetype separator = line.indexOf(u'=');
    return separator < 0 ? QString() : line.left(separator);
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& line = (*this)[index];
    const qsizetype separator = line.indexOf(u'=');
    return separator < 0 ? QString() : line.mid(separator + 1);
}

QStringList TStringList::ToStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (const Line& line : lines_)
        result << line.text;
    return result;
}

QString TStringList::Text() const
{
    QString text;
    // Every line, the last included, ends with CR LF; an empty list gives an empty text.
    for (const Line& line : lines_)
        text += line.text + QLatin1String("\r\n");
    return text;
}

void TStringList::Sort()
{
    // std::sort is not stable, so lines that compare equal, such as ones differing only in case,
    // may change order.
    std::sort(lines_.begin(), lines_.end(),
              [](const Line& a, const Line& b) { return CompareTextLocale(a.text, b.text) < 0; });
    changed();
}

void TStringList::LoadFromBytes(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding_ = TTextEncoding::UTF8;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding_ = TTextEncoding::Unicode;
        text = QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding_ = TTextEncoding::BigEndianUnicode;
        text = QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    } else {
        // With no marker the bytes are read as Latin-1, and the list is saved back the same way.
        encoding_ = TTextEncoding::Ansi;
        text = QString::fromLatin1(bytes);
    }
    BeginUpdate();
    lines_.clear();
    // Set by hand so EndUpdate raises OnChange even when the old list was empty and the bytes hold
    // no lines.
    changedInUpdate_ = true;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines_.push_back({text.mid(start, i - start), {}});
        // A CR followed by LF ends one line, so "a\r\nb\n" gives "a" and "b". "a\n\nb" keeps the
        // empty middle line, and a final line break adds no empty last line.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines_.push_back({text.mid(start), {}});
    EndUpdate();
}

void TStringList::LoadFromFile(const QString& fileName)
{
    LoadFromBytes(ReadWholeFile(fileName));
}

QByteArray TStringList::SaveToBytes() const
{
    const QString text = Text();
    switch (encoding_) {
    case TTextEncoding::UTF8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TTextEncoding::Unicode:
        return QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text));
    case TTextEncoding::BigEndianUnicode:
        return QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringConverter::Utf16BE)(text));
    case TTextEncoding::Ansi:
        break;
    }
    return text.toLatin1();
}

void TStringList::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored. The flag is cleared before OnChange
    // runs, so the handler may change the list again.
    if (updateCount_ > 0 && --updateCount_ == 0 && changedInUpdate_) {
        changedInUpdate_ = false;
        if (OnChange)
            OnChange();
    }
}

void TStringList::changed()
{
    if (updateCount_ > 0) {
        changedInUpdate_ = true;
        return;
    }
    if (OnChange)
        OnChange();
}

}  // namespace fmx
