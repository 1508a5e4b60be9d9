#include "platform/web/page_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

PageOptions parse(std::vector<const char*> words)
{
    return parsePageOptions(static_cast<int>(words.size()), words.data());
}

TEST(PageOptions, ReadsTheSettingsTheClockAndTheTicks)
{
    const PageOptions options =
        parse({"clock=1234567", "ticks=40", "DelayMin=20", "MaxSize=-5", "saver", "other=x"});
    ASSERT_TRUE(options.ok) << options.error;
    EXPECT_EQ(options.clock_seconds, 1234567);
    EXPECT_EQ(options.ticks, 40);
    EXPECT_EQ(options.settings[0].value, 20);
    EXPECT_FALSE(options.settings[1].value.has_value());
    EXPECT_EQ(options.settings[4].value, -5);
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
    };
    for (const Case& c : cases) {
        const PageOptions options = parse({"DelayMin=10", c.word});
        EXPECT_FALSE(options.ok) << c.word;
        EXPECT_EQ(options.error, c.error);
    }
}

}  // namespace
