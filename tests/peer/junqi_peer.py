#!/usr/bin/env python3
"""An independent game-server peer for testing the table client's wire protocol.

Standard library only, and written from the protocol's rules rather than from the client's
code, so that the two can disagree:

- every frame starts with a 32-byte header, numbers big-endian: 0 int16 type, 2 two reserved
  bytes, 4 int32 length, 8 int32 sequence, 12 the 16-byte MD5 header digest, 28 four reserved
  bytes; the digest is MD5 over header bytes 0-1, 4-7, 8-11 and the 4-character check text;
- a client frame is header | body | 17-byte trailer and its length counts body + 17; the
  trailer is MD5 over body | client counter | trailer constant | comm counter (each int32
  big-endian) followed by one 0 byte;
- a server frame is header | body, its length counts the body alone;
- the client's counter starts at its seed and is not stepped until the server has sent its
  sequence message (type 3010, 28 bytes: comm counter at 8, client at 16, server at 24); from
  then on every client frame carries the previous value + 1, the first one the server's client
  value + 1, and the trailers use the server's comm value.

The check values are read from the client's settings file (protocol/ProtocolSettings.txt); any
of them can be overridden to play a server whose settings differ.

As a program it serves one scripted session on 127.0.0.1 (see main() and run_script()).
"""

import argparse
import hashlib
import json
import os
import socket
import struct
import sys
import threading
import time

HEADER_SIZE = 32
TRAILER_SIZE = 17
MSG_SEQUENCES = 3010
MSG_CHAT = 3021
# The peer refuses client frames announcing more than this; the client never sends such sizes.
MAX_CLIENT_LENGTH = 1 << 20

SETTING_NAMES = ("HeaderDigestText", "TrailerDigestConstant", "ClientSequenceSeed",
                 "CommSequenceSeed")


class Settings:
    """The four protocol-check values."""

    def __init__(self, header_text, trailer_constant, client_seed, comm_seed):
        if len(header_text) != 4:
            raise ValueError("the header digest text has 4 characters")
        self.header_text = header_text.encode("ascii")
        self.trailer_constant = trailer_constant
        self.client_seed = client_seed
        self.comm_seed = comm_seed

    @classmethod
    def load(cls, path, overrides=None):
        values = {}
        with open(path, encoding="ascii") as stream:
            for number, line in enumerate(stream, 1):
                line = line.split("#", 1)[0].strip()
                if not line:
                    continue
                name, sep, value = line.partition("=")
                name, value = name.strip(), value.strip()
                if not sep or name not in SETTING_NAMES:
                    raise ValueError(f"{path}:{number}: cannot read {line!r}")
                values[name] = value
        values.update(overrides or {})
        missing = [name for name in SETTING_NAMES if name not in values]
        if missing:
            raise ValueError(f"{path}: missing {', '.join(missing)}")
        return cls(values["HeaderDigestText"], int(values["TrailerDigestConstant"]),
                   int(values["ClientSequenceSeed"]), int(values["CommSequenceSeed"]))


def int32(value):
    """Wraps like a 32-bit two's complement word."""
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value >= 1 << 31 else value


def header_digest(settings, header):
    return hashlib.md5(header[0:2] + header[4:8] + header[8:12] + settings.header_text).digest()


def make_header(settings, msg_type, length, sequence):
    fields = struct.pack(">hxxii", int16_wrap(msg_type), int32(length), int32(sequence))
    return fields + header_digest(settings, fields + bytes(20)) + bytes(4)


def int16_wrap(value):
    value &= 0xFFFF
    return value - 0x10000 if value >= 0x8000 else value


def trailer_digest(settings, body, client_sequence, comm_sequence):
    counters = struct.pack(">iii", int32(client_sequence), settings.trailer_constant,
                           int32(comm_sequence))
    return hashlib.md5(body + counters).digest() + b"\x00"


def server_frame(settings, msg_type, body=b"", sequence=0, corrupt_digest=False):
    """A frame as the server sends it: header | body, no trailer."""
    header = bytearray(make_header(settings, msg_type, len(body), sequence))
    if corrupt_digest:
        header[12] ^= 0xFF
    return bytes(header) + body


def client_frame(settings, msg_type, body, client_sequence, comm_sequence):
    """A frame as the client must send it (used by the self-test to play the client)."""
    return (make_header(settings, msg_type, len(body) + TRAILER_SIZE, client_sequence) + body +
            trailer_digest(settings, body, client_sequence, comm_sequence))


def sequences_body(comm, client, server):
    return struct.pack(">8xi4xi4xi", comm, client, server)


def parse_header(header):
    msg_type, length, sequence = struct.unpack(">Hxxii", header[:12])
    return msg_type, length, sequence


