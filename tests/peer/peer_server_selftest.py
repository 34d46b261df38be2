#!/usr/bin/env python3
"""Self-test of the table server: whole rounds with two and four clients played in Python over
loopback TCP, a dropped connection and its catch-up, the counters a reconnect may carry, bad
client input, the commands, the keep-alive and the watchdog."""

import json
import os
import random
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import junqi_peer as wire  # noqa: E402
import peer_server as server  # noqa: E402

SETTINGS_FILE = os.environ.get(
    "JUNQI_PROTOCOL_SETTINGS", os.path.join(HERE, "..", "..", "protocol", "ProtocolSettings.txt"))
SETTINGS = wire.Settings.load(SETTINGS_FILE)
# Every wait of the test is bounded by this; a loopback answer takes milliseconds.
LIMIT = 10


def two_seats(**extra):
    table = {"seats": 2, "first": 0,
             "people": [{"id": 70001, "username": "east", "nickname": "东方", "seat": 0,
                         "gamescore": 12},
                        {"id": 70002, "username": "west", "seat": 1},
                        {"id": 70009, "username": "guest", "watch": 0}],
             "sequences": {"comm": 9000, "client": 500, "server": 77}}
    table.update(extra)
    return table


def four_seats(**extra):
    table = {"seats": 4, "first": 1,
             "people": [{"id": 80000 + seat, "username": f"p{seat}", "seat": seat}
                        for seat in range(4)],
             "sequences": {"comm": -5, "client": 2147483646, "server": 1}}
    table.update(extra)
    return table


def move(code, seat, result, origin, target, elapsed=3, round_number=1):
    return struct.pack(">hhh2xiihh", code, seat, result, origin, target, elapsed, round_number)


def unpack_move(body):
    return struct.unpack(">hhh2xiihh", body)


def layout_body(user_id, seat, pieces):
    points = [code for code, _ in pieces]
    kinds = [kind for _, kind in pieces]
    return struct.pack(">ih2x25i25h2x", user_id, seat, *points, *kinds)


def code(x, y, seat=0, seats=2):
    """The absolute code of a point of a seat's own view."""
    return server.point_code(*server.rotate(seat, 0, x, y, seats))


class Client:
    """A table client played by the test: frames, counters and the sequence message as the
    protocol has them, every read bounded."""

    def __init__(self, port, user_id, seat, watch=-1, counters=None):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=LIMIT)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.user_id, self.seat, self.watch = user_id, seat, watch
        # (client, comm, stepping): the seeds until the server's counters arrive.
        self.client, self.comm, self.stepping = counters or (SETTINGS.client_seed,
                                                             SETTINGS.comm_seed, False)
        self.received = []  # every server frame read: (type, body)
        self.buffer = b""

    def send(self, msg_type, body=b""):
        if self.stepping:
            self.client = wire.int32(self.client + 1)
        self.sock.sendall(wire.client_frame(SETTINGS, msg_type, body, self.client, self.comm))

    def counters(self):
        return self.client, self.comm, self.stepping

    def read_bytes(self, count):
        while len(self.buffer) < count:
            chunk = self.sock.recv(65536)
            if not chunk:
                return None
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def read(self):
        """The next server frame, or None when the server closed. The sequence message is
        taken in and answered with the keep-alive, as the client does."""
        header = self.read_bytes(wire.HEADER_SIZE)
        if header is None:
            return None
        assert header[12:28] == wire.header_digest(SETTINGS, header), "server header digest"
        msg_type, length, _ = wire.parse_header(header)
        body = self.read_bytes(length) if length else b""
        self.received.append((msg_type, body))
        if msg_type == server.MSG_SEQUENCES:
            _, comm, _, client, _, _ = struct.unpack(">8si4si4si", body)
            self.client, self.comm, self.stepping = client, comm, True
            self.send(server.MSG_KEEPALIVE)
        return msg_type, body

    def until(self, msg_type, skip=(server.MSG_KEEPALIVE,)):
        """Reads up to the next frame of the type; frames of other types than skip fail."""
        while True:
            frame = self.read()
            assert frame is not None, f"closed while waiting for {msg_type}"
            if frame[0] == msg_type:
                return frame[1]
            assert frame[0] in skip, f"got {frame[0]} while waiting for {msg_type}"

    def closed(self):
        """Whether the server closes the connection with nothing but keep-alives before."""
        while True:
            frame = self.read()
            if frame is None:
                return True
            if frame[0] != server.MSG_KEEPALIVE:
                return False

    def login(self):
        self.send(server.MSG_LOGIN, struct.pack(">ihhhhhh", self.user_id, 12, self.seat,
                                                self.watch, 3, 1, 2))
        return self.until(server.MSG_PERSON_LIST,
                          skip=(server.MSG_SEQUENCES, server.MSG_LOGIN_RESULT,
                                server.MSG_USER_ENTER, server.MSG_KEEPALIVE))

    def deploy(self, seats, pieces=None):
        self.send(server.MSG_LAYOUT, layout_body(
            self.user_id, self.seat, pieces or server.default_layout(self.seat, seats)))

    def close(self):
        self.sock.close()


