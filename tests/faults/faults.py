"""Shared pieces of the fault tests: a run of the program on the process's
desktop with another sound device or environment, and the processes that a
run leaves behind."""

import os
import signal
from pathlib import Path
from typing import Callable, Optional


from harness.program import Program
from harness.design import program_path
from harness.person import Person, ProgramTestCase, session

# A default device that cannot be opened: there is no sound card 63.
NO_DEVICE = "pcm.!default { type hw; card 63 }\n"


class FaultTestCase(ProgramTestCase):
    def person_with(self, name: str, setup: Optional[Callable[[Program], None]] = None,
                    env: Optional[dict] = None) -> Person:
        """A fresh run of the program; setup may change its Program (sound
        device, environment, files) before it starts."""
        label = f"{type(self).__name__}.{name}"
        user = Person(session(), label)
        user.program = Program(session(), program_path(), label, env=env)
        if setup is not None:
            setup(user.program)
        user.start()
        self.addCleanup(user.stop)
        self.addCleanup(self._report_if_failed, user)
        return user


def no_device(program: Program) -> None:
    program.asoundrc = NO_DEVICE


def blocking_device(program: Program) -> None:
    """A default device that writes into a FIFO nobody reads: opening it blocks
    for ever, as a stuck sound server would."""
    fifo = program.dir / "sink.fifo"
    os.mkfifo(fifo)
    program.asoundrc = (f'pcm.!default {{ type file; slave.pcm "null"; file "{fifo}"; '
                        'format "raw" }\n')


def processes_with_home(home: Path) -> dict[int, str]:
    """Every process whose HOME is the given folder, by id, with its command line:
    the program and whatever it started, since children inherit HOME."""
    wanted = b"HOME=" + os.fsencode(home) + b"\0"
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read() + b"\0"
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        if wanted in environ:
            found[int(entry)] = command
    return found


def signal_name(status: int) -> str:
    return signal.Signals(-status).name if status < 0 else f"status {status}"
