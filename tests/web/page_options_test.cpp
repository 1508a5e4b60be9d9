/*
 * Checks how a web page's address parameters become saver settings, in two stages. The first stage
 * parses the words into typed values and refuses malformed numbers. The second hands the parsed
 * settings to the command line's checks and then lets the saver load them over a stored file. A
 * value can pass the first stage and still fail the second, since range and cross-setting rules
 * belong to the later one.
 */
#include "platform/web/page_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/setting_options.h"
#include "platform/profile_overrides.h"
#include "saver/saver.h"
#include "saver/settings.h"
#include "tests/app/one_run_settings_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

PageOptions parse(std::vector<const char*> words)
{
    // The vector has no null pointer at its end and no program name at its start, so the count
    // alone bounds the words and index 0 is already a parameter.
    return parsePageOptions(static_cast<int>(words.size()), words.data());
}

TEST(PageOptions, ReadsTheSettingsTheClockAndTheTicks)
{
    const PageOptions options =
        parse({"clock=1234567", "ticks=40", "DelayMin=20", "MaxSize=-5", "saver", "other=x"});
    ASSERT_TRUE(options.ok) << options.error;
    EXPECT_EQ(options.clock_seconds, 1234567);
    EXPECT_EQ(options.ticks, 40);
    EXPECT_EQ(options.settings.gap_min, 20);
    EXPECT_FALSE(options.settings.gap_max.has_value());
    // Parsing accepts -5 because it is a whole number; the lower limit of 50 is applied later, by
    // applySettingOptions, as the NegativePicture case shows.
    EXPECT_EQ(options.settings.picture_max, -5);
    EXPECT_TRUE(options.saver);
    EXPECT_FALSE(options.configure);
    EXPECT_TRUE(parse({"configure"}).configure);
}

TEST(PageOptions, RefusesValuesThatAreNoWholeNumberInRange)
{
    struct Case {
        const char* word;
        const char* error;
    };
    const Case cases[] = {
        {"clock=soon", "invalid clock='soon' (expected whole seconds, 0 or more)"},
        {"clock=-1", "invalid clock='-1' (expected whole seconds, 0 or more)"},
        {"clock=", "invalid clock='' (expected whole seconds, 0 or more)"},
        {"ticks=1000001", "invalid ticks='1000001' (expected 0 to 1000000)"},
        {"MorphSteps=3.5", "invalid MorphSteps='3.5' (expected a whole number)"},
        {"DelayMax=99999999999", "invalid DelayMax='99999999999' (expected a whole number)"},
        {"max-size=big", "invalid max-size='big' (expected a whole number)"},
    };
    for (const Case& c : cases) {
        // A good word comes first, so the message has to name the later, bad one.
        const PageOptions options = parse({"DelayMin=10", c.word});
        EXPECT_FALSE(options.ok) << c.word;
        EXPECT_EQ(options.error, c.error);
    }
}

// The address's settings go through the command line's checks and its
// one-run layer: what the saver then reads, or the message naming the
// parameter as the address gave it; the stored file is never written.
struct VisitCase {
    const char* name;
    std::vector<const char*> words;
    const char* error;  // nullptr: accepted
    // What the saver then reads: DelayMin, DelayMax, MorphSteps, MorphDelay, MaxSize.
    std::int32_t read[5];
};

void PrintTo(const VisitCase& case_, std::ostream* out)
{
    *out << case_.name;
}

class PageSettings : public OneRunSettingsTest<VisitCase> {};

