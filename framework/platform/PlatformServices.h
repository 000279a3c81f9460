#pragma once

#include <QUuid>
#include <Qt>

#include <map>
#include <memory>

namespace fmx {

// The mouse cursor as the framework numbers it.
using TCursor = qint16;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crHandPoint = -21;

// The Qt shape that shows a framework cursor.
Qt::CursorShape QtCursorShape(TCursor cursor);

// Base of every platform service; a service is found by its interface id.
class IInterface {
public:
    virtual ~IInterface() = default;
};

class IFMXCursorService : public virtual IInterface {
public:
    static inline const QUuid IID{QStringLiteral("{5D359E54-2543-414E-8268-A53292E4FDB4}")};
    virtual void SetCursor(TCursor cursor) = 0;
    virtual TCursor GetCursor() const = 0;
};

// The registry of platform services; the Qt ones are registered on first use.
class TPlatformServices {
public:
    static TPlatformServices& Current();

    bool SupportsPlatformService(const QUuid& serviceId) const;
    std::shared_ptr<IInterface> GetPlatformService(const QUuid& serviceId) const;
    void AddPlatformService(const QUuid& serviceId, std::shared_ptr<IInterface> service);
    void RemovePlatformService(const QUuid& serviceId);

private:
    std::map<QUuid, std::shared_ptr<IInterface>> services_;
};

// Shows the cursor application-wide through Qt's override cursor; crDefault
// drops every override, so the widgets' own cursors show again.
class TQtCursorService : public IFMXCursorService {
public:
    void SetCursor(TCursor cursor) override;
    TCursor GetCursor() const override { return cursor_; }

private:
    TCursor cursor_ = crDefault;
};

// Puts a service in place for one scope and brings back the previous one.
class TScopedPlatformService {
public:
    TScopedPlatformService(const QUuid& serviceId, std::shared_ptr<IInterface> service);
    ~TScopedPlatformService();
    TScopedPlatformService(const TScopedPlatformService&) = delete;
    TScopedPlatformService& operator=(const TScopedPlatformService&) = delete;

private:
    QUuid id_;
    std::shared_ptr<IInterface> previous_;
};

}  // namespace fmx
