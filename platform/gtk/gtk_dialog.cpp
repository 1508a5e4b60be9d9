/*
 * Builds a GTK window from a dialog template, runs it and gives the dialog manager access to it
 * through a table of functions. Creation measures the font, turns dialog units into pixels and
 * places one widget per control. Clicks, Escape and the close box all become commands sent to the
 * dialog procedure, and the window never closes itself. A control's index is the same in the
 * template, in the widget list and in the dialog's texts, and text access and focus rely on that.
 * The order is create, run, end, destroy; ending only stops the loop, so the window stays valid
 * until it is destroyed.
 */
#include "platform/gtk/gtk_dialog.h"

#include <gtk/gtk.h>

#include <set>
#include <vector>

#include "platform/dialogs/dialog_owner.h"
#include "platform/dialogs/dialog_units.h"

struct LvDialogWindow {
    LvDialog* dialog = nullptr;
    GtkWidget* window = nullptr;
    // Same order as the template's controls. For a multiline edit this is the text view, not the
    // scrolled frame around it.
    std::vector<GtkWidget*> controls;  // per control, the widget that takes focus and text
    // Set only while lvGtkRunDialog is running its loop, null otherwise; lvGtkEndDialog relies on
    // that.
    GMainLoop* loop = nullptr;
};

namespace {

// The template's face (a Windows bitmap font) is not on Linux; the desktop's
// sans-serif face at the template's size stands in, and the dialog units
// follow its measures so the layout keeps its proportions.
const char kFontFamily[] = "Sans";
const char kIndexKey[] = "lumivex-control-index";

bool isMultilineEdit(const LvDialogControl& control) {
    return control.kind == LvControlKind::Edit && (control.style & kLvMultiline);
}

// Windows marks a mnemonic with '&' and writes '&&' for '&'; GTK uses '_'.
std::string mnemonicText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            // An underscore in the text has to be doubled, or GTK would take it for a mnemonic
            // mark.
            out += "__";
        } else if (text[i] == '&' && i + 1 < text.size()) {
            // "&Open" becomes "_Open" and "A && B" becomes "A & B", with the second '&' skipped. A
            // lone '&' at the end has nothing to mark and is copied as it is.
            out += text[i + 1] == '&' ? '&' : '_';
            if (text[i + 1] == '&') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// For frame titles, which GTK shows without reading mnemonics: the mark is dropped and the
// character after it kept, so "&Options" gives "Options" and "A && B" gives "A & B".
std::string plainText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// Windows edit controls break lines with "\r\n", GTK text buffers with "\n". Text loses its '\r'
// on the way into a text view, and withCarriageReturns puts it back on the way out.
std::string withoutCarriageReturns(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

std::string withCarriageReturns(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Compact widgets, so the controls fit sizes meant for Windows' controls.
void installStyle(int points) {
    static std::set<int> installed;
    // The provider applies to the whole screen, so one per font size is enough; adding it for each
    // dialog would pile up copies. The size is part of the class name, so dialogs of different
    // sizes keep their own fonts.
    if (installed.count(points)) return;
    installed.insert(points);
    std::string css =
        ".lumivex-font-" + std::to_string(points) + ", .lumivex-font-" + std::to_string(points) +
        " * { font-family: " + kFontFamily + "; font-size: " + std::to_string(points) + "pt; }\n" +
        ".lumivex-dialog button { padding: 0 4px; min-height: 0; min-width: 0; }\n"
        ".lumivex-dialog entry { padding: 0 3px; min-height: 0; min-width: 0; }\n"
        ".lumivex-dialog frame > label { padding: 0 2px; }\n";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen holds its own reference to the provider, so the rules stay in force after this
    // one is released.
    g_object_unref(provider);
}

// Measures the same family and size that installStyle sets, so the layout and the shown text
// agree. The widget supplies the Pango context, including the screen's resolution.
LvDialogBaseUnits measureFont(GtkWidget* widget, int points) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kFontFamily);
    // Pango counts font sizes in 1/PANGO_SCALE of a point.
    pango_font_description_set_size(font, points * PANGO_SCALE);
    PangoLayout* layout =
        gtk_widget_create_pango_layout(widget, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    pango_layout_set_font_description(layout, font);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    pango_font_description_free(font);
    return LvDialogBaseUnits{lvAverageLetterWidth(width), height};
}

// A widget without the index would read as 0, the first control, so lvGtkCreateDialog must attach
// one to each control.
int controlIndex(GtkWidget* widget) {
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kIndexKey));
}

