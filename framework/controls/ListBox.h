#pragma once

#include "Controls.h"

#include "framework/platform/Classes.h"

class QComboBox;
class QListWidget;

namespace fmx {

// A list of text lines with an object per line; Items is a string list.
class TListBox : public TControl {
public:
    explicit TListBox(TControl* parent);
    ~TListBox() override;

    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    int Count() const { return items_.Count(); }
    int ItemIndex() const { return itemIndex_; }
    // Raises OnChange when the index changes; -1 selects nothing.
    void SetItemIndex(int index);
    // Clears the items; the selection goes with them at once, also inside
    // an update, and nothing is raised.
    void Clear();
    float ItemHeight() const { return itemHeight_; }
    void SetItemHeight(float height);

    TNotifyEvent OnChange;

protected:
    void DoBeginUpdate() override { items_.BeginUpdate(); }
    void DoEndUpdate() override { items_.EndUpdate(); }

private:
    QListWidget* list() const;
    void itemsChanged();
    void showSelection();
    TStringList items_;
    int itemIndex_ = -1;
    float itemHeight_ = 0;
};

// A drop-down list of text items.
class TComboBox : public TControl {
public:
    explicit TComboBox(TControl* parent);
    ~TComboBox() override;

    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    int Count() const { return items_.Count(); }
    int ItemIndex() const { return itemIndex_; }
    // Raises OnChange when the index changes; -1 selects nothing.
    void SetItemIndex(int index);
    // The selected item's text, empty when nothing is selected.
    QString Text() const;
    void SetDropDownWidth(int width);

    TNotifyEvent OnChange;

protected:
    void DoBeginUpdate() override { items_.BeginUpdate(); }
    void DoEndUpdate() override { items_.EndUpdate(); }

private:
    QComboBox* combo() const;
    void itemsChanged();
    void showSelection();
    TStringList items_;
    int itemIndex_ = -1;
};

}  // namespace fmx
