/*
 * Counts steps in atomics so any thread may call Start or Advance, but passes the share to Changed
 * only on the thread that made the progress. TDelayedProgress holds Show back until its delay has
 * passed, then passes each new whole percent.
 */
#include "Progress.h"

#include <algorithm>

namespace fmx {

bool IsCancellation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ECancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

void TProgress::Start(qint64 total)
{
    done_ = 0;
    // A negative total is stored as 0, so Share reports 0 rather than a negative share.
    total_ = std::max<qint64>(total, 0);
    notify();
}

void TProgress::Advance(qint64 steps)
{
    done_ += steps;
    notify();
}

double TProgress::Share() const
{
    const qint64 total = total_;
    // total_ is read once, so the test and the division use the same total even if Start runs
    // concurrently. Steps past the total still give 1.
    return total > 0 ? std::clamp(double(done_) / double(total), 0.0, 1.0) : 0.0;
}

void TProgress::CheckCancelled() const
{
    if (cancelled_)
        throw ECancelled();
}

void TProgress::notify()
{
    // Advances from other threads only count here. The owner sees their steps at its next Advance
    // or Announce.
    if (std::this_thread::get_id() == owner_)
        Changed(Share());
}

std::chrono::milliseconds TDelayedProgress::DelayFromEnvironment()
{
    bool valid = false;
    const int milliseconds = qEnvironmentVariableIntValue("TINTLATHE_PROGRESS_DELAY_MS", &valid);
    return valid && milliseconds >= 0 ? std::chrono::milliseconds(milliseconds) : kDefaultDelay;
}

TDelayedProgress::TDelayedProgress(std::chrono::milliseconds delay)
    : shownFrom_(std::chrono::steady_clock::now() + delay)
{
}

void TDelayedProgress::Changed(double share)
{
    // Truncates, so a share of 0.999 shows 99 and 100 appears only when the work is done.
    const int percent = int(share * 100);
    if (percent == percent_ || (!IsShown() && std::chrono::steady_clock::now() < shownFrom_))
        return;
    percent_ = percent;
    Show(percent);
}

}  // namespace fmx
