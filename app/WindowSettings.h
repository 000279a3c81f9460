#pragma once

// What the window remembers between runs: the last folders used for styles
// and for images, its place on the screen, and the styles opened lately.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSettings;
class QVariant;

// The names the platform's settings location is kept under (on Linux
// ~/.config/Tintlathe/Tintlathe.conf); main gives them to the application.
inline constexpr char kSettingsOrganization[] = "Tintlathe";
inline constexpr char kSettingsApplication[] = "Tintlathe";

// Where the settings are kept; a window without one remembers nothing.
using TSettingsStore = std::function<std::unique_ptr<QSettings>()>;
// The platform's settings location for the application's names.
TSettingsStore PlatformSettingsStore();

class TWindowSettings {
public:
    static constexpr int kMaxRecentStyles = 8;

    explicit TWindowSettings(const TSettingsStore& store);
    ~TWindowSettings();
    TWindowSettings(const TWindowSettings&) = delete;
    TWindowSettings& operator=(const TWindowSettings&) = delete;

    // Empty until one was used.
    QString StyleFolder() const;
    void SetStyleFolder(const QString& folder);
    QString ImageFolder() const;
    void SetImageFolder(const QString& folder);

    // QWidget::saveGeometry's bytes; empty until the window closed once.
    QByteArray WindowGeometry() const;
    void SetWindowGeometry(const QByteArray& geometry);

    // Absolute paths, the latest first, each once, at most kMaxRecentStyles.
    QStringList RecentStyles() const;
    void AddRecentStyle(const QString& fileName);
    void RemoveRecentStyle(const QString& fileName);

private:
    QString text(const char* key) const;
    void setValue(const char* key, const QVariant& value);

    std::unique_ptr<QSettings> settings_;
};
