#pragma once
// VX.ini: the settings file in the program folder. The record's settings-backed
// fields are read from it at start-up and at every reload, written whole when
// the options dialog is confirmed, and in part for the reference colours.

#include <functional>
#include <string>
#include <vector>

namespace vx {

// Reads every key into common(). A key that is missing, empty, not a number or
// out of its field's range takes the value of the shipped VX.ini, and the user
// is told once, in one message, which keys were replaced. A missing VX.ini is
// first recreated from the shipped one. Returns the names of replaced keys.
std::vector<std::string> ReadINI();

// Writes every key from common(), the vertical scale as the settings hold it
// (scaleSetting). A key whose stored text reads as the value to write keeps
// its text. False, errno telling why, when the file could not be written.
bool SaveOptions();

// Writes the six reference-curve colour keys.
bool SaveReferColors_toINI();

// True when all four start keys are 1: the View menu's "All open" check mark.
bool allStartViewsOn();

// Where every ReadINI (start-up and reload alike) puts the "All open" check
// mark. The frame installs it; without one the mark is nowhere to set.
void setAllOpenMarkHandler(std::function<void(bool marked)> handler);

} // namespace vx
