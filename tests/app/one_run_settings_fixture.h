// Cases of settings given for one run over CONTROL.INI: the saver's state
// and the one-run layer cleared around each, the file in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include "platform/profile_overrides.h"
#include "saver/saver.h"
#include "tests/support/temp_folder.h"

template <class Case>
class OneRunSettingsTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        resetSaverState();
        lvClearProfileOverrides();
    }
    void TearDown() override
    {
        lvClearProfileOverrides();
        resetSaverState();
    }
    ConfigFolder config;
};
