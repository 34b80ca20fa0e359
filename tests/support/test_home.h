#pragma once
// Every test program runs with $VX_HOME pointing at a fresh temporary program
// folder, removed when the program ends, so no test touches a user's files.

#include <string>

namespace vx::test {

// Creates the temporary program folder and points $VX_HOME at it.
void setUpTestHome();
// Removes it again.
void tearDownTestHome();
// The folder made by setUpTestHome().
const std::string& testHome();
// A fresh empty folder below the test home, for one test's files.
std::string freshFolder(const std::string& name);

} // namespace vx::test
