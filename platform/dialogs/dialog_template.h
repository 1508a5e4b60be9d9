// Dialog templates as constant tables, generated at build time from the
// resource script, so the Linux dialogs show exactly what Windows shows.
// Positions and sizes are in dialog units.
#pragma once

#include <cstdint>
#include <span>

enum class LvControlKind { PushButton, DefaultPushButton, Edit, Label, GroupBox };

struct LvDialogControl {
    LvControlKind kind;
    int id;
    const char* text;
    int x;
    int y;
    int width;
    int height;
    std::uint32_t style;
};

struct LvDialogTemplate {
    int id;
    const char* caption;
    std::uint32_t style;
    int fontPoints;
    const char* fontFace;
    int x;
    int y;
    int width;
    int height;
    std::span<const LvDialogControl> controls;  // template order, which is the tab order
};

// Style bits the Linux dialogs act on (public Windows values).
inline constexpr std::uint32_t kLvTabStop = 0x00010000u;     // WS_TABSTOP
inline constexpr std::uint32_t kLvDisabled = 0x08000000u;    // WS_DISABLED
inline constexpr std::uint32_t kLvBorder = 0x00800000u;      // WS_BORDER
inline constexpr std::uint32_t kLvAlignMask = 0x3u;          // ES_/SS_ LEFT, CENTER, RIGHT
inline constexpr std::uint32_t kLvAlignCenter = 0x1u;
inline constexpr std::uint32_t kLvAlignRight = 0x2u;
inline constexpr std::uint32_t kLvMultiline = 0x0004u;       // ES_MULTILINE
inline constexpr std::uint32_t kLvReadOnly = 0x0800u;        // ES_READONLY

// Every template of the resource script (generated).
std::span<const LvDialogTemplate> lvDialogTemplates();

// Null when the script has no dialog with this id.
const LvDialogTemplate* lvFindDialogTemplate(int id);
