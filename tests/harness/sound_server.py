"""A sound server of the test's own: PulseAudio with one null sink, in a runtime
folder of its own, and a recording of that sink's monitor, so that a browser
has a sound device whose clock runs, and the test hears what it played.

The server reads no configuration of the machine's (-n, and only the modules
named here), listens only on a socket in its own folder, and is found by the
browser through PULSE_SERVER alone: the machine's default sound device, and
any server a desktop runs, are never touched.
"""

from __future__ import annotations

import os
import shutil
import signal
import struct
import tempfile
import subprocess
from pathlib import Path

from .processes import wait_for

RATE = 48000
SINK = "test_sink"


class SoundServer:
    def __init__(self, folder: Path):
        self.folder = Path(folder)
        # A socket's path has room for about 100 bytes: a short folder of its own.
        self.runtime = Path(tempfile.mkdtemp(prefix="sound-"))
        self.socket = self.runtime / "native"
        self.recording = self.folder / "monitor.raw"
        self.server = None
        self.recorder = None

    @property
    def env(self) -> dict:
        """What a client needs to play into this server and no other."""
        return {"PULSE_SERVER": f"unix:{self.socket}", "PULSE_SINK": SINK,
                "PULSE_COOKIE": str(self.runtime / "cookie")}

    def start(self) -> "SoundServer":
        self.folder.mkdir(parents=True, exist_ok=True)
        self.runtime.chmod(0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=str(self.runtime),
                   PULSE_RUNTIME_PATH=str(self.runtime), HOME=str(self.folder), **self.env)
        log = open(self.folder / "pulseaudio.log", "wb")
        self.server = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disallow-exit", "--disable-shm=yes", "--log-target=stderr",
             f"--load=module-native-protocol-unix socket={self.socket} auth-anonymous=1",
             f"--load=module-null-sink sink_name={SINK} rate={RATE} channels=1"],
            env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        try:
            wait_for("the sound server's socket", self.socket.exists, 20.0)
            self.recorder = subprocess.Popen(
                ["parec", f"--device={SINK}.monitor", "--format=s16le", f"--rate={RATE}",
                 "--channels=1", "--raw", "--latency-msec=20", str(self.recording)],
                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                start_new_session=True)
            wait_for("the recording to begin", self.recording.exists, 20.0)
        except BaseException:
            self.remove()  # a server that never answered is not left running
            raise
        return self

    def samples(self) -> list[float]:
        """What the sink played so far, as samples in [-1, 1]."""
        data = self.recording.read_bytes()
        data = data[:len(data) // 2 * 2]
        return [v / 32768 for (v,) in struct.iter_unpack("<h", data)]

    def stop(self) -> None:
        for process in (self.recorder, self.server):
            if process is not None and process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        self.recorder = self.server = None

    def remove(self) -> None:
        self.stop()
        shutil.rmtree(self.runtime, True)
        shutil.rmtree(self.folder, True)


def bursts(samples: list[float], rate: int = RATE, level: float = 0.01,
           gap: float = 0.05) -> list[tuple[int, int]]:
    """The stretches of sound, as (first, last) sample indexes: runs of samples
    above `level` with no silence of `gap` seconds inside."""
    found: list[tuple[int, int]] = []
    quiet = int(gap * rate)
    for index, sample in enumerate(samples):
        if abs(sample) < level:
            continue
        if found and index - found[-1][1] <= quiet:
            found[-1] = (found[-1][0], index)
        else:
            found.append((index, index))
    return found
