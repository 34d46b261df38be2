#!/usr/bin/env python3
"""Self-test of the test peer: its framing, digests, sequence rules and scripted TCP session."""

import json
import os
import socket
import struct
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import junqi_peer as peer  # noqa: E402

SETTINGS_FILE = os.environ.get(
    "JUNQI_PROTOCOL_SETTINGS",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "protocol",
                 "ProtocolSettings.txt"))


def settings(**overrides):
    return peer.Settings.load(SETTINGS_FILE, {k: str(v) for k, v in overrides.items()})


class SettingsTest(unittest.TestCase):
    def test_reads_the_clients_file_and_overrides(self):
        base = settings()
        self.assertEqual(len(base.header_text), 4)
        changed = settings(HeaderDigestText="ZZZZ", CommSequenceSeed=5)
        self.assertEqual(changed.header_text, b"ZZZZ")
        self.assertEqual(changed.comm_seed, 5)
        self.assertEqual(changed.client_seed, base.client_seed)

    def test_refuses_broken_files(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "settings.txt")
            for text in ("HeaderDigestText = abcd\n",  # the others missing
                         "Nonsense = 1\n",
                         "HeaderDigestText abcd\n"):
                with open(path, "w") as stream:
                    stream.write(text)
                with self.assertRaises(ValueError):
                    peer.Settings.load(path)


class FramingTest(unittest.TestCase):
    def test_header_layout(self):
        s = settings()
        header = peer.make_header(s, 631, 37, 0x01020304)
        self.assertEqual(len(header), 32)
        self.assertEqual(header[:12], bytes.fromhex("02770000 00000025 01020304"))
        self.assertEqual(header[28:], bytes(4))
        self.assertEqual(peer.parse_header(header), (631, 37, 0x01020304))

    def test_digest_covers_all_but_reserved_bytes(self):
        s = settings()
        header = peer.make_header(s, 3011, 17, 99)
        for index in range(32):
            changed = bytearray(header)
            changed[index] ^= 0x40
            verifies = bytes(changed[12:28]) == peer.header_digest(s, bytes(changed))
            self.assertEqual(verifies, index in (2, 3) or index >= 28, index)

    def test_digest_depends_on_the_check_text(self):
        a = peer.make_header(settings(), 631, 37, 1)
        b = peer.make_header(settings(HeaderDigestText="ZZZZ"), 631, 37, 1)
        self.assertEqual(a[:12], b[:12])
        self.assertNotEqual(a[12:28], b[12:28])

    def test_client_frame_sizes(self):
        s = settings()
        keepalive = peer.client_frame(s, 3011, b"", 5, 6)
        self.assertEqual(len(keepalive), 49)
        self.assertEqual(peer.parse_header(keepalive)[1], 17)
        self.assertEqual(keepalive[-1], 0)
        layout = peer.client_frame(s, 609, bytes(160), 5, 6)
        self.assertEqual((len(layout), peer.parse_header(layout)[1]), (209, 177))

    def test_server_frame_has_no_trailer(self):
        frame = peer.server_frame(settings(), 660)
        self.assertEqual(len(frame), 32)
        self.assertEqual(peer.parse_header(frame)[1], 0)

    def test_sequences_body_layout(self):
        body = peer.sequences_body(0x0A, 0x0B, 0x0C)
        self.assertEqual(len(body), 28)
        self.assertEqual(struct.unpack(">8xi4xi4xi", body), (0x0A, 0x0B, 0x0C))


class SequenceVerifierTest(unittest.TestCase):
    def setUp(self):
        self.s = settings()
        self.verifier = peer.SequenceVerifier(self.s)

    def check(self, sequence, comm, body=b"x", trailer=None):
        if trailer is None:
            trailer = peer.trailer_digest(self.s, body, sequence, comm)
        return self.verifier.check(sequence, body, trailer)

    def test_seed_until_the_sequences_then_plus_one(self):
        seed, comm = self.s.client_seed, self.s.comm_seed
        self.assertEqual(self.check(seed, comm), (True, True))
        self.assertEqual(self.check(seed, comm), (True, True))
        self.assertEqual(self.check(seed + 1, comm), (False, True))
        self.verifier.server_sent_sequences(700, 41)
        self.assertEqual(self.check(seed, comm), (True, True))  # still in flight
        self.assertEqual(self.check(42, 700), (True, True))
        self.assertEqual(self.check(seed, comm), (False, False))  # the seeds are over
        self.assertEqual(self.check(43, 700), (True, True))
        self.assertEqual(self.check(43, 700), (False, True))  # repeated
        self.assertEqual(self.check(45, 700), (False, True))  # skipped one

    def test_wrong_trailer_is_told_from_wrong_sequence(self):
        seed = self.s.client_seed
        self.assertEqual(self.check(seed, 0, trailer=bytes(17)), (True, False))
        other = settings(TrailerDigestConstant=self.s.trailer_constant + 1)
        trailer = peer.trailer_digest(other, b"x", seed, self.s.comm_seed)
        self.assertEqual(self.check(seed, 0, trailer=trailer), (True, False))


