#include "StyleFile.h"

#include "framework/core/Exception.h"
#include "framework/core/Files.h"
#include "framework/style/BinaryObjectStream.h"
#include "framework/style/IndexedStyle.h"
#include "framework/style/StyleReader.h"

#include <QByteArrayView>

#include <algorithm>
#include <vector>

using namespace fmx;

namespace {

// The indexed encodings and the object stream: bytes, not lines.
bool IsBinaryStyle(QByteArrayView bytes)
{
    return IsFmxStyleSignature(bytes) || bytes.startsWith(kBinaryStreamSignature);
}

// One line: its text runs from begin to end, the next line starts at next.
struct TextLine {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

// Lines end at CR, LF or CR LF, as the text reader counts them.
class TextLines {
public:
    explicit TextLines(QByteArrayView text) : text_(text) {}

    bool hasLineAt(qsizetype begin) const { return begin < text_.size(); }

    TextLine lineFrom(qsizetype begin) const
    {
        TextLine line{begin, begin, begin};
        while (line.end < text_.size() && !isBreak(text_[line.end]))
            ++line.end;
        line.next = line.end;
        if (line.next < text_.size())
            line.next += text_[line.next] == '\r' && line.next + 1 < text_.size() && text_[line.next + 1] == '\n' ? 2 : 1;
        return line;
    }

    // The line holding the byte at position, starting no earlier than floor.
    TextLine lineAround(qsizetype position, qsizetype floor) const
    {
        qsizetype begin = position;
        while (begin > floor && !isBreak(text_[begin - 1]))
            --begin;
        return lineFrom(begin);
    }

    bool contains(const TextLine& line, QByteArrayView word) const
    {
        return text_.sliced(line.begin, line.end - line.begin).contains(word);
    }

private:
    static bool isBreak(char c) { return c == '\r' || c == '\n'; }

    QByteArrayView text_;
};

const QByteArrayView kPlatformTarget("PlatformTarget");
const QByteArrayView kMobilePlatform("MobilePlatform");

// The first mention of either word at or after from, or -1. Both words hold
// a "P", which hex data never has, so looking for that letter skips the bulk
// of a style at the speed of memchr.
qsizetype NextPlatformWord(QByteArrayView text, qsizetype from)
{
    const qsizetype mobileP = kMobilePlatform.indexOf('P');
    for (qsizetype p = text.indexOf('P', from); p >= 0; p = text.indexOf('P', p + 1)) {
        if (p - mobileP >= from && text.sliced(p - mobileP).startsWith(kMobilePlatform))
            return p - mobileP;
        if (text.sliced(p).startsWith(kPlatformTarget))
            return p;
    }
    return -1;
}

// The lines the platform-line pass removes. Both tests look at the line at
// position i in one step and i advances either way, so the line that moves
// up after a removal gets at most the second test. Lines mentioning neither
// word only advance i, so the walk jumps from mention to mention.
std::vector<TextLine> PlatformLines(QByteArrayView text)
{
    const TextLines lines(text);
    std::vector<TextLine> removed;
    qsizetype at = 0;
    for (qsizetype mention = NextPlatformWord(text, at); mention >= 0; mention = NextPlatformWord(text, at)) {
        // The mention's line goes by one test or the other; only after the
        // first does the line moving up get the second.
        const TextLine line = lines.lineAround(mention, at);
        removed.push_back(line);
        at = line.next;
        if (lines.contains(line, kPlatformTarget) && lines.hasLineAt(at)) {
            if (const TextLine next = lines.lineFrom(at); lines.contains(next, kMobilePlatform)) {
                removed.push_back(next);
                at = next.next;
            }
        }
        // The line now at i is passed over.
        at = lines.hasLineAt(at) ? lines.lineFrom(at).next : text.size();
    }
    return removed;
}

// The platform-line pass on a text style's bytes. A removed line leaves its
// line break behind, which the reader takes as it would take the missing
// line, so errors keep the line numbers of the file; all other bytes pass
// through untouched, and a text without the words is not copied at all.
QByteArray WithoutPlatformLines(const QByteArray& text)
{
    const std::vector<TextLine> removed = PlatformLines(text);
    if (removed.empty())
        return text;
    QByteArray kept;
    kept.reserve(text.size());
    qsizetype from = 0;
    for (const TextLine& line : removed) {
        kept.append(QByteArrayView(text).sliced(from, line.begin - from));
        from = line.end;
    }
    kept.append(QByteArrayView(text).sliced(from));
    return kept;
}

TStyleFormat EncodingOf(QByteArrayView bytes)
{
    if (IsFmxStyleSignature(bytes))
        return TStyleFormat::Indexed;
    return bytes.startsWith(kBinaryStreamSignature) ? TStyleFormat::Binary : TStyleFormat::Text;
}

// The bytes the reader gets: a text style without its platform lines.
QByteArray ReadableStyleBytes(const QString& fileName)
{
    const QByteArray bytes = ReadWholeFile(fileName);
    return IsBinaryStyle(bytes) ? bytes : WithoutPlatformLines(bytes);
}

}  // namespace

void LoadStyleFileInto(TStyleBook& book, const QString& fileName)
{
    book.LoadFromBytes(ReadableStyleBytes(fileName), fileName);
}

TStyleFileContents ReadStyleFile(const QString& fileName, TProgress* progress)
{
    const QByteArray bytes = ReadableStyleBytes(fileName);
    if (bytes.isEmpty())
        throw EReadError(QStringLiteral("%1: the file is empty, no style to read").arg(fileName));
    TStyleFileContents contents;
    contents.encoding = EncodingOf(bytes);
    contents.root = readStyle(bytes, fileName, &contents.warnings, progress);
    return contents;
}

void SaveStyleFile(StyleObject& style, const QString& fileName, TProgress* progress)
{
    OutputFile file(fileName);
    if (!file.open())
        throw FileError(FileAction::Create, fileName, file.errorString());
    if (progress) {
        // The bitmaps are encoded here, object by object; the writer then
        // finds them stored.
        progress->Start(style.childCount() + 1);
        for (int i = 0; i < style.childCount(); ++i) {
            style.child(i)->storeAttachments();
            ProgressStep(progress);
        }
    }
    TStyleStreaming::SaveToStream(style, file.device(), StyleFormatForFileName(fileName));
    // Until the commit the old file is whole.
    ProgressStep(progress);
    if (!file.commit())
        throw FileError(FileAction::Write, fileName, file.errorString());
}
