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

# The board's dispatcher: a set-up byte, the user's seat, then (type index, length, body) records
# in the fuzzer's own numbering (0 new round, 3 layout, 5 play start, 6 move, ...; 16 and up
# mouse input at two pixel bytes / 3).
board = "fuzz_board_messages"
T = {"new": 0, "deploy": 2, "layout": 3, "agree": 4, "start": 5, "move": 6, "offer": 7,
     "answer": 8, "show": 9, "end": 10, "timeout": 11, "score": 12, "cu_begin": 13, "cu_end": 14}


def rec(kind, body=b""):
    return bytes([T[kind], len(body)]) + body


def mv(code, seat, result, src, dst, rnd=1):
    return struct.pack(">hhhxxiihh", code, seat, result, src, dst, 0, rnd)


def layout(user, seat, cells):
    points = [p for p, _ in cells] + [9999] * (25 - len(cells))
    kinds = [k for _, k in cells] + [5] * (25 - len(cells))
    return struct.pack(">ihxx25i25hxx", user, seat, *points, *kinds)


def click(x, y, kind=16):
    return bytes([kind, 2, x // 3, y // 3])


two_round = (rec("new", bytes(6)) + rec("deploy", bytes(10)) +
             rec("layout", layout(100, 0, [(611, 5), (901, 5), (716, -2)])[:255]))
write(board, "two-seat-round", bytes([4, 0]) + two_round +
      rec("start", struct.pack(">hh", 0, 0)) + click(260, 405) + click(260, 370, 17) +
      click(260, 370) + rec("move", mv(1, 0, 0, 611, 610)) + rec("move", mv(1, 1, 0, 805, 806)) +
      rec("move", mv(1, 0, 4, 901, 900, 2)) + rec("score", noise(112)))
write(board, "catch-up", bytes([0, 1]) + rec("start", struct.pack(">hh", 2, 0)) +
      rec("cu_begin") + rec("move", mv(1, 2, 0, 811, 810)) + rec("move", mv(3, 3, 0, 0, 0)) +
      rec("move", mv(5, 0, 652, 0, 0)) + rec("cu_end") + rec("timeout", struct.pack(">hh", 1, 0)))
write(board, "local", bytes([1 | 4, 0]) + rec("end", bytes(6)) + rec("offer", struct.pack(">hhh", 1, 1, 0)) +
      rec("answer", struct.pack(">hhh", 0, 1, 1)) + rec("show", struct.pack(">ihh", 1004, 7, 9)))
write(board, "short-and-odd", bytes([2 | 8, 3]) + rec("layout", noise(40)) + rec("move", noise(19)) +
      rec("show", struct.pack(">ihh", -5, 7, -3)) + rec("agree", b"\x00") + bytes([6, 200]) + noise(30))

# The chat and info views: a set-up byte, then (type index, two length bytes, body) records in
# the fuzzer's own numbering (0 chat, 1 enter, 2 off line, 3 leave, 4 anti-addiction, 5 person
# enter, 6 person list, 7 score; 8 and up the user types the body and presses Enter).
social = "fuzz_social_messages"


def srec(kind, body=b""):
    return bytes([kind]) + struct.pack(">H", len(body)) + body


def person(pid, user, nick, status, seat, watch):
    record = bytearray(256)
    record[0:4] = struct.pack(">i", pid)
    record[4:4 + len(user)] = user
    record[38:38 + len(nick)] = nick
    record[216:218] = struct.pack(">h", status)
    record[220:224] = struct.pack(">hh", seat, watch)
    return bytes(record)


chat = (struct.pack(">ihh", 101, 1, -1) + b"\xcb\xce\xcc\xe5" + bytes(16) +
        struct.pack(">ih5hh", 255, 9, 1, 1, 0, 0, 0, 5) + b"\0\0" + b"hello\0")
write(social, "chat-and-notices", bytes([0]) + srec(0, chat) +
      srec(1, struct.pack(">ihh", 101, 0, 0)) + srec(2, struct.pack(">ihh", 101, 0, 0)) +
      srec(4, struct.pack(">hhi", 0, 1, 0)) + srec(8, b"hi there"))
write(social, "people", bytes([4]) +
      srec(6, person(100, b"a1", b"\xbc\xd7", 4, 0, -1) + person(300, b"w3", b"x", 5, -1, 1)) +
      srec(5, person(301, b"n4", b"y", 5, -1, 2)) + srec(3, struct.pack(">ihhhh", 300, -1, 1, 0, 0)) +
      srec(7, bytes(112)))
write(social, "short-and-odd", bytes([3]) + srec(0, bytes(48)) + srec(1, bytes(7)) +
      srec(6, bytes(300)) + srec(5, bytes(255)) + srec(7, bytes(111)) + srec(3, bytes(11)) +
      srec(4, bytes(3)))

avatar = struct.pack(">I", 70001) + noise(96) + b"boy.swf".ljust(40, b"\0") + noise(32) + struct.pack(">hxx", 1)
write("fuzz_avatar_records", "two-records", avatar * 2 + b"tail")
write("fuzz_avatar_records", "path-name", avatar[:100] + b"..\\config\\x.ini".ljust(40, b"\0") + avatar[140:])
write("fuzz_avatar_records", "too-many", avatar * 65)

write("fuzz_advert_list", "list", b'<?xml version="1.0" encoding="gb2312"?><R><AVATARADV><ITEMINFO type="2" '
      b'showlen="7" intervel="3" url="u&amp;v">a.swf</ITEMINFO><!--c--><ITEMINFO>&#x41;<![CDATA[b]]></ITEMINFO>'
      b'</AVATARADV></R>')
write("fuzz_advert_list", "doctype", b'<!DOCTYPE R [<!ENTITY x SYSTEM "file:///etc/passwd">]><R>&x;</R>')
