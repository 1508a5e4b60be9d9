// X errors: a trap takes the errors of the calls made inside it and no
// others; every error no trap takes is kept, in order, for the event loop.
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "platform/x11/x11_errors.h"
#include "tests/support/x_session.h"

namespace {

constexpr Window kNoWindow = 0x7ffff0;
constexpr Pixmap kNoPixmap = 0x7ffff1;

class X11Errors : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        lvX11InstallErrorHandlers();
        display = x.display();
    }
    void TearDown() override {
        // Nothing left over for the next test.
        while (lvX11TakeUnexpected().happened) {
        }
        lvX11TakeDropped();
    }
    // An error the server reports a round trip later.
    void failAsynchronously() { XMapWindow(display, kNoWindow); }

    XSession x;
    Display* display = nullptr;
};

TEST_F(X11Errors, ATrapTakesTheErrorOfItsOwnCallAndNothingElseIsReported) {
    struct Case {
        const char* name;
        void (*call)(Display*);  // fails on kNoWindow
        unsigned char request;
    } cases[] = {
        // Reported a round trip later.
        {"no reply", [](Display* d) { XMapWindow(d, kNoWindow); }, X_MapWindow},
        // Reported in place of the reply the call waits for.
        {"reply", [](Display* d) {
             XWindowAttributes attributes;
             XGetWindowAttributes(d, kNoWindow, &attributes);
         },
         X_GetWindowAttributes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            LvX11ErrorTrap trap(display);
            c.call(display);
            const LvX11Error& error = trap.check();
            ASSERT_TRUE(error.happened);
            EXPECT_EQ(error.error_code, BadWindow);
            EXPECT_EQ(error.request_code, c.request);
            EXPECT_EQ(error.resource, kNoWindow);
        }
        XSync(display, False);
        EXPECT_FALSE(lvX11TakeUnexpected().happened);
    }
}

TEST_F(X11Errors, AnErrorBeforeATrapIsNeitherItsNorLost) {
    failAsynchronously();
    {
        LvX11ErrorTrap trap(display);
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(display, DefaultRootWindow(display), &attributes));
        EXPECT_FALSE(trap.check().happened);
    }
    LvX11Error error = lvX11TakeUnexpected();
    ASSERT_TRUE(error.happened);
    EXPECT_EQ(error.request_code, X_MapWindow);
}

TEST_F(X11Errors, AnErrorAfterATrapsCheckIsNotTheTraps) {
    LvX11ErrorTrap trap(display);
    EXPECT_FALSE(trap.check().happened);
    failAsynchronously();
    XSync(display, False);
    EXPECT_TRUE(lvX11TakeUnexpected().happened);
    EXPECT_FALSE(trap.check().happened);
}

TEST_F(X11Errors, TrapsNestAndTheInnerOneTakesItsOwn) {
    LvX11ErrorTrap outer(display);
    XFreePixmap(display, kNoPixmap);
    {
        LvX11ErrorTrap inner(display);
        failAsynchronously();
        EXPECT_EQ(inner.check().request_code, X_MapWindow);
    }
    EXPECT_EQ(outer.check().request_code, X_FreePixmap);
    EXPECT_FALSE(lvX11TakeUnexpected().happened);
}

TEST_F(X11Errors, EveryUnexpectedErrorIsKeptInOrderAndTheRestCounted) {
    failAsynchronously();
    XFreePixmap(display, kNoPixmap);
    XSync(display, False);
    EXPECT_EQ(lvX11TakeUnexpected().request_code, X_MapWindow);
    EXPECT_EQ(lvX11TakeUnexpected().request_code, X_FreePixmap);
    EXPECT_FALSE(lvX11TakeUnexpected().happened);

    for (int i = 0; i < 20; ++i) failAsynchronously();
    XSync(display, False);
    int kept = 0;
    while (lvX11TakeUnexpected().happened) ++kept;
    EXPECT_GT(kept, 0);
    EXPECT_EQ(kept + lvX11TakeDropped(), 20);
    EXPECT_EQ(lvX11TakeDropped(), 0);
}

}  // namespace