class Run:
    """One server process for a table; commands through its stdin."""

    def __init__(self, table, keepalive=20.0, timeout=30.0):
        self.folder = tempfile.TemporaryDirectory()
        path = lambda name: os.path.join(self.folder.name, name)
        self.events_path, self.report_path = path("events.txt"), path("report.txt")
        with open(path("table.json"), "w", encoding="utf-8") as stream:
            json.dump(table, stream, ensure_ascii=False)
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "peer_server.py"), "--settings", SETTINGS_FILE,
             "--table", path("table.json"), "--port-file", path("port.txt"),
             "--control-port-file", path("control.txt"), "--events", self.events_path,
             "--report", self.report_path, "--keepalive", str(keepalive),
             "--timeout", str(timeout)], stdin=subprocess.PIPE)
        deadline = time.monotonic() + LIMIT
        while not os.path.exists(path("port.txt")):
            assert time.monotonic() < deadline, "the server never listened"
            assert self.process.poll() is None, "the server ended at its start"
            time.sleep(0.01)
        with open(path("port.txt")) as stream:
            self.port = int(stream.read())
        with open(path("control.txt")) as stream:
            self.control_port = int(stream.read())
        self.clients = []

    def client(self, user_id, seat, watch=-1, counters=None):
        client = Client(self.port, user_id, seat, watch, counters)
        self.clients.append(client)
        return client

    def command(self, line):
        self.process.stdin.write(line.encode() + b"\n")
        self.process.stdin.flush()

    def control(self, line):
        with socket.create_connection(("127.0.0.1", self.control_port), timeout=LIMIT) as link:
            link.sendall(line.encode() + b"\n")
            return link.makefile().readline().strip()

    def events(self):
        with open(self.events_path, encoding="utf-8") as stream:
            return stream.read().splitlines()

    def wait_event(self, start, contains=""):
        """The last event line that starts so and contains the text, once there is one."""
        deadline = time.monotonic() + LIMIT
        while True:
            found = [line for line in self.events()
                     if line.startswith(start) and contains in line]
            if found:
                return found[-1]
            assert time.monotonic() < deadline, f"no event {start!r}: {self.events()}"
            time.sleep(0.01)

    def finish(self):
        """Waits for the server's exit; its code and report."""
        code = self.process.wait(LIMIT)
        with open(self.report_path, encoding="utf-8") as stream:
            return code, stream.read().splitlines()

    def close(self):
        for client in self.clients:
            client.close()
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stdin.close()
        self.folder.cleanup()


