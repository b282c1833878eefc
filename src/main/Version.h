// The program's version (the CMake project version) and the commit it was built from: empty
// outside a git checkout, with "-modified" when the checkout had uncommitted changes.
#pragma once

extern const char* const kSumorollVersion;
extern const char* const kSumorollCommit;
