#!/usr/bin/python3
"""A tour of the program for a machine without a display.

Starts the program on a virtual X display of its own (Xvfb, with openbox and
the accessibility bus), then uses it as a person would, by mouse and keyboard:
the instruction, one whole pass of sixteen answers, the result, the start of
the next pass, the About dialog with both links, and File > Exit. It says what
it does at each step and keeps a screenshot of every moment in a folder.

    PYTHONPATH=tests scripts/tour.py [--program build/default/ui/sociability-test]
                                     [--out build/default/tour]

(PYTHONPATH=tests: the person it plays is the tests' harness, tests/harness.)

Needs Debian's xvfb, openbox, xdotool, x11-utils, imagemagick, dbus,
at-spi2-core and python3-pyatspi (scripts/run.sh installs them).
"""

import argparse
import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", type=Path,
                        default=ROOT / "build" / "default" / "ui" / "sociability-test")
    parser.add_argument("--out", type=Path, default=ROOT / "build" / "default" / "tour")
    args = parser.parse_args()

    program = args.program.resolve()
    out = args.out.resolve()
    if not os.access(program, os.X_OK):
        print(f"error: no program at {program}; build it first (cmake --build --preset default)",
              file=sys.stderr)
        return 1
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("tour-*.png"):
        old.unlink()
    os.environ.update(E2E_PROGRAM=str(program), E2E_SOURCE_DIR=str(ROOT), E2E_SHOTS_DIR=str(out))

    # Imported only now: they read the settings above.
    from harness.accessibility import Role
    from harness.processes import WaitTimeout, holds_throughout, wait_for
    from harness.x11 import Session
    from harness.design import ANSWERS, DEVELOPER_NAME, QUESTION_COUNT, SITE_HOST
    from harness.person import Person, is_about, message_text, session

    step_number = [0]

    def step(text: str) -> None:
        step_number[0] += 1
        print(f"{step_number[0]:2d}. {text}", flush=True)

    def shot(user: Person, moment: str) -> None:
        user.screenshot(moment)
        print(f"      screenshot: {user.shots[-1].name}", flush=True)

    def quoted(text: str, indent: str = "      | ") -> str:
        return "\n".join(indent + line for line in text.splitlines())

    started = time.monotonic()
    try:
        desktop: Session = session()
        step(f"Virtual display {desktop.display} ({desktop.screen}) with openbox and the "
             "accessibility bus is up.")
        user = Person(desktop, "tour")
        user.start()
        step(f"Started {program} (pid {user.program.pid}).")

        box = user.wait_instruction()
        user.program.wait_window("the instruction's window", lambda w: True)
        windows = user.program.windows()
        step(f"The instruction box \"{box.name}\" is up; the program shows {len(windows)} "
             f"window{'s' if len(windows) != 1 else ''}. It says:")
        print(quoted(message_text(box)))
        shot(user, "01-instruction")

        step("Pressing Enter on the instruction box.")
        user.dismiss_box("Return")
        main = user.wait_main_window()
        frame, client = main.frame, main.rect
        origin = user.client_origin()
        step(f"The main window is up: frame at {frame.x},{frame.y}, client area "
             f"{client.w}x{client.bottom - origin[1]} under the menu bar; "
             f"{user.wait_tones(1):.0f} start tone played (captured to a file).")
        print(quoted(f"Question 1: {user.state().question}"))
        shot(user, "02-question-1")

        # One answer after another, the same way round: Да, Иногда, Нет, ...
        choices = [ANSWERS[i % 3] for i in range(QUESTION_COUNT)]
        for number, answer in enumerate(choices, start=1):
            user.click_answer(answer)
            if number == 1:
                step(f"Clicked \"{answer}\": Next is now "
                     f"{'enabled' if user.state().next_enabled else 'still disabled'}.")
                shot(user, "03-answer-chosen")
            user.click_next()
            if number < QUESTION_COUNT:
                wait_for(f"question {number + 1}",
                         lambda n=number: user.state().question == user.questions[n])
                if number == 1:
                    step("Clicked \"Далее\"; question 2 is shown, the answer cleared.")
                elif number == QUESTION_COUNT - 1:
                    step(f"Answered questions 2 to {number} in turn with "
                         f"{', '.join(ANSWERS)}, and round again.")
                    shot(user, f"04-question-{number + 1}")
        step(f"Answered question {QUESTION_COUNT} with \"{choices[-1]}\" and clicked \"Далее\".")

        box = user.message_box()
        step("The result box says:")
        print(quoted(message_text(box)))
        shot(user, "05-result")

        step("Clicking OK on the result box.")
        user.dismiss_box("click")
        state = user.state()
        tones = user.wait_tones(2)
        quiet = holds_throughout(user.no_dialog, 1.0)
        step(f"A new pass begins: question {1 + user.questions.index(state.question)}, answer "
             f"{state.checked or 'none'}, Next {'enabled' if state.next_enabled else 'disabled'}; "
             f"{tones:.0f} start tones played in all; "
             f"{'no box comes up' if quiet else 'a box came up'} this time.")
        shot(user, "06-next-pass")

        step("Opening About from the menu.")
        about_window = user.open_about()
        about = user.top(is_about)
        step(f"The About dialog \"{about.name}\" is up, its frame at {about_window.frame.x},"
             f"{about_window.frame.y}:")
        for node in about.walk():
            if node.role in (Role.LABEL, Role.LINK, Role.PUSH_BUTTON) and node.name:
                print(quoted(f"{node.role.value_nick.replace('-', ' ')}: {node.name}"))
        shot(user, "07-about")

        for what, caption in (("developer's name", DEVELOPER_NAME), ("site", SITE_HOST)):
            link = about.find(name=caption)
            before = len(user.program.opened())
            # Where a person clicks: on the caption, near its left end.
            user.session.click(link.rect.x + 12, link.rect.y + link.rect.h // 2)
            opened = wait_for("the opener to be called",
                              lambda: user.program.opened()[before:] or None, 5.0)
            still_open = user.top(is_about) is not None
            step(f"Clicked the {what} \"{caption}\": the desktop was asked to open "
                 f"{' '.join(opened[0])}; the dialog {'stays open' if still_open else 'closed'}.")

        ok = about.find(Role.PUSH_BUTTON)
        user.session.click(*ok.rect.center)
        wait_for("About to close", lambda: user.top(is_about) is None)
        step(f"Clicked \"{ok.name}\": About is closed, the pass is where it was "
             f"(question 1, Next {'enabled' if user.state().next_enabled else 'disabled'}).")

        user.choose_exit()
        status = user.program.wait_exit(10)
        step(f"File > Exit: the program ended with status {status}.")
        shot(user, "08-after-exit")
    except (WaitTimeout, AssertionError, RuntimeError) as error:
        print(f"error: the tour stopped: {error}", file=sys.stderr)
        return 1
    finally:
        from harness.person import close_session
        close_session()

    print(f"\nDone in {time.monotonic() - started:.1f} s. Screenshots are in {out}/")
    return 0 if status == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
