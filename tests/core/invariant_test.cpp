/*
 * Tests that a broken invariant reaches the installed handler with its module and condition text,
 * and that swapping handlers returns the previous one. The handler is shared state, so tests that
 * swap it by hand put the original back.
 */
#include <gtest/gtest.h>

#include "saver/invariant.h"
#include "tests/core/support.h"

namespace {

TEST(Invariant, HoldingConditionReportsNothing)
{
    InvariantRecorder recorder;
    EXPECT_TRUE(checkInvariant(true, "Dots", "dots_size < 10000"));
    EXPECT_TRUE(recorder.reports().empty());
}

TEST(Invariant, BrokenConditionIsReportedWithItsModule)
{
    InvariantRecorder recorder;
    EXPECT_FALSE(checkInvariant(false, "Morph", "(maxd >= mind) && (mind >= 0)"));
    ASSERT_EQ(recorder.reports().size(), 1u);
    EXPECT_EQ(recorder.reports()[0], "Morph: (maxd >= mind) && (mind >= 0)");
}

void ignore(const char*, const char*) {}

TEST(Invariant, SetHandlerReturnsThePreviousOne)
{
    const InvariantHandler original = setInvariantHandler(ignore);
    EXPECT_NE(original, nullptr);
    EXPECT_EQ(setInvariantHandler(original), ignore);
}

#ifndef _WIN32
TEST(Invariant, DefaultHandlerWritesOneLineToStandardError)
{
    // A null argument selects the default handler. The original is kept first, since a test that
    // ended without restoring it would change the next ones.
    const InvariantHandler original = setInvariantHandler(nullptr);
    testing::internal::CaptureStderr();
    checkInvariant(false, "Dots", "dots_size < 10000");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lumivex: Dots: dots_size < 10000\n");
    setInvariantHandler(original);
}
#endif

}  // namespace
