#include "ListBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace fmx {

TListBox::TListBox(TControl* parent) : TControl(parent, new QListWidget(parent->HostWidget()))
{
    list()->setSelectionMode(QAbstractItemView::SingleSelection);
    list()->setUniformItemSizes(true);
    items_.OnChange = [this] { itemsChanged(); };
    QObject::connect(list(), &QListWidget::currentRowChanged,
                     [this](int row) { UserInput([this, row] { SetItemIndex(row); }); });
}

TListBox::~TListBox()
{
    items_.OnChange = nullptr;
}

QListWidget* TListBox::list() const
{
    return static_cast<QListWidget*>(Widget());
}

void TListBox::itemsChanged()
{
    if (itemIndex_ >= items_.Count())
        itemIndex_ = -1;
    if (items_.Count() == 0)
        itemIndex_ = -1;
    const QSignalBlocker blocker(Widget());
    list()->clear();
    const QStringList texts = items_.ToStringList();
    list()->addItems(texts);
    if (itemHeight_ > 0) {
        for (int i = 0; i < list()->count(); ++i)
            list()->item(i)->setSizeHint(QSize(0, qRound(itemHeight_)));
    }
    showSelection();
}

void TListBox::showSelection()
{
    const QSignalBlocker blocker(Widget());
    list()->setCurrentRow(itemIndex_);
    if (itemIndex_ < 0)
        list()->clearSelection();
}

void TListBox::SetItemIndex(int index)
{
    if (index < -1 || index >= items_.Count())
        index = -1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    showSelection();
    Raise(OnChange, this);
}

void TListBox::Clear()
{
    itemIndex_ = -1;
    items_.Clear();
    showSelection();
}

void TListBox::SetItemHeight(float height)
{
    itemHeight_ = height;
    itemsChanged();
}

TComboBox::TComboBox(TControl* parent) : TControl(parent, new QComboBox(parent->HostWidget()))
{
    items_.OnChange = [this] { itemsChanged(); };
    QObject::connect(combo(), &QComboBox::currentIndexChanged,
                     [this](int index) { UserInput([this, index] { SetItemIndex(index); }); });
    showSelection();
}

TComboBox::~TComboBox()
{
    items_.OnChange = nullptr;
}

QComboBox* TComboBox::combo() const
{
    return static_cast<QComboBox*>(Widget());
}

void TComboBox::itemsChanged()
{
    if (itemIndex_ >= items_.Count())
        itemIndex_ = -1;
    const QSignalBlocker blocker(Widget());
    combo()->clear();
    combo()->addItems(items_.ToStringList());
    showSelection();
}

void TComboBox::showSelection()
{
    const QSignalBlocker blocker(Widget());
    combo()->setCurrentIndex(itemIndex_);
}

void TComboBox::SetItemIndex(int index)
{
    if (index < -1 || index >= items_.Count())
        index = -1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    showSelection();
    Raise(OnChange, this);
}

QString TComboBox::Text() const
{
    return itemIndex_ >= 0 ? items_[itemIndex_] : QString();
}

void TComboBox::SetDropDownWidth(int width)
{
    combo()->view()->setMinimumWidth(width);
}

}  // namespace fmx