TEST_P(PageSettings, AreCheckedAndHeldForTheVisitOnly)
{
    const VisitCase& c = GetParam();
    // DelayMin and MaxSize are left out on purpose: the 350 and 300 expected below are what
    // loadSettings gives when neither the address nor the file sets them.
    const std::string stored = "[Screen Saver.Lumivex]\nDelayMax=400\nMorphSteps=20\nMorphDelay=40\n";
    writeText(config.iniPath(), stored);
    const PageOptions options = parse(c.words);
    // Even the refused cases must parse, so that their message is known to come from the second
    // stage.
    ASSERT_TRUE(options.ok) << options.error;
    std::string error;
    // The names go along so that a message can quote the spelling used: 49 is refused as
    // "max-size" or "MaxSize", whichever was given.
    const bool ok = applySettingOptions(options.settings, error, options.names);
    if (c.error != nullptr) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.error);
    } else {
        ASSERT_TRUE(ok) << error;
        // No case expects -1, so a value that loadSettings fails to set shows up instead of
        // passing on what an earlier case left.
        DelayMin = DelayMax = MorphSteps = MorphDelay = MaxSize = -1;
        loadSettings();  // as the saver does when its window is made
        const std::int32_t read[5] = {DelayMin, DelayMax, MorphSteps, MorphDelay, MaxSize};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(read[i], c.read[i]) << "value " << i;
    }
    // Holds for accepted and refused cases alike.
    EXPECT_EQ(readText(config.iniPath()), stored);
}

// MorphDelay is a spread above MorphSteps, so the file's 20 and 40 mean 20 to 60 frames. With
// min-frames=30 the greatest stays 60 and the spread becomes 30; with max-frames=50 the least
// stays 20 and the spread is 50 - 20 = 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageSettings,
    ::testing::Values(
        VisitCase{"NoneGiven", {"clock=5"}, nullptr, {350, 400, 20, 40, 300}},
        VisitCase{"TheCommandLinesNames",
                  {"min-gap=5", "max-gap=9", "min-frames=10", "max-frames=40", "max-size=60"},
                  nullptr,
                  {5, 9, 10, 30, 60}},
        VisitCase{"TheFilesNames",
                  {"DelayMin=5", "DelayMax=9", "MorphSteps=10", "MorphDelay=7", "MaxSize=60"},
                  nullptr,
                  {5, 9, 10, 7, 60}},
        // The greatest frame count stays where the file put it, as on the command line.
        VisitCase{"LeastFramesOnly", {"min-frames=30"}, nullptr, {350, 400, 30, 30, 300}},
        VisitCase{"SpreadOverTheFilesLeast", {"MorphDelay=5"}, nullptr, {350, 400, 20, 5, 300}},
        VisitCase{"TheLaterOfTwoNamesWins", {"MaxSize=70", "max-size=90"}, nullptr, {350, 400, 20, 40, 90}},
        VisitCase{"GreatestFramesAfterASpread", {"MorphDelay=5", "max-frames=50"}, nullptr, {350, 400, 20, 30, 300}},
        VisitCase{"SpreadAfterGreatestFrames", {"max-frames=50", "MorphDelay=5"}, nullptr, {350, 400, 20, 5, 300}},
        VisitCase{"SmallPictureByEitherName", {"max-size=49"}, "max-size must be 50 or more, not 49", {}},
        VisitCase{"NegativePicture", {"MaxSize=-5"}, "MaxSize must be 50 or more, not -5", {}},
        VisitCase{"NoSpread", {"MorphDelay=0"}, "MorphDelay must be 1 or more, not 0", {}},
        VisitCase{"NoFrames", {"MorphSteps=0"}, "MorphSteps must be 1 or more, not 0", {}},
        VisitCase{"LeastFramesAboveTheFilesGreatest", {"min-frames=60"},
                  "min-frames 60 must be less than the greatest number of frames, 60 (from CONTROL.INI)", {}},
        VisitCase{"LeastGapAboveTheFilesGreatest", {"DelayMin=500"},
                  "DelayMin 500 must not be more than the greatest gap, 400 (from CONTROL.INI)", {}},
        VisitCase{"GreatestGapBelowTheLeast", {"min-gap=50", "max-gap=40"},
                  "max-gap 40 must not be less than the least gap, 50", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
