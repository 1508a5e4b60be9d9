// Message boxes as a modal HTML dialog over the page. The browser cannot
// block for the answer, so the call returns IDOK at once; the saver only
// reports with them and goes on (or ends) the same way whatever is pressed.
#include <emscripten/emscripten.h>

#include <cstdio>

#include "platform/winapi/win32_api.h"

// clang-format off
EM_JS(void, showMessageDialog, (const char* text, const char* caption), {
    const dialog = document.createElement("dialog");
    dialog.className = "lumivex-message";
    const title = document.createElement("h1");
    title.textContent = UTF8ToString(caption);
    const body = document.createElement("p");
    body.textContent = UTF8ToString(text);
    const form = document.createElement("form");
    form.method = "dialog";
    const ok = document.createElement("button");
    ok.textContent = "OK";
    form.appendChild(ok);
    dialog.append(title, body, form);
    dialog.addEventListener("close", () => dialog.remove());
    document.body.appendChild(dialog);
    dialog.showModal();
});
// clang-format on

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    const char* shown_text = text != nullptr ? text : "";
    const char* shown_caption = caption != nullptr ? caption : "";
    std::fprintf(stderr, "lumivex: %s: %s\n", shown_caption, shown_text);
    showMessageDialog(shown_text, shown_caption);
    return IDOK;
}
