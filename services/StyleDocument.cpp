#include "StyleDocument.h"

#include "StyleFile.h"

#include "framework/graphics/MultiResBitmap.h"
#include "framework/style/PropertyChanges.h"

#include <utility>

using namespace fmx;

namespace {

bool isChanged(const TBitmapItemState& state)
{
    return state.replaced || (state.decoded && state.bitmap.changeCount() != state.decodedChangeCount);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// Whether putting kept back instead of live would change what is saved or shown.
bool differs(const TBitmapItemState& kept, const TBitmapItemState& live)
{
    if (!sameBytes(kept.storedPng(), live.storedPng()))
        return true;
    if (!isChanged(kept) && !isChanged(live))
        return false;
    return kept.bitmap.image().constBits() != live.bitmap.image().constBits() || kept.replaced != live.replaced
        || kept.bitmap.changeCount() != live.bitmap.changeCount();
}

qsizetype pixelBytes(const TBitmap& bitmap)
{
    return bitmap.image().sizeInBytes();
}

// What kept holds that live does not share.
qsizetype heldBytes(const TBitmapItemState& kept, const TBitmapItemState& live)
{
    qsizetype bytes = 0;
    if (kept.bitmap.image().constBits() != live.bitmap.image().constBits())
        bytes += pixelBytes(kept.bitmap);
    if (const QByteArray stored = kept.storedPng(); !sameBytes(stored, live.storedPng()))
        bytes += stored.size();
    return bytes;
}

// The bitmaps of one image before (or, once undone, after) a step: the
// states of the items that changed and the items the step added.
class TImageChange {
public:
    explicit TImageChange(StyleObject& image) : image_(&image)
    {
        const TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(image);
        count_ = bitmaps.Count();
        for (int i = 0; i < count_; ++i)
            states_.emplace_back(i, bitmaps.Items(i).SaveState());
    }

    // Forgets the items the work left as they were; false when nothing is left.
    bool keepChanged()
    {
        const TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image_);
        std::erase_if(states_, [&](const auto& kept) {
            return !differs(kept.second, bitmaps.Items(kept.first).SaveState());
        });
        // Pixels as decoded come back from the stored PNG bytes: keep none.
        for (auto& kept : states_)
            if (!isChanged(kept.second))
                kept.second.dropDecodedPixels();
        return !states_.empty() || bitmaps.Count() != count_;
    }

    void swapWithTree()
    {
        TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image_);
        for (auto& [index, state] : states_) {
            TCustomBitmapItem& item = bitmaps.Items(index);
            TBitmapItemState live = item.SaveState();
            item.RestoreState(state);
            state = std::move(live);
        }
        const int liveCount = bitmaps.Count();
        auto taken = liveCount > count_ ? bitmaps.TakeItems(count_) : decltype(added_)();
        bitmaps.AppendItems(std::exchange(added_, std::move(taken)));
        count_ = liveCount;
    }

    qsizetype heldBytes() const
    {
        const TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image_);
        qsizetype bytes = 0;
        for (const auto& [index, state] : states_)
            bytes += ::heldBytes(state, bitmaps.Items(index).SaveState());
        for (const auto& item : added_)
            bytes += ::heldBytes(item->SaveState(), {});
        return bytes;
    }

private:
    StyleObject* image_;
    int count_;
    std::vector<std::pair<int, TBitmapItemState>> states_;
    std::vector<std::unique_ptr<TCustomBitmapItem>> added_;
};

// The images a command may change: every image object at any depth, not
// only the catalogue's, as Apply All may reach every bitmap of the style.
void collectImages(StyleObject& object, std::vector<TImageChange>& images)
{
    for (const auto& child : object.children()) {
        if (IsImageObject(*child))
            images.emplace_back(*child);
        collectImages(*child, images);
    }
}

std::vector<TImageChange> everyImage(StyleObject& root)
{
    std::vector<TImageChange> images;
    collectImages(root, images);
    return images;
}

}  // namespace

// One change of the style: what its work replaced, swapped with the tree
// on every undo and redo.
class TStyleStep {
public:
    TStyleStep(const TStyleCommand& command, quint64 id, StyleObject& root)
        : name(command.Name), entry(command.Entry), id(id), images_(everyImage(root))
    {
    }

    // After the work: keeps only what it changed; false when that is nothing.
    bool finish(TPropertyChanges properties)
    {
        properties_ = std::move(properties);
        std::erase_if(images_, [](TImageChange& image) { return !image.keepChanged(); });
        measure();
        return !images_.empty() || !properties_.empty();
    }

    void swapWithTree()
    {
        properties_.swapWithTree();
        for (TImageChange& image : images_)
            image.swapWithTree();
        measure();
    }

    qsizetype bytes() const { return bytes_; }

