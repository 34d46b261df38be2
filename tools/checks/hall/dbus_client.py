"""A small D-Bus client in the Python standard library: one long-lived connection to a bus.

Object references on the host's bus belong to the connection that made them, so a hall needs
one connection that lives as long as its table; one-shot command-line calls would lose them.

    bus = Connection(address)              # unix:path=... or unix:abstract=...; SASL EXTERNAL
    bus.unique_name                        # from Hello
    reply = bus.call(dest, path, iface, member, "ayn", [b"127.0.0.1\\0", 4000], timeout=25)
    serial = bus.send_call(...)            # the same, without waiting
    reply = bus.wait_reply(serial, timeout)
    bus.add_match("type='signal',interface='Kestrin._IStartGameEvents'")
    bus.signals                            # every signal received so far, in order
    bus.wait_signal(predicate, timeout)    # the first matching signal, or None
    bus.close()

Messages keep the order in which they arrived as .order. Calls made to this connection are
refused with UnknownMethod (the bus's pings answered), unless serve_calls is set: then they wait
in incoming_calls for reply().

A reply is a list of the decoded body values; an error reply raises DBusError (name, text).
Signatures handled: y b n q i u x t d s o g, arrays (a...), structs ((...)), dict entries
({...}) and variants (v, decoded as (signature, value)). Bytes arrays (ay) decode to bytes.
"""

import os
import socket
import struct
import time

CALL, REPLY, ERROR, SIGNAL = 1, 2, 3, 4
FIELD_PATH, FIELD_INTERFACE, FIELD_MEMBER, FIELD_ERROR = 1, 2, 3, 4
FIELD_REPLY_SERIAL, FIELD_DESTINATION, FIELD_SENDER, FIELD_SIGNATURE = 5, 6, 7, 8

FIXED = {"y": ("B", 1), "b": ("I", 4), "n": ("h", 2), "q": ("H", 2), "i": ("i", 4),
         "u": ("I", 4), "x": ("q", 8), "t": ("Q", 8), "d": ("d", 8), "h": ("I", 4)}


class DBusError(Exception):
    def __init__(self, name, text=""):
        super().__init__(f"{name}: {text}")
        self.name = name
        self.text = text


def split_types(signature):
    """The complete types of a signature, in order."""
    types, at = [], 0
    while at < len(signature):
        end = complete_type_end(signature, at)
        types.append(signature[at:end])
        at = end
    return types


def complete_type_end(signature, at):
    code = signature[at]
    if code == "a":
        return complete_type_end(signature, at + 1)
    if code in "({":
        closing = ")" if code == "(" else "}"
        at += 1
        while signature[at] != closing:
            at = complete_type_end(signature, at)
        return at + 1
    return at + 1


def alignment(code):
    if code in FIXED:
        return FIXED[code][1]
    return {"s": 4, "o": 4, "g": 1, "a": 4, "(": 8, "{": 8, "v": 1}[code]


class Writer:
    def __init__(self):
        self.data = bytearray()

    def pad(self, size):
        self.data += bytes(-len(self.data) % size)

    def write(self, signature, value):
        code = signature[0]
        self.pad(alignment(code))
        if code in FIXED:
            if code == "b":
                value = 1 if value else 0
            self.data += struct.pack("<" + FIXED[code][0], value)
        elif code in "so":
            text = value.encode("utf-8") if isinstance(value, str) else bytes(value)
            self.data += struct.pack("<I", len(text)) + text + b"\0"
        elif code == "g":
            text = value.encode("ascii")
            self.data += struct.pack("<B", len(text)) + text + b"\0"
        elif code == "v":
            inner, item = value
            self.write("g", inner)
            self.write(inner, item)
        elif code == "a":
            element = signature[1:]
            self.data += b"\0\0\0\0"
            length_at = len(self.data) - 4
            self.pad(alignment(element[0]))
            start = len(self.data)
            if element == "y":
                self.data += bytes(value)
            else:
                items = value.items() if isinstance(value, dict) else value
                for item in items:
                    self.write(element, item)
            struct.pack_into("<I", self.data, length_at, len(self.data) - start)
        elif code in "({":
            for inner, item in zip(split_types(signature[1:-1]), value):
                self.write(inner, item)
        else:
            raise ValueError(f"signature {signature!r} is not handled")


