#pragma once
// A view's drawing put off to the next turn of the event queue. A playback
// step asks for it; a playback yields to the queue only every few
// milliseconds, so of the steps in between only the last is drawn: the
// pictures of the others would never reach the screen. A view whose drawing
// replaces the last one draws the same picture however many requests it
// skipped. Whatever reads or writes the picture runs the pending drawing
// first (flush), or drops it when it clears the picture anyway (cancel).

#include <QObject>
#include <functional>

namespace vx::plot {

class DeferredDraw {
public:
    // draw runs inside owner's thread, never after owner is gone.
    DeferredDraw(QObject* owner, std::function<void()> draw) : owner_(owner), draw_(std::move(draw)) {}
    DeferredDraw(const DeferredDraw&) = delete;
    DeferredDraw& operator=(const DeferredDraw&) = delete;

    // The drawing runs at the next turn of the queue, once however often asked.
    void request()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(owner_, [this] { flush(); }, Qt::QueuedConnection);
    }
    // Runs a pending drawing now.
    void flush()
    {
        if (!pending_)
            return;
        pending_ = false;
        draw_();
    }
    // Drops a pending drawing.
    void cancel() { pending_ = false; }
    bool pending() const { return pending_; }

private:
    QObject* owner_;
    std::function<void()> draw_;
    bool pending_ = false;
};

} // namespace vx::plot
