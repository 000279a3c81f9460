#pragma once

// The style being edited: its tree, the file it came from and that file's
// encoding, the history of changes and whether there are unsaved ones.
// Every change goes through Execute as a TStyleCommand; a step keeps only
// what its work changed (the replaced bitmap items' states, the old values
// of the properties, "absent" included), so Undo and Redo give the tree
// back exactly and a save after an undo writes the bytes of before.

#include "StyleCommands.h"

#include "framework/core/Progress.h"
#include "framework/style/StyleBook.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TStyleStep;

enum class TStyleChange { Done, Undone, Redone };

class TStyleDocument {
public:
    static constexpr qsizetype kDefaultHistoryBudget = qsizetype(512) << 20;
    // Megabytes from TINTLATHE_HISTORY_MB when it holds a whole number,
    // else the default.
    static qsizetype HistoryBudgetFromEnvironment();

    // budget: the bytes the history may hold before the steps furthest from
    // the current state go (the last to redo, then the oldest to undo); the
    // newest step to undo stays whatever it holds, unless the budget is 0.
    explicit TStyleDocument(qsizetype historyBudget = kDefaultHistoryBudget);
    ~TStyleDocument();
    TStyleDocument(const TStyleDocument&) = delete;
    TStyleDocument& operator=(const TStyleDocument&) = delete;

    // The book holds the tree (an empty one until a style is opened).
    fmx::TStyleBook& Book() { return book_; }
    // The opened style; nullptr before the first open.
    fmx::StyleObject* Style() const { return fileName_.isEmpty() ? nullptr : book_.Style(); }
    const QString& FileName() const { return fileName_; }
    fmx::TStyleFormat Encoding() const { return encoding_; }
    // Steps made or undone since the last open or save.
    bool IsModified() const;

    // Reads the whole file before anything changes: a file that is no
    // style throws, and the style, its history and its file name stay.
    // Otherwise the new tree replaces the old with an empty history. A
    // progress, when given, counts the bytes read.
    void Open(const QString& fileName, fmx::TProgress* progress = nullptr);
    // The style as it is now was written to a file.
    void MarkSaved();

    // Runs the command's work on the style and keeps what it changed as one
    // step, dropping the steps undone before. Work that changes nothing
    // makes no step. When the work fails, what it changed until then is a
    // step too, and the error goes on to the caller; when it is cancelled
    // (fmx::ECancelled), what it changed is put back, no step is made and
    // the ECancelled goes on.
    void Execute(TStyleCommand command);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The command names of the steps Undo and Redo would take; empty when none.
    QString UndoName() const;
    QString RedoName() const;
    void Undo();
    void Redo();

    void SetHistoryBudget(qsizetype bytes);
    // What the steps hold in memory beyond the style itself.
    qsizetype HistoryBytes() const;
    int UndoCount() const { return int(undo_.size()); }

    // The old tree is about to go: let go of everything pointing into it.
    std::function<void()> OnStyleReplacing;
    // A new tree was opened.
    std::function<void()> OnStyleReplaced;
    // A step was made, undone or made again; entry is its command's.
    std::function<void(int entry, TStyleChange change)> OnEntryChanged;
    // IsModified, UndoName or RedoName may have changed.
    std::function<void()> OnHistoryChanged;

private:
    quint64 currentStep() const;
    void push(std::unique_ptr<TStyleStep> step);
    void trimToBudget();
    void moveStep(std::deque<std::unique_ptr<TStyleStep>>& from, std::deque<std::unique_ptr<TStyleStep>>& to,
                  TStyleChange change);

    fmx::TStyleBook book_;
    QString fileName_;
    fmx::TStyleFormat encoding_ = fmx::TStyleFormat::Text;
    qsizetype budget_;
    std::deque<std::unique_ptr<TStyleStep>> undo_;  // oldest first
    std::deque<std::unique_ptr<TStyleStep>> redo_;  // the next to redo last
    quint64 nextStep_ = 1;
    quint64 baseStep_ = 0;   // the state below the oldest step kept
    quint64 savedStep_ = 0;  // the state last opened or saved
};