class Reader:
    def __init__(self, data, at=0):
        self.data = data
        self.at = at

    def align(self, size):
        self.at += -self.at % size

    def read(self, signature):
        code = signature[0]
        self.align(alignment(code))
        if code in FIXED:
            form, size = FIXED[code]
            value = struct.unpack_from("<" + form, self.data, self.at)[0]
            self.at += size
            return bool(value) if code == "b" else value
        if code in "so":
            length = struct.unpack_from("<I", self.data, self.at)[0]
            text = bytes(self.data[self.at + 4:self.at + 4 + length]).decode("utf-8")
            self.at += 5 + length
            return text
        if code == "g":
            length = self.data[self.at]
            text = bytes(self.data[self.at + 1:self.at + 1 + length]).decode("ascii")
            self.at += 2 + length
            return text
        if code == "v":
            inner = self.read("g")
            return (inner, self.read(inner))
        if code == "a":
            length = struct.unpack_from("<I", self.data, self.at)[0]
            self.at += 4
            element = signature[1:]
            self.align(alignment(element[0]))
            end = self.at + length
            if element == "y":
                value = bytes(self.data[self.at:end])
                self.at = end
                return value
            items = []
            while self.at < end:
                items.append(self.read(element))
            return dict(items) if element[0] == "{" else items
        if code in "({":
            return tuple(self.read(inner) for inner in split_types(signature[1:-1]))
        raise ValueError(f"signature {signature!r} is not handled")


def marshal_body(signature, values):
    writer = Writer()
    for inner, value in zip(split_types(signature), values):
        writer.write(inner, value)
    return bytes(writer.data)


def unmarshal_body(signature, data):
    reader = Reader(data)
    return [reader.read(inner) for inner in split_types(signature)]


class Message:
    def __init__(self, kind, serial, fields, body_values, flags=0):
        self.kind = kind
        self.serial = serial
        self.fields = fields
        self.body = body_values
        self.flags = flags

    path = property(lambda self: self.fields.get(FIELD_PATH))
    interface = property(lambda self: self.fields.get(FIELD_INTERFACE))
    member = property(lambda self: self.fields.get(FIELD_MEMBER))
    error_name = property(lambda self: self.fields.get(FIELD_ERROR))
    reply_serial = property(lambda self: self.fields.get(FIELD_REPLY_SERIAL))
    sender = property(lambda self: self.fields.get(FIELD_SENDER))
    signature = property(lambda self: self.fields.get(FIELD_SIGNATURE, ""))

    def __repr__(self):
        return (f"Message(kind={self.kind}, path={self.path}, member={self.interface}."
                f"{self.member}, error={self.error_name}, body={self.body!r})")


FIELD_TYPES = {FIELD_PATH: "o", FIELD_INTERFACE: "s", FIELD_MEMBER: "s", FIELD_ERROR: "s",
               FIELD_REPLY_SERIAL: "u", FIELD_DESTINATION: "s", FIELD_SENDER: "s",
               FIELD_SIGNATURE: "g", 9: "u"}


def encode_message(kind, serial, fields, signature="", values=(), flags=0):
    body = marshal_body(signature, values) if signature else b""
    if signature:
        fields = dict(fields)
        fields[FIELD_SIGNATURE] = signature
    header_fields = [(code, (FIELD_TYPES[code], value)) for code, value in sorted(fields.items())]
    writer = Writer()
    for code, value in (("y", ord("l")), ("y", kind), ("y", flags), ("y", 1),
                        ("u", len(body)), ("u", serial)):
        writer.write(code, value)
    writer.write("a(yv)", header_fields)
    writer.pad(8)
    return bytes(writer.data) + body


def parse_address(address):
    """The socket address of the first unix transport in a bus address."""
    for transport in address.split(";"):
        kind, _, rest = transport.partition(":")
        if kind != "unix":
            continue
        keys = dict(item.split("=", 1) for item in rest.split(",") if "=" in item)
        if "path" in keys:
            return unescape(keys["path"])
        if "abstract" in keys:
            return "\0" + unescape(keys["abstract"])
    raise ValueError(f"no unix transport in {address!r}")


def unescape(text):
    out, at = bytearray(), 0
    while at < len(text):
        if text[at] == "%":
            out.append(int(text[at + 1:at + 3], 16))
            at += 3
        else:
            out += text[at].encode()
            at += 1
    return out.decode()


