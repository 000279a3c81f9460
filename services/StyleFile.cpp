#include "StyleFile.h"

#include "framework/platform/Classes.h"
#include "framework/style/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

using namespace fmx;

namespace {

bool IsBinaryStyleFile(const QString& fileName)
{
    char buffer[10] = {};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    if (file.read(buffer, sizeof buffer) < 0)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    return QByteArray::fromRawData(buffer, sizeof buffer).startsWith("FMX_STYLE");
}

// Both tests look at position i in one step, and i advances either way.
void RemovePlatformLines(TStringList& lines)
{
    int i = 0;
    while (i < lines.Count()) {
        if (lines[i].contains(QLatin1String("PlatformTarget")))
            lines.Delete(i);
        if (i >= lines.Count())
            break;
        if (lines[i].contains(QLatin1String("MobilePlatform")))
            lines.Delete(i);
        ++i;
    }
}

}  // namespace

void LoadStyleFileInto(TStyleBook& book, const QString& fileName)
{
    if (IsBinaryStyleFile(fileName)) {
        book.LoadFromFile(fileName);
        return;
    }
    TStringList lines;
    lines.LoadFromFile(fileName);
    RemovePlatformLines(lines);
    QByteArray bytes = lines.SaveToBytes();
    QBuffer stream(&bytes);
    stream.setObjectName(fileName);  // so a read error names the file
    stream.open(QIODevice::ReadOnly);
    book.LoadFromStream(stream);
}

TStyleFormat StyleFormatForFileName(const QString& fileName)
{
    const qsizetype delimiter = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const bool indexed = dot > delimiter && QStringView(fileName).mid(dot) == QLatin1String(".fsf");
    return indexed ? TStyleFormat::Indexed : TStyleFormat::Text;
}

void SaveStyleFile(StyleObject& style, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    TStyleStreaming::SaveToStream(style, file, StyleFormatForFileName(fileName));
    if (!file.commit())
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}
