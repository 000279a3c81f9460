/*
 * Keeps the window's remembered values in one QSettings that the store function creates. Without a
 * store, or when the store returns null, every getter returns an empty value and every setter does
 * nothing. Recent styles are cleaned up on every read (duplicates and empty paths removed, then
 * capped at kMaxRecentStyles), so both AddRecentStyle and RemoveRecentStyle start from a clean
 * list.
 */
#include "WindowSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const char kStyleFolder[] = "Folders/Styles";
const char kImageFolder[] = "Folders/Images";
const char kWindowGeometry[] = "Window/Geometry";
const char kRecentStyles[] = "RecentStyles";

QString absolute(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

}  // namespace

// Each call of the returned function makes a new QSettings in user scope under the same
// organization and application names that main gives the application.
TSettingsStore PlatformSettingsStore()
{
    return [] {
        return std::make_unique<QSettings>(QSettings::UserScope, QLatin1String(kSettingsOrganization),
                                           QLatin1String(kSettingsApplication));
    };
}

// The store is called at most once, here.
TWindowSettings::TWindowSettings(const TSettingsStore& store)
    : settings_(store ? store() : nullptr)
{
}

TWindowSettings::~TWindowSettings() = default;

QString TWindowSettings::text(const char* key) const
{
    return settings_ ? settings_->value(QLatin1String(key)).toString() : QString();
}

void TWindowSettings::setValue(const char* key, const QVariant& value)
{
    if (settings_)
        settings_->setValue(QLatin1String(key), value);
}

QString TWindowSettings::StyleFolder() const
{
    return text(kStyleFolder);
}

void TWindowSettings::SetStyleFolder(const QString& folder)
{
    setValue(kStyleFolder, folder);
}

QString TWindowSettings::ImageFolder() const
{
    return text(kImageFolder);
}

void TWindowSettings::SetImageFolder(const QString& folder)
{
    setValue(kImageFolder, folder);
}

QByteArray TWindowSettings::WindowGeometry() const
{
    return settings_ ? settings_->value(QLatin1String(kWindowGeometry)).toByteArray() : QByteArray();
}

void TWindowSettings::SetWindowGeometry(const QByteArray& geometry)
{
    setValue(kWindowGeometry, geometry);
}

QStringList TWindowSettings::RecentStyles() const
{
    if (!settings_)
        return {};
    QStringList recent = settings_->value(QLatin1String(kRecentStyles)).toStringList();
    // A list edited by hand still gives each style once, up to the limit.
    recent.removeDuplicates();
    // Empty strings are dropped after duplicates are removed, so at most one empty entry ever
    // remains to drop.
    recent.removeAll(QString());
    return recent.mid(0, kMaxRecentStyles);
}

void TWindowSettings::AddRecentStyle(const QString& fileName)
{
    QStringList recent = RecentStyles();
    // Comparing by absolute path makes a relative and an absolute spelling count as one style.
    // Adding B to [A, B] gives [B, A]; adding a new path to a full list drops the oldest.
    recent.removeAll(absolute(fileName));
    recent.prepend(absolute(fileName));
    setValue(kRecentStyles, recent.mid(0, kMaxRecentStyles));
}

void TWindowSettings::RemoveRecentStyle(const QString& fileName)
{
    QStringList recent = RecentStyles();
    // Only the matching absolute path is removed; the other entries keep their order.
    recent.removeAll(absolute(fileName));
    setValue(kRecentStyles, recent);
}
