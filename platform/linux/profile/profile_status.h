// What the profile store can tell the program beyond the Windows calls.
#pragma once

// True once any profile write of this process failed (the program's exit
// status says so where a run saves settings).
bool lvProfileWriteFailed();
