// TMainForm: what the window remembers between runs, and the styles opened
// lately, offered in the menu of the button beside Open Style.

#include "Main.h"

#include "framework/platform/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

using namespace fmx;

void TMainForm::CreateRecentStylesMenu()
{
    RecentStyleButton->SetText(QStringLiteral("R&ecent"));
    RecentStyleButton->SetHint(QStringLiteral("Open a style opened lately"));
    RecentStyleButton->SetShowHint(true);
    RecentStyleButton->SetAccessibleName(QStringLiteral("Recent styles"));
    auto* button = static_cast<QPushButton*>(RecentStyleButton->Widget());
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("RecentStylesMenu"));
    button->setMenu(menu);
    // Filled as it opens: an entry chosen may change the list while its menu is still running.
    QObject::connect(menu, &QMenu::aboutToShow, [this, menu] {
        menu->clear();
        const QStringList recent = settings_.RecentStyles();
        for (qsizetype i = 0; i < recent.size(); ++i) {
            const QString path = recent[i];
            // The number is the key that picks it; an "&" of the path shows as itself.
            const QString shown = QDir::toNativeSeparators(path).replace(u'&', QStringLiteral("&&"));
            QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
            QObject::connect(action, &QAction::triggered,
                             [this, path] { GuardedCall([this, path] { OpenRecentStyle(path); }); });
        }
    });
    UpdateRecentStyleButton();
}

void TMainForm::UpdateRecentStyleButton()
{
    RecentStyleButton->SetEnabled(!settings_.RecentStyles().isEmpty());
}

void TMainForm::OpenRecentStyle(const QString& FileName)
{
    if (!QFileInfo::exists(FileName)) {
        settings_.RemoveRecentStyle(FileName);
        UpdateRecentStyleButton();
        TDialogService::MessageDialog(
            QStringLiteral("The style \"%1\" is no longer there; it was taken off the recent styles.")
                .arg(QDir::toNativeSeparators(FileName)),
            TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, nullptr);
        return;
    }
    if (MayDropStyle(QStringLiteral("opening \"%1\"").arg(QFileInfo(FileName).fileName())))
        OpenStyle(FileName);
}

void TMainForm::RememberOpenedStyle()
{
    settings_.SetStyleFolder(QFileInfo(Document.FileName()).absolutePath());
    settings_.AddRecentStyle(Document.FileName());
    UpdateRecentStyleButton();
}

void TMainForm::RestoreWindowPlace()
{
    const QByteArray geometry = settings_.WindowGeometry();
    if (!geometry.isEmpty())
        Widget()->restoreGeometry(geometry);
}

void TMainForm::RememberWindowPlace()
{
    settings_.SetWindowGeometry(Widget()->saveGeometry());
}
