// The settings options laid over CONTROL.INI: the setup dialog's rules, the
// option named when one is broken, and a file that is never written.
#include "app/setting_options.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/profile_overrides.h"
#include "saver/saver.h"
#include "saver/settings.h"
#include "tests/app/one_run_settings_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs a table of cases in which numbers given as options are laid over a CONTROL.INI section, and
// checks what the saver would then read. For a case, the section is written if there is one,
// applySettingOptions gets the options, and then either its error text is compared or loadSettings
// runs and five globals are compared. loadSettings has to come second, since the options show in
// what it reads. Either way the file must end as it began: with the same text, or still absent.
struct OverCase {
    const char* name;
    const char* file;  // the section's lines; nullptr: no file
    SettingOptions given;
    const char* error;  // nullptr: accepted
    // What the saver then reads: DelayMin, DelayMax, MorphSteps, MorphDelay, MaxSize.
    std::int32_t read[5];
};

void PrintTo(const OverCase& case_, std::ostream* out)
{
    *out << case_.name;
}

class SettingOptionsOverFile : public OneRunSettingsTest<OverCase> {};

TEST_P(SettingOptionsOverFile, FollowTheDialogsRulesAndNeverWriteTheFile)
{
    const OverCase& c = GetParam();
    std::string before;
    if (c.file != nullptr) {
        before = std::string("[Screen Saver.Lumivex]\n") + c.file;
        writeText(config.iniPath(), before);
    }
    std::string error;
    const bool ok = applySettingOptions(c.given, error);
    if (c.error != nullptr) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.error);
    } else {
        ASSERT_TRUE(ok) << error;
        // No accepted case expects -1, so a global that loadSettings leaves alone fails the
        // comparison instead of passing with a value kept from an earlier case.
        DelayMin = DelayMax = MorphSteps = MorphDelay = MaxSize = -1;
        loadSettings();  // as the saver does when its window is made
        const std::int32_t read[5] = {DelayMin, DelayMax, MorphSteps, MorphDelay, MaxSize};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(read[i], c.read[i]) << "value " << i;
    }
    if (c.file == nullptr)
        EXPECT_FALSE(std::filesystem::exists(config.iniPath()));
    else
        EXPECT_EQ(readText(config.iniPath()), before);
}

// The arguments go into SettingOptions by position, so their order matters. Passing none leaves an
// option out, which is not the same as 0: a given 0 is refused, as NoFrames shows.
SettingOptions given(std::optional<std::int32_t> frames_min, std::optional<std::int32_t> frames_max,
                     std::optional<std::int32_t> gap_min, std::optional<std::int32_t> gap_max,
                     std::optional<std::int32_t> picture_max)
{
    return SettingOptions{frames_min, frames_max, gap_min, gap_max, picture_max};
}

constexpr auto none = std::nullopt;

// MorphDelay is a span, not the greatest count: 10 and 40 frames are read back as MorphSteps 10
// and MorphDelay 40 - 10 = 30. With 20 and 80 in the file the greatest is 100, so a new least of
// 50 leaves a delay of 50. Keys that are absent read as 350, 600, 30, 60 and 300, in the order of
// the read array. Refused rows leave that array empty because it is not looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingOptionsOverFile,
    ::testing::Values(
        OverCase{"AllFiveWithoutAFile", nullptr, given(10, 40, 5, 9, 60), nullptr, {5, 9, 10, 30, 60}},
        OverCase{"AllFiveOverAFile", "DelayMin=1\nDelayMax=2\nMorphSteps=3\nMorphDelay=4\nMaxSize=70\n",
                 given(10, 11, 7, 7, 50), nullptr, {7, 7, 10, 1, 50}},
        // The greatest frame count stays where the file put it.
        OverCase{"LeastFramesKeepsTheFilesGreatest", "MorphSteps=20\nMorphDelay=80\n", given(50, none, none, none, none),
                 nullptr, {350, 600, 50, 50, 300}},
        OverCase{"GreatestFramesOnly", nullptr, given(none, 31, none, none, none), nullptr, {350, 600, 30, 1, 300}},
        OverCase{"NothingGivenLeavesTheFilesOwnFaults", "MaxSize=10\n", given(none, none, none, none, none),
                 nullptr, {350, 600, 30, 60, 10}},
        OverCase{"TheFilesOwnFaultIsNotBlamedOnAnOption", "MaxSize=10\n", given(none, none, 2, none, none), nullptr,
                 {2, 600, 30, 60, 10}},
        OverCase{"NoFrames", nullptr, given(0, none, none, none, none), "--min-frames must be 1 or more, not 0", {}},
        OverCase{"GreatestNotAboveLeast", nullptr, given(none, 30, none, none, none),
                 "--max-frames 30 must be greater than the least number of frames, 30 (from CONTROL.INI)", {}},
        OverCase{"BothFrameCountsGiven", nullptr, given(40, 20, none, none, none),
                 "--max-frames 20 must be greater than the least number of frames, 40", {}},
        OverCase{"LeastAboveTheFilesGreatest", "MorphSteps=10\nMorphDelay=5\n", given(15, none, none, none, none),
                 "--min-frames 15 must be less than the greatest number of frames, 15 (from CONTROL.INI)", {}},
        OverCase{"NoGap", nullptr, given(none, none, 0, none, none), "--min-gap must be 1 or more, not 0", {}},
        OverCase{"LeastGapAboveTheFilesGreatest", "DelayMax=400\n", given(none, none, 500, none, none),
                 "--min-gap 500 must not be more than the greatest gap, 400 (from CONTROL.INI)", {}},
        OverCase{"GreatestGapBelowTheLeast", nullptr, given(none, none, none, 100, none),
                 "--max-gap 100 must not be less than the least gap, 350 (from CONTROL.INI)", {}},
        OverCase{"SmallPicture", nullptr, given(none, none, none, none, 49), "--max-size must be 50 or more, not 49",
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