    const QString name;
    const int entry;
    const quint64 id;

private:
    void measure()
    {
        bytes_ = properties_.heldBytes();
        for (const TImageChange& image : images_)
            bytes_ += image.heldBytes();
    }

    std::vector<TImageChange> images_;
    TPropertyChanges properties_;
    qsizetype bytes_ = 0;
};

qsizetype TStyleDocument::HistoryBudgetFromEnvironment()
{
    bool valid = false;
    const qint64 megabytes = qEnvironmentVariableIntValue("TINTLATHE_HISTORY_MB", &valid);
    return valid && megabytes >= 0 ? qsizetype(megabytes) << 20 : kDefaultHistoryBudget;
}

TStyleDocument::TStyleDocument(qsizetype historyBudget) : budget_(historyBudget) {}

TStyleDocument::~TStyleDocument() = default;

bool TStyleDocument::IsModified() const
{
    return currentStep() != savedStep_;
}

quint64 TStyleDocument::currentStep() const
{
    return undo_.empty() ? baseStep_ : undo_.back()->id;
}

void TStyleDocument::Open(const QString& fileName, TProgress* progress)
{
    TStyleFileContents contents = ReadStyleFile(fileName, progress);
    if (OnStyleReplacing)
        OnStyleReplacing();
    undo_.clear();
    redo_.clear();
    baseStep_ = savedStep_ = nextStep_++;
    book_.setStyle(std::move(contents.root));
    fileName_ = fileName;
    encoding_ = contents.encoding;
    if (OnStyleReplaced)
        OnStyleReplaced();
    if (OnHistoryChanged)
        OnHistoryChanged();
}

void TStyleDocument::MarkSaved()
{
    savedStep_ = currentStep();
    if (OnHistoryChanged)
        OnHistoryChanged();
}

void TStyleDocument::Execute(TStyleCommand command)
{
    StyleObject* root = book_.Style();
    if (!root)
        return;
    auto step = std::make_unique<TStyleStep>(command, nextStep_++, *root);
    std::exception_ptr failure;
    bool changed = false;
    {
        TPropertyRecorder recorder;
        try {
            command.Work(*root);
        } catch (...) {
            failure = std::current_exception();
        }
        changed = step->finish(recorder.take());
    }
    if (failure) {
        if (changed && !IsCancellation(failure))
            push(std::move(step));
        else if (changed)
            // Cancelled work leaves the style as it was, and no step.
            step->swapWithTree();
        std::rethrow_exception(failure);
    }
    if (!changed)
        return;
    const int entry = step->entry;
    push(std::move(step));
    if (OnEntryChanged)
        OnEntryChanged(entry, TStyleChange::Done);
}

void TStyleDocument::push(std::unique_ptr<TStyleStep> step)
{
    redo_.clear();
    undo_.push_back(std::move(step));
    trimToBudget();
    if (OnHistoryChanged)
        OnHistoryChanged();
}

void TStyleDocument::trimToBudget()
{
    // The step furthest from the current state goes first: the last to redo,
    // then the oldest to undo.
    qsizetype held = HistoryBytes();
    while (held > budget_ && !redo_.empty()) {
        held -= redo_.front()->bytes();
        redo_.pop_front();
    }
    while (held > budget_ && !undo_.empty() && (undo_.size() > 1 || budget_ == 0)) {
        held -= undo_.front()->bytes();
        baseStep_ = undo_.front()->id;
        undo_.pop_front();
    }
}

QString TStyleDocument::UndoName() const
{
    return undo_.empty() ? QString() : undo_.back()->name;
}

QString TStyleDocument::RedoName() const
{
    return redo_.empty() ? QString() : redo_.back()->name;
}

void TStyleDocument::Undo()
{
    moveStep(undo_, redo_, TStyleChange::Undone);
}

void TStyleDocument::Redo()
{
    moveStep(redo_, undo_, TStyleChange::Redone);
}

void TStyleDocument::moveStep(std::deque<std::unique_ptr<TStyleStep>>& from,
                              std::deque<std::unique_ptr<TStyleStep>>& to, TStyleChange change)
{
    if (from.empty())
        return;
    std::unique_ptr<TStyleStep> step = std::move(from.back());
    from.pop_back();
    step->swapWithTree();
    const int entry = step->entry;
    to.push_back(std::move(step));
    // What a step holds changes when it is swapped.
    trimToBudget();
    if (OnEntryChanged)
        OnEntryChanged(entry, change);
    if (OnHistoryChanged)
        OnHistoryChanged();
}

void TStyleDocument::SetHistoryBudget(qsizetype bytes)
{
    budget_ = bytes;
    trimToBudget();
}

qsizetype TStyleDocument::HistoryBytes() const
{
    qsizetype bytes = 0;
    for (const auto* steps : {&undo_, &redo_})
        for (const auto& step : *steps)
            bytes += step->bytes();
    return bytes;
}
