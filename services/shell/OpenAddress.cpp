#include "OpenAddress.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

TVantuOpen::Opener& currentOpener()
{
    static TVantuOpen::Opener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

}  // namespace

QUrl TVantuOpen::AddressOf(const QString& sCommand)
{
    const QString text = sCommand.trimmed();
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    // A bare "www.example.org" or path becomes http or file, as a shell would take it.
    if (!url.isValid() || url.scheme().isEmpty() || (url.scheme().size() == 1 && text.size() > 1 && text[1] == u':'))
        url = QUrl::fromUserInput(text);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return url;
    if (scheme == QLatin1String("file")) {
        // A program file would be started by some openers; never hand one over.
        const QFileInfo info(url.toLocalFile());
        if (info.isFile() && info.isExecutable())
            return {};
        return url;
    }
    return {};
}

bool TVantuOpen::Open(const QString& sCommand, const QString& /*Param*/, bool /*IsMacApp*/)
{
    const QUrl url = AddressOf(sCommand);
    if (!url.isEmpty() && currentOpener())
        currentOpener()(url);
    return true;
}

TVantuOpen::Opener TVantuOpen::SetOpener(Opener opener)
{
    if (!opener)
        opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    std::swap(opener, currentOpener());
    return opener;
}
