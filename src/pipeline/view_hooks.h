#pragma once
// The calls the pipeline makes into open views, without reaching Qt. The GUI
// installs a hook when the view opens and clears it when the view closes; an
// empty hook is a closed view, and calling it does nothing.

#include <functional>
#include <string>

namespace vx {

struct ViewHooks {
    // frmFFT_A.Resized: lay the spectrum view out again and redraw it.
    std::function<void()> spectrumResized;
    // frmFFT_A.Draw_ref: redraw the spectrum references after a full-view mapping.
    std::function<void()> drawRef;
    // frmFFT_A.Draw_s: redraw the spectrum after a span mapping of the references.
    std::function<void()> drawS;
    // Status-bar panel 7 of the main window: the name of the FFT window in use.
    std::function<void(const std::string&)> windowName;
};

// The one set of hooks.
ViewHooks& viewHooks();

// Clears every hook (all views closed). Tests call it in their fixtures.
void resetViewHooks();

// Call a hook if a view has installed it.
void callSpectrumResized();
void callDrawRef();
void callDrawS();
void callWindowName(const std::string& name);

} // namespace vx
