#pragma once

#include "Controls.h"

class QProgressBar;

namespace fmx {

// The share of long work done, from Min to Max.
class TProgressBar : public TControl {
public:
    explicit TProgressBar(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("progressbarstyle"); }

    float Value() const { return value_; }
    void SetValue(float value);
    float Max() const { return max_; }
    void SetMax(float max);

private:
    QProgressBar* bar() const;
    float value_ = 0;
    float max_ = 100;
};

}  // namespace fmx
