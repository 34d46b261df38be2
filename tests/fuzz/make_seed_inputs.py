#!/usr/bin/env python3
"""Writes the seed inputs of the protocol fuzzers into inputs/<fuzzer>/seed-*.

The frames are made by the independent test peer (tests/peer), so the seeds are valid by the
protocol's rules rather than by the code under test. Crashing inputs found later are added next
to them as crash-<sha1> and are never regenerated.
"""

import os
import random
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "peer"))
import junqi_peer as peer  # noqa: E402

settings = peer.Settings.load(os.path.join(here, "..", "..", "protocol", "ProtocolSettings.txt"))
rng = random.Random(20240611)


def noise(count):
    return bytes(rng.randrange(256) for _ in range(count))


def write(fuzzer, name, data):
    folder = os.path.join(here, "inputs", fuzzer)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"seed-{name}"), "wb") as stream:
        stream.write(data)


frame = lambda t, body=b"", **kw: peer.server_frame(settings, t, body, **kw)
move = struct.pack(">hhhxxiihh", 1, 2, 9, 1003, 1103, 12, 4)
person = struct.pack(">i", 70001) + b"alice".ljust(34, b"\0") + b"A".ljust(34, b"\0") + noise(184)

header = "fuzz_message_header"
write(header, "session", frame(3010, peer.sequences_body(9000, 500, 77)) + frame(631, move) +
      frame(660) + frame(656, noise(112)) + frame(666) + frame(3003, noise(12)))
write(header, "person-list", frame(3106, person * 2) + frame(3107, person))
write(header, "short-bodies", frame(631, move[:10]) + frame(609, noise(100)) + frame(3040, noise(9)))
write(header, "length-negative", frame(631, move)[:4] + struct.pack(">i", -1) + bytes(24))
write(header, "length-over-cap", peer.make_header(settings, 3106, (1 << 20) + 1, 0))
write(header, "wrong-digest", frame(631, move, corrupt_digest=True))
write(header, "cut-body", frame(670, noise(800))[:400])

records = ["SeatBody", "NewRoundBody", "GameEndBody", "DrawBody", "UserStatusBody",
           "ShowPieceBody", "UserSeatBody", "DeployStartBody", "UserLeaveBody",
           "LoginResultBody", "QuitWarningBody", "LoginBody", "QuitAnswerBody", "MoveRecord",
           "ActionSendResult", "SequenceBody", "ScoreRecord", "LayoutRecord", "ActionRequest",
           "NetPersonRecord", "ResumeRecord"]
sizes = [4, 6, 6, 6, 8, 8, 8, 10, 12, 12, 12, 16, 16, 20, 20, 28, 112, 160, 228, 256, 800]
for selector, (name, size) in enumerate(zip(records, sizes)):
    write("fuzz_body_records", f"{selector:02d}-{name}", bytes([selector]) + noise(size))
action = struct.pack(">hxxiihxxiihh", 7, 2, 15, 0, 5001, 0, 0, 5) + b"hello".ljust(200, b"\0")
write("fuzz_body_records", "18-ActionRequest-text", bytes([18]) + action)
write("fuzz_body_records", "18-ActionRequest-unterminated", bytes([18]) + action[:28] + b"x" * 200)
write("fuzz_body_records", "19-NetPersonRecord-names", bytes([19]) + person)
write("fuzz_body_records", "13-MoveRecord-short", bytes([13]) + move[:19])
