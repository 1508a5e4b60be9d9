// The settings as CONTROL.INI text in the browser's local storage (key
// "lumivex/CONTROL.INI"), handed to the profile store through a file of the
// in-memory file system, so the saver reads and writes them with the same
// profile calls as on the desktop.
#pragma once

// Points the profile store at the in-memory folder and copies the stored
// text, if any, into its CONTROL.INI.
void lvWebLoadStoredSettings();
// Copies CONTROL.INI back into local storage when it differs from what is
// stored there. Returns false (after a message) when storage refuses it.
bool lvWebStoreSettings();