class SequenceVerifier:
    """The server's view of the client's counters.

    Frames the client sent before it had taken in the sequence message may still arrive after
    the peer sent it; they are accepted under the seeds until the first frame under the new
    counters arrives.
    """

    def __init__(self, settings):
        self.settings = settings
        self.last_client = None  # the last stepped client value once the new counters apply
        self.comm = None
        self.switched = False

    def server_sent_sequences(self, comm, client):
        self.last_client = client
        self.comm = comm

    def check(self, sequence, body, trailer):
        """Returns (sequence_ok, trailer_ok) for one client frame and advances the state. The
        trailer is judged with the sequence the frame itself carries, so that a wrong counter
        and a wrong digest are told apart."""
        seeds_allowed = not self.switched
        comms = []
        sequence_ok = False
        if self.last_client is not None and sequence == int32(self.last_client + 1):
            sequence_ok = True
            self.switched = True
            self.last_client = sequence
            comms = [self.comm]
        elif seeds_allowed and sequence == self.settings.client_seed:
            sequence_ok = True
            comms = [self.settings.comm_seed]
        else:
            comms = [self.settings.comm_seed] if seeds_allowed else []
            if self.comm is not None:
                comms.append(self.comm)
        trailer_ok = any(trailer == trailer_digest(self.settings, body, sequence, comm)
                         for comm in comms)
        return sequence_ok, trailer_ok


class ReceivedFrame:
    def __init__(self, msg_type, length, sequence, header_ok, trailer_ok, trailer_zero_ok,
                 sequence_ok, body):
        self.type = msg_type
        self.length = length
        self.sequence = sequence
        self.header_ok = header_ok
        self.trailer_ok = trailer_ok
        self.trailer_zero_ok = trailer_zero_ok
        self.sequence_ok = sequence_ok
        self.body = body

    @property
    def ok(self):
        return self.header_ok and self.trailer_ok and self.trailer_zero_ok and self.sequence_ok

    def report_line(self):
        verdict = lambda flag: "ok" if flag else "bad"
        return (f"frame type={self.type} length={self.length} sequence={self.sequence} "
                f"header={verdict(self.header_ok)} trailer={verdict(self.trailer_ok)} "
                f"trailer_zero={verdict(self.trailer_zero_ok)} "
                f"sequence={verdict(self.sequence_ok)} body={self.body.hex()}")


class PeerSession:
    """One client connection: receives and verifies client frames on a thread, sends frames."""

    def __init__(self, settings, connection):
        self.settings = settings
        self.connection = connection
        self.verifier = SequenceVerifier(settings)
        self.frames = []
        self.errors = []
        self.closed_by_client = False
        self.lock = threading.Condition()
        self.reader = threading.Thread(target=self._read_loop, daemon=True)
        self.reader.start()

    def _read_exactly(self, count):
        data = bytearray()
        while len(data) < count:
            chunk = self.connection.recv(count - len(data))
            if not chunk:
                return None
            data += chunk
        return bytes(data)

    def _read_loop(self):
        try:
            while True:
                header = self._read_exactly(HEADER_SIZE)
                if header is None:
                    break
                msg_type, length, sequence = parse_header(header)
                if length < TRAILER_SIZE or length > MAX_CLIENT_LENGTH:
                    self._error(f"client frame type {msg_type} announces length {length}")
                    break
                rest = self._read_exactly(length)
                if rest is None:
                    self._error(f"client frame type {msg_type} cut short")
                    break
                body, trailer = rest[:-TRAILER_SIZE], rest[-TRAILER_SIZE:]
                header_ok = header[12:28] == header_digest(self.settings, header)
                with self.lock:
                    sequence_ok, trailer_ok = self.verifier.check(sequence, body, trailer)
                    self.frames.append(ReceivedFrame(msg_type, length, sequence, header_ok,
                                                     trailer_ok, trailer[16] == 0, sequence_ok,
                                                     body))
                    self.lock.notify_all()
        except OSError as error:
            self._error(f"receive failed: {error}")
        with self.lock:
            self.closed_by_client = True
            self.lock.notify_all()

    def _error(self, text):
        with self.lock:
            self.errors.append(text)
            self.lock.notify_all()

    def wait_for_frames(self, count, timeout):
        deadline = time.monotonic() + timeout
        with self.lock:
            while len(self.frames) < count and not self.closed_by_client:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                self.lock.wait(left)
            if len(self.frames) < count:
                self.errors.append(f"expected {count} client frames, got {len(self.frames)}")
                return False
            return True

    def send(self, data, pieces=None, pause=0.02):
        """Sends data whole, or cut at the given offsets with a pause between the pieces so that
        they travel in separate segments."""
        if not pieces:
            self.connection.sendall(data)
            return
        start = 0
        for cut in list(pieces) + [len(data)]:
            if cut <= start:
                continue
            self.connection.sendall(data[start:cut])
            start = cut
            time.sleep(pause)

    def note_sequences_sent(self, comm, client):
        with self.lock:
            self.verifier.server_sent_sequences(comm, client)


