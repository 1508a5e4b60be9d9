/*
 * Exercises the dot container: adding, reading, deactivating, compacting, copying and clearing,
 * along with its limits and its handling of bad input. Most tests write the contents as a short
 * string, which fill turns into dots and names turns back, so expected results can be compared as
 * text. Deactivating just marks a dot and compact later removes the marked ones, so the order of
 * these calls decides what a test sees. Helpers from the support header make allocations fail,
 * count them, and record broken invariants so that a test can go on and inspect the reports.
 */
#include <gtest/gtest.h>

#include <string>

#include "dots/dots.h"
#include "tests/core/support.h"

namespace {

// Dots named by letter: the letter is the red channel and x the position.
void addNamed(Dots& dots, char name)
{
    // The letter is stored twice, so a test can tell whether position and colour moved together:
    // 'A' gives an x of 65 and a red of 65.
    dots.add(Vector4(name, 0.5, -0.5, 1), static_cast<std::uint8_t>(name), 2, 3);
}

// The names of the dots in index order.
std::string names(const Dots& dots)
{
    // Inactive dots are included, so a hole still reads as 'x' until compact is called.
    std::string result;
    for (std::int32_t i = 0; i < dots.size(); ++i) {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        dots.getColour(i, red, green, blue);
        result += static_cast<char>(red);
    }
    return result;
}

// Builds a set from a pattern: letters are active dots, 'x' inactive ones.
void fill(Dots& dots, const std::string& pattern)
{
    // Clearing first lets one set serve many patterns.
    dots.clear();
    for (char name : pattern) {
        addNamed(dots, name);
    }
    // Dots are appended in order, so an index here is also a position in the pattern. This holds
    // while the pattern is shorter than the capacity; further dots would not be stored.
    for (std::int32_t i = 0; i < dots.size(); ++i) {
        if (pattern[static_cast<std::size_t>(i)] == 'x') {
            dots.deactivate(i);
        }
    }
}

TEST(Dots, AddStoresEveryField)
{
    Dots dots(10);
    dots.add(Vector4(0.25, -0.5, 0.75, 1), 10, 20, 30);
    ASSERT_EQ(dots.size(), 1);
    const Vector4 p = dots.getPosition(0);
    EXPECT_EQ(p.x, 0.25);
    EXPECT_EQ(p.y, -0.5);
    EXPECT_EQ(p.z, 0.75);
    EXPECT_EQ(p.w, 1.0);
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    dots.getColour(0, red, green, blue);
    EXPECT_EQ(red, 10);
    EXPECT_EQ(green, 20);
    EXPECT_EQ(blue, 30);
    EXPECT_TRUE(dots.isActive(0));
}

// A capacity of 10000 takes 9999 dots, and a capacity of 1 takes none. Adds beyond that are
// dropped without harm, and a negative capacity counts as 0.
TEST(Dots, HoldsOneDotFewerThanItsCapacity)
{
    struct Case {
        std::int32_t capacity;
        std::int32_t adds;
        std::int32_t size;
    };
    const Case cases[] = {{10000, 10000, 9999}, {10000, 9999, 9999}, {2, 5, 1},
                          {1, 3, 0},            {0, 3, 0},           {-5, 3, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.capacity);
        Dots dots(test.capacity);
        EXPECT_EQ(dots.capacity(), test.capacity > 0 ? test.capacity : 0);
        for (std::int32_t i = 0; i < test.adds; ++i) {
            dots.add(Vector4(i, 0, 0, 1), 1, 2, 3);
        }
        EXPECT_EQ(dots.size(), test.size);
        if (test.size > 0) {
            // Each x is the number of its add, so this shows that the surplus adds did not
            // overwrite the last dot: with capacity 2 and five adds, the one kept is number 0.
            EXPECT_EQ(dots.getPosition(test.size - 1).x, test.size - 1);
        }
    }
}

TEST(Dots, FailedAllocationLeavesAnEmptySetOfCapacityZero)
{
    // Must be in place before the set is built, because the constructor is what allocates. The set
    // then behaves as one of capacity 0, and adding to it does nothing.
    FailingAllocations failing;
    Dots dots(10000);
    EXPECT_EQ(dots.capacity(), 0);
    dots.add(Vector4(), 1, 2, 3);
    EXPECT_EQ(dots.size(), 0);
}

TEST(Dots, StorageIsAllocatedOnceInTheConstructor)
{
    const long before = allocationCount();
    Dots dots(100);
    // One allocation serves all fields of the dots.
    EXPECT_EQ(allocationCount(), before + 1);
    // Twice the capacity, so a set that grew when full would be caught by the count below.
    for (int i = 0; i < 200; ++i) {
        addNamed(dots, 'A');
    }
    dots.deactivate(3);
    dots.compact();
    Dots other(100);
    // Taken after the second constructor, whose own allocation is expected. From here on copying
    // and clearing must not allocate.
    const long after_second = allocationCount();
    other.copyFrom(dots);
    dots.clear();
    EXPECT_EQ(allocationCount(), after_second);
}

#ifdef __linux__
// A set takes memory as far as it is filled, not for all of its capacity.
TEST(Dots, LargeCapacityTakesMemoryOnlyAsFarAsFilled)
{
    // Resident memory counts pages that have been touched. Two sets of 4 MB may add at most 512 KB
    // with 50 dots each, so neither the constructor nor copyFrom may run through the full
    // capacity.
    const std::size_t before = residentAnonymousBytes();
    Dots first(100000);  // 4 MB of records
    Dots second(100000);
    for (int i = 0; i < 50; ++i) {
        addNamed(first, 'A');
    }
    second.copyFrom(first);
    EXPECT_EQ(second.size(), 50);
    EXPECT_EQ(second.getPosition(49).x, 'A');
    EXPECT_LE(residentAnonymousBytes(), before + 512u * 1024u);
}
#endif

TEST(Dots, ClearRestartsAtIndexZero)
{
    Dots dots(10);
    fill(dots, "ABC");
    dots.clear();
    EXPECT_EQ(dots.size(), 0);
    dots.add(Vector4(0.5, 0.25, 0.125, 1), 7, 8, 9);
    EXPECT_EQ(dots.size(), 1);
    EXPECT_EQ(dots.getPosition(0).x, 0.5);
    EXPECT_EQ(dots.getPosition(0).z, 0.125);
}

// Deactivating changes neither size nor contents; the dot keeps its index until compact.
TEST(Dots, DeactivatedDotStaysReadable)
{
    Dots dots(10);
    fill(dots, "ABC");
    dots.deactivate(1);
    EXPECT_EQ(dots.size(), 3);
    EXPECT_FALSE(dots.isActive(1));
    EXPECT_TRUE(dots.isActive(0));
    EXPECT_EQ(names(dots), "ABC");
    EXPECT_EQ(dots.getPosition(1).x, 'B');
}

// Holes are filled from the front with active dots taken from the back. In AxxBC, C goes into the
// first hole and B into the second, giving ACB. Inactive dots at the back are dropped and not
// moved: AxBCx loses its last x and then C fills the hole, again ACB. The order of the survivors
// may change, so an index from before compact must not be used after it.
TEST(Dots, CompactFillsHolesFromTheBack)
{
    struct Case {
        const char* pattern;
        const char* survivors;
    };
    const Case cases[] = {
        {"AxxBC", "ACB"}, {"", ""},         {"A", "A"},         {"x", ""},
        {"ABC", "ABC"},   {"xxx", ""},      {"ABxx", "AB"},     {"xA", "A"},
        {"xAB", "BA"},    {"AxBxC", "ACB"}, {"xxAB", "BA"},     {"AxBCx", "ACB"},
        {"xABCD", "DABC"}, {"ABCDx", "ABCD"}, {"AxxxxB", "AB"},
    };
    Dots dots(20);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pattern);
        fill(dots, test.pattern);
        dots.compact();
        EXPECT_EQ(names(dots), test.survivors);
        for (std::int32_t i = 0; i < dots.size(); ++i) {
            EXPECT_TRUE(dots.isActive(i));
            // A moved dot takes all its fields along.
            EXPECT_EQ(dots.getPosition(i).x, static_cast<double>(names(dots)[static_cast<std::size_t>(i)]));
        }
    }
}

