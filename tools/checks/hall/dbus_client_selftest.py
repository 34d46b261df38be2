#!/usr/bin/env python3
"""Self-test of the hall driver's D-Bus client: the marshalling against hand-made bytes, then,
on a private bus of dbus-run-session (which checks every message it routes), the handshake,
calls, errors, a match rule with its signal, and the host's argument types sent from one
connection to another and answered back."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dbus_client  # noqa: E402

BUS = "org.freedesktop.DBus"
BUS_PATH = "/org/freedesktop/DBus"


class Marshalling(unittest.TestCase):
    def test_alignment_and_lengths(self):
        cases = [
            ("yns", [1, -2, "ab"], bytes.fromhex("0100feff 02000000 616200")),
            ("yi", [7, 1], bytes.fromhex("07000000 01000000")),
            ("ay", [b"\x01\x02"], bytes.fromhex("02000000 0102")),
            ("an", [[1, -1]], bytes.fromhex("04000000 0100ffff")),
            ("aay", [[b"ab", b""]], bytes.fromhex("0c000000 02000000 6162 0000 00000000")),
            ("yaay", [9, []], bytes.fromhex("09000000 00000000")),
            ("o", ["/a"], bytes.fromhex("02000000 2f6100")),
            ("y(yi)", [1, (2, 3)], bytes.fromhex("01000000 00000000 02000000 03000000")),
            ("a{sv}", [{"k": ("n", 5)}],
             bytes.fromhex("0c000000 00000000 01000000 6b00 016e00 00 0500")),
        ]
        for signature, values, expected in cases:
            with self.subTest(signature=signature):
                data = dbus_client.marshal_body(signature, values)
                self.assertEqual(data, expected)
                self.assertEqual(dbus_client.unmarshal_body(signature, data), values)

    def test_complete_types(self):
        self.assertEqual(dbus_client.split_types("ayaaynan(ia{sv})"),
                         ["ay", "aay", "n", "an", "(ia{sv})"])

    def test_addresses(self):
        self.assertEqual(dbus_client.parse_address("unix:path=/tmp/a%20b,guid=1"), "/tmp/a b")
        self.assertEqual(dbus_client.parse_address("tcp:host=x;unix:abstract=/q"), "\0/q")
        with self.assertRaises(ValueError):
            dbus_client.parse_address("tcp:host=x,port=1")


class OnABus(unittest.TestCase):
    def setUp(self):
        address = os.environ.get("DBUS_SESSION_BUS_ADDRESS", "")
        if os.environ.get("HALL_SELFTEST_BUS") != "1" or not address:
            self.skipTest("runs inside dbus-run-session")
        self.hall = dbus_client.Connection(address)
        self.other = dbus_client.Connection(address)

    def tearDown(self):
        self.hall.close()
        self.other.close()

    def test_names_signals_and_errors(self):
        self.assertTrue(self.hall.unique_name.startswith(":"))
        self.hall.add_match("type='signal',member='NameOwnerChanged',arg0='Test.Hall.Peer'")
        self.assertEqual(self.other.call(BUS, BUS_PATH, BUS, "RequestName", "su",
                                         ["Test.Hall.Peer", 4]), [1])
        owned = self.hall.wait_signal(lambda m: m.member == "NameOwnerChanged", 10)
        self.assertIsNotNone(owned)
        self.assertEqual(owned.body, ["Test.Hall.Peer", "", self.other.unique_name])
        names = self.hall.call(BUS, BUS_PATH, BUS, "ListNames")[0]
        self.assertIn(self.other.unique_name, names)
        pid = self.hall.call(BUS, BUS_PATH, BUS, "GetConnectionUnixProcessID", "s",
                             ["Test.Hall.Peer"])[0]
        self.assertEqual(pid, os.getpid())
        with self.assertRaises(dbus_client.DBusError) as raised:
            self.hall.call("Test.Nobody", "/", "Test.I", "M")
        self.assertEqual(raised.exception.name, "org.freedesktop.DBus.Error.ServiceUnknown")
        # A call this client does not serve is refused, and the caller hears it.
        serial = self.hall.send_call(self.other.unique_name, "/x", "Test.I", "M")
        self.other.poll(0.5)
        with self.assertRaises(dbus_client.DBusError) as raised:
            self.hall.wait_reply(serial, 10)
        self.assertEqual(raised.exception.name, "org.freedesktop.DBus.Error.UnknownMethod")

    def test_host_argument_types_cross_the_bus(self):
        self.other.serve_calls = True
        signature = "ayniaayanoys"
        values = [b"127.0.0.1\0", -3, 70001, [b"user\0"], [7, -1], "/Kestrin/StartGame/1",
                  255, "\u4e1c\u65b9"]
        serial = self.hall.send_call(self.other.unique_name, "/echo", "Test.Echo", "Echo",
                                     signature, values)
        call = None
        for _ in range(50):
            self.other.poll(0.1)
            if self.other.incoming_calls:
                call = self.other.incoming_calls.pop(0)
                break
        self.assertIsNotNone(call)
        self.assertEqual((call.path, call.interface, call.member, call.signature),
                         ("/echo", "Test.Echo", "Echo", signature))
        self.assertEqual(call.body, values)
        self.other.reply(call, call.signature, call.body)
        self.assertEqual(self.hall.wait_reply(serial, 10), values)
        # An empty aay (a null pointer of the host's calls) arrives empty.
        serial = self.hall.send_call(self.other.unique_name, "/echo", "Test.Echo", "Echo",
                                     "aay", [[]])
        for _ in range(50):
            self.other.poll(0.1)
            if self.other.incoming_calls:
                break
        call = self.other.incoming_calls.pop(0)
        self.assertEqual(call.body, [[]])
        self.other.reply(call)
        self.assertEqual(self.hall.wait_reply(serial, 10), [])


if __name__ == "__main__":
    if os.environ.get("HALL_SELFTEST_BUS") != "1" and "--no-bus" not in sys.argv:
        # Once more inside a private bus of its own, bounded.
        env = dict(os.environ, HALL_SELFTEST_BUS="1")
        sys.exit(subprocess.run(["timeout", "60", "dbus-run-session", "--", sys.executable,
                                 os.path.abspath(__file__)], env=env).returncode)
    if "--no-bus" in sys.argv:
        sys.argv.remove("--no-bus")
    unittest.main(verbosity=2)
