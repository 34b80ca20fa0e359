/*
 * Lays out the frame's whole menu tree as one constant flat list, with no code beyond handing it
 * out. Each row gives its own name and its parent's name, and the nesting follows from those
 * links: mnuRef names mnuRR, mnuRR names mnuEdit, and mnuEdit has an empty parent, so it is a
 * root. Row order matters twice, since a parent stands above its items and siblings are listed in
 * sequence.
 */
#include "mainwindow/menu_table.h"

namespace vx::gui {

namespace {
using K = MenuKind;
// Value for enabledAtStart, the last column. Rows spell it out even though the field defaults to
// true, so the start state can be read straight down the column.
constexpr bool on = true;
// The start state belongs to each row alone and isn't inherited. mnuCurve is off while its
// mnuCurvLine is on, but mnuRR and its mnuRef are both off, so enabling mnuRR by itself leaves
// mnuRef's own state off.
constexpr bool off = false;

// Columns follow the field order of MenuSpec, because the rows are filled by position. The parent
// column holds a name, not a caption: items of the menu shown as Tools must say mnuSettings. Names
// are unique, dividers included, and need to stay so for a parent link to mean one row. Shortcuts
// are unique too; Qt runs neither command when two enabled ones share a key. An ampersand marks
// the Alt letter, and the six on the menu bar (F, E, T, V, W, H) differ.
constexpr MenuSpec kMenus[] = {
    {"mnuFile", "&File", "", K::Menu, "", on},
    {"mnuOpen", "Import", "mnuFile", K::Item, "Ctrl+I", on},
    {"mnuOimp", "Open Vornadexalis File", "mnuFile", K::Item, "Ctrl+O", on},
    {"mnuExport", "Export to ..", "mnuFile", K::Item, "Ctrl+E", off},
    {"mnuSw", "Save window as ", "mnuFile", K::Item, "Ctrl+S", off},
    {"mnuPrint", "Print", "mnuFile", K::Item, "Ctrl+P", off},
    {"mnuExit", "Exit", "mnuFile", K::Item, "Ctrl+X", on},

    {"mnuEdit", "&Edit", "", K::Menu, "", on},
    {"mnuRR", "Reference", "mnuEdit", K::Menu, "", off},
    {"mnuRef", "Reference Spectrum", "mnuRR", K::Item, "Ctrl+R", off},
    {"mnuRefO", "Reference O-scope", "mnuRR", K::Item, "", off},
    {"mnuRefPh", "Reference Phase", "mnuRR", K::Item, "", off},
    {"mnuLevel", "Level", "mnuEdit", K::Item, "", off},
    {"mnuMarkers", "Markers", "mnuEdit", K::Item, "Ctrl+M", off},
    {"mnuTT", "Text", "mnuEdit", K::Menu, "", off},
    {"mnuTextEdit", "Text Spectrum", "mnuTT", K::Item, "Ctrl+T", off},
    {"mnuTO", "Text O-scope", "mnuTT", K::Item, "", off},
    {"mnuTP", "Text Phase", "mnuTT", K::Item, "", off},
    {"mnuTW", "Text Waterfall", "mnuTT", K::Item, "", off},
    {"mnuSp4", "________________", "mnuEdit", K::Divider, "", off},
    {"mnuCur", "Cursor", "mnuEdit", K::Item, "", off},

    {"mnuSettings", "&Tools", "", K::Menu, "", on},
    {"mnuOp", "Options", "mnuSettings", K::Item, "F2", on},
    {"mnuFInf", "File Info", "mnuSettings", K::Item, "F3", off},
    {"mnuSep1", "_________________", "mnuSettings", K::Divider, "", off},
    {"mnuGPR", "GPR Filter", "mnuSettings", K::Item, "", off},
    {"mnuThd", "THD", "mnuSettings", K::Item, "", off},
    {"mnuThdN", "THD+N", "mnuSettings", K::Item, "", off},
    {"mnuSdr", "SDR", "mnuSettings", K::Item, "", off},
    {"mnuSnd", "SND", "mnuSettings", K::Item, "", off},
    {"mnuSnr", "SNR", "mnuSettings", K::Item, "", off},
    {"mnuEnob", "ENOB", "mnuSettings", K::Item, "", off},
    {"mnuWhite", "Whitening", "mnuSettings", K::Item, "", off},
    {"mnuBCF", "FFT filter", "mnuSettings", K::Item, "Ctrl+B", off},
    {"mnuSp", "________________", "mnuSettings", K::Divider, "", off},
    {"mnuFlip", "Flip", "mnuSettings", K::Item, "Ctrl+F", off},
    {"mnuGain", "Gain", "mnuSettings", K::Item, "", off},
    {"mnuMxA", "Max. Ampl.", "mnuSettings", K::Item, "", off},
    {"mnuMa", "Min. Ampl.", "mnuSettings", K::Item, "", off},
    {"mnuPP", "Peak to Peak", "mnuSettings", K::Item, "", off},

    {"mnuView", "&View", "", K::Menu, "", on},
    {"mnuFFT", "Spectrum", "mnuView", K::Item, "F5", off},
    {"mnuTime", "O-scope", "mnuView", K::Item, "F6", off},
    {"mnuPhase", "Phase", "mnuView", K::Item, "F7", off},
    {"mnuBscan", "Waterfall", "mnuView", K::Item, "F8", off},
    {"mnuOlOp", "All open", "mnuView", K::Item, "F9", off},
    {"mnuSep", "_________________", "mnuView", K::Divider, "", off},
    {"mnuLC", "Line Color", "mnuView", K::Item, "", off},
    {"mnuBC", "Background Color", "mnuView", K::Item, "", off},
    {"mnuGC", "Grid Color", "mnuView", K::Item, "", off},
    {"mnuZoomIn", "Zoom In", "mnuView", K::Item, "", off},
    {"mnuZoomOut", "Zoom Out", "mnuView", K::Item, "", off},
    {"mnuNoZoom", "No Zoom", "mnuView", K::Item, "", off},
    {"mnuVertZoom", "Vertical Zoom", "mnuView", K::Item, "", off},
    {"mnuCurve", "Curve", "mnuView", K::Menu, "", off},
    {"mnuCurvLine", "Line", "mnuCurve", K::Item, "", on},
    {"mnuCurvBar", "Bar", "mnuCurve", K::Item, "", on},
    {"mnuXaxis", "X axis", "mnuView", K::Menu, "", off},
    {"mnuxl", "X lin", "mnuXaxis", K::Item, "", on},
    {"mnuxlog", "X log", "mnuXaxis", K::Item, "", on},
    {"mnuYax", "Y axis", "mnuView", K::Menu, "", off},
    {"mnuylin", "Y lin", "mnuYax", K::Item, "", on},
    {"mnuYlog", "Y log", "mnuYax", K::Item, "", on},
    {"mnuAutoscale", "Autoscale", "mnuView", K::Item, "", off},
    {"mnuAutotune", "Autotune", "mnuView", K::Item, "", off},
    {"mnuSpan", "Span", "mnuView", K::Item, "Ctrl+N", off},
    {"mnuPalettet", "Palette", "mnuView", K::Item, "", off},

    {"mnuWindow", "&Window", "", K::Menu, "", on},
    {"mnuCasc", "Cascade", "mnuWindow", K::Item, "", on},
    {"mnuHor", "Horizontal", "mnuWindow", K::Item, "", on},
    {"mnuVert", "Vertical", "mnuWindow", K::Item, "", on},

    {"mnuHelp", "&Help", "", K::Menu, "", on},
    {"mnuGSH", "Vornadexalis Help", "mnuHelp", K::Item, "F1", on},
    {"mnuAbout", "About", "mnuHelp", K::Item, "", on},

    {"mnuMyPopUp", "MenuP", "", K::Popup, "", on},
    {"mnuDM", "Delete Marker", "mnuMyPopUp", K::Item, "", on},
    {"mnuPup", "MenP", "", K::Popup, "", on},
    {"mnMM", "Marker Mode", "mnuPup", K::Item, "", on},
    {"mnuPopUp", "Exit Marker Mode", "mnuPup", K::Item, "", on},
    {"mnuPupT", "MenPT", "", K::Popup, "", on},
    {"mnuExMT", "Exit Markers", "mnuPupT", K::Item, "", on},
    {"mnuTimeY", "TimeY", "", K::Popup, "", on},
    {"mnuEYS", "Edit Y_scale", "mnuTimeY", K::Item, "", on},
};
} // namespace

// The span takes its length from the array, so a new row needs no count changed. The table and the
// literals its string views point to have static storage, so callers may keep the span or any view
// from it for the whole run.
std::span<const MenuSpec> menuTable() { return kMenus; }

} // namespace vx::gui