// With no hole in front of an active dot, nothing moves and the order is kept.
TEST(Dots, CompactAfterDeactivatingTheLastDotsOnlyShortens)
{
    Dots dots(20);
    fill(dots, "ABCDEFG");
    dots.deactivate(5);
    dots.deactivate(6);
    dots.compact();
    EXPECT_EQ(names(dots), "ABCDE");
}

TEST(Dots, CopyFromCopiesSizePositionsAndColours)
{
    Dots source(10000);
    Dots target(10000);
    // The target starts longer than the source, so leftovers beyond the third dot would show.
    fill(target, "QRSTUVWXYZ");
    fill(source, "AxC");
    target.copyFrom(source);
    EXPECT_EQ(target.size(), 3);
    EXPECT_EQ(names(target), "AxC");
    // The copy takes over the inactive mark as well and does not compact.
    EXPECT_FALSE(target.isActive(1));
    EXPECT_EQ(target.getPosition(2).x, 'C');
    EXPECT_EQ(names(source), "AxC");

    // Copying a set onto itself must leave it intact and return the same object.
    Dots& self = target.copyFrom(target);
    EXPECT_EQ(&self, &target);
    EXPECT_EQ(names(target), "AxC");
}

// Sixteen dots would not fit into a target of capacity 10. A difference in capacity is reported
// once as a broken invariant, and the target keeps its old contents.
TEST(Dots, CopyFromAnotherCapacityCopiesNothing)
{
    InvariantRecorder recorder;
    Dots source(20);
    Dots target(10);
    fill(source, "ABCDEFGHIJKLMNOP");
    fill(target, "XY");
    target.copyFrom(source);
    EXPECT_EQ(names(target), "XY");
    EXPECT_EQ(target.capacity(), 10);
    ASSERT_EQ(recorder.reports().size(), 1u);
    EXPECT_EQ(recorder.reports()[0], "Dots: dots_max == dots.dots_max");
}

