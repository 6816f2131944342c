"""A small WebDriver BiDi client: commands and events over the one websocket
that Firefox opens itself with --remote-debugging-port (Debian ships no
geckodriver). Remote values are turned into Python values as
execute_script returns them.
"""

from __future__ import annotations

import json
import threading
from typing import Any, Optional


class BidiError(RuntimeError):
    pass


class BidiConnection:
    def __init__(self, url: str, timeout: float = 30.0):
        import websocket  # Debian's python3-websocket
        # Firefox answers 400 to a websocket that names an Origin.
        self.ws = websocket.create_connection(url, timeout=timeout, suppress_origin=True)
        self.timeout = timeout
        self._next = 0
        self._lock = threading.Lock()
        self._done = threading.Condition(self._lock)
        self._results: dict[int, dict] = {}
        self.events: list[dict] = []
        self._closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self) -> None:
        import websocket
        while True:
            try:
                raw = self.ws.recv()
            except (websocket.WebSocketException, OSError):
                raw = None
            with self._lock:
                if not raw:
                    self._closed = True
                    self._done.notify_all()
                    return
                message = json.loads(raw)
                if "id" in message and message.get("type") in ("success", "error"):
                    self._results[message["id"]] = message
                    self._done.notify_all()
                elif message.get("type") == "event":
                    self.events.append(message)

    def command(self, method: str, **params) -> dict:
        with self._lock:
            self._next += 1
            number = self._next
        self.ws.send(json.dumps({"id": number, "method": method, "params": params}))
        with self._lock:
            answered = self._done.wait_for(lambda: number in self._results or self._closed,
                                           self.timeout)
            if not answered or number not in self._results:
                raise BidiError(f"{method}: no answer from the browser")
            reply = self._results.pop(number)
        if reply["type"] == "error":
            raise BidiError(f"{method}: {reply.get('error')}: {reply.get('message')}")
        return reply["result"]

    def take_events(self, method: str) -> list[dict]:
        with self._lock:
            return [e["params"] for e in self.events if e.get("method") == method]

    def close(self) -> None:
        try:
            self.ws.close()
        except OSError:
            pass


def to_remote(value: Any) -> dict:
    """A Python value as a BiDi local value (an argument to a function)."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [to_remote(v) for v in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[str(k), to_remote(v)] for k, v in value.items()]}
    raise TypeError(f"cannot send {value!r} to the page")


def from_remote(remote: Optional[dict]) -> Any:
    """A BiDi remote value as the Python value execute_script would give."""
    if remote is None:
        return None
    kind = remote.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        value = remote["value"]
        if isinstance(value, str):  # NaN, Infinity, -0
            return float(value.replace("Infinity", "inf")) if value != "-0" else 0.0
        return value
    if kind in ("string", "boolean", "bigint"):
        return remote["value"]
    if kind in ("array", "set", "nodelist", "htmlcollection"):
        return [from_remote(v) for v in remote.get("value", [])]
    if kind in ("object", "map"):
        return {(k if isinstance(k, str) else from_remote(k)): from_remote(v)
                for k, v in remote.get("value", [])}
    if kind == "date":
        return remote["value"]
    # A node, a window, a function...: what it is, not what it holds.
    return {"type": kind, "sharedId": remote.get("sharedId")}
