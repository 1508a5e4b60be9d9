// The rules the setup dialog applies to the five settings, and the settings
// only a hand-edited CONTROL.INI can bring, checked when the saver window is
// created.
#include <cstdio>

#include "saver/saver.h"
#include "saver/settings.h"

namespace {

// Joins fragments with "; " in a caller-owned buffer. After each add, length is at most size - 1,
// so text + length stays inside the buffer and on its terminator.
struct NoteWriter {
    char* text;
    std::size_t size;
    std::size_t length = 0;
    bool any = false;

    template <typename... Args>
    void add(const char* format, Args... args)
    {
        if (length + 1 >= size) {
            return;
        }
        // The separator depends on any, so the first fragment gets none.
        int wrote = std::snprintf(text + length, size - length, "%s", any ? "; " : "");
        if (wrote > 0) {
            length += static_cast<std::size_t>(wrote);
        }
        if (length + 1 < size) {
            wrote = std::snprintf(text + length, size - length, format, args...);
            if (wrote > 0) {
                length += static_cast<std::size_t>(wrote);
            }
        }
        // snprintf returns the length the full text would have had, so a cut fragment can push
        // length past size; pulling it back to the terminator makes the next add return at once.
        if (length >= size) {
            length = size - 1;
        }
        any = true;
    }
};

}  // namespace

// Collects a bit for every broken rule instead of stopping at the first. DelayMax equal to
// DelayMin passes, while MorphDelay has to be above 0.
unsigned brokenSettingsRules(std::int32_t delay_min, std::int32_t delay_max,
                             std::int32_t morph_steps, std::int32_t morph_delay,
                             std::int32_t max_size)
{
    unsigned broken = 0;
    if (morph_steps <= 0) {
        broken |= kRuleFramesMinPositive;
    }
    if (morph_delay <= 0) {
        broken |= kRuleFramesMaxAboveMin;
    }
    if (delay_min <= 0) {
        broken |= kRuleGapMinPositive;
    }
    if (delay_max < delay_min) {
        broken |= kRuleGapMaxNotBelowMin;
    }
    if (max_size < 50) {
        broken |= kRulePictureAtLeast50;
    }
    return broken;
}

bool replaceUnusableSettings(std::int32_t width, std::int32_t height, char* note,
                             std::size_t note_size)
{
    char details[224];
    details[0] = '\0';
    NoteWriter writer{details, sizeof details};
    // Both delays go together because one default may not suit the other value: with DelayMin 700
    // and DelayMax 500, resetting DelayMax alone to 600 would still leave it below. The old values
    // are noted before they are overwritten.
    if (DelayMax < DelayMin) {
        writer.add("DelayMax %d below DelayMin %d", static_cast<int>(DelayMax),
                   static_cast<int>(DelayMin));
        DelayMin = kDefaultDelayMin;
        DelayMax = kDefaultDelayMax;
    }
    if (MorphSteps < 1) {
        writer.add("MorphSteps %d", static_cast<int>(MorphSteps));
        MorphSteps = kDefaultMorphSteps;
    }
    // Looser than brokenSettingsRules: a MorphDelay of 0 stays, as does a MaxSize from 1 to 49.
    if (MorphDelay < 0) {
        writer.add("MorphDelay %d", static_cast<int>(MorphDelay));
        MorphDelay = kDefaultMorphDelay;
    }
    if (MaxSize < 1) {
        writer.add("MaxSize %d", static_cast<int>(MaxSize));
        MaxSize = kDefaultMaxSize;
    }
    const bool settings_replaced = writer.any;
    // A quarter of 3 is 0 in whole numbers, so below 4 pixels the side falls back to its minimum
    // of 1.
    const bool window_too_small = width < 4 || height < 4;
    // The settings are already replaced here, so a caller passing no buffer still gets the repair
    // and the return value.
    if (note != nullptr && note_size > 0) {
        note[0] = '\0';
        if (settings_replaced && window_too_small) {
            std::snprintf(note, note_size,
                          "lumivex: unusable settings in CONTROL.INI (%s) replaced by their "
                          "defaults; window %d x %d too small, drawing a 1-pixel picture\n",
                          details, static_cast<int>(width), static_cast<int>(height));
        } else if (settings_replaced) {
            std::snprintf(note, note_size,
                          "lumivex: unusable settings in CONTROL.INI (%s) replaced by their "
                          "defaults\n",
                          details);
        } else if (window_too_small) {
            std::snprintf(note, note_size,
                          "lumivex: window %d x %d too small, drawing a 1-pixel picture\n",
                          static_cast<int>(width), static_cast<int>(height));
        }
    }
    return settings_replaced || window_too_small;
}
