"""What the program touches on the machine, traced with strace while a person
does a whole pass, opens About, follows both links and leaves by File > Exit.

It may create or write no file outside the caches that the toolkit keeps:
fontconfig's font cache ($XDG_CACHE_HOME/fontconfig) and Qt's own cache
folder ($XDG_CACHE_HOME/qt*). It may open no socket but local ones to the
display, the session bus, the accessibility bus and the audio server. What
the opener and the sound capture (the test's own helpers, started by the
program) do is theirs, not the program's.
"""

import os
import re
import time
import unittest


from harness.processes import wait_for
from harness.program import Program
from harness.design import ABOUT_OK, DEVELOPER_LINK, SITE_LINK, program_path
from harness.person import Person, ProgramTestCase, is_about, session

# One strace line: "PID syscall(args) = result".
LINE = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)")
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND")
CHANGES = {"mkdir", "mkdirat", "rename", "renameat", "renameat2", "unlink", "unlinkat", "rmdir",
           "link", "linkat", "symlink", "symlinkat", "truncate", "creat", "chmod", "fchmodat",
           "utimensat", "mknod", "mknodat"}
# Devices that take writes without keeping anything.
DEVICES = ("/dev/null", "/dev/snd/", "/dev/shm/")


class TracedProgram(Program):
    """The program run under strace; pid is the program's own, not strace's."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.trace = self.dir / "trace.txt"
        self.command_prefix = ["strace", "-f", "-qq", "-s", "256", "-o", str(self.trace),
                               "-e", "trace=%file,%network,execve,clone,clone3,fork,vfork"]

    @property
    def pid(self) -> int:
        assert self.process is not None
        tracer = self.process.pid

        def child():
            try:
                with open(f"/proc/{tracer}/task/{tracer}/children") as f:
                    found = f.read().split()
            except OSError:
                return None
            return int(found[0]) if found else None
        return wait_for("the traced program", child, 5.0)


UNFINISHED = re.compile(r"^(\d+)\s+(.*) <unfinished \.\.\.>$")
RESUMED = re.compile(r"^(\d+)\s+<\.\.\. \w+ resumed>(.*)$")


def joined(lines: list[str]) -> list[str]:
    """The trace with every call that another process interrupted put back
    together on one line."""
    pending: dict[str, str] = {}
    whole = []
    for line in lines:
        unfinished = UNFINISHED.match(line)
        if unfinished:
            pending[unfinished.group(1)] = f"{unfinished.group(1)} {unfinished.group(2)}"
            continue
        resumed = RESUMED.match(line)
        if resumed and resumed.group(1) in pending:
            whole.append(pending.pop(resumed.group(1)) + resumed.group(2))
            continue
        whole.append(line)
    return whole


def program_pids(lines: list[str], first: int) -> set[int]:
    """The program's process and its threads: every process it forked that
    then ran another command (the opener, the sound capture) is not it."""
    pids = {first}
    for line in lines:
        match = LINE.match(line)
        if not match:
            continue
        pid, call, args, result = int(match.group(1)), match.group(2), match.group(3), match.group(4)
        if call in ("clone", "clone3", "fork", "vfork") and pid in pids and result.isdigit():
            pids.add(int(result))
        elif call == "execve" and pid != first and pid in pids:
            pids.discard(pid)
    return pids


def execed(lines: list[str]) -> set[int]:
    """Processes that ran a command of their own."""
    return {int(m.group(1)) for m in map(LINE.match, lines) if m and m.group(2) == "execve"}


class Privacy(ProgramTestCase):
    def allowed_paths(self, program: Program) -> list[str]:
        cache = program.home / ".cache"
        return [str(cache / "fontconfig") + "/", str(cache / "fontconfig"),
                str(cache) + "/qt", str(cache)]

    def test_a_whole_use_writes_nothing_and_talks_only_locally(self):
        user = Person(session(), "Privacy.traced")
        user.program = TracedProgram(session(), program_path(), "Privacy.traced",
                                     env={"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "")
                                          + ":detect_leaks=0"})
        user.start()
        self.addCleanup(user.stop)
        self.addCleanup(self._report_if_failed, user)

        user.begin()
        user.do_pass([("Да",)] * 8 + [("Нет",)] * 8, "mouse")
        user.dismiss_box()
        about = user.open_about()
        client = about.rect
        for link in (DEVELOPER_LINK, SITE_LINK):
            user.session.click(client.x + link.x + 12, client.y + link.y + link.h // 2)
        wait_for("both links handed over", lambda: len(user.program.opened()) >= 2)
        user.session.click(client.x + ABOUT_OK.x + 10, client.y + ABOUT_OK.y + 10)
        wait_for("About to close", lambda: user.top(is_about) is None)
        program_pid = user.program.pid
        user.choose_exit()
        self.assertEqual(user.program.wait_exit(10), 0)
        time.sleep(0.2)

        lines = joined(user.program.trace.read_text(errors="replace").splitlines())
        ours = program_pids(lines, program_pid) - (execed(lines) - {program_pid})
        self.assertGreater(len(lines), 100, "strace saw the program")
        self.cached, self.connected = set(), set()
        self.check_files(user.program, lines, ours)
        self.check_sockets(user.program, lines, ours)
        print("written, all in the caches or devices:", *sorted(self.cached), sep="\n  ")
        print("connected to:", *sorted(self.connected), sep="\n  ")
        self.assertTrue(any("X11-unix" in target for target in self.connected),
                        "the trace shows the program's connection to the display")

    def check_files(self, program: Program, lines: list[str], ours: set[int]) -> None:
        allowed = self.allowed_paths(program)
        for line in lines:
            match = LINE.match(line)
            if not match or int(match.group(1)) not in ours or match.group(4) == "?":
                continue
            call, args, result = match.group(2), match.group(3), int(match.group(4))
            if result < 0:
                continue  # refused: nothing was made
            paths = re.findall(r'"((?:[^"\\]|\\.)*)"', args)
            if not paths:
                continue
            writes = (call in CHANGES
                      or (call in ("open", "openat", "openat2")
                          and any(flag in args for flag in WRITE_FLAGS)))
            if not writes:
                continue
            path = paths[0]
            if path.startswith(DEVICES) or any(path.startswith(a) for a in allowed):
                self.cached.add(f"{call} {path}")
                continue
            self.fail(f"the program wrote outside the caches: {line}")

    def check_sockets(self, program: Program, lines: list[str], ours: set[int]) -> None:
        env = program.session.env
        display = env["DISPLAY"].lstrip(":").split(".")[0]
        allowed = [f"/tmp/.X11-unix/X{display}", f"@/tmp/.X11-unix/X{display}"]
        bus = re.search(r"(?:path|abstract)=([^,;]+)", env["DBUS_SESSION_BUS_ADDRESS"])
        if bus:
            allowed += [bus.group(1), "@" + bus.group(1)]
        runtime = str(program.dir / "runtime")
        session_runtime = str(program.session.workdir / "session-runtime")
        # The accessibility bus and the audio server live in the runtime folder.
        prefixes = [f"{session_runtime}/at-spi/", f"{runtime}/pulse/", f"{runtime}/pipewire-",
                    f"{session_runtime}/pulse/"]
        for line in lines:
            match = LINE.match(line)
            if not match or int(match.group(1)) not in ours:
                continue
            call, args = match.group(2), match.group(3)
            if call == "socket" and not args.startswith("AF_UNIX"):
                self.fail(f"a socket that is not local: {line}")
            if call == "connect":
                found = re.search(r'sun_path=(@?)"((?:[^"\\]|\\.)*)"', args)
                if found is None:
                    self.fail(f"a connection that is not local: {line}")
                target = found.group(1) + found.group(2)
                if target in allowed or target.startswith(tuple(prefixes)):
                    self.connected.add(target)
                    continue
                self.fail(f"a connection to something else than the display, the buses "
                          f"and the audio server: {line}")


if __name__ == "__main__":
    unittest.main()
