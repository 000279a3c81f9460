/*
 * Keeps Value as a float clamped to 0..Max and shows it on the widget rounded to a whole number.
 */
#include "ProgressBar.h"

#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace fmx {

TProgressBar::TProgressBar(TControl* parent) : TControl(parent, new QProgressBar(parent->HostWidget()))
{
    bar()->setRange(0, int(max_));
    bar()->setTextVisible(true);
}

QProgressBar* TProgressBar::bar() const
{
    return static_cast<QProgressBar*>(Widget());
}

void TProgressBar::SetValue(float value)
{
    value_ = std::clamp(value, 0.0f, max_);
    bar()->setValue(int(std::lround(value_)));
}

void TProgressBar::SetMax(float max)
{
    max_ = std::max(max, 0.0f);
    bar()->setMaximum(int(std::lround(max_)));
    // Applying the value again lowers it to a new, smaller Max.
    SetValue(value_);
}

}  // namespace fmx
