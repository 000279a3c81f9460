#pragma once

#include "Controls.h"

#include "framework/core/Classes.h"

class QComboBox;
class QListWidget;

namespace fmx {

// Text items with an object per line and one selected index, shown by a
// list or a drop-down.
class TCustomListControl : public TControl {
public:
    ~TCustomListControl() override;

    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    int Count() const { return items_.Count(); }
    int ItemIndex() const { return itemIndex_; }
    // Raises OnChange when the index changes; -1 selects nothing.
    void SetItemIndex(int index);

    TNotifyEvent OnChange;

protected:
    TCustomListControl(TControl* parent, QWidget* widget);
    void DoBeginUpdate() override { items_.BeginUpdate(); }
    void DoEndUpdate() override { items_.EndUpdate(); }
    // Brings the widget's rows in line with Items.
    virtual void showItems() = 0;
    virtual void showSelection() = 0;
    void itemsChanged();

    TStringList items_;
    int itemIndex_ = -1;
};

// A list of text lines with an object per line; Items is a string list. A
// line wider than the list is shortened in the middle and shown whole as
// its tooltip.
class TListBox : public TCustomListControl {
public:
    explicit TListBox(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("listboxstyle"); }

    // Clears the items; the selection goes with them at once, also inside
    // an update, and nothing is raised.
    void Clear();
    float ItemHeight() const { return itemHeight_; }
    void SetItemHeight(float height);

private:
    QListWidget* list() const;
    void showItems() override;
    void showSelection() override;
    float itemHeight_ = 0;
};

// A drop-down list of text items.
class TComboBox : public TCustomListControl {
public:
    explicit TComboBox(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("comboboxstyle"); }

    // The selected item's text, empty when nothing is selected.
    QString Text() const;
    void SetDropDownWidth(int width);

private:
    QComboBox* combo() const;
    void showItems() override;
    void showSelection() override;
};

}  // namespace fmx