class SessionTest(unittest.TestCase):
    """A scripted session over real TCP, the test playing the client."""

    def run_session(self, script, client):
        with tempfile.TemporaryDirectory() as folder:
            paths = {name: os.path.join(folder, name) for name in ("script", "report", "port")}
            with open(paths["script"], "w") as stream:
                json.dump(script, stream)
            result = {}
            server = threading.Thread(target=lambda: result.update(code=peer.main([
                "--settings", SETTINGS_FILE, "--script", paths["script"], "--report",
                paths["report"], "--port-file", paths["port"], "--timeout", "10"])))
            server.start()
            deadline = time.monotonic() + 10
            while not os.path.exists(paths["port"]):
                self.assertLess(time.monotonic(), deadline, "the peer never listened")
                time.sleep(0.01)
            with open(paths["port"]) as stream:
                port = int(stream.read())
            with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
                client(connection)
            server.join(15)
            self.assertFalse(server.is_alive())
            with open(paths["report"]) as stream:
                return result["code"], stream.read().splitlines()

    @staticmethod
    def read_exactly(connection, count):
        data = b""
        while len(data) < count:
            chunk = connection.recv(count - len(data))
            if not chunk:
                break
            data += chunk
        return data

    def test_sends_in_every_mode_and_verifies_the_client(self):
        s = settings()
        move = bytes(range(20))
        frames = [peer.server_frame(s, 631, move), peer.server_frame(s, 660),
                  peer.server_frame(s, 656, bytes(112))]
        send = [{"type": 631, "body_hex": move.hex()}, {"type": 660},
                {"type": 656, "body_hex": bytes(112).hex()}]
        script = [
            {"expect": 1},
            {"send": [{"sequences": {"comm": 700, "client": 41, "server": 9}}]},
            {"expect": 3},
            {"send": send, "mode": "whole"},
            {"send": send, "mode": "together"},
            {"send": send, "mode": "split", "cuts": [5, 31, 32, 40, 70]},
            {"send": send[:1], "mode": "split"},
            {"expect": 4},
        ]
        received = {}

        def client(connection):
            connection.sendall(peer.client_frame(s, 3001, bytes(16), s.client_seed, s.comm_seed))
            sequences = self.read_exactly(connection, 60)
            received["sequences"] = sequences
            connection.sendall(peer.client_frame(s, 3011, b"", 42, 700) +
                               peer.client_frame(s, 631, move, 43, 700))
            expected = b"".join(frames) * 3 + frames[0]
            received["frames"] = self.read_exactly(connection, len(expected))
            received["expected"] = expected
            # A stepped frame with a wrong header digest and a broken trailer.
            bad = bytearray(peer.client_frame(s, 631, move, 44, 700))
            bad[20] ^= 1
            bad[-2] ^= 1
            connection.sendall(bytes(bad))
            connection.recv(1)  # the peer closes at the end of its script

        code, report = self.run_session(script, client)
        self.assertEqual(code, 0)
        self.assertEqual(peer.parse_header(received["sequences"])[:2], (3010, 28))
        self.assertEqual(received["frames"], received["expected"])
        self.assertEqual(len(report), 4, report)
        self.assertTrue(all(" header=ok " in line and " sequence=ok " in line and
                            " trailer=ok " in line for line in report[:3]), report)
        self.assertIn("type=3001 length=33", report[0])
        self.assertIn("sequence=44 header=bad trailer=bad trailer_zero=ok sequence=ok",
                      report[3])

    def test_reports_a_missing_frame(self):
        code, report = self.run_session([{"expect": 2}], lambda connection: (
            connection.sendall(peer.client_frame(settings(), 3011, b"", settings().client_seed,
                                                 settings().comm_seed))))
        self.assertEqual(code, 1)
        self.assertIn("error expected 2 client frames, got 1", report)


if __name__ == "__main__":
    unittest.main()
