"""A sound server of the test's own: PipeWire with its PulseAudio protocol and
one null sink, in a runtime folder of its own, WirePlumber to link the
browser's stream to that sink, and a recording of the sink's monitor, so that
a browser has a sound device whose clock runs, and the test hears what it
played.

PipeWire reads only the configuration written here, listens only on sockets
in its own folder, and is found by the browser through PULSE_SERVER alone.
WirePlumber watches no sound card, camera or Bluetooth device and reaches no
D-Bus: the machine's default sound device, its cards and any server a desktop
runs are never touched. None of the packages installs an ALSA configuration,
so ALSA programs (this program's Linux build among them) never become clients
of this server or of any other (scripts/packages.sh says why that matters).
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

# The daemon: the modules a PulseAudio client, its stream and a session
# manager need, and the null sink, whose own timer drives the graph.
PIPEWIRE_CONF = """\
context.properties = {{
    core.daemon = true
    core.name = pipewire-0
    default.clock.rate = {rate}
    support.dbus = false
}}
context.spa-libs = {{
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}}
context.modules = [
    {{ name = libpipewire-module-protocol-native }}
    {{ name = libpipewire-module-metadata }}
    {{ name = libpipewire-module-spa-node-factory }}
    {{ name = libpipewire-module-client-node }}
    {{ name = libpipewire-module-access }}
    {{ name = libpipewire-module-adapter }}
    {{ name = libpipewire-module-link-factory }}
    {{ name = libpipewire-module-session-manager }}
    {{ name = libpipewire-module-protocol-pulse
      args = {{ server.address = [ "unix:{socket}" ] }} }}
]
context.objects = [
    {{ factory = adapter
      args = {{
        factory.name = support.null-audio-sink
        node.name = {sink}
        node.description = "Test sink"
        media.class = Audio/Sink
        object.linger = true
        audio.rate = {rate}
        audio.position = [ MONO ]
        monitor.channel-volumes = true
      }} }}
]
"""

# WirePlumber 0.5 (Debian 13): a profile with the standard linking policy and
# nothing of the machine's (no cards, cameras, Bluetooth, logind, portal or
# saved state).
WIREPLUMBER_05 = ["wireplumber", "--profile", "sound-test"], {
    "wireplumber.conf.d/sound-test.conf": """\
wireplumber.profiles = {
  sound-test = {
    inherits = [ policy, mixin.systemwide-session, mixin.stateless ]
  }
}
"""}
# WirePlumber 0.4 (Debian 12) has no profiles: Lua fragments turn its device
# monitors and the portal off, read after the packaged settings and before
# the packaged fragments that act on them.
WIREPLUMBER_04 = ["wireplumber"], {
    "main.lua.d/60-sound-test.lua":
        "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\n"
        "libcamera_monitor.enabled = false\n"
        "default_access.properties[\"enable-flatpak-portal\"] = false\n",
    "bluetooth.lua.d/60-sound-test.lua": "bluez_monitor.enabled = false\n",
}


def _wireplumber() -> tuple[list[str], dict[str, str]]:
    """The session manager's command and its configuration files, by version."""
    version = subprocess.run(["wireplumber", "--version"], capture_output=True, text=True,
                             check=True).stdout
    return WIREPLUMBER_04 if "libwireplumber 0.4" in version else WIREPLUMBER_05


class SoundServer:
    def __init__(self, folder: Path):
        self.folder = Path(folder)
        # A socket's path has room for about 100 bytes: a short folder of its own.
        self.runtime = Path(tempfile.mkdtemp(prefix="sound-"))
        self.socket = self.runtime / "native"
        self.recording = self.folder / "monitor.raw"
        self.processes: list[subprocess.Popen] = []

    @property
    def env(self) -> dict:
        """What a client needs to play into this server and no other."""
        return {"PULSE_SERVER": f"unix:{self.socket}", "PULSE_SINK": SINK,
                "PULSE_COOKIE": str(self.runtime / "cookie")}

    def _server_env(self) -> dict:
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("PIPEWIRE_", "PULSE_", "WIREPLUMBER_"))}
        # No display, and a bus address that leads nowhere: D-Bus would
        # otherwise reach, or launch, a session bus of the machine's.
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        config = self.folder / "config"
        env.update(XDG_RUNTIME_DIR=str(self.runtime), PIPEWIRE_RUNTIME_DIR=str(self.runtime),
                   HOME=str(self.folder), XDG_CONFIG_HOME=str(config),
                   XDG_STATE_HOME=str(self.folder / "state"),
                   XDG_DATA_HOME=str(self.folder / "data"),
                   DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.runtime}/no-bus", **self.env)
        return env

    def _write_config(self) -> tuple[Path, list[str]]:
        """The daemon's configuration file, and the session manager's command."""
        conf = self.runtime / "pipewire.conf"
        conf.write_text(PIPEWIRE_CONF.format(rate=RATE, socket=self.socket, sink=SINK))
        command, files = _wireplumber()
        for name, text in files.items():
            path = self.folder / "config" / "wireplumber" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return conf, command

    def _spawn(self, args: list[str], env: dict, log) -> subprocess.Popen:
        process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=log, start_new_session=True)
        self.processes.append(process)
        return process

    def _recording_linked(self, env: dict) -> bool:
        """Whether the session manager has linked the sink's monitor to the
        recorder: it then links a browser's stream to the sink as well."""
        links = subprocess.run(["pw-link", "--links"], env=env, capture_output=True, text=True)
        return links.returncode == 0 and f"{SINK}:monitor" in links.stdout

    def start(self) -> "SoundServer":
        self.folder.mkdir(parents=True, exist_ok=True)
        self.runtime.chmod(0o700)
        env = self._server_env()
        log = open(self.folder / "sound-server.log", "wb")
        conf, session_manager = self._write_config()
        try:
            self._spawn(["pipewire", "-c", str(conf)], env, log)
            wait_for("the sound server's socket", self.socket.exists, 20.0)
            self._spawn(session_manager, env, log)
            self._spawn(["parec", f"--device={SINK}.monitor", "--format=s16le",
                         f"--rate={RATE}", "--channels=1", "--raw", "--latency-msec=20",
                         str(self.recording)], env, log)
            wait_for("the recording to be linked", lambda: self._recording_linked(env), 20.0)
        except BaseException:
            self.remove()  # a server that never answered is not left running
            raise
        finally:
            log.close()  # the server and the recorder have their own
        return self

    def samples(self) -> list[float]:
        """What the sink played so far, as samples in [-1, 1]."""
        data = self.recording.read_bytes()
        data = data[:len(data) // 2 * 2]
        return [v / 32768 for (v,) in struct.iter_unpack("<h", data)]

    def stop(self) -> None:
        # The recorder first, then the session manager, then the daemon.
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        self.processes = []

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
