"""The harness of the end-to-end tests: a private desktop on which the built
program is used as a person uses it, one concern to a module:

- processes: starting and ending the desktop's processes, bounded waits;
- pictures: rectangles, screenshots as pixels, colour predicates;
- x11: the X11 session (Xvfb, openbox, D-Bus, AT-SPI) and its windows;
- wayland: the Wayland session (sway, headless), with the program natively or
  through XWayland;
- wayland_pointer: a pointer device for a headless compositor;
- accessibility: roles, states and the accessible tree, read over AT-SPI;
- program: one run of the program and what it did;
- design: what the program should show, and its texts from the sources;
- person: a person at the program, and the test case that gives one;
- wine_session, wine_person: the same person at the Windows build under Wine;
- browser, page_tree, web_person: the same person at the web page in Chromium;
- prepare: makes the Windows or the web build once for its tests.

The tests import it as `harness` with tests/ on PYTHONPATH (harness.cmake).
"""
