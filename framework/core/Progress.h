#pragma once

// Long work tells how far it is and learns whether to stop. The work calls
// Start with its number of steps, then Advance, from any thread; it calls
// CheckCancelled where stopping leaves nothing half done, which raises
// ECancelled once Cancel was asked. What shows the share (the window's
// status line, a terminal line) overrides Changed, which runs only on the
// thread the progress was made on, so a window may process its events there.

#include "framework/core/Exception.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace fmx {

// Work stopped because its user asked to; not a failure.
class ECancelled : public Exception {
public:
    ECancelled() : Exception(QStringLiteral("Cancelled.")) {}
};

// Whether failure is an ECancelled.
bool IsCancellation(const std::exception_ptr& failure);

class TProgress {
public:
    TProgress() = default;
    virtual ~TProgress() = default;
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // From here on the work has total steps, none done.
    void Start(qint64 total);
    // steps more are done.
    void Advance(qint64 steps = 1);
    // The share done, 0 to 1.
    double Share() const;
    // Tells the share done as it is now: on the progress's own thread after
    // steps other threads made.
    void Announce() { notify(); }

    void Cancel() { cancelled_ = true; }
    bool IsCancelled() const { return cancelled_; }
    void CheckCancelled() const;

protected:
    // The share done changed (or the work started); on the thread that made
    // the progress only.
    virtual void Changed(double /*share*/) {}

private:
    void notify();

    const std::thread::id owner_ = std::this_thread::get_id();
    std::atomic<qint64> total_{0};
    std::atomic<qint64> done_{0};
    std::atomic<bool> cancelled_{false};
};

// A step of work that may be given no progress: stops when cancelled,
// else counts the steps done.
inline void ProgressStep(TProgress* progress, qint64 steps = 1)
{
    if (progress) {
        progress->CheckCancelled();
        progress->Advance(steps);
    }
}

// Progress that shows itself only once the work has run for a while, so
// quick work shows nothing: Show gets each new whole percent from then on.
class TDelayedProgress : public TProgress {
public:
    static constexpr std::chrono::milliseconds kDefaultDelay{500};
    // Milliseconds from TINTLATHE_PROGRESS_DELAY_MS when it holds a whole
    // number, else the default.
    static std::chrono::milliseconds DelayFromEnvironment();

    explicit TDelayedProgress(std::chrono::milliseconds delay);
    bool IsShown() const { return percent_ >= 0; }

protected:
    virtual void Show(int percent) = 0;

private:
    void Changed(double share) final;

    const std::chrono::steady_clock::time_point shownFrom_;
    int percent_ = -1;
};

}  // namespace fmx