def build_frame(settings, form):
    """A server frame from its script form:
    {"type": 631, "body_hex": "...", "sequence": 0, "corrupt_digest": false}
    {"sequences": {"comm": c, "client": k, "server": s}}  (type 3010)"""
    if "sequences" in form:
        values = form["sequences"]
        body = sequences_body(values["comm"], values["client"], values["server"])
        return server_frame(settings, MSG_SEQUENCES, body, form.get("sequence", 0))
    return server_frame(settings, form["type"], bytes.fromhex(form.get("body_hex", "")),
                        form.get("sequence", 0), form.get("corrupt_digest", False))


def echo_chat(session, index):
    """{"echo": n}: the body of client frame n (counted from 0) goes back as the server's chat
    message, as the game server echoes a line to everyone at the table, its sender included (a
    line sent in the early form 3009 comes back as 3021)."""
    with session.lock:
        if index >= len(session.frames):
            session.errors.append(f"no client frame {index} to echo")
            return False
        body = session.frames[index].body
    session.send(server_frame(session.settings, MSG_CHAT, body))
    return True


def run_script(session, script, step_timeout):
    """Runs the steps of a script:
    {"expect": n}                    wait until n client frames in all have arrived
    {"send": [frames], "mode": m}    m = "whole" (one write per frame, the default),
                                     "together" (all frames in one write),
                                     "split" (all frames cut at "cuts", a list of offsets, or
                                     byte by byte when "cuts" is absent)
    {"sleep": seconds}
    {"echo": n}                      client frame n's body back as the server's chat message
    A frame with "sequences" also tells the verifier the counters the client must switch to."""
    settings = session.settings
    for step in script:
        if "expect" in step:
            if not session.wait_for_frames(step["expect"], step_timeout):
                return False
        elif "send" in step:
            frames = [build_frame(settings, form) for form in step["send"]]
            for form in step["send"]:
                if "sequences" in form:
                    session.note_sequences_sent(form["sequences"]["comm"],
                                                form["sequences"]["client"])
            mode = step.get("mode", "whole")
            if mode == "whole":
                for frame in frames:
                    session.send(frame)
            elif mode == "together":
                session.send(b"".join(frames))
            elif mode == "split":
                data = b"".join(frames)
                session.send(data, step.get("cuts", range(1, len(data))), step.get("pause", 0.005))
            else:
                raise ValueError(f"unknown send mode {mode!r}")
        elif "sleep" in step:
            time.sleep(step["sleep"])
        elif "echo" in step:
            if not echo_chat(session, step["echo"]):
                return False
        else:
            raise ValueError(f"unknown step {step!r}")
    return True


def write_report(path, session, extra_errors=()):
    lines = [frame.report_line() for frame in session.frames] if session else []
    errors = list(session.errors if session else []) + list(extra_errors)
    lines += [f"error {text}" for text in errors]
    temporary = path + ".partial"
    with open(temporary, "w", encoding="ascii") as stream:
        stream.write("\n".join(lines) + ("\n" if lines else ""))
    os.replace(temporary, path)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--settings", required=True, help="the client's protocol settings file")
    parser.add_argument("--override", action="append", default=[], metavar="NAME=VALUE",
                        help="play a server whose setting differs")
    parser.add_argument("--script", required=True, help="JSON list of steps")
    parser.add_argument("--report", required=True, help="where the received frames are listed")
    parser.add_argument("--port-file", required=True, help="receives the listening port")
    parser.add_argument("--timeout", type=float, default=20.0, help="watchdog of the session")
    arguments = parser.parse_args(argv)

    overrides = dict(item.split("=", 1) for item in arguments.override)
    settings = Settings.load(arguments.settings, overrides)
    with open(arguments.script, encoding="utf-8") as stream:
        script = json.load(stream)

    # The whole session is bounded: a client that never connects or never sends ends it. The
    # watchdog ends with the session, so a caller that runs several sessions in one process (the
    # self-test) is not ended by the first session's watchdog.
    watchdog = threading.Timer(arguments.timeout, lambda: os._exit(3))
    watchdog.daemon = True
    watchdog.start()
    try:
        return run_session(arguments, settings, script)
    finally:
        watchdog.cancel()


def run_session(arguments, settings, script):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    temporary = arguments.port_file + ".partial"
    with open(temporary, "w", encoding="ascii") as stream:
        stream.write(f"{listener.getsockname()[1]}\n")
    os.replace(temporary, arguments.port_file)

    listener.settimeout(arguments.timeout)
    try:
        connection, _ = listener.accept()
    except socket.timeout:
        write_report(arguments.report, None, ["no client connected"])
        return 2
    finally:
        listener.close()
    connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    session = PeerSession(settings, connection)
    completed = run_script(session, script, arguments.timeout)
    # Let frames already on their way be taken in before the report is written.
    time.sleep(0.05)
    connection.shutdown(socket.SHUT_RDWR)
    session.reader.join(2)
    connection.close()
    with session.lock:
        write_report(arguments.report, session)
    return 0 if completed else 1


if __name__ == "__main__":
    sys.exit(main())
