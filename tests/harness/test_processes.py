"""The harness's own processes: a desktop, as it ends, ends what it started
and the helpers those left behind in sessions of their own (as Wine's server
and services leave theirs), and nothing of another desktop still in use
beside it: a test may hold several at once, a Wine session for each face.
And its X server serves a program that connects just as the one before
leaves it."""

import os
import shutil
import socket
import struct
import tempfile
import unittest
from pathlib import Path

from harness.processes import Processes, start_xvfb, wait_for


def running(pid: int) -> bool:
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class DesktopsApart(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="desktops-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def desktop_with_helper(self, name: str) -> tuple[Processes, int]:
        """A desktop whose one process leaves a helper and ends; the helper's pid."""
        desktop = Processes()
        self.addCleanup(desktop.end_all)
        pid_file = self.folder / f"helper-{name}"
        desktop.start("leaver", ["sh", "-c", f"setsid sleep 300 & echo $! > {pid_file}"],
                      dict(os.environ), self.folder / "leaver.log")
        return desktop, int(wait_for("the helper's pid", lambda: pid_file.exists()
                                     and pid_file.read_text().strip(), 5.0))

    def test_a_desktop_ends_its_own_helpers_and_no_other(self):
        first, first_helper = self.desktop_with_helper("first")
        second, second_helper = self.desktop_with_helper("second")
        first.end_all()
        self.assertFalse(running(first_helper), "the desktop's own helper outlived it")
        self.assertTrue(running(second_helper), "another desktop's helper was ended with it")
        second.end_all()
        self.assertFalse(running(second_helper))


# An X client's first request, with no authorisation: byte order, protocol 11.0.
SETUP = struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0)


class DisplayBetweenPrograms(unittest.TestCase):
    def test_a_client_that_connects_as_the_last_one_leaves_is_served(self):
        folder = Path(tempfile.mkdtemp(prefix="display-"))
        self.addCleanup(shutil.rmtree, folder, True)
        desktop = Processes()
        self.addCleanup(desktop.end_all)
        display = start_xvfb(desktop, "320x240x24", dict(os.environ), folder / "xvfb.log", 20)
        _, server = desktop.started("Xvfb")[0]

        def clients() -> int:
            """The X connections the server holds: its sockets named after the
            display that are not listening (it may hold others, to a log or a
            bus, which are no client's)."""
            held = set()
            for fd in Path(f"/proc/{server.pid}/fd").iterdir():
                try:
                    link = os.readlink(fd)
                except OSError:
                    continue  # closed as it was read
                if link.startswith("socket:["):
                    held.add(link[len("socket:["):-1])
            name = f"/.X11-unix/X{display.lstrip(':')}"
            with open("/proc/net/unix") as table:
                rows = [line.split() for line in table.readlines()[1:]]
            return sum(1 for row in rows if len(row) > 7 and row[6] in held
                       and row[7].endswith(name) and not int(row[3], 16) & 0x10000)

        def connect() -> socket.socket:
            client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.addCleanup(client.close)
            client.settimeout(10)
            client.connect(f"/tmp/.X11-unix/X{display.lstrip(':')}")
            return client

        wait_for("the server to have no client", lambda: clients() == 0, 10)
        last = connect()
        last.sendall(SETUP)
        self.assertEqual(last.recv(1), b"\x01", "the first client is served")
        # The next program has connected, and is slow to say anything (a
        # program starting under valgrind, or on a busy machine).
        newcomer = connect()
        wait_for("the server to take the newcomer", lambda: clients() == 2, 10)
        last.close()
        wait_for("the server to let the last client go", lambda: clients() <= 1, 10)
        try:
            newcomer.sendall(SETUP)
            reply = newcomer.recv(1)
        except OSError as error:
            reply = repr(error)
        self.assertEqual(reply, b"\x01", "the newcomer's connection is kept and served")


if __name__ == "__main__":
    unittest.main()
