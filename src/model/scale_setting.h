#pragma once
// Every import but WAV puts a scale of its own data into the vertical-scale
// settings of the record (an oscilloscope table's volts per division, Bits
// for radar and seismic words), and the views derive the value per division
// from it. That scale belongs to the data set: the settings as they stood are
// kept before the reader runs, and they are what VX.ini is written from and
// what the next import starts from.

#include <optional>

namespace vx {

struct CommonSettings;

// The vertical scale of the time view as VX.ini stores it: ShowVertical,
// Reference and RefDel.
struct VerticalScale {
    int VerticalUnit = 0;
    float ReferenceVolts = 0;
    float RefDel = 0;
    bool operator==(const VerticalScale&) const = default;
};

// The scale the record's fields hold now.
VerticalScale verticalScaleOf(const CommonSettings& c);
// Keeps the settings' scale, unless one is kept already (the fields then
// hold a data set's own scale, not the settings').
void holdScaleSetting(const CommonSettings& c);
// Puts the kept settings' scale back into the fields and forgets it.
void restoreScaleSetting(CommonSettings& c);
// The scale VX.ini holds for the user: the kept one while a data set shows
// its own, else the fields.
VerticalScale scaleSetting(const CommonSettings& c);

// The kept scale, nothing while the fields hold the settings'. The options
// dialog edits it where the user sets the scale, and puts it back on Cancel.
std::optional<VerticalScale>& heldScaleSetting();

} // namespace vx