// The button carries only its index; the id comes from the template. The data pointer is the
// dialog's LvDialogWindow, which must live as long as the button.
void onClicked(GtkButton* button, gpointer data) {
    auto* gtk = static_cast<LvDialogWindow*>(data);
    const LvDialogControl& control = gtk->dialog->layout->controls[controlIndex(GTK_WIDGET(button))];
    lvSendDialogCommand(*gtk->dialog, control.id);
}

bool canTakeTab(const LvDialogWindow& gtk, std::size_t index) {
    const LvDialogControl& control = gtk.dialog->layout->controls[index];
    // The effective sensitivity also counts the parents', so a text view inside a disabled
    // scrolled frame is skipped too.
    return (control.style & kLvTabStop) && gtk_widget_is_sensitive(gtk.controls[index]);
}

// Tab walks the tab stops in template order, as Windows dialogs do.
void moveFocus(LvDialogWindow& gtk, int direction) {
    std::size_t count = gtk.controls.size();
    if (count == 0) return;
    GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(gtk.window));
    // With no control focused, the start is chosen so that the first step lands on an end: of 4
    // controls, forward starts at 3 and tries 0, backward starts at 0 and tries 3.
    std::size_t current = count - 1;
    if (direction < 0) current = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (gtk.controls[i] == focused) current = i;
    }
    // The last step comes back to the start, so a sole tab stop keeps the focus; with no tab stop
    // at all the focus stays where it is.
    for (std::size_t step = 1; step <= count; ++step) {
        // The count is added before the step is taken away because the indexes are unsigned and
        // would wrap below zero.
        std::size_t next = direction > 0 ? (current + step) % count : (current + count - step) % count;
        if (canTakeTab(gtk, next)) {
            gtk_widget_grab_focus(gtk.controls[next]);
            return;
        }
    }
}

// Runs before the window passes the key to the focused widget, so Tab moves the focus even from a
// text view, which would otherwise insert it. TRUE ends the handling here; FALSE leaves the key to
// GTK.
gboolean onKeyPress(GtkWidget* window, GdkEventKey* event, gpointer data) {
    auto* gtk = static_cast<LvDialogWindow*>(data);
    switch (event->keyval) {
        case GDK_KEY_Escape:
            lvSendDialogCommand(*gtk->dialog, IDCANCEL);
            return TRUE;
        case GDK_KEY_Tab:
        case GDK_KEY_KP_Tab:
            moveFocus(*gtk, (event->state & GDK_SHIFT_MASK) ? -1 : 1);
            return TRUE;
        // Shift+Tab usually arrives as this key of its own rather than as Tab with the shift bit.
        case GDK_KEY_ISO_Left_Tab:
            moveFocus(*gtk, -1);
            return TRUE;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
            // A read-only text box does not take Enter; the default button does.
            if (GTK_IS_TEXT_VIEW(gtk_window_get_focus(GTK_WINDOW(window))) &&
                !gtk_text_view_get_editable(GTK_TEXT_VIEW(gtk_window_get_focus(GTK_WINDOW(window))))) {
                gtk_window_activate_default(GTK_WINDOW(window));
                return TRUE;
            }
            // GTK then does the rest: a focused button is pressed, a line edit activates the
            // default button and an editable text view takes a new line.
            return FALSE;
        default:
            return FALSE;
    }
}

// Handles the close box like Escape. Returning FALSE would let GTK destroy the window while the
// dialog still uses it.
gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* gtk = static_cast<LvDialogWindow*>(data);
    lvSendDialogCommand(*gtk->dialog, IDCANCEL);
    return TRUE;  // the procedure decides whether the dialog ends
}

// GTK's scale runs from 0 at the left to 1 at the right. Both bits set together count as left.
float horizontalAlignment(std::uint32_t style) {
    switch (style & kLvAlignMask) {
        case kLvAlignCenter: return 0.5f;
        case kLvAlignRight: return 1.0f;
        default: return 0.0f;
    }
}

