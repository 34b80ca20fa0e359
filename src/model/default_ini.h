#pragma once

namespace vx {
// The text of the VX.ini the program ships with, compiled into the program so
// that default values are known even when the installed copy is gone.
const char* shippedIniText();
} // namespace vx
