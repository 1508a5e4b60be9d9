// The settings as CONTROL.INI text in the browser's local storage (key
// "lumivex/CONTROL.INI"), handed to the profile store through a file of the
// in-memory file system, so the saver reads and writes them with the same
// profile calls as on the desktop.
#pragma once

// Points the profile store at the in-memory folder, copies the stored text,
// if any, into its CONTROL.INI, and from then on has every change of that
// file stored before it is made: when the browser refuses (private mode,
// storage full) the write fails, with ENOSPC or EACCES as its reason, and
// the file stays as it was.
void lvWebLoadStoredSettings();