class Connection:
    def __init__(self, address, timeout=10.0):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.connect(parse_address(address))
        self.buffer = bytearray()
        self.serial = 0
        self.pending = {}  # reply serial -> Message
        self.signals = []
        self.incoming_calls = []
        self.received = 0  # messages read so far; each message keeps its place as .order
        self.serve_calls = False  # True: calls wait in incoming_calls for reply()
        self.authenticate()
        self.unique_name = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "Hello")[0]

    def authenticate(self):
        uid = str(os.getuid()).encode().hex()
        self.sock.sendall(b"\0AUTH EXTERNAL " + uid.encode() + b"\r\n")
        line = self.read_line()
        if not line.startswith(b"OK "):
            raise DBusError("org.freedesktop.DBus.Error.AuthFailed", line.decode(errors="replace"))
        self.sock.sendall(b"BEGIN\r\n")

    def read_line(self):
        while b"\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise DBusError("org.freedesktop.DBus.Error.Disconnected", "during the handshake")
            self.buffer += chunk
        line, _, rest = bytes(self.buffer).partition(b"\r\n")
        self.buffer = bytearray(rest)
        return line

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass

    # -- sending ------------------------------------------------------------------------------

    def next_serial(self):
        self.serial += 1
        return self.serial

    def send_call(self, destination, path, interface, member, signature="", values=(),
                  no_reply=False):
        serial = self.next_serial()
        fields = {FIELD_PATH: path, FIELD_MEMBER: member, FIELD_DESTINATION: destination}
        if interface:
            fields[FIELD_INTERFACE] = interface
        self.sock.sendall(encode_message(CALL, serial, fields, signature, values,
                                         flags=1 if no_reply else 0))
        return serial

    def call(self, destination, path, interface, member, signature="", values=(), timeout=25.0):
        serial = self.send_call(destination, path, interface, member, signature, values)
        return self.wait_reply(serial, timeout)

    def add_match(self, rule):
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "AddMatch", "s", [rule])

    # -- receiving ----------------------------------------------------------------------------

    def wait_reply(self, serial, timeout=25.0, whole=False):
        """The reply's values (the reply message itself with whole)."""
        deadline = time.monotonic() + timeout
        while serial not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0:
                raise DBusError("org.freedesktop.DBus.Error.Timeout",
                                f"no reply to call {serial} within {timeout} s")
            self.receive_one(left)
        message = self.pending.pop(serial)
        if message.kind == ERROR:
            raise DBusError(message.error_name, message.body[0] if message.body else "")
        return message if whole else message.body

    def wait_signal(self, predicate, timeout):
        """The first signal received so far or within the timeout that the predicate accepts."""
        deadline = time.monotonic() + timeout
        seen = 0
        while True:
            for message in self.signals[seen:]:
                if predicate(message):
                    return message
            seen = len(self.signals)
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                self.receive_one(left)
            except socket.timeout:
                return None

    def poll(self, timeout=0.0):
        """Takes in whatever has arrived within the timeout."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.receive_one(max(0.001, deadline - time.monotonic()))
            except socket.timeout:
                return

    def receive_one(self, timeout):
        message = self.read_message(timeout)
        self.received += 1
        message.order = self.received
        if message.kind in (REPLY, ERROR):
            self.pending[message.reply_serial] = message
        elif message.kind == SIGNAL:
            self.signals.append(message)
        elif message.kind == CALL:
            self.answer_call(message)

    def reply(self, call, signature="", values=()):
        """Answers a method call that this connection took in (see serve_calls)."""
        fields = {FIELD_REPLY_SERIAL: call.serial}
        if call.sender:
            fields[FIELD_DESTINATION] = call.sender
        self.sock.sendall(encode_message(REPLY, self.next_serial(), fields, signature, values))

    def answer_call(self, message):
        # The bus pings its clients now and then; anything else this client does not serve.
        fields = {FIELD_REPLY_SERIAL: message.serial}
        if message.sender:
            fields[FIELD_DESTINATION] = message.sender
        if message.interface == "org.freedesktop.DBus.Peer" and message.member == "Ping":
            self.sock.sendall(encode_message(REPLY, self.next_serial(), fields))
            return
        self.incoming_calls.append(message)
        if self.serve_calls:
            return
        if not message.flags & 1:
            fields[FIELD_ERROR] = "org.freedesktop.DBus.Error.UnknownMethod"
            self.sock.sendall(encode_message(ERROR, self.next_serial(), fields, "s",
                                             ["this client serves nothing"]))

    def read_exactly(self, count, deadline):
        while len(self.buffer) < count:
            left = deadline - time.monotonic()
            if left <= 0:
                raise socket.timeout()
            self.sock.settimeout(left)
            chunk = self.sock.recv(65536)
            if not chunk:
                raise DBusError("org.freedesktop.DBus.Error.Disconnected", "the bus went away")
            self.buffer += chunk

    def read_message(self, timeout):
        deadline = time.monotonic() + timeout
        self.read_exactly(16, deadline)
        endian = self.buffer[0:1]
        order = "<" if endian == b"l" else ">"
        kind, flags = self.buffer[1], self.buffer[2]
        body_length, serial, fields_length = struct.unpack_from(order + "III", self.buffer, 4)
        header_end = 16 + fields_length + (-(16 + fields_length) % 8)
        self.read_exactly(header_end + body_length, deadline)
        data = bytes(self.buffer[:header_end + body_length])
        del self.buffer[:header_end + body_length]
        if order == ">":
            raise DBusError("org.freedesktop.DBus.Error.NotSupported", "a big-endian message")
        reader = Reader(data, 12)
        fields = {code: value for code, (_, value) in reader.read("a(yv)")}
        signature = fields.get(FIELD_SIGNATURE, "")
        body = unmarshal_body(signature, data[header_end:]) if signature else []
        return Message(kind, serial, fields, body, flags)
