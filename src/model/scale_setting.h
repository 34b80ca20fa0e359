#pragma once
// Every import but WAV puts a scale of its own data into the vertical-scale
// settings of the record (an oscilloscope table's volts per division, Bits
// for radar and seismic words), and the views derive the value per division
// from it. That scale belongs to the data set: the settings as they stood are
// kept before the reader runs, and they are what VX.ini is written from and
// what the next import starts from.

#include "model/common_settings.h"

namespace vx {

// The scale the record's fields hold now.
VerticalScale verticalScaleOf(const CommonSettings& c);
// Keeps the settings' scale, unless one is kept already (the fields then
// hold a data set's own scale, not the settings').
void holdScaleSetting(CommonSettings& c);
// Puts the kept settings' scale back into the fields and forgets it.
void restoreScaleSetting(CommonSettings& c);
// The scale VX.ini holds for the user: the kept one while a data set shows
// its own, else the fields.
VerticalScale scaleSetting(const CommonSettings& c);

// The vertical range a time view opens with: the reference volts over the
// eight divisions, any vertical zoom dropped. Where the volts scale the
// samples (Volt mode, samples that are not volts themselves) the curve's half
// range follows in the same step, so the curve and the amplitude readouts
// keep to the labels; bits, and volts the samples hold themselves, are drawn
// and labelled by the half range alone, which stays.
void openingVoltRange(CommonSettings& c);

} // namespace vx