GtkWidget* makeButton(LvDialogWindow& gtk, const LvDialogControl& control) {
    GtkWidget* button = gtk_button_new_with_mnemonic(mnemonicText(control.text).c_str());
    g_signal_connect(button, "clicked", G_CALLBACK(onClicked), &gtk);
    // GTK accepts a widget as the window's default only with this flag, and lvGtkCreateDialog
    // makes it the default once it is placed.
    if (control.kind == LvControlKind::DefaultPushButton) gtk_widget_set_can_default(button, TRUE);
    return button;
}

GtkWidget* makeLineEdit(const LvDialogControl& control) {
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), control.text);
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);  // the template gives the width
    gtk_entry_set_alignment(GTK_ENTRY(entry), horizontalAlignment(control.style));
    gtk_entry_set_has_frame(GTK_ENTRY(entry), (control.style & kLvBorder) != 0);
    gtk_editable_set_editable(GTK_EDITABLE(entry), (control.style & kLvReadOnly) == 0);
    // Enter in a line edit presses the default button, since onKeyPress leaves the key to the
    // entry.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    return entry;
}

// Returns the scrolled frame to place; textView receives the text widget.
GtkWidget* makeTextEdit(const LvDialogControl& control, GtkWidget*& textView) {
    textView = gtk_text_view_new();
    GtkTextView* view = GTK_TEXT_VIEW(textView);
    gtk_text_view_set_wrap_mode(view, GTK_WRAP_WORD_CHAR);
    gtk_text_view_set_editable(view, (control.style & kLvReadOnly) == 0);
    GtkJustification justification = GTK_JUSTIFY_LEFT;
    if ((control.style & kLvAlignMask) == kLvAlignCenter) justification = GTK_JUSTIFY_CENTER;
    if ((control.style & kLvAlignMask) == kLvAlignRight) justification = GTK_JUSTIFY_RIGHT;
    gtk_text_view_set_justification(view, justification);
    std::string text = withoutCarriageReturns(control.text);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(view), text.c_str(), -1);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // Across, wrapping makes scrolling needless. Down, the external policy shows no scroll bar but
    // still lets long text scroll, instead of growing the control past its template height.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                   GTK_POLICY_EXTERNAL);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled),
                                        (control.style & kLvBorder) ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
    gtk_container_add(GTK_CONTAINER(scrolled), textView);
    return scrolled;
}

GtkWidget* makeLabel(const LvDialogControl& control) {
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label), mnemonicText(control.text).c_str());
    gtk_label_set_xalign(GTK_LABEL(label), horizontalAlignment(control.style));
    // Text starts at the top of the label's rectangle; GTK would centre it by default.
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    return label;
}

GtkWidget* makeGroupBox(const LvDialogControl& control) {
    GtkWidget* frame = gtk_frame_new(plainText(control.text).c_str());
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_ETCHED_IN);
    return frame;
}

// Returns the widget to place; control receives the widget that holds the text.
GtkWidget* makeControl(LvDialogWindow& gtk, const LvDialogControl& layout, GtkWidget*& control) {
    GtkWidget* placed = nullptr;
    switch (layout.kind) {
        case LvControlKind::PushButton:
        case LvControlKind::DefaultPushButton:
            placed = control = makeButton(gtk, layout);
            break;
        case LvControlKind::Edit:
            if (isMultilineEdit(layout)) {
                placed = makeTextEdit(layout, control);
            } else {
                placed = control = makeLineEdit(layout);
            }
            break;
        case LvControlKind::Label:
            placed = control = makeLabel(layout);
            break;
        case LvControlKind::GroupBox:
            placed = control = makeGroupBox(layout);
            break;
    }
    // Set on the placed widget, since insensitivity passes down to its children; canTakeTab sees
    // it on the inner text view as well.
    gtk_widget_set_sensitive(placed, (layout.style & kLvDisabled) == 0);
    return placed;
}

}  // namespace

// The state is -1 before the first try, then 0 or 1, so a failed start is remembered and not
// repeated. gtk_init_check reports a missing display instead of ending the program.
bool lvGtkDialogsAvailable() {
    static int state = -1;
    if (state < 0) state = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    return state == 1;
}