TEST(Dots, BadIndicesAreReportedAndTouchNothing)
{
    InvariantRecorder recorder;
    Dots dots(10);
    fill(dots, "ABC");
    // The values cover one below the range, the size itself, the last slot, the capacity, a far
    // index and the least 32-bit value. That last one is written as a subtraction because
    // 2147483648 does not fit in an int. Indices 3 and 9 lie inside the storage, so checking
    // against the capacity alone would miss them.
    for (std::int32_t index : {-1, 3, 9, 10, 1000000, -2147483647 - 1}) {
        SCOPED_TRACE(index);
        const std::size_t reported = recorder.reports().size();

        dots.deactivate(index);
        ASSERT_EQ(recorder.reports().size(), reported + 1);
        EXPECT_EQ(recorder.reports().back(), "Dots: (index >= 0) && (index < dots_size)");

        // Starts from 99 so that the zeros expected below prove the outputs were written.
        std::uint8_t red = 99;
        std::uint8_t green = 99;
        std::uint8_t blue = 99;
        dots.getColour(index, red, green, blue);
        EXPECT_EQ(red, 0);
        EXPECT_EQ(green, 0);
        EXPECT_EQ(blue, 0);
        EXPECT_EQ(recorder.reports().back(), "Dots: (index < dots_size) && (index >= 0)");

        // The fallback position is (0, 0, 1, 1), not the zero vector.
        const Vector4 p = dots.getPosition(index);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.z, 1);
        EXPECT_EQ(p.w, 1);
        EXPECT_EQ(recorder.reports().back(), "Dots: (index < dots_size) && (index >= 0)");
        // One report for each of the three calls.
        EXPECT_EQ(recorder.reports().size(), reported + 3);
    }
    EXPECT_EQ(names(dots), "ABC");
    // Had a bad index marked some dot inactive, compact would now remove it.
    dots.compact();
    EXPECT_EQ(names(dots), "ABC");
}

// Index 0 is out of range in an empty set, whether it has storage or, with capacity 0, none. The
// three calls give three reports.
TEST(Dots, EmptySetReportsEveryIndex)
{
    InvariantRecorder recorder;
    Dots empty(10);
    empty.deactivate(0);
    Dots failed(0);
    failed.deactivate(0);
    failed.getPosition(0);
    EXPECT_EQ(recorder.reports().size(), 3u);
}

}  // namespace
