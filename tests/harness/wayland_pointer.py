"""A pointer device for a headless compositor, made through its virtual-pointer
protocol (zwlr_virtual_pointer_manager_v1, which sway offers).

A headless sway has no input devices, so its seat offers no pointer and no
client ever gets pointer events, whatever `swaymsg seat - cursor` does. While
this connection lasts, the seat has one pointer, and sway's own cursor
commands move and press it as a mouse would.

The Wayland wire protocol is spoken by hand here (a few requests, no reply
but the globals), so that nothing beyond Python's standard library is needed.
"""

from __future__ import annotations

import socket
import struct
import time

MANAGER = "zwlr_virtual_pointer_manager_v1"
DISPLAY_ID = 1
# wl_display: requests sync (0) and get_registry (1); events error (0) and
# delete_id (1). wl_registry: request bind (0), event global (0). wl_callback:
# event done (0). The manager: request create_virtual_pointer (0).
SYNC, GET_REGISTRY, BIND, CREATE_VIRTUAL_POINTER = 0, 1, 0, 0
ERROR, GLOBAL, DONE = 0, 0, 0


def _uint(value: int) -> bytes:
    return struct.pack("=I", value)


def _string(text: str) -> bytes:
    data = text.encode() + b"\0"
    return _uint(len(data)) + data + b"\0" * (-len(data) % 4)


class VirtualPointer:
    """One virtual pointer on the compositor at `socket_path`, until closed."""

    def __init__(self, socket_path: str, timeout: float = 10.0):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.settimeout(timeout)
        self._socket.connect(socket_path)
        self._buffer = b""
        self._next_id = 2
        registry = self._new_id()
        self._send(DISPLAY_ID, GET_REGISTRY, _uint(registry))
        globals_ = self._roundtrip(registry)
        if MANAGER not in globals_:
            raise RuntimeError(f"the compositor offers no {MANAGER}: {sorted(globals_)}")
        manager = self._new_id()
        self._send(registry, BIND, _uint(globals_[MANAGER]) + _string(MANAGER) + _uint(1)
                   + _uint(manager))
        # No seat named: the compositor's default one.
        self._send(manager, CREATE_VIRTUAL_POINTER, _uint(0) + _uint(self._new_id()))
        self._roundtrip(registry)

    def close(self) -> None:
        self._socket.close()

    def _new_id(self) -> int:
        self._next_id += 1
        return self._next_id - 1

    def _send(self, obj: int, opcode: int, payload: bytes) -> None:
        self._socket.sendall(_uint(obj) + _uint((8 + len(payload)) << 16 | opcode) + payload)

    def _event(self) -> tuple[int, int, bytes]:
        while True:
            if len(self._buffer) >= 8:
                obj, word = struct.unpack("=II", self._buffer[:8])
                size = word >> 16
                if len(self._buffer) >= size:
                    payload, self._buffer = self._buffer[8:size], self._buffer[size:]
                    return obj, word & 0xFFFF, payload
            chunk = self._socket.recv(65536)
            if not chunk:
                raise RuntimeError("the compositor closed the connection")
            self._buffer += chunk

    def _roundtrip(self, registry: int) -> dict[str, int]:
        """Waits until the compositor has handled every request so far; returns the
        globals it announced meanwhile, by interface, and fails on its errors."""
        callback = self._new_id()
        self._send(DISPLAY_ID, SYNC, _uint(callback))
        found: dict[str, int] = {}
        deadline = time.monotonic() + (self._socket.gettimeout() or 10.0)
        while time.monotonic() < deadline:
            obj, opcode, payload = self._event()
            if obj == callback and opcode == DONE:
                return found
            if obj == DISPLAY_ID and opcode == ERROR:
                _, code, length = struct.unpack("=III", payload[:12])
                message = payload[12:12 + length - 1].decode(errors="replace")
                raise RuntimeError(f"the compositor refused: {message} (error {code})")
            if obj == registry and opcode == GLOBAL:
                name, length = struct.unpack("=II", payload[:8])
                found[payload[8:8 + length - 1].decode()] = name
        raise RuntimeError("the compositor did not answer in time")