// Needs GTK started, so lvGtkDialogsAvailable must have returned true. The caller owns the result
// and gives it back to lvGtkDestroyDialog; the dialog must outlive it, because the window keeps a
// pointer to it.
LvDialogWindow* lvGtkCreateDialog(LvDialog& dialog) {
    const LvDialogTemplate& layout = *dialog.layout;
    // A template without a font size gets 8 points, so the style and the measuring below have a
    // usable size.
    int points = layout.fontPoints > 0 ? layout.fontPoints : 8;
    installStyle(points);

    auto* gtk = new LvDialogWindow;
    gtk->dialog = &dialog;
    gtk->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(gtk->window);
    gtk_window_set_title(window, layout.caption);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    // Ties the window to its owner's, so the window manager keeps it above; without an owner
    // window it stands alone.
    if (GtkWindow* owner = lvDialogGtkWindow(dialog.owner)) gtk_window_set_transient_for(window, owner);
    GtkStyleContext* style = gtk_widget_get_style_context(gtk->window);
    gtk_style_context_add_class(style, "lumivex-dialog");
    gtk_style_context_add_class(style, ("lumivex-font-" + std::to_string(points)).c_str());

    LvDialogBaseUnits base = measureFont(gtk->window, points);
    GtkWidget* fixed = gtk_fixed_new();
    int width = lvDialogUnitsToPixelsX(layout.width, base);
    int height = lvDialogUnitsToPixelsY(layout.height, base);
    // The window is not resizable, so this request sets its client size: 200 units across at an
    // average letter width of 7 give 350 pixels.
    gtk_widget_set_size_request(fixed, width, height);
    gtk_container_add(GTK_CONTAINER(gtk->window), fixed);

    GtkWidget* defaultButton = nullptr;
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const LvDialogControl& control = layout.controls[i];
        GtkWidget* textWidget = nullptr;
        GtkWidget* placed = makeControl(*gtk, control, textWidget);
        // The index goes on the text widget, which for a button is the button itself, where
        // onClicked looks for it.
        g_object_set_data(G_OBJECT(textWidget), kIndexKey, GINT_TO_POINTER(static_cast<int>(i)));
        gtk_widget_set_size_request(placed, lvDialogUnitsToPixelsX(control.width, base),
                                    lvDialogUnitsToPixelsY(control.height, base));
        gtk_fixed_put(GTK_FIXED(fixed), placed, lvDialogUnitsToPixelsX(control.x, base),
                      lvDialogUnitsToPixelsY(control.y, base));
        // One entry for each control, labels and group boxes included; skipping one would shift
        // the indexes after it.
        gtk->controls.push_back(textWidget);
        // With several default buttons in a template, the first one wins.
        if (control.kind == LvControlKind::DefaultPushButton && !defaultButton) defaultButton = textWidget;
    }
    if (defaultButton) gtk_window_set_default(window, defaultButton);
    g_signal_connect(gtk->window, "key-press-event", G_CALLBACK(onKeyPress), gtk);
    g_signal_connect(gtk->window, "delete-event", G_CALLBACK(onDelete), gtk);

    // Until the window manager frames it, the outer size is the client size.
    dialog.rect = RECT{0, 0, width, height};
    return gtk;
}

void lvGtkDestroyDialog(LvDialogWindow* gtk) {
    if (!gtk) return;
    gtk_widget_destroy(gtk->window);
    while (gtk_events_pending()) gtk_main_iteration();
    delete gtk;
}

// The window must already be created and stored in the dialog. The call returns when the dialog
// has ended and leaves the window to lvGtkDestroyDialog.
void lvGtkRunDialog(LvDialog& dialog, bool focusFirstTabStop) {
    LvDialogWindow& gtk = *dialog.window;
    if (focusFirstTabStop) {
        for (std::size_t i = 0; i < gtk.controls.size(); ++i) {
            if (canTakeTab(gtk, i)) {
                gtk_window_set_focus(GTK_WINDOW(gtk.window), gtk.controls[i]);
                break;
            }
        }
    }
    gtk_widget_show_all(gtk.window);
    // A dialog may have ended before its loop exists, when lvGtkEndDialog has nothing to stop.
    // Without this check the loop would wait for a quit that has already been asked for.
    if (dialog.ended) return;
    // Each dialog runs a loop of its own, so ending a nested dialog returns to the one that opened
    // it.
    gtk.loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(gtk.loop);
    g_main_loop_unref(gtk.loop);
    // A later lvGtkEndDialog then does nothing instead of touching a released loop.
    gtk.loop = nullptr;
}