class ServerTest(unittest.TestCase):
    def start(self, table, **options):
        run = Run(table, **options)
        self.addCleanup(run.close)
        self.run_under_test = run
        return run

    def open_round(self, run, table, clients, logged_in=()):
        for client in clients:
            if client not in logged_in:
                client.login()
        seats = table["seats"]
        for client in clients:
            start = client.until(server.MSG_DEPLOY_START, skip=(server.MSG_USER_ENTER,
                                                                server.MSG_KEEPALIVE))
            self.assertEqual(struct.unpack(">5h", start)[4], table["first"])
        for client in clients:
            client.deploy(seats)
        layouts = {}
        for client in clients:
            for _ in clients:
                body = client.until(server.MSG_LAYOUT)
                layouts.setdefault(struct.unpack_from(">i", body)[0], body)
            self.assertEqual(client.until(server.MSG_PLAY_START),
                             struct.pack(">hh", table["first"], 0))
        return layouts

    def play(self, clients, mover, record, expected_result):
        """The mover sends a move; every client gets it back with the server's result."""
        mover.send(server.MSG_MOVE, record)
        try:
            bodies = [client.until(server.MSG_MOVE) for client in clients]
        except AssertionError as failure:
            raise AssertionError(f"{failure}; events: {self.run_under_test.events()}")
        self.assertEqual(len(set(bodies)), 1)
        code_, seat, result, origin, target, elapsed, round_number = unpack_move(bodies[0])
        sent = unpack_move(record)
        self.assertEqual((code_, seat, elapsed, round_number), (sent[0], sent[1], sent[5], sent[6]))
        self.assertEqual(result, expected_result, f"move {sent}")
        return bodies[0]

    def test_two_seat_round_with_drop_catch_up_and_score(self):
        table = two_seats()
        run = self.start(table, keepalive=0.1)
        east, west = run.client(70001, 0), run.client(70002, 1)
        guest = run.client(70009, -1, watch=0)
        people = east.login()
        self.assertEqual(len(people), 3 * 256)
        record = people[:256]
        self.assertEqual(struct.unpack_from(">i", record)[0], 70001)
        self.assertEqual(record[38:38 + len("东方".encode("gbk"))], "东方".encode("gbk"))
        self.assertEqual(struct.unpack_from(">i", record, 192)[0], 12)
        self.assertEqual(struct.unpack_from(">hhhh", record, 216), (4, 0, 0, -1))
        self.assertEqual(struct.unpack_from(">hhhh", people, 512 + 216), (5, 0, -1, 0))
        answers = [frame[0] for frame in east.received]
        self.assertEqual(answers, [server.MSG_SEQUENCES, server.MSG_LOGIN_RESULT,
                                   server.MSG_USER_ENTER, server.MSG_PERSON_LIST])
        self.assertEqual(struct.unpack(">hhh2xi", east.received[1][1]), (0, 1, 0, 70001))
        self.assertEqual(struct.unpack(">ihh", east.received[2][1]), (70001, 0, 1))
        guest.login()
        self.assertEqual(struct.unpack(">ihh", guest.received[2][1]), (70009, 0, 3))
        layouts = self.open_round(run, table, [east, west], logged_in=[east])
        guest.until(server.MSG_PLAY_START, skip=(server.MSG_USER_ENTER, server.MSG_KEEPALIVE,
                                                 server.MSG_DEPLOY_START, server.MSG_LAYOUT))
        everyone = [east, west, guest]

        # Seat 1 out of turn: refused, nothing relayed, the turn stays.
        west.send(server.MSG_MOVE, move(1, 1, 2, code(8, 11, 1), code(8, 10, 1)))
        moves = [
            move(1, 0, 2, code(8, 11), code(8, 10)),
            move(1, 1, 2, code(8, 11, 1), code(8, 10, 1)),
            move(1, 0, 2, code(8, 10), code(8, 10, 1)),  # equal kinds: both removed
            move(1, 1, 1, code(6, 11, 1), code(6, 10, 1)),
            move(1, 0, 7, code(9, 11), code(6, 10, 1)),  # 7 takes the engineer
        ]
        results = [0, 0, 1, 0, 2]
        relayed = [self.play(everyone, [east, west][number % 2], moves[number], results[number])
                   for number in range(3)]

        # A chat line, a refused draw and a quit request reach everyone, the sender too.
        chat = struct.pack(">ihh20sih5hh2x", 70002, 1, -1, b"SimSun", 255, 9, 0, 0, 0, 0, 0, 2)
        west.send(server.MSG_CHAT, chat + b"hi\x00")
        west.send(server.MSG_DRAW_OFFER, struct.pack(">hhh", 1, 2, 0))
        for client in everyone:
            self.assertEqual(client.until(server.MSG_CHAT), chat + b"hi\x00")
            self.assertEqual(client.until(server.MSG_DRAW_OFFER), struct.pack(">hhh", 1, 2, 0))
        east.send(server.MSG_DRAW_ANSWER, struct.pack(">hhh", 0, 2, 0))
        for client in everyone:
            self.assertEqual(client.until(server.MSG_DRAW_ANSWER), struct.pack(">hhh", 0, 2, 0))
        west.send(server.MSG_QUIT_REQUEST, struct.pack(">ihh", 70002, 1, 1))
        for client in everyone:
            client.until(server.MSG_QUIT_REQUEST)

        # Seat 1 dropped: the others hear it went offline; its next login, under the seeds
        # after a watchdog's reset, gets the round so far in one piece.
        run.command("drop 1")
        self.assertTrue(west.closed())
        for client in (east, guest):
            self.assertEqual(client.until(server.MSG_USER_OFFLINE),
                             struct.pack(">ihh", 70002, 0, 0))
        west = run.client(70002, 1)
        west.login()
        catch_up = [west.read() for _ in range(1 + len(layouts) + 2 + len(relayed) + 1)]
        self.assertEqual([frame[0] for frame in catch_up],
                         [server.MSG_DEPLOY_START, server.MSG_LAYOUT, server.MSG_LAYOUT,
                          server.MSG_PLAY_START, server.MSG_CATCHUP_BEGIN] +
                         [server.MSG_MOVE] * len(relayed) + [server.MSG_CATCHUP_END])
        self.assertEqual([body for _, body in catch_up[1:3]], list(layouts.values()))
        self.assertEqual([body for _, body in catch_up[5:-1]], relayed)
        self.assertEqual((catch_up[4][1], catch_up[-1][1]), (b"", b""))
        run.wait_event("login conn=4 user=70002 seat=1 counters=seed")
        run.wait_event("catch-up conn=4 user=70002 seat=1 layouts=2 moves=3")

        for client in (east, guest):
            self.assertEqual(client.until(server.MSG_USER_ENTER), struct.pack(">ihh", 70002, 0, 1))
        everyone = [east, west, guest]
        for number in range(3, 5):
            self.play(everyone, [east, west][number % 2], moves[number], results[number])
        # An engineer against an officer loses; then seat 1 gives up and seat 0 wins.
        self.play(everyone, west, move(1, 1, 1, code(10, 11, 1), code(9, 15)), 3)
        self.play(everyone, east, move(3, 0, 0, 0, 0), 0)
        self.play(everyone, west, move(5, 1, server.OUT_SURRENDER, 0, 0), server.OUT_SURRENDER)
        east.send(server.MSG_GAME_END, struct.pack(">hhh", 1, 0, 0))
        scores = [struct.unpack(">28i", client.until(server.MSG_SCORE)) for client in everyone]
        self.assertEqual(len(set(scores)), 1)
        rows = [scores[0][4 * row:4 * row + 2] for row in range(1, 6)]
        self.assertEqual(rows, [(10, -10), (10, -10), (1, 0), (0, 1), (0, 0)])

        # A bodiless 3011 comes every keep-alive period.
        self.assertEqual(east.until(server.MSG_KEEPALIVE, skip=()), b"")
        self.assertEqual(west.until(server.MSG_KEEPALIVE, skip=()), b"")
        # The watcher's leave ends nothing: everyone hears he left.
        guest.send(server.MSG_LEAVE, struct.pack(">ihh", 70009, -1, 0))
        for client in everyone:
            self.assertEqual(client.until(server.MSG_USER_LEAVE),
                             struct.pack(">ihhh2x", 70009, -1, 0, 0))
        east.send(server.MSG_LEAVE, struct.pack(">ihh", 70001, 0, 0))
        for client in (west, guest):
            self.assertEqual(client.until(server.MSG_LEAVE), struct.pack(">ihh", 70001, 0, 0))
            self.assertTrue(client.closed())
        code_, report = run.finish()
        self.assertEqual(code_, 0)
        errors = [line for line in report if line.startswith("error ")]
        self.assertEqual(errors, ["error conn=2 user=70002 seat=1 type 631 refused: move out of "
                                  "turn: seat 1, turn 0"])
        frames = [line for line in report if line.startswith("frame ")]
        self.assertTrue(all(" header=ok trailer=ok trailer_zero=ok sequence=ok " in line
                            for line in frames), frames)
        self.assertEqual(sum(" verdict=refused:move-out-of-turn " in line for line in frames), 1)
        self.assertEqual(sum(" verdict=result=" in line for line in frames), 8)

    def test_four_seats_rotation_skips_the_army_out_and_the_flag_ends_the_round(self):
        table = four_seats(more_rounds=True)
        run = self.start(table)
        clients = [run.client(80000 + seat, seat) for seat in range(4)]
        self.open_round(run, table, clients)

        def own(seat, x, y):
            return code(x, y, seat, 4)

        # Turn order 1, 2, 3, 0; seat 2 gives up in its turn and is skipped from then on.
        self.play(clients, clients[1], move(1, 1, 2, own(1, 8, 11), own(1, 8, 10)), 0)
        self.play(clients, clients[2], move(5, 2, server.OUT_SURRENDER, 0, 0),
                  server.OUT_SURRENDER)
        self.play(clients, clients[3], move(1, 3, 1, own(3, 6, 11), own(3, 6, 10)), 0)
        self.play(clients, clients[0], move(1, 0, 8, own(0, 8, 15), own(0, 8, 10)), 0)
        clients[2].send(server.MSG_MOVE, move(1, 2, 1, own(2, 6, 11), own(2, 6, 10)))
        run.wait_event("error ", "out of turn: seat 2, turn 1")
        self.play(clients, clients[1], move(3, 1, 0, 0, 0), 0)
        self.assertIn("turn=3 out=2", run.wait_event("move seat=1 code=3"))
        # Seat 0 dropped and back with the counters it had: the round so far, the surrender
        # included, in one piece.
        carried = clients[0].counters()
        self.assertEqual(run.control("drop 0"), "ok")
        self.assertTrue(clients[0].closed())
        clients[0] = run.client(80000, 0, counters=carried)
        clients[0].login()
        kinds = [clients[0].read()[0] for _ in range(1 + 4 + 2 + 5 + 1)]
        self.assertEqual(kinds, [server.MSG_DEPLOY_START] + [server.MSG_LAYOUT] * 4 +
                         [server.MSG_PLAY_START, server.MSG_CATCHUP_BEGIN] +
                         [server.MSG_MOVE] * 5 + [server.MSG_CATCHUP_END])
        resent = [unpack_move(body)[:3] for _, body in clients[0].received[-6:-1]]
        self.assertEqual(resent, [(1, 1, 0), (5, 2, server.OUT_SURRENDER), (1, 3, 0), (1, 0, 0),
                                  (3, 1, 0)])
        run.wait_event("login conn=5 user=80000 seat=0 counters=carried")
        for client in clients[1:]:
            self.assertEqual(client.until(server.MSG_USER_ENTER, skip=(server.MSG_USER_OFFLINE,
                                                                       server.MSG_KEEPALIVE)),
                             struct.pack(">ihh", 80000, 0, 1))
        # Partners are no targets; a bomb takes both; seat 3's engineer takes seat 0's flag.
        clients[3].send(server.MSG_MOVE, move(1, 3, 1, own(3, 7, 11), own(1, 7, 11)))
        run.wait_event("error ", "holds a piece of seat 3's side")
        self.play(clients, clients[3], move(1, 3, 0, own(3, 6, 15), own(0, 8, 10)), 1)
        self.play(clients, clients[0], move(3, 0, 0, 0, 0), 0)
        self.play(clients, clients[1], move(3, 1, 0, 0, 0), 0)
        self.play(clients, clients[3], move(1, 3, 1, own(3, 10, 11), own(0, 7, 16)), 4)
        self.assertIn("turn=1 out=0 out=2", run.wait_event("move seat=3 code=1 from="
                                                           f"{own(3, 10, 11)}"))
        # Seat 3 reports the end; the partners 1 and 3 win, and a new round is announced.
        clients[3].send(server.MSG_GAME_END, struct.pack(">hhh", 1, 3, 0))
        for client in clients:
            score = struct.unpack(">28i", client.until(server.MSG_SCORE))
            self.assertEqual(score[4:8], (-10, 10, -10, 10))
            client.until(server.MSG_NEW_ROUND)
        for client in clients[:3]:
            client.send(server.MSG_NEW_ROUND_ACK, struct.pack(">hh", client.seat, 1))
        clients[3].close()  # the last one's answer is missing: no round opens yet
        clients[3] = run.client(80003, 3)
        clients[3].login()
        clients[3].until(server.MSG_NEW_ROUND)  # announced while it was away
        self.assertNotIn("round-open round=2", "\n".join(run.events()))
        clients[3].send(server.MSG_NEW_ROUND_ACK, struct.pack(">hh", 3, 1))
        for client in clients:
            client.until(server.MSG_DEPLOY_START, skip=(server.MSG_USER_ENTER,
                                                        server.MSG_USER_OFFLINE,
                                                        server.MSG_KEEPALIVE))
        run.wait_event("round-open round=2 first=1")
        self.assertEqual(run.control("end 6 2"), "ok")
        for client in clients:
            self.assertEqual(client.until(server.MSG_LEAVE), struct.pack(">ihh", 80002, 2, 6))
        self.assertEqual(run.finish()[0], 0)

    def test_empty_seats_are_skipped_from_the_first_turn_on(self):
        table = four_seats(first=2)
        table["people"] = [person for person in table["people"] if person["seat"] != 2]
        run = self.start(table)
        clients = {seat: run.client(80000 + seat, seat) for seat in (0, 1, 3)}
        for client in clients.values():
            client.login()
        for client in clients.values():
            client.until(server.MSG_DEPLOY_START, skip=(server.MSG_USER_ENTER,))
            client.deploy(4)
        for client in clients.values():
            self.assertEqual(client.until(server.MSG_PLAY_START, skip=(server.MSG_LAYOUT,)),
                             struct.pack(">hh", 3, 0))
        # Forfeited turns in the order the rotation gives: any other mover would be refused.
        for seat in (3, 0, 1, 3):
            self.play(list(clients.values()), clients[seat], move(3, seat, 0, 0, 0), 0)
        self.assertNotIn("error", "\n".join(run.events()))

    def test_a_reconnect_may_carry_its_counters_and_resumes_deployment(self):
        table = two_seats()
        run = self.start(table)
        east, west = run.client(70001, 0), run.client(70002, 1)
        east.login()
        west.login()
        east.until(server.MSG_DEPLOY_START, skip=(server.MSG_USER_ENTER,))
        west.until(server.MSG_DEPLOY_START)
        east.deploy(2)
        west.until(server.MSG_LAYOUT)
        # A reconnect after the login time-out keeps the counters: the login goes out under
        # them, and only the deployment so far comes back.
        carried = west.counters()
        run.command("drop 1")
        self.assertTrue(west.closed())
        west = run.client(70002, 1, counters=carried)
        west.login()
        self.assertIn("counters=carried", run.wait_event("login conn=3"))
        self.assertEqual([west.read()[0] for _ in range(2)],
                         [server.MSG_DEPLOY_START, server.MSG_LAYOUT])
        west.deploy(2)
        self.assertEqual(west.until(server.MSG_LAYOUT)[:4], struct.pack(">i", 70002))
        west.until(server.MSG_PLAY_START)
        # A second connect while the first is still open (the host shows the window again):
        # the login carries the live connection's counters on, the old connection is closed,
        # and the table hears of no absence.
        second = run.client(70001, 0, counters=east.counters())
        second.login()
        while east.read() is not None:
            pass
        run.wait_event("login conn=4 user=70001 seat=0 counters=carried")
        run.wait_event("closed conn=1 user=70001 seat=0 why=replaced")
        self.assertEqual(west.until(server.MSG_USER_ENTER), struct.pack(">ihh", 70001, 0, 1))
        self.assertNotIn(server.MSG_USER_OFFLINE, [kind for kind, _ in west.received])
        self.assertEqual([second.read()[0] for _ in range(5)],
                         [server.MSG_DEPLOY_START, server.MSG_LAYOUT, server.MSG_LAYOUT,
                          server.MSG_PLAY_START, server.MSG_CATCHUP_BEGIN])
        # Counters that are neither the seeds nor carried on are refused.
        stranger = run.client(70001, 0, counters=(SETTINGS.client_seed + 7, SETTINGS.comm_seed,
                                                  False))
        stranger.send(server.MSG_LOGIN, struct.pack(">ihhhhhh", 70001, 12, 0, -1, 3, 1, 2))
        run.wait_event("error conn=5 type 3001 refused: bad sequence")
        run.command("quit")
        code_, report = run.finish()
        self.assertEqual(code_, 0)
        self.assertTrue(any(line.startswith("frame conn=3 type=3001 ") and
                            " sequence=ok verdict=login " in line for line in report), report)

    def test_bad_input_is_an_error_line_and_a_bad_length_closes_only_that_connection(self):
        run = self.start(two_seats())
        east = run.client(70001, 0)
        east.login()
        cases = [
            ("header", lambda frame: frame[:20] + bytes([frame[20] ^ 1]) + frame[21:],
             "refused: bad header"),
            ("trailer", lambda frame: frame[:-2] + bytes([frame[-2] ^ 1]) + frame[-1:],
             "refused: bad trailer"),
            ("trailer zero", lambda frame: frame[:-1] + b"\x01",
             "refused: bad trailer, trailer_zero"),
        ]
        for name, spoil, text in cases:
            with self.subTest(name):
                east.client = wire.int32(east.client + 1)
                frame = wire.client_frame(SETTINGS, server.MSG_MOVE, bytes(20), east.client,
                                          east.comm)
                east.sock.sendall(spoil(frame))
                run.wait_event("error conn=1 user=70001 seat=0 type 631 ", text)
        east.send(server.MSG_MOVE, bytes(12))
        self.assertIn("has 12 body bytes, needs 20", run.wait_event("error conn=1 user=70001 "
                                                                    "seat=0 type 631 has"))
        east.send(server.MSG_LAYOUT, layout_body(70001, 0, server.default_layout(0, 2)))
        self.assertIn("no deployment is under way", run.wait_event("error conn=1 user=70001 "
                                                                   "seat=0 type 609"))
        east.send(4242, b"x")
        run.wait_event("error conn=1 user=70001 seat=0 type 4242 refused: not a client message")
        # A length outside the rules closes the connection; the server goes on.
        header = wire.make_header(SETTINGS, server.MSG_MOVE, 5, east.client + 1)
        east.sock.sendall(header)
        self.assertTrue(east.closed())
        run.wait_event("closed conn=1 user=70001 seat=0 why=bad length")
        west = run.client(70002, 1)
        west.login()
        self.assertEqual(run.control("bogus"), "error unknown command 'bogus'")
        self.assertEqual(run.control("drop 0"), "error nobody is connected at seat 0")
        self.assertEqual(run.control("send 1 3033 00000000000111710000"), "ok")
        self.assertEqual(west.until(3033,
                                    skip=(server.MSG_USER_ENTER,)),
                         bytes.fromhex("00000000000111710000"))
        unknown = run.client(99999, 0)
        unknown.send(server.MSG_LOGIN, struct.pack(">ihhhhhh", 99999, 12, 0, -1, 3, 1, 2))
        self.assertEqual(unknown.until(server.MSG_LOGIN_RESULT),
                         struct.pack(">hhh2xi", 0, 0, 0, 99999))
        run.command("end 99")
        self.assertEqual(west.until(server.MSG_LEAVE), struct.pack(">ihh", 70001, 0, 99))
        code_, report = run.finish()
        self.assertEqual(code_, 0)
        self.assertIn("frame conn=1 user=70001 seat=0 type=631 length=5 sequence="
                      f"{east.client + 1} verdict=bad-length", report)

    def test_magic_actions_are_checked_and_relayed_to_everyone(self):
        run = self.start(two_seats())
        east, west = run.client(70001, 0), run.client(70002, 1)
        east.login()
        west.login()

        def action(serial=5, sender=70001, receiver=70002, text=b"hi", length=None, zero12=0,
                   tail=b""):
            field = (text + bytes(200))[:200] if len(text) < 200 else text[:200]
            body = struct.pack(">h2xiih2xiihh", serial, 1, 101, zero12, sender, receiver, 0,
                               len(text) if length is None else length) + field
            return body[:28] + (field if not tail else field[:-len(tail)] + tail)

        good = action()
        east.send(server.MSG_ACTION, good + b"more")  # an over-long body: its record goes on
        for client in (east, west):
            self.assertEqual(client.until(server.MSG_ACTION, skip=(server.MSG_USER_ENTER,
                                                                   server.MSG_KEEPALIVE,
                                                                   server.MSG_DEPLOY_START)),
                             good)
        run.wait_event("action conn=1 user=70001 seat=0 serial=5 category=1 id=101 "
                       "receiver=70002 text=6869")
        refusals = [
            ("sender", action(sender=70002), "is not the connection's user"),
            ("serial", action(serial=-1), "is not a 15-bit number"),
            ("reserved", action(zero12=1), "reserved words are not zero"),
            ("receiver", action(receiver=12345), "is not at the table"),
            ("unterminated", action(text=b"x" * 200, length=200), "not terminated"),
            ("after the end", action(tail=b"z"), "not terminated"),
            ("length", action(length=3), "is not the text's 2"),
        ]
        for name, body, text in refusals:
            with self.subTest(name):
                east.send(server.MSG_ACTION, body)
                run.wait_event("error conn=1 user=70001 seat=0 type 3040 refused: ", text)
        east.send(server.MSG_ACTION, good[:227])
        run.wait_event("error conn=1 user=70001 seat=0 type 3040 has 227 body bytes")
        # Everyone (0) as the receiver, from the other seat: relayed.
        west.send(server.MSG_ACTION, action(serial=32767, sender=70002, receiver=0, text=b""))
        self.assertEqual(struct.unpack_from(">h", east.until(
            server.MSG_ACTION, skip=(server.MSG_KEEPALIVE, server.MSG_DEPLOY_START)))[0], 32767)
        run.command("end 1")
        run.finish()

    def test_random_frames_never_make_the_server_fail(self):
        table = two_seats()
        run = self.start(table)
        clients = [run.client(70001, 0), run.client(70002, 1)]
        self.open_round(run, table, clients)
        randomness = random.Random(20261219)
        sentinels = 0

        def judged(client):
            """The frames the client got until the server had judged all it sent: frames of
            one connection are taken in order, so its chat line coming back marks that."""
            nonlocal sentinels
            sentinels += 1
            sentinel = struct.pack(">ihh20sih5hh2x", client.user_id, client.seat, -1, b"", 0,
                                   9, 0, 0, 0, 0, 0, 4) + b"done\x00"
            client.send(server.MSG_CHAT, sentinel)
            frames = []
            while frames[-1:] != [(server.MSG_CHAT, sentinel)]:
                frames.append(client.read())
            return frames

        # Moves that often pass the first checks, sent mostly by the seat on turn, so that
        # fights, flags taken, armies out and the turn are stirred; some with codes and points
        # off the board.
        points = [server.point_code(x, y) for x in range(17) for y in range(17)
                  if server.is_board_point(x, y)] + [-5, 99999]
        own = {seat: [point for point, _ in server.default_layout(seat, 2)] for seat in (0, 1)}
        turn, out, accepted = 0, set(), 0
        for _ in range(200):
            mover = clients[turn if randomness.random() < 0.9 else 1 - turn]
            origin = randomness.choice(own[mover.seat] if randomness.random() < 0.8
                                       else points)
            code_ = randomness.choice([1] * 60 + [3, 5, 7])
            result = randomness.choice([server.OUT_SURRENDER, randomness.randrange(-2, 10)])
            mover.send(server.MSG_MOVE, move(code_, mover.seat, result, origin,
                                             randomness.choice(points)))
            for kind, body in judged(mover):
                if kind == server.MSG_MOVE:
                    accepted += 1
                    code_, seat, result = unpack_move(body)[:3]
                    out |= {seat} if code_ == 5 else {1 - seat} if result == 4 else set()
                    turn = seat if 1 - seat in out else 1 - seat
        self.assertGreater(accepted, 20)
        # Then any type with any body, the round kept running (no 651).
        types = sorted(set(server.BODY_SIZES) - {server.MSG_LOGIN, server.MSG_LEAVE,
                                                 server.MSG_LEAVE_EARLY,
                                                 server.MSG_GAME_END}) + [9999]
        for _ in range(200):
            msg_type = randomness.choice(types)
            size = randomness.choice([0, 1, server.BODY_SIZES.get(msg_type, 8),
                                      randomness.randrange(300)])
            randomness.choice(clients).send(msg_type, bytes(randomness.randrange(256)
                                                            for _ in range(size)))
        for client in clients:
            judged(client)
        self.assertEqual(run.control("end"), "ok")
        code_, report = run.finish()
        self.assertEqual(code_, 0)
        self.assertEqual(sum(line.startswith("frame ") for line in report),
                         2 * 3 + 400 + sentinels)
        self.assertEqual([line for line in report if "made the server fail" in line], [])

    def test_layouts_that_cannot_stand_are_refused(self):
        table = two_seats()
        run = self.start(table)
        east, west = run.client(70001, 0), run.client(70002, 1)
        east.login()
        west.login()
        east.until(server.MSG_DEPLOY_START, skip=(server.MSG_USER_ENTER,))
        army = server.default_layout(0, 2)
        swapped = lambda a, b: [(code_, kind) if code_ not in (a, b) else
                                (code_, dict(army)[b if code_ == a else a])
                                for code_, kind in army]
        cases = [
            ("for another seat", layout_body(70001, 1, army), "layout for user 70001 seat 1"),
            ("a bomb in front", layout_body(70001, 0, swapped(code(6, 15), code(6, 11))),
             "a bomb in the front row"),
            ("a mine forward", layout_body(70001, 0, swapped(code(6, 16), code(6, 14))),
             "a mine before the last two rows"),
            ("the flag out", layout_body(70001, 0, swapped(code(7, 16), code(8, 16))),
             "the flag outside a headquarters"),
            ("west's area", layout_body(70001, 0, server.default_layout(1, 2)),
             "is not a place of seat 0's area"),
            ("two commanders", layout_body(70001, 0, army[:-1] + [(army[-1][0], 9)]),
             "the kinds are not one army"),
        ]
        for number, (name, body, text) in enumerate(cases, 1):
            with self.subTest(name):
                east.send(server.MSG_LAYOUT, body)
                lines = []
                deadline = time.monotonic() + LIMIT
                while len(lines) < number:
                    lines = [line for line in run.events() if line.startswith("error ")]
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.01)
                self.assertIn(text, lines[-1])
        east.deploy(2)
        self.assertEqual(east.until(server.MSG_LAYOUT), layout_body(70001, 0, army))

    def test_watchdog_bounds_a_run_that_nobody_joins_and_a_stopped_run_keeps_its_report(self):
        run = self.start(two_seats(), timeout=0.3)
        code_, report = run.finish()
        self.assertEqual((code_, report), (3, ["error the watchdog ended the run"]))
        run = self.start(two_seats())
        east = run.client(70001, 0)
        east.login()
        # The control's answer comes once the server has finished with the login frame.
        self.assertEqual(run.control("keepalive"), "ok")
        run.process.terminate()
        code_, report = run.finish()
        self.assertEqual(code_, 4)
        self.assertTrue(report[0].startswith("frame conn=1 type=3001 "), report)


