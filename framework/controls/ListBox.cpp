/*
 * Keeps the items and the selected index in the control and mirrors them into a list widget or
 * combo box through showItems and showSelection. Changes to the items come in through the string
 * list's OnChange and rebuild the rows; user choices in the widget come back through UserInput to
 * SetItemIndex. Signal blockers keep the control's own writes to the widget from returning as user
 * choices. OnChange is raised only by SetItemIndex, and only when the index really changes.
 */
#include "ListBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace fmx {

TCustomListControl::TCustomListControl(TControl* parent, QWidget* widget) : TControl(parent, widget)
{
    items_.OnChange = [this] { itemsChanged(); };
}

TCustomListControl::~TCustomListControl()
{
    // Drops the callback so the string list can no longer call into this object once its
    // destruction has begun.
    items_.OnChange = nullptr;
}

void TCustomListControl::itemsChanged()
{
    // An index past the new end quietly becomes -1; OnChange is not raised for it.
    if (itemIndex_ >= items_.Count())
        itemIndex_ = -1;
    // Rebuilding the rows moves the widget's current row; blocked, that move does not come back as
    // a user selection.
    const QSignalBlocker blocker(Widget());
    showItems();
    showSelection();
}

void TCustomListControl::SetItemIndex(int index)
{
    // Any out-of-range index means no selection: 7 with three items becomes -1.
    if (index < -1 || index >= items_.Count())
        index = -1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    showSelection();
    Raise(OnChange, this);
}

TListBox::TListBox(TControl* parent) : TCustomListControl(parent, new QListWidget(parent->HostWidget()))
{
    list()->setSelectionMode(QAbstractItemView::SingleSelection);
    list()->setUniformItemSizes(true);
    // A line too long for the list keeps both ends in view, its end often
    // telling lines apart; the whole line is its tooltip.
    list()->setTextElideMode(Qt::ElideMiddle);
    list()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(list(), &QListWidget::currentRowChanged,
                     [this](int row) { UserInput([this, row] { SetItemIndex(row); }); });
}

QListWidget* TListBox::list() const
{
    return static_cast<QListWidget*>(Widget());
}

void TListBox::showItems()
{
    list()->clear();
    list()->addItems(items_.ToStringList());
    for (int i = 0; i < list()->count(); ++i) {
        QListWidgetItem* item = list()->item(i);
        item->setToolTip(item->text());
        if (itemHeight_ > 0)
            item->setSizeHint(QSize(0, qRound(itemHeight_)));
    }
}

void TListBox::showSelection()
{
    const QSignalBlocker blocker(Widget());
    list()->setCurrentRow(itemIndex_);
    if (itemIndex_ < 0)
        list()->clearSelection();
}

void TListBox::Clear()
{
    // The index is reset before the items go, so itemsChanged and showSelection both see -1.
    itemIndex_ = -1;
    items_.Clear();
    showSelection();
}

void TListBox::SetItemHeight(float height)
{
    itemHeight_ = height;
    itemsChanged();
}

TComboBox::TComboBox(TControl* parent) : TCustomListControl(parent, new QComboBox(parent->HostWidget()))
{
    QObject::connect(combo(), &QComboBox::currentIndexChanged,
                     [this](int index) { UserInput([this, index] { SetItemIndex(index); }); });
    // Shows the initial index of -1 as no current entry.
    showSelection();
}

QComboBox* TComboBox::combo() const
{
    return static_cast<QComboBox*>(Widget());
}

void TComboBox::showItems()
{
    combo()->clear();
    combo()->addItems(items_.ToStringList());
}

void TComboBox::showSelection()
{
    const QSignalBlocker blocker(Widget());
    combo()->setCurrentIndex(itemIndex_);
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
