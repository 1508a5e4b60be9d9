/*
 * Pins down how a Morph carries dots from a start set to a destination set, watched through the
 * current set and the plan. start builds a plan with an entry for each dot of the larger set and
 * copies the start dots into current; each step then moves the dots whose delay has run out, and
 * the first call that moves none drops the surplus dots and ends the transition. Delays and the
 * partners of extra dots come from the shared random generator, so tests that need particular
 * values seed it first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dots/morph.h"
#include "saver/random.h"
#include "tests/core/random_support.h"
#include "tests/core/support.h"

namespace {

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Dot i of a test set stands at (base + i, -base - i, 0.5 * i) / 16.
void fillSet(Dots& dots, int count, int base, Colour colour = {10, 20, 30})
{
    dots.clear();
    for (int i = 0; i < count; ++i) {
        // Sixteenths are exact in binary, so halfway positions can be compared with ==. Blue grows
        // by i to tell dots apart, and the cast wraps it past 255: a base blue of 255 gives 255,
        // 0, 1.
        dots.add(Vector4((base + i) / 16.0, (-base - i) / 16.0, 0.5 * i / 16.0, 1), colour.red,
                 colour.green, static_cast<std::uint8_t>(colour.blue + i));
    }
}

void expectSameDot(const Dots& actual, std::int32_t i, const Dots& expected, std::int32_t j)
{
    const Vector4 a = actual.getPosition(i);
    const Vector4 e = expected.getPosition(j);
    EXPECT_EQ(a.x, e.x);
    EXPECT_EQ(a.y, e.y);
    EXPECT_EQ(a.z, e.z);
    EXPECT_EQ(a.w, e.w);
    Colour ca{};
    Colour ce{};
    actual.getColour(i, ca.red, ca.green, ca.blue);
    expected.getColour(j, ce.red, ce.green, ce.blue);
    EXPECT_EQ(ca.red, ce.red);
    EXPECT_EQ(ca.green, ce.green);
    EXPECT_EQ(ca.blue, ce.blue);
}

void expectSameSet(const Dots& actual, const Dots& expected)
{
    // Stops before the loop on unequal sizes, which could otherwise read past the end of the
    // shorter set. The ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::int32_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        expectSameDot(actual, i, expected, i);
    }
}

// Sets of the system's capacity.
struct Sets {
    Dots start{10000};
    Dots dest{10000};
    Dots current{10000};
};

TEST(Morph, NewEngineIsDoneAndStepChangesNothing)
{
    Morph morph;
    EXPECT_TRUE(morph.isDone());
    morph.step();
    EXPECT_TRUE(morph.isDone());
    EXPECT_EQ(morph.planSize(), 0);
}

TEST(Morph, StepWhileDoneLeavesCurrentAlone)
{
    Sets sets;
    fillSet(sets.start, 3, 0);
    fillSet(sets.dest, 3, 5);
    Morph morph;
    morph.start(&sets.start, &sets.dest, &sets.current, 1, 0, 0);
    while (!morph.isDone()) {
        morph.step();
    }
    // The fourth dot serves as a marker: a step that still cut the set to the destination size
    // would bring the count back to 3.
    sets.current.add(Vector4(0.9, 0.9, 0.9, 1), 1, 1, 1);
    morph.step();
    EXPECT_EQ(sets.current.size(), 4);
}

TEST(Morph, TravelsInStepsWithoutDrawingForASingleDelay)
{
    Sets sets;
    fillSet(sets.start, 3, 0, {255, 0, 0});
    fillSet(sets.dest, 3, 8, {0, 0, 255});
    // Seeding twice with one value lets the test peek at the next number and put the generator
    // back. Equal delay limits and equal set sizes leave nothing to draw.
    seedRandom(777);
    const int next_value = nextRandom();
    seedRandom(777);

    Morph morph;
    morph.start(&sets.start, &sets.dest, &sets.current, 2, 0, 0);
    EXPECT_FALSE(morph.isDone());
    expectSameSet(sets.current, sets.start);

    morph.step();
    EXPECT_FALSE(morph.isDone());
    ASSERT_EQ(sets.current.size(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        const Vector4 p = sets.current.getPosition(i);
        // After step 1 of 2 both weights are 0.5, and 0.5 * 255 = 127.5 is cut to 127.
        const Vector4 half = 0.5 * sets.start.getPosition(i) + 0.5 * sets.dest.getPosition(i);
        EXPECT_EQ(p.x, half.x);
        EXPECT_EQ(p.y, half.y);
        EXPECT_EQ(p.z, half.z);
        EXPECT_EQ(p.w, 1.0);
        Colour c{};
        sets.current.getColour(i, c.red, c.green, c.blue);
        EXPECT_EQ(c.red, 127);
        EXPECT_EQ(c.green, 0);
    }
    // Blue is checked for dot 0 alone: fillSet wraps the destination's blue to 0 and 1 for the
    // other two dots, so their halfway values differ.
    Colour first{};
    sets.current.getColour(0, first.red, first.green, first.blue);
    EXPECT_EQ(first.blue, 127);  // (255, 0, 0) -> (0, 0, 255) halfway

    morph.step();
    EXPECT_FALSE(morph.isDone());
    expectSameSet(sets.current, sets.dest);

    // The dots have arrived, but the engine is done only after a further call that finds no dot
    // left to move.
    morph.step();
    EXPECT_TRUE(morph.isDone());
    expectSameSet(sets.current, sets.dest);
    EXPECT_EQ(nextRandom(), next_value);  // nothing was drawn
}

TEST(Morph, OneStepArrivesAtOnceAndTheNextEnds)
{
    Sets sets;
    fillSet(sets.start, 4, 0);
    fillSet(sets.dest, 4, 3, {200, 100, 50});
    Morph morph;
    morph.start(&sets.start, &sets.dest, &sets.current, 1, 0, 0);
    morph.step();
    EXPECT_FALSE(morph.isDone());
    expectSameSet(sets.current, sets.dest);
    morph.step();
    EXPECT_TRUE(morph.isDone());
    expectSameSet(sets.current, sets.dest);
}

TEST(Morph, EqualChannelCanReadOneLowerOnTheWay)
{
    Sets sets;
    fillSet(sets.start, 1, 0, {13, 13, 13});
    fillSet(sets.dest, 1, 4, {13, 13, 13});
    Morph morph;
    // Both ends hold 13, yet each weighted product is rounded and the sum is cut to an integer,
    // which can cost a whole unit. Blending as start + t * (dest - start) would keep 13 and fail
    // here.
    morph.start(&sets.start, &sets.dest, &sets.current, 30, 0, 0);
    for (int i = 0; i < 7; ++i) {
        morph.step();
    }
    Colour c{};
    sets.current.getColour(0, c.red, c.green, c.blue);
    EXPECT_EQ(c.red, 12);  // 23/30 * 13 + 7/30 * 13 = 12.999999999999998
}

TEST(Morph, ColourBlendsAndTruncates)
{
    Sets sets;
    sets.start.add(Vector4(0, 0, 0, 1), 0, 255, 100);
    sets.dest.add(Vector4(1, 1, 1, 1), 255, 0, 201);
    Morph morph;
    morph.start(&sets.start, &sets.dest, &sets.current, 3, 0, 0);
    // Red after one step is 2/3 * 0 + 1/3 * 255 = 85; blue is 2/3 * 100 + 1/3 * 201 = 133.67, cut
    // to 133. The last row is the destination itself.
    const Colour expected[] = {{85, 170, 133}, {170, 85, 167}, {255, 0, 201}};
    for (const Colour& colour : expected) {
        morph.step();
        Colour c{};
        sets.current.getColour(0, c.red, c.green, c.blue);
        EXPECT_EQ(c.red, colour.red);
        EXPECT_EQ(c.green, colour.green);
        EXPECT_EQ(c.blue, colour.blue);
    }
}

TEST(Morph, ExtraDotsSplitOffStartDots)
{
    Sets sets;
    fillSet(sets.start, 2, 0, {1, 2, 3});
    fillSet(sets.dest, 3, 6, {7, 8, 9});
    Morph morph;
    morph.start(&sets.start, &sets.dest, &sets.current, 2, 0, 0);
    ASSERT_EQ(sets.current.size(), 3);
    // Nothing seeds the generator here, so either start dot may be the one that splits. The extra
    // dot begins exactly on it and travels to its own destination.
    const std::int32_t origin = morph.planEntries()[2].start_index;
    ASSERT_TRUE(origin == 0 || origin == 1);
    expectSameDot(sets.current, 2, sets.start, origin);
    EXPECT_FALSE(morph.planEntries()[2].remove);
    for (int i = 0; i < 3; ++i) {
        morph.step();
    }
    EXPECT_TRUE(morph.isDone());
    expectSameSet(sets.current, sets.dest);
}

TEST(Morph, SurplusDotsMergeAndAreDropped)
{
    Sets sets;
    fillSet(sets.start, 3, 0, {1, 2, 3});
    fillSet(sets.dest, 2, 6, {7, 8, 9});
    Morph morph;
    morph.start(&sets.start, &sets.dest, &sets.current, 2, 0, 0);
    ASSERT_EQ(morph.planSize(), 3);
    const MorphEntry& surplus = morph.planEntries()[2];
    EXPECT_TRUE(surplus.remove);
    ASSERT_TRUE(surplus.dest_index == 0 || surplus.dest_index == 1);
    morph.step();
    morph.step();
    // The surplus dot stays in current until the ending call. After the last moving step it lies
    // exactly on its destination dot, so dropping it leaves no gap.
    ASSERT_EQ(sets.current.size(), 3);
    expectSameDot(sets.current, 2, sets.dest, surplus.dest_index);
    morph.step();
    EXPECT_TRUE(morph.isDone());
    expectSameSet(sets.current, sets.dest);
}

TEST(Morph, NoDotMovingInTheFirstStepEndsAtOnce)
{
    Sets sets;
    fillSet(sets.start, 5, 0);
    fillSet(sets.dest, 3, 6);
    Morph morph;
    // A dot with delay 5 first moves in call 6, so call 1 finds no movement and ends the
    // transition. The set is cut from 5 dots to 3, which still stand at their start positions.
    morph.start(&sets.start, &sets.dest, &sets.current, 4, 5, 5);
    for (std::int32_t i = 0; i < morph.planSize(); ++i) {
        EXPECT_EQ(morph.planEntries()[i].delay, 5);
    }
    morph.step();
    EXPECT_TRUE(morph.isDone());
    ASSERT_EQ(sets.current.size(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        expectSameDot(sets.current, i, sets.start, i);
    }
}

TEST(Morph, BothSetsEmpty)
{
    Sets sets;
    // A leftover dot shows that start empties current. Two empty sets are allowed, but the
    // transition still takes one call to end.
    sets.current.add(Vector4(), 1, 1, 1);
    Morph morph;
    morph.start(&sets.start, &sets.dest, &sets.current, 3, 0, 10);
    EXPECT_FALSE(morph.isDone());
    EXPECT_EQ(sets.current.size(), 0);
    morph.step();
    EXPECT_TRUE(morph.isDone());
    EXPECT_EQ(sets.current.size(), 0);
}

// Delay first, then the start or destination index, entry by entry.
TEST(Morph, RandomNumbersAreDrawnInPlanOrder)
{
    struct Expected {
        std::int32_t delay;
        std::int32_t start_index;
        std::int32_t dest_index;
        bool remove;
    };
    struct Case {
        int start_size;
        int dest_size;
        std::vector<Expected> plan;
    };
    // The first three entries draw a delay only; later ones draw a delay and a partner from the
    // smaller set. Both cases thus use the same nine draws, and only the field that takes the
    // partner differs: start_index when a dot splits, dest_index when it merges.
    const Case cases[] = {
        {3, 6, {{13, 0, 0, false}, {35, 1, 1, false}, {47, 2, 2, false},
                {40, 0, 3, false}, {42, 1, 4, false}, {9, 1, 5, false}}},
        {6, 3, {{13, 0, 0, false}, {35, 1, 1, false}, {47, 2, 2, false},
                {40, 3, 0, true}, {42, 4, 1, true}, {9, 5, 1, true}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.start_size);
        Sets sets;
        fillSet(sets.start, test.start_size, 0);
        fillSet(sets.dest, test.dest_size, 10);
        seedRandom(12345);
        Morph morph;
        morph.start(&sets.start, &sets.dest, &sets.current, 5, 0, 60);
        ASSERT_EQ(morph.planSize(), static_cast<std::int32_t>(test.plan.size()));
        for (std::int32_t i = 0; i < morph.planSize(); ++i) {
            SCOPED_TRACE(i);
            const MorphEntry& entry = morph.planEntries()[i];
            EXPECT_EQ(entry.delay, test.plan[static_cast<std::size_t>(i)].delay);
            EXPECT_EQ(entry.start_index, test.plan[static_cast<std::size_t>(i)].start_index);
            EXPECT_EQ(entry.dest_index, test.plan[static_cast<std::size_t>(i)].dest_index);
            EXPECT_EQ(entry.remove, test.plan[static_cast<std::size_t>(i)].remove);
            EXPECT_EQ(entry.own_index, i);
            EXPECT_EQ(entry.steps_done, 0);
            expectSameDot(sets.current, i, sets.start, entry.start_index);
        }
    }
}

// The transition ends at the first call in which no dot takes a step.
TEST(Morph, EndsAtTheFirstCallWithoutMovement)
{
    for (std::uint32_t seed : {1u, 5u, 99u, 2024u, 31337u}) {
        SCOPED_TRACE(seed);
        Sets sets;
        fillSet(sets.start, 7, 0);
        fillSet(sets.dest, 4, 9);
        seedRandom(seed);
        const std::int32_t in_steps = 3;
        Morph morph;
        morph.start(&sets.start, &sets.dest, &sets.current, in_steps, 0, 12);
        std::vector<std::int32_t> delays;
        for (std::int32_t i = 0; i < morph.planSize(); ++i) {
            delays.push_back(morph.planEntries()[i].delay);
        }
        // Works out the ending call from the delays alone. A dot with delay d moves in calls d + 1
        // to d + in_steps, so with 3 steps and delays 0 and 5 there is a gap at call 4, and the
        // transition ends there although the second dot has not set out. The search ends because
        // no dot moves after the largest delay plus in_steps.
        int end = 1;
        for (;; ++end) {
            bool moving = false;
            for (std::int32_t d : delays) {
                moving = moving || (d < end && end <= d + in_steps);
            }
            if (!moving) {
                break;
            }
        }
        for (int call = 1; call < end; ++call) {
            morph.step();
            ASSERT_FALSE(morph.isDone()) << call;
        }
        morph.step();
        EXPECT_TRUE(morph.isDone());
        EXPECT_EQ(sets.current.size(), 4);
    }
}

TEST(Morph, StartDuringATransitionBeginsAgain)
{
    Sets sets;
    fillSet(sets.start, 4, 0);
    fillSet(sets.dest, 4, 9);
    Morph morph;
    morph.start(&sets.start, &sets.dest, &sets.current, 5, 0, 0);
    morph.step();
    morph.step();
    Dots other_start(10000);
    fillSet(other_start, 6, 20);
    // The old plan of 4 entries gives way to one of 6 and current is filled anew, so the two steps
    // already taken leave no trace. Then one step arrives and the next drops the two surplus dots.
    morph.start(&other_start, &sets.dest, &sets.current, 1, 0, 0);
    EXPECT_EQ(morph.planSize(), 6);
    expectSameSet(sets.current, other_start);
    morph.step();
    morph.step();
    EXPECT_TRUE(morph.isDone());
    expectSameSet(sets.current, sets.dest);
}

TEST(Morph, OnePlanAllocationPerTransitionAndNonePerFrame)
{
    Sets sets;
    fillSet(sets.start, 50, 0);
    fillSet(sets.dest, 70, 3);
    Morph morph;
    // The sets are built and filled before the count is read, so start is measured alone: one
    // allocation, although the plan has 70 entries.
    long before = allocationCount();
    morph.start(&sets.start, &sets.dest, &sets.current, 10, 0, 20);
    EXPECT_EQ(allocationCount(), before + 1);
    before = allocationCount();
    while (!morph.isDone()) {
        morph.step();
    }
    EXPECT_EQ(allocationCount(), before);
}

TEST(Morph, NoStorageForThePlanEndsAtOnce)
{
    Sets sets;
    fillSet(sets.start, 3, 0);
    fillSet(sets.dest, 3, 9);
    fillSet(sets.current, 2, 40);
    Dots before(10000);
    before.copyFrom(sets.current);
    Morph morph;
    {
        // Only the non-throwing operator new fails in this scope, so start has to ask for its plan
        // that way and treat null as a transition that ends at once, with current untouched.
        FailingAllocations failing;
        morph.start(&sets.start, &sets.dest, &sets.current, 5, 0, 0);
    }
    EXPECT_TRUE(morph.isDone());
    expectSameSet(sets.current, before);
    morph.step();
    expectSameSet(sets.current, before);
}

TEST(Morph, BrokenRequirementsAreReportedAndLeaveTheEngineIdle)
{
    struct Case {
        const char* name;
        int start_size;
        int dest_size;
        int current_capacity;
        bool null_set;
        bool current_is_start;
        std::int32_t in_steps;
        std::int32_t delaymin;
        std::int32_t delaymax;
        const char* report;
    };
    // Each row breaks one requirement and meets the others, so exactly one report is expected. In
    // the row with the small current the larger set has 5 dots, and 5 < 5 is false: the capacity
    // must exceed the count.
    const Case cases[] = {
        {"null set", 3, 3, 10000, true, false, 5, 0, 10,
         "Morph: (start != NULL) && (dest != NULL) && (current != NULL)"},
        {"no steps", 3, 3, 10000, false, false, 0, 0, 10,
         "Morph: (in_steps > 0) && (delaymax >= delaymin) && (delaymin >= 0)"},
        {"delays crossed", 3, 3, 10000, false, false, 5, 10, 9,
         "Morph: (in_steps > 0) && (delaymax >= delaymin) && (delaymin >= 0)"},
        {"negative delay", 3, 3, 10000, false, false, 5, -1, 10,
         "Morph: (in_steps > 0) && (delaymax >= delaymin) && (delaymin >= 0)"},
        {"empty start", 0, 3, 10000, false, false, 5, 0, 10,
         "Morph: (start->size() > 0) == (dest->size() > 0)"},
        {"empty destination", 3, 0, 10000, false, false, 5, 0, 10,
         "Morph: (start->size() > 0) == (dest->size() > 0)"},
        {"current too small", 3, 5, 5, false, false, 5, 0, 10,
         "Morph: count < current->capacity()"},
        {"current is start", 3, 3, 10000, false, true, 5, 0, 10,
         "Morph: (current != start) && (current != dest)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Dots start(10000);
        Dots dest(10000);
        Dots current(test.current_capacity);
        fillSet(start, test.start_size, 0);
        fillSet(dest, test.dest_size, 9);
        fillSet(current, 2, 30);
        Dots& expected_current = test.current_is_start ? start : current;
        Dots before(expected_current.capacity());

        // A running transition, which the broken start abandons.
        Dots running_start(10000);
        Dots running_dest(10000);
        fillSet(running_start, 2, 50);
        fillSet(running_dest, 2, 60);
        Morph morph;
        morph.start(&running_start, &running_dest, &current, 3, 0, 0);
        ASSERT_FALSE(morph.isDone());
        // The running start has copied its own dots into current, so it is filled again before the
        // snapshot is taken.
        fillSet(current, 2, 30);
        before.copyFrom(expected_current);

        // Set up after the running start and once per row, so its list holds reports of the broken
        // call only.
        InvariantRecorder recorder;
        morph.start(test.null_set ? nullptr : &start, &dest,
                    test.current_is_start ? &start : &current, test.in_steps, test.delaymin,
                    test.delaymax);
        EXPECT_EQ(morph.planEntries(), nullptr);
        EXPECT_EQ(morph.planSize(), 0);
        ASSERT_EQ(recorder.reports().size(), 1u);
        EXPECT_EQ(recorder.reports()[0], test.report);
        EXPECT_TRUE(morph.isDone());
        expectSameSet(expected_current, before);
        morph.step();
        expectSameSet(expected_current, before);
    }
}

TEST(Morph, RandomInRangeRoundsTheFractionToSinglePrecision)
{
    struct Case {
        std::int32_t mind;
        std::int32_t maxd;
        int r;
        std::int32_t result;
    };
    // The result is mind plus r / 32767 times the width, cut to an integer. 32767 is 31 * 1057, so
    // r = 1057 stands right at the edge of 1; for 10 to 20, r = 16384 gives 10 + 5.0002, cut to
    // 15.
    const Case cases[] = {
        {0, 31, 1057, 0},  // 1057 / 32767 is 1/31 in double, a little less in float
        {0, 31, 1058, 1},    {0, 60, 0, 0},         {0, 60, 32767, 60},
        {0, 60, 32766, 59},  {0, 60, 547, 1},       {0, 60, 546, 0},
        {10, 20, 16384, 15}, {7, 8, 32766, 7},      {7, 8, 32767, 8},
        {0, 1, 32767, 1},    {0, 1000000, 1, 30},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.r);
        seedRandom(seedFor(test.r));
        EXPECT_EQ(Morph::randomInRange(test.mind, test.maxd), test.result);
    }
}

TEST(Morph, RandomInRangeCountsOverEveryValue)
{
    int zeros = 0;
    int sixties = 0;
    for (int r = 0; r <= 32767; ++r) {
        seedRandom(seedFor(r));
        const std::int32_t value = Morph::randomInRange(0, 60);
        zeros += value == 0 ? 1 : 0;
        sixties += value == 60 ? 1 : 0;
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 60);
    }
    // r * 60 / 32767 stays below 1 up to r = 546, which makes 547 zeros counting r = 0; only r =
    // 32767 reaches 60.
    EXPECT_EQ(zeros, 547);
    EXPECT_EQ(sixties, 1);
}

TEST(Morph, RandomInRangeOfOneValueDrawsNothing)
{
    seedRandom(4242);
    const int next_value = nextRandom();
    seedRandom(4242);
    // A range of one value returns without drawing, which is what keeps a single delay from moving
    // the random sequence.
    EXPECT_EQ(Morph::randomInRange(5, 5), 5);
    EXPECT_EQ(Morph::randomInRange(0, 0), 0);
    EXPECT_EQ(nextRandom(), next_value);
}

TEST(Morph, RandomInRangeReportsABrokenRange)
{
    InvariantRecorder recorder;
    seedRandom(4242);
    const int next_value = nextRandom();
    seedRandom(4242);
    // The value returned for a broken range is left open; the test holds only the report and that
    // no number is drawn.
    Morph::randomInRange(5, 4);
    Morph::randomInRange(-1, 4);
    ASSERT_EQ(recorder.reports().size(), 2u);
    EXPECT_EQ(recorder.reports()[0], "Morph: (maxd >= mind) && (mind >= 0)");
    EXPECT_EQ(nextRandom(), next_value);
}

}  // namespace
