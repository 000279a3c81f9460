/*
 * Lists the embedded .fsf resources and reads each one on first request into a process-wide
 * registry. Every later call for that style returns the same tree.
 */
#include "StyleManager.h"

#include "IndexedStyle.h"
#include "framework/core/Exception.h"

#include <QDir>
#include <QFile>

#include <map>
#include <memory>
#include <mutex>

namespace fmx {

namespace {

const QString kResourceDir = QStringLiteral(":/styles");
const QString kExtension = QStringLiteral(".fsf");

struct Registry {
    std::mutex mutex;
    std::map<QString, std::unique_ptr<StyleObject>> loaded;  // by resource path
};

Registry& registry()
{
    static Registry r;
    return r;
}

}  // namespace

QStringList TStyleManager::StyleResourceNames()
{
    QStringList names;
    const QStringList files = QDir(kResourceDir).entryList({QStringLiteral("*") + kExtension}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        names << file.chopped(kExtension.size());
    return names;
}

StyleObject* TStyleManager::GetStyleResource(const QString& name)
{
    QString path;
    // The loop does not stop at a match, so the last case-insensitive match in the sorted list
    // decides the path.
    for (const QString& candidate : StyleResourceNames())
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            path = kResourceDir + u'/' + candidate + kExtension;
    if (path.isEmpty())
        return nullptr;

    Registry& r = registry();
    // The lock is held through the read, so threads asking at once read a style only once.
    const std::lock_guard lock(r.mutex);
    // operator[] inserts an empty slot. If the read throws, the slot stays empty and the next call
    // reads again.
    auto& slot = r.loaded[path];
    if (!slot) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("Cannot open resource %1: %2").arg(path, file.errorString()));
        slot = readIndexedStyle(file.readAll(), path);
    }
    return slot.get();
}

}  // namespace fmx
