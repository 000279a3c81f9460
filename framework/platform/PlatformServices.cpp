/*
 * Keeps one process-wide registry from service IDs to shared service objects, seeded on first use
 * with the Qt cursor service. TScopedPlatformService swaps a service in for one scope. The cursor
 * service records the framework cursor and mirrors it onto Qt's override cursor, adding at most
 * one entry of its own.
 */
#include "PlatformServices.h"

#include <QCursor>
#include <QGuiApplication>

namespace fmx {

TPlatformServices& TPlatformServices::Current()
{
    // The lambda runs once, on the first call to Current(), so the cursor service is always
    // registered before any lookup.
    static TPlatformServices services = [] {
        TPlatformServices registry;
        registry.AddPlatformService(IFMXCursorService::IID, std::make_shared<TQtCursorService>());
        return registry;
    }();
    return services;
}

bool TPlatformServices::SupportsPlatformService(const QUuid& serviceId) const
{
    return services_.contains(serviceId);
}

std::shared_ptr<IInterface> TPlatformServices::GetPlatformService(const QUuid& serviceId) const
{
    const auto found = services_.find(serviceId);
    // Gives null for an ID that was never registered or has been removed.
    return found == services_.end() ? nullptr : found->second;
}

void TPlatformServices::AddPlatformService(const QUuid& serviceId, std::shared_ptr<IInterface> service)
{
    // A null service is ignored, so adding null neither registers nor erases anything.
    if (service)
        services_[serviceId] = std::move(service);
}

void TPlatformServices::RemovePlatformService(const QUuid& serviceId)
{
    services_.erase(serviceId);
}

Qt::CursorShape QtCursorShape(TCursor cursor)
{
    switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

void TQtCursorService::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    // Without a QGuiApplication, only the recorded cursor changes.
    if (!qGuiApp)
        return;
    if (cursor == crDefault) {
        // Pops every override, including any pushed by other code, so Qt's own cursors show again.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // Changing the top entry instead of pushing keeps repeated calls from growing Qt's override
    // stack.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(QtCursorShape(cursor)));
    else
        QGuiApplication::setOverrideCursor(QCursor(QtCursorShape(cursor)));
}

TScopedPlatformService::TScopedPlatformService(const QUuid& serviceId, std::shared_ptr<IInterface> service)
    : id_(serviceId), previous_(TPlatformServices::Current().GetPlatformService(serviceId))
{
    // The remove comes first so that a null service leaves the ID unregistered rather than keeping
    // the old one.
    TPlatformServices::Current().RemovePlatformService(id_);
    TPlatformServices::Current().AddPlatformService(id_, std::move(service));
}

TScopedPlatformService::~TScopedPlatformService()
{
    TPlatformServices::Current().RemovePlatformService(id_);
    // When no service was registered before, previous_ is null and the add is ignored, so the ID
    // ends up unregistered. Nested scopes for one ID must therefore end in reverse order.
    TPlatformServices::Current().AddPlatformService(id_, std::move(previous_));
}

}  // namespace fmx
