#pragma once
// What the options dialog asks of the rest of the program: the frame's status
// panels, reloads and saving, and the redraws of the open views. The dialog
// reads and writes the data-model record itself; this interface is only for
// the calls whose effects lie outside it, so tests can record them.

#include <memory>
#include <string>
#include <vector>

namespace vx::options {

class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    virtual void setPanelText(int panel, const std::string& text) = 0;
    virtual void statusBarSet() = 0;
    // The spectrum pass again and every open view from trace CurrentTrace
    // (the frame's ReloadForms).
    virtual void reloadForms() = 0;
    // Closes the views and reads the current file again with the saved settings.
    virtual void reimport() = 0;
    // Writes the whole of VX.ini (SaveOptions); false, errno telling why,
    // when it could not be written.
    virtual bool saveOptions() = 0;
    // The spectrum pass over the current trace.
    virtual void fyllSpData() = 0;
    // The full refresh of every open view (the frame's), which the dialog
    // asks for once its values are in the record, after any reload.
    virtual void refreshViews() = 0;
    // The spectrum references' display values rebuilt for the scales in
    // force, while references are in use.
    virtual void rebuildReferences() {}
    // The display values of the spectrum in hand (levels, peak, plot points)
    // and of the spectrum references taken again for the display settings
    // now in force, without a pass: nothing is read or transformed anew.
    virtual void displayValuesAgain() {}
    // Replaces the open waterfall of the other kind by one of kind `domain`
    // (0 spectral, 1 time) in the same place; nothing when none is open.
    virtual void switchWaterfall(int domain) = 0;
    // Redraws the open waterfall of `domain`: rebuilt rows when `rebuild`,
    // new sample count when `newSampleCount`, then the image and its legend.
    virtual void redrawWaterfall(int domain, bool rebuild, bool newSampleCount) = 0;
    // Check mark of a frame menu item.
    virtual void setMenuMarked(const std::string& item, bool on) = 0;
    // Shows the view colour chooser with the caption; the decimal colour text,
    // or "" when nothing was chosen.
    virtual std::string chooseColor(const std::string& caption) = 0;
};

// The host that reaches the frame window and the open views.
std::unique_ptr<OptionsHost> makeFrameOptionsHost();

} // namespace vx::options
