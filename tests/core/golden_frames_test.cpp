// Checksums of frames of every figure, still and in transition, taken with
// the renderer and transition engine before they were tuned for speed: any
// change that alters a single byte of a picture or a dot fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstring>

#include "dots/morph.h"
#include "dots/shapes.h"
#include "saver/random.h"
#include "surface/surface.h"

namespace {

constexpr int kFigures = 20;

struct Fnv {
    std::uint64_t value = 14695981039346656037ull;
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value = (value ^ bytes[i]) * 1099511628211ull;
        }
    }
};

Matrix4x4 viewFor(int side)
{
    Matrix4x4 view;
    view.setScale(side / 4, side / 4, side / 4);
    view.translate(side / 2, side / 2, 0.0);
    return view;
}

// A rotation with sine s and cosine c about each axis in turn (x, then y,
// then z). Pythagorean triples keep the values exact and the test free of
// sin and cos, whose last bits differ between C libraries.
Matrix4x4 rotationOf(double s, double c)
{
    Matrix4x4 about_x;
    about_x.at(1, 1) = c;
    about_x.at(1, 2) = -s;
    about_x.at(2, 1) = s;
    about_x.at(2, 2) = c;
    Matrix4x4 about_y;
    about_y.at(0, 0) = c;
    about_y.at(0, 2) = s;
    about_y.at(2, 0) = -s;
    about_y.at(2, 2) = c;
    Matrix4x4 about_z;
    about_z.at(0, 0) = c;
    about_z.at(0, 1) = -s;
    about_z.at(1, 0) = s;
    about_z.at(1, 1) = c;
    Matrix4x4 rotation;
    rotation.preMultiply(about_x);
    rotation.preMultiply(about_y);
    rotation.preMultiply(about_z);
    return rotation;
}

struct Turn {
    double s;
    double c;
};
constexpr Turn kTurns[] = {{0.0, 1.0}, {3 / 5.0, 4 / 5.0}, {-12 / 13.0, 5 / 13.0}, {15 / 17.0, -8 / 17.0}};

void paintInto(Fnv& hash, Surface& surface, int side, const Dots& dots, Turn turn)
{
    PatBlt(surface.deviceContext(), 0, 0, side, side, BLACKNESS);
    dots.draw(surface, viewFor(side), rotationOf(turn.s, turn.c));
    hash.add(surface.pixelData(), static_cast<std::size_t>(Surface::strideFor(side) * side));
}

void addDots(Fnv& hash, const Dots& dots)
{
    for (std::int32_t i = 0; i < dots.size(); ++i) {
        const Vector4 p = dots.getPosition(i);
        const double coordinates[4] = {p.x, p.y, p.z, p.w};
        hash.add(coordinates, sizeof coordinates);
        std::uint8_t colour[3];
        dots.getColour(i, colour[0], colour[1], colour[2]);
        hash.add(colour, sizeof colour);
    }
}

std::uint64_t stillFrames(int figure)
{
    static Dots dots(10000);
    loadShape(figure, dots);
    Fnv hash;
    for (int side : {300, 270, 57, 14}) {
        Surface surface;
        EXPECT_TRUE(surface.create(side, side, 24));
        for (Turn turn : kTurns) {
            paintInto(hash, surface, side, dots, turn);
        }
    }
    return hash.value;
}

// Figure f turns into figure 7f + 3 with the driver's default transition
// settings; frames are taken while dots wait, travel and arrive.
std::uint64_t transitionFrames(int figure)
{
    static Dots start(10000);
    static Dots dest(10000);
    static Dots current(10000);
    loadShape(figure, start);
    loadShape(7 * figure + 3, dest);
    seedRandom(static_cast<std::uint32_t>(1000 + figure));
    Morph morph;
    morph.start(&start, &dest, &current, 30, 0, 60);
    Surface surface;
    EXPECT_TRUE(surface.create(300, 300, 24));
    Fnv hash;
    for (int step = 1; step <= 95 && !morph.isDone(); ++step) {
        morph.step();
        if (step % 8 == 1) {
            addDots(hash, current);
            paintInto(hash, surface, 300, current, kTurns[step % 4]);
        }
    }
    EXPECT_TRUE(morph.isDone()) << "figure " << figure;
    addDots(hash, current);
    return hash.value;
}

std::uint64_t figureChecksum(int figure)
{
    static Dots dots(10000);
    loadShape(figure, dots);
    Fnv hash;
    addDots(hash, dots);
    return hash.value;
}

