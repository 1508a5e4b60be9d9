// The scripted side of DialogBoxParamA, inside this folder.
#pragma once

#include "platform/dialogs/dialog.h"

void lvRunDialogScript(LvDialog& dialog);
void lvScriptedScreenSize(int& width, int& height);
