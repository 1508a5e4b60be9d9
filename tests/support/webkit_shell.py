#!/usr/bin/python3
"""WebKitGTK's web view alone in an undecorated window, for WebKitWebDriver:
no toolbar, so the window's size is the page's. Its user script keeps what
the page says on the console, which WebDriver has no way to hand over.
Debian's python3 runs it: python3-gi and gir1.2-webkit2-4.1 are for that one."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import Gtk, WebKit2  # noqa: E402

CONSOLE_KEEPER = """(() => {
    const kept = window.lumivexConsole = [];
    for (const level of ["error", "warn"]) {
        const write = console[level];
        console[level] = function (...words) { kept.push(words.join(" ")); return write.apply(this, words); };
    }
    const assert = console.assert;
    console.assert = function (holds, ...words) {
        if (!holds) kept.push(words.join(" ") || "Assertion failed");
        return assert.call(this, holds, ...words);
    };
    addEventListener("error", event => kept.push(String(event.message)));
    addEventListener("unhandledrejection", event => kept.push(String(event.reason)));
})();"""

context = WebKit2.WebContext.get_default()
context.set_automation_allowed("--automation" in sys.argv)
# The web process's sandbox needs user namespaces, which root in a container
# may lack: the test asks for it when it is not root.
context.set_sandbox_enabled("--sandbox" in sys.argv)


def new_view(session):
    content = WebKit2.UserContentManager()
    content.add_script(WebKit2.UserScript(CONSOLE_KEEPER, WebKit2.UserContentInjectedFrames.TOP_FRAME,
                                          WebKit2.UserScriptInjectionTime.START, None, None))
    view = WebKit2.WebView(web_context=context, user_content_manager=content, is_controlled_by_automation=True)
    window = Gtk.Window()
    window.set_decorated(False)
    window.add(view)
    window.show_all()
    view.connect("close", lambda _: window.destroy())
    return view


def automation_started(_, session):
    info = WebKit2.ApplicationInfo()
    info.set_name("WebKitGTK")
    info.set_version(WebKit2.get_major_version(), WebKit2.get_minor_version(), WebKit2.get_micro_version())
    session.set_application_info(info)
    session.connect("create-web-view", new_view)


context.connect("automation-started", automation_started)
Gtk.main()
