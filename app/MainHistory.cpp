// TMainForm: undo and redo, the window following its document, and the
// status line beside the file name.

#include "Main.h"

#include "framework/core/Progress.h"
#include "framework/platform/Application.h"
#include "services/shell/SetBusyCursor.h"

#include <QWidget>

using namespace fmx;

namespace {

// The error in a few words: its first line, cut short.
QString ShortError(const std::exception_ptr& error)
{
    const qsizetype kMost = 80;
    QString text = ExceptionMessage(error).section(u'\n', 0, 0);
    if (text.size() > kMost)
        text = text.left(kMost - 1) + QChar(0x2026);
    return text;
}

}  // namespace

void TMainForm::UndoShortcut(TObject* /*Sender*/)
{
    if (!Document.CanUndo())
        return;
    const TBusyCursor busy(this);
    const QString name = Document.UndoName();
    Document.Undo();
    ShowStatus(QStringLiteral("Undid %1").arg(name));
}

void TMainForm::RedoShortcut(TObject* /*Sender*/)
{
    if (!Document.CanRedo())
        return;
    const TBusyCursor busy(this);
    const QString name = Document.RedoName();
    Document.Redo();
    ShowStatus(QStringLiteral("Redid %1").arg(name));
}

void TMainForm::EntryChanged(int entry, TStyleChange change)
{
    // The entry read again from the style, in the current editing mode.
    if (ListBox1->ItemIndex() != entry)
        ListBox1->SetItemIndex(entry);
    else
        ListBox1Change(nullptr);
    // A step just made is a new action, which the handler shows; one taken
    // back or made again shows in the window when Style Test is on.
    if (change == TStyleChange::Done)
        ShowStatus(QString());
    else if (StyleBook())
        RefreshStyle();
}

void TMainForm::HistoryChanged()
{
    ShowStatus(statusMessage_);
    RefreshPalette();
}

void TMainForm::ShowStatus(const QString& message)
{
    statusMessage_ = message;
    QStringList parts;
    if (Document.IsModified())
        parts << QStringLiteral("Changed");
    if (!message.isEmpty())
        parts << message;
    StatusLabel->SetText(parts.join(QStringLiteral(" \u00B7 ")));
    StatusLabel->SetWidth(float(StatusLabel->Widget()->sizeHint().width()));

    QStringList hint;
    if (Document.CanUndo())
        hint << QStringLiteral("Undo %1 (Ctrl+Z)").arg(Document.UndoName());
    if (Document.CanRedo())
        hint << QStringLiteral("Redo %1 (Ctrl+Shift+Z, Ctrl+Y)").arg(Document.RedoName());
    StatusLabel->SetHint(hint.isEmpty() ? QStringLiteral("Nothing to undo") : hint.join(u'\n'));
}

void TMainForm::ReportFailure(const QString& what, const std::function<void()>& work)
{
    try {
        work();
    } catch (const ECancelled&) {
        ShowStatus(QStringLiteral("%1 cancelled").arg(what));
        throw;
    } catch (...) {
        ShowStatus(QStringLiteral("%1 failed: %2").arg(what, ShortError(std::current_exception())));
        throw;
    }
}
