/*
 * Expands a sparse list of toolbar buttons into a full table at compile time and answers lookups
 * by tag. The list holds only the slots that are in use, each with its own number, so rows can be
 * added or removed without renumbering the others. The finished table has one element for every
 * number, which lets callers reach a button by position without searching. Several buttons share a
 * tool tip or an icon, so the tag is what tells them apart.
 */
#include "mainwindow/toolbar_table.h"

namespace vx::gui {

namespace {
using S = ButtonStyle;

// Every button that is not an empty slot; the gaps are empty buttons.
constexpr ToolButtonSpec kButtons[] = {
    {1, "Import", "Import File", S::Button, 52, "Import"},
    {2, "Open", "Open Vornadexalis File", S::Button, 1, ""},
    {3, "Options", "Options", S::Button, 54, ""},
    {4, "Info", "File Info", S::Button, 55, ""},
    {5, "Save as", "Save as ..", S::Button, 3, ""},
    {6, "Export", "Export ", S::Button, 56, ""},
    {7, "Print", "Print", S::Button, 2, ""},
    {8, "1", "", S::Separator, 0, ""},
    {9, "First", "Skip to Start", S::Button, 4, ""},
    {10, "Rew", "Rew", S::Button, 5, ""},
    {11, "Pause", "Pause", S::Button, 6, ""},
    {12, "Fwd", "Fwd", S::Button, 7, ""},
    {13, "End", "Skip to End", S::Button, 8, ""},
    {14, "2", "", S::Separator, 0, ""},
    {15, "Spectrum", "Spectrum", S::Button, 9, ""},
    {16, "O-scope", "O-scope", S::Button, 10, ""},
    {17, "Phase", "Phase", S::Button, 11, ""},
    {18, "Waterfall", "Waterfall", S::Button, 12, "Phase"},
    {19, "All open", "All open", S::Button, 62, ""},
    {20, "", "", S::Separator, 0, ""},
    {21, "FFT_LineColor", "Line Color", S::Button, 14, "ALineColor"},
    {22, "FFT_BackColor", "Background Color", S::Button, 15, "ABColor"},
    {23, "FFT_GridColor", "Grid Color", S::Button, 16, "GridColor"},
    {24, "FFT_ShowGrid", "Show Grid", S::Check, 17, ""},
    {25, "FFT_AsLine", "Line", S::Button, 19, ""},
    {26, "FFT_AsBar", "Bar", S::Button, 20, ""},
    {27, "FFT_x_lin", "x lin", S::Button, 21, ""},
    {28, "FFT_x_log", "x log", S::Button, 22, ""},
    {29, "FFT_y_lin", "y lin", S::Button, 23, ""},
    {30, "FFT_y_log", "y log", S::Button, 24, ""},
    {31, "Autoscale", "Autoscale", S::Button, 58, "Autoscale"},
    {32, "Autotune", "Autotune", S::Check, 59, "Autotune"},
    {33, "Span", "Span", S::Check, 26, "Span"},
    {34, "", "", S::Separator, 0, ""},
    {35, "", "", S::Separator, 0, ""},
    {38, "", "", S::Separator, 0, ""},
    {39, "GPR Filter", "GPR Filter", S::Button, 33, ""},
    {41, "THD", "THD", S::Check, 27, ""},
    {42, "THD+N", "THD+N", S::Check, 28, ""},
    {43, "SFDR", "SFDR", S::Check, 29, ""},
    {44, "SINAD", "SINAD", S::Check, 30, ""},
    {45, "SNR", "SNR", S::Check, 31, ""},
    {46, "ENOB", "ENOB", S::Check, 32, ""},
    {47, "Whitening", "Whitening", S::Check, 60, "Whitening"},
    {48, "FFT Filter", "FFT Filter", S::Check, 57, "FFT Filter"},
    {52, "", "", S::Separator, 0, ""},
    {53, "Reference", "Reference", S::Button, 34, ""},
    {54, "Level", "Level", S::Check, 18, ""},
    {55, "Markers", "Markers", S::Check, 25, ""},
    {56, "Text", "Text", S::Button, 13, ""},
    {60, "", "", S::Separator, 0, ""},
    {61, "LC_O", "Line color", S::Button, 14, ""},
    {62, "BC_O", "Background color", S::Button, 15, ""},
    {63, "GC_O", "Grid color", S::Button, 16, ""},
    {64, "SG_O", "Show grid", S::Check, 17, ""},
    {65, "ZoomIn", "Zoom In", S::Button, 36, "+"},
    {66, "ZoomOut", "Zoom Out", S::Button, 38, ""},
    {67, "NoZoom", "No Zoom", S::Button, 37, ""},
    {68, "VertZoom", "Vertical Zoom", S::Button, 63, ""},
    {69, "", "", S::Separator, 0, ""},
    {72, "Flip", "Flip", S::Check, 53, ""},
    {73, "Gain", "Gain", S::Button, 64, ""},
    {74, "MaxA", "Max ampl", S::Check, 39, ""},
    {75, "MinA", "Min ampl", S::Check, 40, ""},
    {76, "PtP", "Peak to Peak", S::Check, 41, ""},
    {82, "", "", S::Separator, 0, ""},
    {83, "Cursor", "Cursor", S::Check, 49, ""},
    {84, "Reference_O", "Reference", S::Button, 34, ""},
    {85, "Text_O", "Text", S::Button, 13, ""},
    {86, "", "", S::Separator, 0, ""},
    {92, "LC_P", "Line Color", S::Button, 14, ""},
    {93, "BC_P", "Background Color ", S::Button, 15, ""},
    {94, "GC_P", "Grid Color", S::Button, 16, ""},
    {95, "SG_P", "Show Grid", S::Check, 17, ""},
    {96, "", "", S::Separator, 0, ""},
    {97, "Ref_P", "Reference", S::Button, 34, ""},
    {98, "T_P", "Text", S::Button, 13, ""},
    {104, "Palette", "Palette", S::Button, 51, ""},
    {105, "T_W", "Text", S::Button, 13, ""},
};

// Works in two passes: the first numbers every slot, the second copies the listed buttons over
// their slots. A number with no row, such as 40, therefore still yields an element with index 40,
// the Empty style, icon 0 and no texts.
constexpr std::array<ToolButtonSpec, kButtonCount> buildTable()
{
    // The braces apply the member defaults of ToolButtonSpec, which is where the Empty style of
    // the gaps comes from.
    std::array<ToolButtonSpec, kButtonCount> table{};
    for (int i = 0; i < kButtonCount; ++i)
        table[i].index = i + 1;
    // The row's own number picks the slot, not its place in the list: button 39 goes to element
    // 38. Two rows with the same number would not be reported; the later one would replace the
    // earlier.
    for (const auto& b : kButtons)
        table[b.index - 1] = b;
    return table;
}

// Being constexpr, the table is built by the compiler, so a row numbered below 1 or above
// kButtonCount stops the build instead of writing outside the array. It also needs no set-up at
// run time and can be read during static initialisation.
constexpr auto kTable = buildTable();
} // namespace

// The reference stays valid for the whole run, as do the string views in the elements, which point
// at literals.
const std::array<ToolButtonSpec, kButtonCount>& toolButtonTable() { return kTable; }

// Compares the whole tag, case included: "Reference" gives 53 and "Reference_O" gives 84. The
// search runs in index order, so the lowest number wins if a tag occurs twice.
int toolButtonIndex(std::string_view tag)
{
    for (const ToolButtonSpec& b : kTable)
        if (b.tag == tag)
            return b.index;
    return 0;
}

} // namespace vx::gui
