// The setup dialog run through the Linux dialog layer without a display:
// CONTROL.INI in a temporary folder, a script acting as the user.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dialogs/dialog_script.h"
#include "platform/screensaver.h"
#include "resources/resource_ids.h"
#include "saver/dialogs.h"
#include "tests/support/temp_folder.h"

class SetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RegisterDialogClasses(nullptr)); }
    void TearDown() override { lvSetDialogScript(nullptr); }

    // Opens the setup dialog as the library does; the script plays the user
    // in it and in the About box it opens.
    INT_PTR runSetup(LvDialogScript script) {
        lvSetDialogScript(std::move(script));
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_SETUP), nullptr, configureDialogThunk, 0);
    }

    void writeSettings(const std::string& lines) {
        writeText(config.iniPath(), "[Screen Saver.Lumivex]\n" + lines);
    }
    bool settingsFileExists() const { return std::filesystem::exists(config.iniPath()); }
    std::string settingsFile() const { return readText(config.iniPath()); }

    ConfigFolder config;
};

// The five boxes in the order 1001, 1002, 1004, 1005, 1006.
inline std::string shownSettings(HWND dialog) {
    std::string shown;
    for (int id : {IDC_DELAY_MIN, IDC_DELAY_MAX, IDC_FRAMES_MIN, IDC_FRAMES_MAX, IDC_MAX_SIZE}) {
        if (!shown.empty()) shown += ' ';
        shown += lvDialogItemText(dialog, id);
    }
    return shown;
}
