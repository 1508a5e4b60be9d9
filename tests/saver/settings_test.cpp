/*
 * Checks how the saver's settings are read from its section of an ini file and written back to it.
 * The settings are globals, so a test prepares the file, calls loadSettings or saveSettings, and
 * then compares the globals or the exact text of the file. The globals outlive a test and are
 * therefore reset around those that use them. The number parser is also tested on its own, without
 * a file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/win32.h"
#include "saver/saver.h"
#include "saver/settings.h"
#include "tests/support/temp_folder.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { resetSaverState(); }
    void TearDown() override { resetSaverState(); }

    void writeSettings(const std::string& lines)
    {
        writeText(config.iniPath(), "[Screen Saver.Lumivex]\n" + lines);
    }

    ConfigFolder config;
};

void expectSettings(std::int32_t delay_min, std::int32_t delay_max, std::int32_t morph_delay,
                    std::int32_t morph_steps, std::int32_t max_size)
{
    EXPECT_EQ(DelayMin, delay_min);
    EXPECT_EQ(DelayMax, delay_max);
    EXPECT_EQ(MorphDelay, morph_delay);
    EXPECT_EQ(MorphSteps, morph_steps);
    EXPECT_EQ(MaxSize, max_size);
}

TEST_F(SettingsTest, MissingFileOrSectionGivesTheDefaults)
{
    // Sets all five to 1, which is none of the defaults, so the check passes only if loadSettings
    // assigns each of them.
    DelayMin = DelayMax = MorphDelay = MorphSteps = MaxSize = 1;
    loadSettings();
    expectSettings(350, 600, 60, 30, 300);

    writeText(config.iniPath(), "[Screen Saver.Other]\nDelayMin=1\nMaxSize=2\n");
    DelayMin = DelayMax = MorphDelay = MorphSteps = MaxSize = 1;
    loadSettings();
    expectSettings(350, 600, 60, 30, 300);
}

TEST_F(SettingsTest, ValuesReadAsDecimalText)
{
    struct Case {
        const char* line;
        const std::int32_t* variable;
        std::int32_t value;
    };
    // A number ends at its first non-digit, so 250px gives 250 and 0x10 gives 0. An empty value is
    // 0 and not the default of 350, and 2147483648 is held at INT32_MAX.
    const Case cases[] = {
        {"DelayMin=\n", &DelayMin, 0},
        {"MaxSize=250px\n", &MaxSize, 250},
        {"MaxSize=px250\n", &MaxSize, 0},
        {"DelayMin=-5\n", &DelayMin, -5},
        {"DelayMin=+7\n", &DelayMin, 7},
        {"MorphDelay=007\n", &MorphDelay, 7},
        {"MorphSteps=0x10\n", &MorphSteps, 0},
        {"DelayMax=2147483647\n", &DelayMax, INT32_MAX},
        {"DelayMax=2147483648\n", &DelayMax, INT32_MAX},
        {"DelayMax=99999999999999999999999\n", &DelayMax, INT32_MAX},
        {"DelayMin=-2147483648\n", &DelayMin, INT32_MIN},
        {"DelayMin=-2147483649\n", &DelayMin, INT32_MIN},
    };
    for (const Case& c : cases) {
        writeSettings(c.line);
        loadSettings();
        EXPECT_EQ(*c.variable, c.value) << c.line;
    }
}

TEST(SettingValue, ParsesSignAndDigitsAfterWhiteSpace)
{
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // White space is skipped only before the sign, so "- 5" gives 0, and a second sign ends the
    // number just as a letter does.
    for (const Case& c : {Case{" \t-12abc", -12}, Case{"\n+3", 3}, Case{"+", 0}, Case{"-", 0},
                          Case{"- 5", 0}, Case{"", 0}, Case{"1 2", 1}, Case{"--1", 0}}) {
        EXPECT_EQ(parseSettingValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST_F(SettingsTest, DelayCountInTheFileChangesNothing)
{
    // DelayCount is saved but not loaded: the 5 in the file leaves the variable at 100.
    writeSettings("DelayCount=5\n");
    loadSettings();
    expectSettings(350, 600, 60, 30, 300);
    EXPECT_EQ(DelayCount, 100);
}

TEST_F(SettingsTest, SaveWritesTheSixKeysInOrder)
{
    loadSettings();
    saveSettings();
    EXPECT_EQ(readText(config.iniPath()),
              "[Screen Saver.Lumivex]\n"
              "DelayMin=350\n"
              "DelayMax=600\n"
              "DelayCount=100\n"
              "MorphDelay=60\n"
              "MorphSteps=30\n"
              "MaxSize=300\n");
}

TEST_F(SettingsTest, LoadThenSaveRewritesTheLoadedValues)
{
    // MaxSize stands first here and has to stay there. Its 55px comes back as 55 because the
    // number is saved, not the text, and the absent DelayCount is added at the end of the section.
    writeText(config.iniPath(),
              "[Other]\nKeep=1\n"
              "[Screen Saver.Lumivex]\n"
              "MaxSize=55px\nDelayMin=10\nDelayMax=20\nMorphDelay=5\nMorphSteps=7\n");
    loadSettings();
    saveSettings();
    EXPECT_EQ(readText(config.iniPath()),
              "[Other]\nKeep=1\n"
              "[Screen Saver.Lumivex]\n"
              "MaxSize=55\nDelayMin=10\nDelayMax=20\nMorphDelay=5\nMorphSteps=7\n"
              "DelayCount=100\n");
}

class OddLineInTheSection : public ::testing::TestWithParam<const char*> {};

// A hand-edited line that is no key of ours never blocks a save: it stays
// byte for byte, as does every other line, and only the six keys change.
TEST_P(OddLineInTheSection, IsKeptAndTheSaveGoesThrough)
{
    resetSaverState();
    ConfigFolder config;
    const std::string odd = GetParam();
    const std::string head = "; mine\r\n[Other]\r\n  Keep = 1 \r\n[Screen Saver.Lumivex]\r\n" + odd + "\r\n";
    writeText(config.iniPath(), head + "MaxSize = 80\r\n\r\n[Last]\r\nx=y\r\n");
    loadSettings();
    EXPECT_EQ(MaxSize, 80);
    // Changes one value so that the save has to rewrite a line that already exists. The five
    // absent keys go in right after it, before the blank line, with the file's own CRLF endings.
    MaxSize = 90;
    ASSERT_TRUE(saveSettings()) << "error " << GetLastError();
    EXPECT_EQ(readText(config.iniPath()),
              head + "MaxSize=90\r\nDelayMin=350\r\nDelayMax=600\r\nDelayCount=100\r\nMorphDelay=60\r\n"
                     "MorphSteps=30\r\n\r\n[Last]\r\nx=y\r\n");
    resetSaverState();
}

// "[unclosed" must not end the section, or the MaxSize line below it would not be read as 80.
INSTANTIATE_TEST_SUITE_P(HandEdits, OddLineInTheSection,
                         ::testing::Values("=5", "a]=1", "a[=1", " = spaced ", "x]=1=2", "Odd Name = \"quoted\" ",
                                           "dup=1\r\nDUP=2", "no equals sign", "[unclosed"));

}  // namespace
