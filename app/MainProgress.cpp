// TMainForm: long work's progress in the status line, and stopping it.

#include "Main.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <memory>

using namespace fmx;

namespace {

// While long work runs inside a handler, the window's events are processed
// at its steps, so no other handler may start: every input but the Cancel
// button's clicks and Esc is dropped, and the window does not close.
class TInputBlock final : public QObject {
public:
    TInputBlock(const QWidget* cancel, TProgress& progress) : cancel_(cancel), progress_(progress)
    {
        qApp->installEventFilter(this);
    }
    ~TInputBlock() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Shortcut:
            return true;
        case QEvent::KeyPress:
            if (target->isWidgetType() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                progress_.Cancel();
            return target->isWidgetType();
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // The window passes them on to the widget under the mouse.
            return target->isWidgetType() && target != cancel_;
        case QEvent::Close:
            event->ignore();
            return target->isWidgetType();
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return target->isWidgetType();
        default:
            return false;
        }
    }

private:
    const QWidget* cancel_;
    TProgress& progress_;
};

// The status line's progress bar and Cancel button, shown once the work
// has run for the delay.
class TStatusLineProgress final : public TDelayedProgress {
public:
    TStatusLineProgress(std::chrono::milliseconds delay, TProgressBar& bar, TButton& cancel)
        : TDelayedProgress(delay), bar_(bar), cancel_(cancel)
    {
        cancel_.OnClick = [this](TObject*) { Cancel(); };
    }
    ~TStatusLineProgress() override
    {
        cancel_.OnClick = nullptr;
        bar_.SetVisible(false);
        cancel_.SetVisible(false);
    }

private:
    void Show(int percent) override
    {
        if (!block_) {
            block_ = std::make_unique<TInputBlock>(cancel_.Widget(), *this);
            bar_.SetVisible(true);
            cancel_.SetVisible(true);
        }
        bar_.SetValue(float(percent));
        QCoreApplication::processEvents();
    }

    TProgressBar& bar_;
    TButton& cancel_;
    std::unique_ptr<TInputBlock> block_;
};

}  // namespace

void TMainForm::RunWithProgress(const std::function<void(TProgress& progress)>& work)
{
    TStatusLineProgress progress(environment_.ProgressDelay, *ProgressBar, *CancelButton);
    work(progress);
}