// Quitting only marks the loop; lvGtkRunDialog returns after the current handler has finished, so
// a button may end the dialog from its own click.
void lvGtkEndDialog(LvDialogWindow& gtk) {
    if (gtk.loop) g_main_loop_quit(gtk.loop);
}

// Only edits are read from their widgets, because the user can change them. The index is not
// checked and must belong to a control of this dialog.
std::string lvGtkControlText(const LvDialogWindow& gtk, int index) {
    GtkWidget* widget = gtk.controls[static_cast<std::size_t>(index)];
    if (GTK_IS_ENTRY(widget)) return gtk_entry_get_text(GTK_ENTRY(widget));
    if (GTK_IS_TEXT_VIEW(widget)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
        GtkTextIter start;
        GtkTextIter end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        std::string result = withCarriageReturns(text);
        // GTK returns a copy that the caller has to free.
        g_free(text);
        return result;
    }
    // The other widgets hold converted text with GTK's mnemonic marks or none, so the dialog's own
    // copy, still with its '&', is returned.
    return gtk.dialog->texts[static_cast<std::size_t>(index)];
}

// Changes the widget only. For buttons, labels and group boxes lvGtkControlText reads the dialog's
// texts, so the caller has to keep those up to date.
void lvGtkSetControlText(LvDialogWindow& gtk, int index, const std::string& text) {
    GtkWidget* widget = gtk.controls[static_cast<std::size_t>(index)];
    if (GTK_IS_ENTRY(widget)) {
        gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
    } else if (GTK_IS_TEXT_VIEW(widget)) {
        std::string shown = withoutCarriageReturns(text);
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget)), shown.c_str(), -1);
    } else if (GTK_IS_BUTTON(widget)) {
        gtk_button_set_label(GTK_BUTTON(widget), mnemonicText(text).c_str());
    } else if (GTK_IS_LABEL(widget)) {
        gtk_label_set_text_with_mnemonic(GTK_LABEL(widget), mnemonicText(text).c_str());
    } else if (GTK_IS_FRAME(widget)) {
        gtk_frame_set_label(GTK_FRAME(widget), plainText(text).c_str());
    }
}

void lvGtkMoveDialog(LvDialogWindow& gtk, int x, int y) {
    gtk_window_move(GTK_WINDOW(gtk.window), x, y);
}

bool lvGtkDialogFrame(const LvDialogWindow& gtk, RECT& rect) {
    GdkWindow* window = gtk_widget_get_window(gtk.window);
    // Before it is realized the widget has no GDK window, and before it is mapped the extents are
    // not those on the screen; rect is then left unchanged.
    if (!window || !gtk_widget_get_mapped(gtk.window)) return false;
    GdkRectangle frame;
    gdk_window_get_frame_extents(window, &frame);
    // RECT holds edges, not a size: a frame at x 100 that is 300 wide has its right edge at 400.
    rect = RECT{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
    return true;
}

bool lvGtkScreenSize(int& width, int& height) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return false;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // Some displays name no primary monitor; the first one stands in. The size is that of a single
    // monitor, not of the whole desktop.
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return false;
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    width = geometry.width;
    height = geometry.height;
    return true;
}

// Null when the handle leads to no dialog or the dialog has no window, as when a script runs it;
// callers then show their window without an owner.
GtkWindow* lvDialogGtkWindow(HWND owner) {
    LvDialog* dialog = lvDialogFromHandle(owner);
    return dialog && dialog->window ? GTK_WINDOW(dialog->window->window) : nullptr;
}

const LvDialogToolkit* lvGtkDialogToolkit() {
    // Static, because lvRegisterDialogToolkit keeps the pointer and needs the table for the life
    // of the program.
    static const LvDialogToolkit toolkit{
        .available = lvGtkDialogsAvailable,
        .create = lvGtkCreateDialog,
        .destroy = lvGtkDestroyDialog,
        .run = lvGtkRunDialog,
        .end = lvGtkEndDialog,
        .control_text = lvGtkControlText,
        .set_control_text = lvGtkSetControlText,
        .move = lvGtkMoveDialog,
        .frame = lvGtkDialogFrame,
        .screen_size = lvGtkScreenSize,
    };
    return &toolkit;
}