class RulesTest(unittest.TestCase):
    def test_combat_table(self):
        cases = [(9, 9, 1), (0, -2, 1), (5, 0, 1), (1, -1, 2), (4, -1, 1), (1, -2, 4),
                 (3, -2, 4), (8, 7, 2), (2, 6, 3), (-1, 1, 3)]
        for attacker, defender, result in cases:
            self.assertEqual(server.fight(attacker, defender), result, (attacker, defender))

    def test_rotation_and_sides(self):
        self.assertEqual(server.rotate(1, 0, 7, 16, 4), (0, 7))
        self.assertEqual(server.rotate(2, 0, 7, 16, 4), (9, 0))
        self.assertEqual(server.rotate(3, 0, 7, 16, 4), (16, 9))
        self.assertEqual(server.rotate(1, 0, 7, 16, 2), (9, 0))
        self.assertEqual(server.rotate(0, 1, 0, 7, 4), (7, 16))
        self.assertTrue(server.are_enemies(0, 1, 4))
        self.assertFalse(server.are_enemies(1, 3, 4))
        self.assertTrue(server.are_enemies(0, 1, 2))
        points = [(x, y) for x in range(17) for y in range(17) if server.is_board_point(x, y)]
        self.assertEqual(len(points), 129)
        self.assertEqual(sum(server.is_camp(x, y) for x, y in points), 20)
        self.assertEqual(sum(server.is_headquarters(x, y) for x, y in points), 8)

    def test_the_flag_of_a_fallen_commander_is_shown_when_the_table_asks(self):
        table = server.Table(two_seats(show_flags=True))
        state = server.Server(SETTINGS, table, None, None, 20, 10)
        state.round = server.Round(1, table)
        for seat in (0, 1):
            for point, kind in server.default_layout(seat, 2):
                state.round.board[point] = server.Piece(kind, seat)
        commander, other = code(7, 15), code(7, 15, 1)  # both commanders
        self.assertEqual(state.resolve(0, 9, commander, other),
                         (5, (code(7, 16) << 16) | commander, (code(7, 16, 1) << 16) | other))

    def test_table_files_are_checked(self):
        good = two_seats()
        cases = [dict(good, seats=3), dict(good, first=2),
                 dict(good, people=good["people"] + [{"id": 70001, "username": "x", "seat": 1}]),
                 dict(good, people=[{"id": 1, "username": "a", "seat": 0},
                                    {"id": 2, "username": "b", "seat": 0}]),
                 dict(good, people=[{"id": 1, "username": "a" * 34, "seat": 0}]),
                 dict(good, people=[{"id": 1, "username": "a", "seat": 5}])]
        for case in cases:
            with self.assertRaises(ValueError, msg=case):
                server.Table(case)


if __name__ == "__main__":
    unittest.main()