// A cloud of 9999 dots, independent of the figure tables: random points in
// the unit cube, every tenth one doubled with another colour (equal depths).
std::uint64_t cloudFrames()
{
    static Dots dots(10000);
    dots.clear();
    seedRandom(77);
    while (dots.size() < 9999) {
        // Drawn z first, one statement each: the order of a call's arguments
        // is the compiler's choice and differs between amd64 and arm64.
        const double z = nextRandom() / 16383.5 - 1.0;
        const double y = nextRandom() / 16383.5 - 1.0;
        const double x = nextRandom() / 16383.5 - 1.0;
        const Vector4 p(x, y, z, 1.0);
        const auto red = static_cast<std::uint8_t>(nextRandom());
        dots.add(p, red, static_cast<std::uint8_t>(nextRandom()), 200);
        if (dots.size() % 10 == 0) {
            dots.add(p, 255, static_cast<std::uint8_t>(red ^ 0x55), 10);
        }
    }
    Fnv hash;
    for (int side : {300, 2000}) {
        Surface surface;
        EXPECT_TRUE(surface.create(side, side, 24));
        for (Turn turn : {kTurns[1], kTurns[3]}) {
            paintInto(hash, surface, side, dots, turn);
        }
    }
    return hash.value;
}

struct Golden {
    std::uint64_t table;  // the figure as loaded, so a changed table is told apart
    std::uint64_t still;
    std::uint64_t transition;
};

const Golden kGolden[kFigures] = {
    {15123486884517495306u, 9990896864054204605u, 870359326572771058u},
    {17191125669355816429u, 17155782745119642769u, 5974218794948955804u},
    {5104881907045376723u, 16078398668088991745u, 3047970664389682716u},
    {5911449051081456453u, 15715462315334286715u, 282055736131774756u},
    {9240046909709284634u, 2975063679435520264u, 12984731370346410975u},
    {17411161890479958139u, 9040644718555625571u, 323896906786059681u},
    {7670470216605943897u, 6125761446313130165u, 17182878453391144167u},
    {11068535828585701245u, 9857670905462980672u, 8021103640444969461u},
    {17784465260827784645u, 15488279853265250921u, 7907184456828603169u},
    {1098682267304467512u, 17233602262123555458u, 16953906700184441887u},
    {6598359796040107511u, 66589961835384488u, 7131742823103024541u},
    {10168297913310178643u, 17903936077055414245u, 15073884001018919630u},
    {16518639296113520614u, 14112240751527060967u, 18016015553742969172u},
    {17064603037343084796u, 9650173263543712245u, 15018703922558071502u},
    {8845573365132548906u, 1085167027160512479u, 11223406503997742294u},
    {5661282225926544199u, 6532500428041739955u, 16844652613619018871u},
    {4211790071654265937u, 6837357736219625782u, 9081345200015107923u},
    {2416169843443279691u, 7876323306992777828u, 14130333972479287711u},
    {6516292751367475125u, 16795593976008341249u, 7350842610613222085u},
    {17305551003696184357u, 7388448629363691829u, 14675472368681839006u},
};

TEST(GoldenFrames, FiguresStillAndInTransitionAreUnchanged)
{
    for (int figure = 0; figure < kFigures; ++figure) {
        // A deliberate change to a figure table needs new values here, taken
        // with a renderer that still passes the cloud test below.
        ASSERT_EQ(figureChecksum(figure), kGolden[figure].table)
            << "the table of figure " << figure << " changed";
        EXPECT_EQ(stillFrames(figure), kGolden[figure].still) << "figure " << figure;
        EXPECT_EQ(transitionFrames(figure), kGolden[figure].transition) << "figure " << figure;
    }
}

TEST(GoldenFrames, LargeCloudIsUnchanged)
{
    EXPECT_EQ(cloudFrames(), 4093950404031737697u);
}

// Prints the values above (run with --gtest_also_run_disabled_tests).
TEST(GoldenFrames, DISABLED_PrintValues)
{
    for (int figure = 0; figure < kFigures; ++figure) {
        std::printf("    {%lluu, %lluu, %lluu},\n",
                    static_cast<unsigned long long>(figureChecksum(figure)),
                    static_cast<unsigned long long>(stillFrames(figure)),
                    static_cast<unsigned long long>(transitionFrames(figure)));
    }
    std::printf("cloud %lluu\n", static_cast<unsigned long long>(cloudFrames()));
}

}  // namespace
