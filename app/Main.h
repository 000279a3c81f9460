#pragma once

#include <QWidget>

// The one window of the program.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
};
