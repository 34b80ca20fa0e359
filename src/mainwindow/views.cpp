/*
 * Keeps one registry of the open views and their factories, indexed by view kind, plus the set of
 * dialog hooks. The frame's side records and forgets views through the detail functions, and the
 * accessors read the same slots. Kinds out of range are ignored on writing and give null or an
 * empty function on reading.
 */
#include "mainwindow/views.h"

#include <QRect>
#include <QWidget>
#include <array>

#include "mainwindow/snapshot.h"
#include "mainwindow/view_registry.h"

namespace vx::gui {

namespace {
constexpr int kKinds = 6; // indexed by ActiveView 1..5

// The view pointers are not owned; whoever deletes a view must have its slot cleared first.
struct Registry {
    std::array<View*, kKinds> open{};
    std::array<ViewFactory, kKinds> factories;
};

Registry& registry()
{
    // Built on first use, so a module can install a factory even during static initialisation.
    static Registry r;
    return r;
}

bool validKind(ViewKind kind) { return kind >= ViewTime && kind <= ViewBscanTime; }

template <typename T>
T* openAs(ViewKind kind)
{
    // The cast gives null for a closed view and also for one registered under a kind whose type it
    // does not have.
    return dynamic_cast<T*>(openView(kind));
}
} // namespace

QRect View::plotRect() const
{
    // widget() is not const in the interface; the rectangle does not change it.
    QWidget* w = const_cast<View*>(this)->widget();
    return w ? w->rect() : QRect();
}

bool View::PrintNu()
{
    QWidget* w = widget();
    return w && saveViewSnapshot(*w);
}

View* openView(ViewKind kind) { return validKind(kind) ? registry().open[kind] : nullptr; }

void refreshOpenViews()
{
    // Each view is looked up just before its refresh, so one forgotten during an earlier refresh
    // is skipped.
    for (ViewKind kind : {ViewSpectrum, ViewTime, ViewPhase, ViewBscan, ViewBscanTime})
        if (View* v = openView(kind))
            v->refresh();
}

SpectrumView* frmFFT_A() { return openAs<SpectrumView>(ViewSpectrum); }
TimeView* frmTime() { return openAs<TimeView>(ViewTime); }
PhaseView* frmFasa() { return openAs<PhaseView>(ViewPhase); }
WaterfallView* frmBscan() { return openAs<WaterfallView>(ViewBscan); }
WaterfallView* frmBscan_Time() { return openAs<WaterfallView>(ViewBscanTime); }

void setViewFactory(ViewKind kind, ViewFactory factory)
{
    if (validKind(kind))
        registry().factories[kind] = std::move(factory);
}

bool hasViewFactory(ViewKind kind) { return validKind(kind) && static_cast<bool>(registry().factories[kind]); }

void clearViewFactories()
{
    for (auto& f : registry().factories)
        f = nullptr;
}

DialogHooks& dialogs()
{
    static DialogHooks hooks;
    return hooks;
}

void clearDialogHooks() { dialogs() = DialogHooks{}; }

namespace detail {

void setOpenView(ViewKind kind, View* view)
{
    if (validKind(kind))
        registry().open[kind] = view;
}

void forgetOpenView(ViewKind kind) { setOpenView(kind, nullptr); }

// Hands out a copy, so replacing the registered factory does not disturb one that is running.
ViewFactory viewFactory(ViewKind kind) { return validKind(kind) ? registry().factories[kind] : ViewFactory{}; }

} // namespace detail

} // namespace vx::gui
