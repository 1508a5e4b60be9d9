// Module Saver: the animation driver's state and operations. The window
// procedure is ScreenSaverProc (platform/screensaver.h); the state is
// exposed for the tests and for the programs that embed the saver.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dots/dots.h"
#include "dots/morph.h"
#include "geometry/matrix4x4.h"
#include "saver/shown_area.h"
#include "platform/win32.h"
#include "surface/surface.h"

extern Surface pictureSurface;
extern Matrix4x4 viewMatrix;
extern Matrix4x4 rotationMatrix;
extern Morph transition;
extern Dots startDots;
extern Dots displayedDots;
extern Dots destDots;

extern std::int32_t windowWidth;
extern std::int32_t windowHeight;
extern std::int32_t imageSide;
extern std::int32_t pictureX;
extern std::int32_t pictureY;
extern std::int32_t velocityX;
extern std::int32_t velocityY;
extern double phase;
extern double phaseStep;
extern bool transitionRunning;
extern UINT_PTR timerId;
// What monitors show of the window; read at creation and after every
// resize, move or change of monitors.
extern ShownArea shownArea;

void updateRotation();
void scheduleTransition();
void bouncePicture();
void newCountdown();
void setupView(std::int32_t width, std::int32_t height);
std::int32_t randomInRange(std::int32_t min_num, std::int32_t max_num);
std::int32_t randomShapeIndex();

// The side of the square picture for a window: the smallest of a quarter of
// each dimension and max_size, and at least 1.
std::int32_t pictureSideFor(std::int32_t width, std::int32_t height, std::int32_t max_size);

// Replaces settings that only a hand-edited file can bring and that would
// break the driver or the transition engine by their defaults (DelayMin and
// DelayMax together), and notes a window too small for a picture. Writes one
// line describing what it did into note (empty when nothing was wrong) and
// returns whether it wrote one. The file itself is never touched.
bool replaceUnusableSettings(std::int32_t width, std::int32_t height, char* note,
                             std::size_t note_size);

// Puts the module back into its process-start state (tests only; the
// generator is reseeded with 1 and a running transition is abandoned).
void resetSaverState();
