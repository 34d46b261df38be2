#!/usr/bin/env python3
"""A game server for one table of two or four seats, standing in for the real one in tests.

Standard library only, written from the protocol's and the game's rules rather than from the
client's code, so that the two can disagree. The framing, digests and check values are those of
junqi_peer.py. On 127.0.0.1 it serves the people of a table file:

- login (3001, or a leave 3005/3026 before it): 3010 with the table's counters, 3003, 3002 to
  everyone, 3106 with every person of the table; a login is accepted under the seeds or under
  the counters the user's previous connection had reached;
- the round: 606 once every occupied seat is logged in, each 609 checked and relayed to all,
  627 once every occupied seat has deployed;
- moves (631) only from the seat whose turn it is, in the table's own rotation (empty seats and
  armies that are out are skipped), resolved from the deployments with the server's own combat
  table and relayed to all with their fight result;
- draw offers and answers, quit requests and answers, magic actions and chat relayed to all;
  651 answered with 656 (and 601 when the table asks for further rounds);
- a leave (3026) from a client, or the `end` command, ends the table: 3026 to all, then exit;
- a bodiless 3011 to every logged-in client every keep-alive period;
- a user whose connection was dropped (`drop SEAT`) and who logs in again gets the answers and
  the catch-up: 606, every 609, 627, then 660, the round's 631s and 666, in one write.

Commands come one per line on stdin or on the control socket (see COMMANDS); an event log tells
a driver what happened; the report lists every client frame with its verdicts. Bad client input
is an error line in both, never a crash; a bad length closes that connection.
"""

import argparse
import json
import os
import selectors
import signal
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import junqi_peer as wire  # noqa: E402

MSG_NEW_ROUND = 601
MSG_NEW_ROUND_ACK = 602
MSG_DEPLOY_START = 606
MSG_LAYOUT = 609
MSG_PLAY_START = 627
MSG_MOVE = 631
MSG_DRAW_OFFER = 641
MSG_DRAW_ANSWER = 642
MSG_GAME_END = 651
MSG_SCORE = 656
MSG_CATCHUP_BEGIN = 660
MSG_CATCHUP_END = 666
MSG_LOGIN = 3001
MSG_USER_ENTER = 3002
MSG_LOGIN_RESULT = 3003
MSG_LEAVE_EARLY = 3005
MSG_CHAT_EARLY = 3009
MSG_SEQUENCES = 3010
MSG_KEEPALIVE = 3011
MSG_USER_OFFLINE = 3016
MSG_CHAT = 3021
MSG_LEAVE = 3026
MSG_USER_LEAVE = 3027
MSG_QUIT_REQUEST = 3031
MSG_QUIT_ANSWER = 3032
MSG_ACTION = 3040
MSG_PERSON_LIST = 3106

# Client messages that the server passes on to everyone at the table unchanged.
RELAYED = {MSG_DRAW_OFFER: "draw-offer", MSG_DRAW_ANSWER: "draw-answer",
           MSG_QUIT_REQUEST: "quit-request", MSG_QUIT_ANSWER: "quit-answer",
           MSG_CHAT: "chat", MSG_CHAT_EARLY: "chat"}
# The smallest body each handled client message needs; shorter bodies are refused.
BODY_SIZES = {MSG_LOGIN: 16, MSG_LEAVE_EARLY: 8, MSG_LEAVE: 8, MSG_USER_LEAVE: 12,
              MSG_NEW_ROUND_ACK: 4, MSG_LAYOUT: 160, MSG_MOVE: 20, MSG_DRAW_OFFER: 6,
              MSG_DRAW_ANSWER: 6, MSG_GAME_END: 6, MSG_QUIT_REQUEST: 8, MSG_QUIT_ANSWER: 16,
              MSG_ACTION: 228, MSG_CHAT: 49, MSG_CHAT_EARLY: 49, MSG_KEEPALIVE: 0}

ROLE_PLAYER, ROLE_WATCHER = 4, 5
OUT_SURRENDER, OUT_TIMEOUT = 652, 653

# ---------------------------------------------------------------------------------------------
# The board: geometry, deployment and combat.

FLAG, MINE, BOMB, ENGINEER, COMMANDER = -2, -1, 0, 1, 9
ARMY = {-2: 1, -1: 3, 0: 2, 1: 3, 2: 3, 3: 3, 4: 2, 5: 2, 6: 2, 7: 2, 8: 1, 9: 1}

# The default deployment in the owner's own view, rows y 11 to 16, columns x 6 to 10; None is a
# camp.
DEFAULT_ROWS = ((1, 1, 2, 7, 1), (2, None, 6, None, 2), (3, 6, None, 5, 3),
                (4, None, 5, None, 4), (0, 9, 8, 7, 0), (-1, -2, 3, -1, -1))


def point_code(x, y):
    return x * 100 + y


def code_point(code):
    return (code % 10000) // 100, code % 100


def _one_sided_board(a, b):
    return (6 <= a <= 10 and not (a in (6, 8, 10) and b in (7, 9)) and
            not (a in (7, 9) and 6 <= b <= 10))


def is_board_point(x, y):
    if not (0 <= x <= 16 and 0 <= y <= 16):
        return False
    return _one_sided_board(x, y) or _one_sided_board(y, x)


def is_camp(x, y):
    def one(a, b):
        return (a == 8 and b in (3, 13)) or (a in (7, 9) and b in (2, 4, 12, 14))
    return one(x, y) or one(y, x)


def is_headquarters(x, y):
    def one(a, b):
        return a in (0, 16) and b in (7, 9)
    return one(x, y) or one(y, x)


def rotate(from_seat, to_seat, x, y, seats):
    """The point (x, y) seen from one seat, as the other seat sees it."""
    if from_seat == to_seat:
        return x, y
    turns = (to_seat - from_seat + seats) % seats
    if seats == 2 and turns == 1:
        turns = 2
    if turns == 1:
        return y, 16 - x
    if turns == 2:
        return 16 - x, 16 - y
    if turns == 3:
        return 16 - y, x
    return x, y


def default_layout(seat, seats):
    """The default deployment of a seat as (absolute point code, kind) pairs."""
    pieces = []
    for row, kinds in enumerate(DEFAULT_ROWS):
        for column, kind in enumerate(kinds):
            if kind is not None:
                x, y = rotate(seat, 0, 6 + column, 11 + row, seats)
                pieces.append((point_code(x, y), kind))
    return pieces


def are_enemies(owner_a, owner_b, seats):
    if seats == 2:
        return owner_a != owner_b
    return abs(owner_a - owner_b) not in (0, 2)


def fight(attacker, defender):
    """The server's combat table: 1 both removed, 2 the attacker wins (4 when it takes the
    flag), 3 the defender wins."""
    if attacker == defender or BOMB in (attacker, defender):
        return 1
    if MINE in (attacker, defender):
        if attacker == ENGINEER:
            return 2
        if defender == ENGINEER:
            return 3
        return 1
    if defender == FLAG:
        return 4
    return 2 if attacker > defender else 3


def layout_fault(seat, seats, pieces):
    """Why a deployment of 25 (point code, kind) pairs cannot stand for the seat, or None."""
    counts = {}
    seen = set()
    for code, kind in pieces:
        counts[kind] = counts.get(kind, 0) + 1
        if code in seen:
            return f"point {code} twice"
        seen.add(code)
        x, y = code_point(code)
        if code < 0 or code >= 10000 or not is_board_point(x, y):
            return f"point {code} is not on the board"
        own_x, own_y = rotate(0, seat, x, y, seats)
        if not (6 <= own_x <= 10 and 11 <= own_y <= 16) or is_camp(own_x, own_y):
            return f"point {code} is not a place of seat {seat}'s area"
        if kind == BOMB and own_y == 11:
            return f"a bomb in the front row at {code}"
        if kind == MINE and own_y < 15:
            return f"a mine before the last two rows at {code}"
        if kind == FLAG and not is_headquarters(x, y):
            return f"the flag outside a headquarters at {code}"
    if counts != ARMY:
        return "the kinds are not one army"
    return None


# ---------------------------------------------------------------------------------------------
# The table file.

# Optional numbers of a person, by field name: offset and format in the server's person record.
PERSON_NUMBERS = {"sex": (72, ">h"), "headpicid": (74, ">h"), "level": (78, ">h"),
                  "wealth": (84, ">i"), "money": (88, ">i"), "is_permit_watch": (188, ">h"),
                  "gamescore": (192, ">i"), "winnum": (196, ">i"), "losenum": (200, ">i"),
                  "equalnum": (204, ">i")}


def gbk_field(text, size):
    data = text.encode("gbk")
    if len(data) >= size:
        raise ValueError(f"{text!r} does not fit {size} bytes")
    return data + bytes(size - len(data))


class Person:
    def __init__(self, entry, seats):
        self.id = int(entry["id"])
        self.username = entry["username"]
        self.nickname = entry.get("nickname", self.username)
        self.seat = entry.get("seat")
        self.watchno = int(entry.get("watch", -1)) if self.seat is None else -1
        if self.seat is not None and not 0 <= self.seat < seats:
            raise ValueError(f"seat {self.seat} of {self.username} is not at the table")
        self.numbers = {name: int(entry[name]) for name in PERSON_NUMBERS if name in entry}
        self.net_record()  # refuses texts that do not fit

    @property
    def is_player(self):
        return self.seat is not None

    def net_record(self):
        record = bytearray(256)
        struct.pack_into(">i", record, 0, self.id)
        record[4:38] = gbk_field(self.username, 34)
        record[38:72] = gbk_field(self.nickname, 34)
        for name, value in self.numbers.items():
            offset, form = PERSON_NUMBERS[name]
            struct.pack_into(form, record, offset, value)
        struct.pack_into(">h", record, 216, ROLE_PLAYER if self.is_player else ROLE_WATCHER)
        struct.pack_into(">hh", record, 220, -1 if self.seat is None else self.seat,
                         self.watchno)
        return bytes(record)


class Table:
    """The table file, JSON:
    {"seats": 2, "first": 0,
     "people": [{"id": 70001, "username": "east", "nickname": "...", "seat": 0},
                {"id": 70009, "username": "guest", "watch": 0}, ...],
     "sequences": {"comm": 9000, "client": 500, "server": 77},
     "more_rounds": false, "show_flags": false}
    A person with a seat plays; one without watches. Optional person numbers: see
    PERSON_NUMBERS. more_rounds: 601 follows every 656. show_flags: a fight in which a commander
    falls with its enemy is result 5, naming the flag points of the commanders' armies."""

    def __init__(self, data):
        self.seats = int(data["seats"])
        if self.seats not in (2, 4):
            raise ValueError("a table has two or four seats")
        self.first = int(data.get("first", 0))
        if not 0 <= self.first < self.seats:
            raise ValueError("the first mover's seat is not at the table")
        self.people = [Person(entry, self.seats) for entry in data["people"]]
        ids = [person.id for person in self.people]
        if len(set(ids)) != len(ids):
            raise ValueError("two people share an id")
        seats = [person.seat for person in self.people if person.is_player]
        if len(set(seats)) != len(seats) or not seats:
            raise ValueError("every seat has at most one player, and one seat at least has one")
        values = data.get("sequences", {})
        self.comm = int(values.get("comm", 9000))
        self.client = int(values.get("client", 500))
        self.server = int(values.get("server", 77))
        self.more_rounds = bool(data.get("more_rounds", False))
        self.show_flags = bool(data.get("show_flags", False))

    @classmethod
    def load(cls, path):
        with open(path, encoding="utf-8") as stream:
            return cls(json.load(stream))

    def person(self, user_id):
        return next((p for p in self.people if p.id == user_id), None)

    def player_at(self, seat):
        return next((p for p in self.people if p.seat == seat), None)

    @property
    def occupied_seats(self):
        return sorted(p.seat for p in self.people if p.is_player)


# ---------------------------------------------------------------------------------------------
# One client connection.

class Counters:
    """The client counters one connection accepts: the seeds until a stepped frame arrives, the
    counters the user's previous connection reached (a reconnect that kept them), and those this
    server sent in its 3010 once they are in use. A frame is judged by the sequence it carries;
    its trailer by the comm value of the track that sequence belongs to."""

    def __init__(self, settings, carried=None):
        self.settings = settings
        self.seeds_open = True
        self.carried = list(carried) if carried else None  # [last client value, comm]
        self.current = None

    def sequences_sent(self, comm, client):
        self.current = [client, comm]

    def last(self):
        """The counters to carry into the user's next connection."""
        return self.current or self.carried

    def check(self, sequence, body, trailer):
        def signed_by(comm):
            return trailer == wire.trailer_digest(self.settings, body, sequence, comm)

        for track in (self.current, self.carried):
            if track and sequence == wire.int32(track[0] + 1):
                track[0] = sequence
                self.seeds_open = False
                if track is self.current:
                    self.carried = None
                return True, signed_by(track[1])
        if self.seeds_open and sequence == self.settings.client_seed:
            return True, signed_by(self.settings.comm_seed)
        comms = [track[1] for track in (self.current, self.carried) if track]
        if self.seeds_open:
            comms.append(self.settings.comm_seed)
        return False, any(signed_by(comm) for comm in comms)


class Connection:
    def __init__(self, number, sock, counters):
        self.number = number
        self.sock = sock
        self.counters = counters
        self.incoming = bytearray()
        self.outgoing = bytearray()
        self.person = None
        self.logged_in = False
        self.last_sequence = None

    @property
    def seat(self):
        return self.person.seat if self.person and self.person.is_player else None

    def name(self):
        text = f"conn={self.number}"
        if self.person:
            text += f" user={self.person.id}"
            if self.person.is_player:
                text += f" seat={self.person.seat}"
        return text


class Piece:
    def __init__(self, kind, owner):
        self.kind = kind
        self.owner = owner


class Round:
    def __init__(self, number, table):
        self.number = number
        self.phase = "deploying"  # then "playing", then "over"
        self.layouts = []  # the relayed 609 bodies, in order
        self.deployed = set()
        self.board = {}  # point code -> Piece
        self.out = set()
        self.moves = []  # the relayed 631 bodies
        self.turn = -1
        self.table = table

    def next_turn(self, seat):
        """The seat after the given one that still plays: occupied and its army not out."""
        seats = self.table.seats
        occupied = set(self.table.occupied_seats)
        for step in range(1, seats + 1):
            candidate = (seat + step) % seats
            if candidate in occupied and candidate not in self.out:
                return candidate
        return -1

    def take_out(self, seat):
        self.out.add(seat)
        for code in [code for code, piece in self.board.items() if piece.owner == seat]:
            del self.board[code]

    def flag_point(self, seat):
        return next((code for code, piece in self.board.items()
                     if piece.owner == seat and piece.kind == FLAG), 0)


# ---------------------------------------------------------------------------------------------
# The server.

COMMANDS = """\
drop SEAT              close the connection of the player at SEAT
end [REASON [SEAT]]    3026 to everyone (reason 0 by default, about the player at SEAT, 0 by
                       default), then the table ends
new-round              601 to everyone now
keepalive              a bodiless 3011 to every logged-in client now
send TARGET TYPE [HEX] one server frame; TARGET is all, a seat or user:ID
quit                   end without a message"""


class CommandError(Exception):
    pass


class Terminated(BaseException):  # not caught where a client frame is guarded
    pass


class Server:
    def __init__(self, settings, table, events_path, report_path, keepalive, timeout):
        self.settings = settings
        self.table = table
        self.events = open(events_path, "w", encoding="utf-8") if events_path else None
        self.report_path = report_path
        self.keepalive_period = keepalive
        self.deadline = time.monotonic() + timeout
        self.selector = selectors.DefaultSelector()
        self.connections = []
        self.carried = {}  # user id -> counters reached by the user's last connection
        self.frame_lines = []
        self.errors = []
        self.round = None
        self.round_number = 0
        self.acks = set()
        self.new_round_sent = False
        self.totals = {seat: [0, 0, 0, 0] for seat in range(4)}  # score, wins, losses, draws
        self.connection_count = 0
        self.ended = None
        self.next_keepalive = time.monotonic() + keepalive

    # -- output --------------------------------------------------------------------------------

    def event(self, text):
        if self.events:
            self.events.write(text + "\n")
            self.events.flush()

    def error(self, text):
        self.errors.append(text)
        self.event("error " + text)

    def send(self, connection, msg_type, body=b""):
        self.send_bytes(connection, wire.server_frame(self.settings, msg_type, body))

    def send_bytes(self, connection, data):
        if connection.sock is None:
            return
        connection.outgoing += data
        self.flush(connection)

    def flush(self, connection):
        try:
            while connection.outgoing:
                count = connection.sock.send(connection.outgoing)
                del connection.outgoing[:count]
        except BlockingIOError:
            pass
        except OSError as failure:
            # The client went away without a word; that is no fault of its frames.
            self.event(f"send failed {connection.name()}: {failure}")
            self.close(connection, "send failed")
            return
        self.watch(connection)

    def watch(self, connection):
        events = selectors.EVENT_READ | (selectors.EVENT_WRITE if connection.outgoing else 0)
        self.selector.modify(connection.sock, events, connection)

    def players(self):
        return [c for c in self.connections if c.logged_in]

    def broadcast(self, msg_type, body=b""):
        frame = wire.server_frame(self.settings, msg_type, body)
        for connection in self.players():
            self.send_bytes(connection, frame)

    # -- connections ---------------------------------------------------------------------------

    def accept(self, listener):
        sock, _ = listener.accept()
        sock.setblocking(False)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.connection_count += 1
        connection = Connection(self.connection_count, sock, Counters(self.settings))
        self.connections.append(connection)
        self.selector.register(sock, selectors.EVENT_READ, connection)
        self.event(f"connected conn={connection.number}")

    def close(self, connection, why, tell_others=True):
        if connection.sock is None:
            return
        self.selector.unregister(connection.sock)
        try:
            connection.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        connection.sock.close()
        connection.sock = None
        self.connections.remove(connection)
        self.event(f"closed {connection.name()} why={why}")
        person = connection.person
        if person:
            if connection.counters.last():
                self.carried[person.id] = connection.counters.last()
            if connection.logged_in and tell_others and self.ended is None:
                self.broadcast(MSG_USER_OFFLINE, struct.pack(">ihh", person.id, 0, 0))

    def receive(self, connection):
        try:
            data = connection.sock.recv(65536)
        except (BlockingIOError, InterruptedError):
            return
        except OSError as failure:
            data = b""
            self.event(f"receive failed {connection.name()}: {failure}")
        if not data:
            self.close(connection, "by the client")
            return
        connection.incoming += data
        while connection.sock is not None and len(connection.incoming) >= wire.HEADER_SIZE:
            header = bytes(connection.incoming[:wire.HEADER_SIZE])
            msg_type, length, sequence = wire.parse_header(header)
            if length < wire.TRAILER_SIZE or length > wire.MAX_CLIENT_LENGTH:
                self.error(f"{connection.name()} frame type {msg_type} announces length "
                           f"{length}; the connection is closed")
                self.frame_lines.append(f"frame {connection.name()} type={msg_type} "
                                        f"length={length} sequence={sequence} verdict=bad-length")
                self.close(connection, "bad length")
                return
            if len(connection.incoming) < wire.HEADER_SIZE + length:
                return
            rest = bytes(connection.incoming[wire.HEADER_SIZE:wire.HEADER_SIZE + length])
            del connection.incoming[:wire.HEADER_SIZE + length]
            self.take_frame(connection, header, rest)

    def counters_of(self, user_id):
        """The counters the user's last connection reached: a client that reconnects while its
        old connection is still open here (a second connect) carries those of the live one."""
        live = [c.counters.last() for c in self.connections
                if c.person and c.person.id == user_id and c.counters.last()]
        carried = live[-1] if live else self.carried.get(user_id)
        return list(carried) if carried else None

    def take_frame(self, connection, header, rest):
        msg_type, length, sequence = wire.parse_header(header)
        body, trailer = rest[:-wire.TRAILER_SIZE], rest[-wire.TRAILER_SIZE:]
        if connection.person is None and msg_type in (MSG_LOGIN, MSG_LEAVE_EARLY, MSG_LEAVE):
            # A reconnect that kept its counters sends its first frames under them, so the
            # user's last counters are accepted beside the seeds.
            counters = connection.counters
            if len(body) >= 4 and counters.carried is None and counters.current is None:
                counters.carried = self.counters_of(struct.unpack_from(">i", body)[0])
        connection.last_sequence = sequence
        header_ok = header[12:28] == wire.header_digest(self.settings, header)
        sequence_ok, trailer_ok = connection.counters.check(sequence, body, trailer)
        frame = wire.ReceivedFrame(msg_type, length, sequence, header_ok, trailer_ok,
                                   trailer[16] == 0, sequence_ok, body)
        who = connection.name()
        if not frame.ok:
            faults = [name for name, flag in (("header", header_ok), ("trailer", trailer_ok),
                                              ("trailer_zero", trailer[16] == 0),
                                              ("sequence", sequence_ok)) if not flag]
            verdict = "refused:" + ",".join(faults)
            self.error(f"{who} type {msg_type} refused: bad {', '.join(faults)}")
        elif len(body) < BODY_SIZES.get(msg_type, 0):
            verdict = "refused:short-body"
            self.error(f"{who} type {msg_type} has {len(body)} body bytes, needs "
                       f"{BODY_SIZES[msg_type]}")
        else:
            try:
                verdict = self.act(connection, msg_type, body)
            except CommandError as refusal:
                verdict = "refused:" + str(refusal).split(":")[0].replace(" ", "-")
                self.error(f"{who} type {msg_type} refused: {refusal}")
            except Exception as failure:  # a client frame never ends the run
                verdict = "failed"
                self.error(f"{who} type {msg_type} made the server fail: {failure!r}")
        self.frame_lines.append(f"frame {who} " + frame.report_line()[len("frame "):]
                                .replace(" body=", f" verdict={verdict} body=", 1))

    # -- client messages -----------------------------------------------------------------------

    def act(self, connection, msg_type, body):
        if msg_type == MSG_LOGIN:
            return self.login(connection, body)
        if msg_type == MSG_KEEPALIVE:
            return "ok"
        if msg_type in (MSG_LEAVE, MSG_LEAVE_EARLY):
            return self.leave(connection, msg_type, body)
        if not connection.logged_in:
            raise CommandError("not logged in")
        person = connection.person
        if msg_type in RELAYED:
            if msg_type in (MSG_DRAW_OFFER, MSG_DRAW_ANSWER) and (
                    self.round is None or self.round.phase != "playing"):
                raise CommandError("no round is being played")
            self.broadcast(msg_type, body)
            self.event(f"{RELAYED[msg_type]} {connection.name()}"
                       + (f" agree={struct.unpack_from('>h', body, 4)[0]}"
                          if msg_type == MSG_DRAW_ANSWER else ""))
            return "relayed"
        if msg_type == MSG_ACTION:
            return self.action(connection, body)
        if msg_type == MSG_USER_LEAVE:
            self.broadcast(msg_type, body)
            self.event(f"user-leave {connection.name()}")
            return "relayed"
        if not person.is_player:
            raise CommandError("a watcher does not play")
        if msg_type == MSG_LAYOUT:
            return self.layout(connection, body)
        if msg_type == MSG_MOVE:
            return self.move(connection, body)
        if msg_type == MSG_GAME_END:
            return self.game_end(connection, body)
        if msg_type == MSG_NEW_ROUND_ACK:
            self.acks.add(person.seat)
            self.event(f"new-round-ack {connection.name()}")
            self.open_round_when_ready()
            return "ok"
        raise CommandError("not a client message this server handles")

    def action(self, connection, body):
        """A magic action, checked as the server takes it: the sender is the connection's user,
        the serial a 15-bit number, the reserved words zero, the receiver everyone (0) or a
        person at the table, the text terminated within its 200 bytes with nothing after its
        end and its length the text's. The 228 bytes go back to everyone, the sender too."""
        (serial, reserved2, category, action_id, zero12, reserved14, sender, receiver, zero24,
         length) = struct.unpack_from(">hhiihhiihh", body)
        text = body[28:228]
        end = text.find(b"\0")
        if sender != connection.person.id:
            raise CommandError(f"action sender {sender} is not the connection's user")
        if not 0 <= serial <= 32767:
            raise CommandError(f"action serial {serial} is not a 15-bit number")
        if (reserved2, zero12, reserved14, zero24) != (0, 0, 0, 0):
            raise CommandError("action reserved words are not zero")
        if receiver != 0 and self.table.person(receiver) is None:
            raise CommandError(f"action receiver {receiver} is not at the table")
        if end < 0 or any(text[end:]):
            raise CommandError("action text is not terminated within its field")
        if length != end:
            raise CommandError(f"action text length {length} is not the text's {end}")
        self.broadcast(MSG_ACTION, body[:228])
        self.event(f"action {connection.name()} serial={serial} category={category} "
                   f"id={action_id} receiver={receiver} text={text[:end].hex()}")
        return "relayed"

    def login(self, connection, body):
        user_id, _desk, seat = struct.unpack_from(">ihh", body)
        if connection.logged_in:
            raise CommandError("logged in already")
        person = self.table.person(user_id)
        if person is None or (person.seat if person.is_player else -1) != seat:
            self.send(connection, MSG_LOGIN_RESULT, struct.pack(">hhh2xi", 0, 0, 0, user_id))
            self.event(f"login-refused conn={connection.number} user={user_id} seat={seat}")
            return "refused:unknown"
        for other in [c for c in self.connections if c.person is person and c is not connection]:
            self.close(other, "replaced", tell_others=False)
        connection.person = person
        connection.logged_in = True
        kind = "seed" if connection.last_sequence == self.settings.client_seed else "carried"
        connection.counters.sequences_sent(self.table.comm, self.table.client)
        self.send(connection, MSG_SEQUENCES,
                  wire.sequences_body(self.table.comm, self.table.client, self.table.server))
        self.send(connection, MSG_LOGIN_RESULT, struct.pack(">hhh2xi", 0, 1, 0, user_id))
        self.broadcast(MSG_USER_ENTER, struct.pack(">ihh", user_id, 0,
                                                   1 if person.is_player else 3))
        self.send(connection, MSG_PERSON_LIST,
                  b"".join(p.net_record() for p in self.table.people))
        self.event(f"login {connection.name()} counters={kind}")
        if self.round and self.round.phase in ("deploying", "playing"):
            self.catch_up(connection)
        elif self.round and self.new_round_sent:
            # The next round was announced while this user was away; his answer opens it.
            self.send(connection, MSG_NEW_ROUND, bytes(6))
        else:
            self.open_round_when_ready()
        return "login"

    def catch_up(self, connection):
        current = self.round
        frame = lambda msg_type, body=b"": wire.server_frame(self.settings, msg_type, body)
        data = frame(MSG_DEPLOY_START, struct.pack(">5h", 0, 0, 0, 0, self.table.first))
        data += b"".join(frame(MSG_LAYOUT, layout) for layout in current.layouts)
        if current.phase == "playing":
            data += frame(MSG_PLAY_START, struct.pack(">hh", self.first_turn(), 0))
            data += frame(MSG_CATCHUP_BEGIN)
            data += b"".join(frame(MSG_MOVE, move) for move in current.moves)
            data += frame(MSG_CATCHUP_END)
        self.send_bytes(connection, data)
        self.event(f"catch-up {connection.name()} layouts={len(current.layouts)} "
                   f"moves={len(current.moves)}")

    def first_turn(self):
        first = self.table.first
        if first in self.table.occupied_seats:
            return first
        return Round(0, self.table).next_turn(first)

    def leave(self, connection, msg_type, body):
        user_id, seat = struct.unpack_from(">ih", body)
        forced = struct.unpack_from(">h", body, 6)[0] if msg_type == MSG_LEAVE else 0
        person = self.table.person(user_id)
        if person is None or (connection.person not in (None, person)):
            raise CommandError(f"a leave for user {user_id} from another connection")
        if not person.is_player:
            # A watcher going ends nothing: the table hears that he left.
            self.broadcast(MSG_USER_LEAVE, struct.pack(">ihhh2x", user_id, -1, person.watchno, 0))
            self.event(f"user-leave {connection.name()}")
            return "watcher-left"
        self.end_table(1 if forced == 1 else 0, user_id, seat)
        return "table-ended"

    def open_round_when_ready(self):
        """The first round opens once every occupied seat is logged in; a later one once every
        player has answered the 601 that announced it."""
        seats = self.table.occupied_seats
        if self.round is None:
            logged = {c.seat for c in self.players()}
            if not all(seat in logged for seat in seats):
                return
        elif (self.round.phase != "over" or not self.new_round_sent or
              not all(seat in self.acks for seat in seats)):
            return
        self.round_number += 1
        self.round = Round(self.round_number, self.table)
        self.new_round_sent = False
        self.broadcast(MSG_DEPLOY_START, struct.pack(">5h", 0, 0, 0, 0, self.table.first))
        self.event(f"round-open round={self.round_number} first={self.table.first}")

    def layout(self, connection, body):
        current = self.round
        if current is None or current.phase != "deploying":
            raise CommandError("no deployment is under way")
        user_id, seat = struct.unpack_from(">ih", body)
        points = struct.unpack_from(">25i", body, 8)
        kinds = struct.unpack_from(">25h", body, 108)
        if user_id != connection.person.id or seat != connection.seat:
            raise CommandError(f"layout for user {user_id} seat {seat}")
        if seat in current.deployed:
            raise CommandError("the seat has deployed already")
        fault = layout_fault(seat, self.table.seats, list(zip(points, kinds)))
        if fault:
            raise CommandError(f"bad layout: {fault}")
        for code, kind in zip(points, kinds):
            current.board[code] = Piece(kind, seat)
        current.deployed.add(seat)
        current.layouts.append(bytes(body[:160]))
        self.broadcast(MSG_LAYOUT, body[:160])
        self.event(f"layout {connection.name()}")
        if all(s in current.deployed for s in self.table.occupied_seats):
            current.phase = "playing"
            current.turn = self.first_turn()
            self.broadcast(MSG_PLAY_START, struct.pack(">hh", current.turn, 0))
            self.event(f"play-start turn={current.turn}")
        return "relayed"

    def move(self, connection, body):
        current = self.round
        if current is None or current.phase != "playing":
            raise CommandError("no round is being played")
        code, seat, result, origin, target, elapsed, round_number = struct.unpack_from(
            ">hhh2xiihh", body)
        if seat != connection.seat:
            raise CommandError(f"move for seat {seat} from seat {connection.seat}")
        if seat != current.turn:
            raise CommandError(f"move out of turn: seat {seat}, turn {current.turn}")
        if code == 1:
            result, origin, target = self.resolve(seat, result, origin, target)
        elif code == 5:
            if result not in (OUT_SURRENDER, OUT_TIMEOUT):
                raise CommandError(f"army out for reason {result}")
            current.take_out(seat)
        elif code == 3:
            result = 0
        else:
            raise CommandError(f"move code {code}")
        record = struct.pack(">hhh2xiihh", code, seat, result, origin, target, elapsed,
                             round_number)
        current.moves.append(record)
        current.turn = current.next_turn(seat)
        self.broadcast(MSG_MOVE, record)
        self.event(f"move seat={seat} code={code} from={origin & 0xFFFF} to={target & 0xFFFF} "
                   f"result={result} turn={current.turn}"
                   + "".join(f" out={s}" for s in sorted(current.out)))
        return f"result={result}"

    def resolve(self, seat, named_kind, origin, target):
        current = self.round
        board = current.board
        mover = board.get(origin)
        to_x, to_y = code_point(target)
        if mover is None or mover.owner != seat:
            raise CommandError(f"no piece of seat {seat} at {origin}")
        if origin == target or target < 0 or not is_board_point(to_x, to_y):
            raise CommandError(f"target {target} is not another board point")
        if mover.kind in (FLAG, MINE):
            raise CommandError(f"the piece at {origin} never moves")
        defender = board.get(target)
        if defender and not are_enemies(seat, defender.owner, self.table.seats):
            raise CommandError(f"target {target} holds a piece of seat {seat}'s side")
        if named_kind != mover.kind:
            self.error(f"seat {seat} names kind {named_kind} for the piece of kind "
                       f"{mover.kind} at {origin}; the deployed kind counts")
        del board[origin]
        if defender is None:
            board[target] = mover
            return 0, origin, target
        result = fight(mover.kind, defender.kind)
        if result == 1:
            del board[target]
            fallen = [(p, o) for p, o in ((mover, seat), (defender, defender.owner))
                      if p.kind == COMMANDER]
            if self.table.show_flags and fallen:
                flags = [current.flag_point(seat) if mover.kind == COMMANDER else 0,
                         current.flag_point(defender.owner) if defender.kind == COMMANDER
                         else 0]
                return 5, (flags[0] << 16) | origin, (flags[1] << 16) | target
        elif result in (2, 4):
            board[target] = mover
            if result == 4:
                current.take_out(defender.owner)
        return result, origin, target

    def game_end(self, connection, body):
        current = self.round
        if current is None or current.phase != "playing":
            raise CommandError("no round is being played")
        has_winner, winner = struct.unpack_from(">hh", body)
        current.phase = "over"
        seats = self.table.occupied_seats
        winners = set()
        if has_winner == 1 and winner in seats:
            winners = {s for s in seats if not are_enemies(s, winner, self.table.seats)}
        score = [0] * 28
        for seat in seats:
            totals = self.totals[seat]
            points = 0 if not winners else (10 if seat in winners else -10)
            totals[0] += points
            if not winners:
                totals[3] += 1
            elif seat in winners:
                totals[1] += 1
            else:
                totals[2] += 1
            for row, value in enumerate([points] + totals, start=1):
                score[4 * row + seat] = value
        self.broadcast(MSG_SCORE, struct.pack(">28i", *score))
        self.event(f"score round={current.number} winner={winner if winners else -1}")
        if self.table.more_rounds:
            self.new_round()
        return "scored"

    def new_round(self):
        self.acks = set()
        self.new_round_sent = True
        self.broadcast(MSG_NEW_ROUND, bytes(6))
        self.event(f"new-round after={self.round_number}")

    def end_table(self, reason, user_id, seat):
        self.broadcast(MSG_LEAVE, struct.pack(">ihh", user_id, seat, reason))
        self.ended = reason
        self.event(f"end reason={reason} user={user_id}")

    # -- commands ------------------------------------------------------------------------------

    def command(self, line):
        words = line.split()
        if not words:
            return "ok"
        name, arguments = words[0], words[1:]
        try:
            if name == "drop" and len(arguments) == 1:
                seat = int(arguments[0])
                target = next((c for c in self.players() if c.seat == seat), None)
                if target is None:
                    raise CommandError(f"nobody is connected at seat {seat}")
                self.event(f"drop seat={seat}")
                self.close(target, "dropped")
            elif name == "end" and len(arguments) <= 2:
                reason = int(arguments[0]) if arguments else 0
                seat = int(arguments[1]) if len(arguments) > 1 else self.table.occupied_seats[0]
                player = self.table.player_at(seat)
                self.end_table(reason, player.id if player else 0, seat)
            elif name == "new-round" and not arguments:
                self.new_round()
            elif name == "keepalive" and not arguments:
                self.keepalive()
            elif name == "send" and len(arguments) in (2, 3):
                body = bytes.fromhex(arguments[2]) if len(arguments) == 3 else b""
                for connection in self.targets(arguments[0]):
                    self.send(connection, int(arguments[1]), body)
            elif name == "quit" and not arguments:
                self.ended = -1
                self.event("quit")
            else:
                raise CommandError(f"unknown command {line.strip()!r}")
        except (CommandError, ValueError) as failure:
            self.error(f"command {line.strip()!r}: {failure}")
            return f"error {failure}"
        return "ok"

    def targets(self, target):
        if target == "all":
            return self.players()
        if target.startswith("user:"):
            user_id = int(target[5:])
            found = [c for c in self.players() if c.person.id == user_id]
        else:
            found = [c for c in self.players() if c.seat == int(target)]
        if not found:
            raise CommandError(f"nobody is connected as {target}")
        return found

    def keepalive(self):
        self.broadcast(MSG_KEEPALIVE)
        self.next_keepalive = time.monotonic() + self.keepalive_period

    # -- the loop ------------------------------------------------------------------------------

    def run(self, listener, control, commands):
        """Serves until the table ends (0) or the watchdog expires (3)."""
        listener.setblocking(False)
        self.selector.register(listener, selectors.EVENT_READ, "listener")
        if control:
            control.setblocking(False)
            self.selector.register(control, selectors.EVENT_READ, "control")
        if commands:
            try:
                self.selector.register(commands, selectors.EVENT_READ,
                                       ("commands", bytearray()))
            except (OSError, ValueError):
                pass  # a file or /dev/null: no commands come that way
        while self.ended is None:
            now = time.monotonic()
            if now >= self.deadline:
                self.error("the watchdog ended the run")
                return 3
            if now >= self.next_keepalive:
                self.keepalive()
            wait = max(0.0, min(self.deadline, self.next_keepalive) - now)
            for key, mask in self.selector.select(wait):
                self.dispatch(key, mask)
        self.finish_connections()
        return 0

    def dispatch(self, key, mask):
        data = key.data
        if data == "listener":
            self.accept(key.fileobj)
        elif data == "control":
            sock, _ = key.fileobj.accept()
            sock.setblocking(False)
            self.selector.register(sock, selectors.EVENT_READ, ("control-line", bytearray()))
        elif isinstance(data, tuple):
            self.read_commands(key.fileobj, data)
        elif isinstance(data, Connection):
            if mask & selectors.EVENT_WRITE and data.sock is not None:
                self.flush(data)
            if mask & selectors.EVENT_READ and data.sock is not None:
                self.receive(data)

    def read_commands(self, source, data):
        kind, pending = data
        try:
            chunk = os.read(source.fileno(), 4096)
        except OSError:
            chunk = b""
        if not chunk:
            self.selector.unregister(source)
            if kind == "control-line":
                source.close()
            return
        pending += chunk
        while b"\n" in pending:
            line, _, rest = bytes(pending).partition(b"\n")
            pending[:] = rest
            answer = self.command(line.decode("utf-8", "replace"))
            if kind == "control-line":
                try:
                    source.sendall(answer.encode("utf-8") + b"\n")
                except OSError:
                    pass

    def finish_connections(self):
        give_up = time.monotonic() + 2
        for connection in list(self.connections):
            if connection.sock is None:
                continue
            connection.sock.setblocking(True)
            connection.sock.settimeout(max(0.1, give_up - time.monotonic()))
            try:
                connection.sock.sendall(connection.outgoing)
            except OSError:
                pass
            connection.outgoing.clear()
            self.close(connection, "table ended", tell_others=False)

    def write_report(self):
        if not self.report_path:
            return
        lines = self.frame_lines + [f"error {text}" for text in self.errors]
        temporary = self.report_path + ".partial"
        with open(temporary, "w", encoding="utf-8") as stream:
            stream.write("".join(line + "\n" for line in lines))
        os.replace(temporary, self.report_path)


def write_atomically(path, text):
    temporary = path + ".partial"
    with open(temporary, "w", encoding="ascii") as stream:
        stream.write(text)
    os.replace(temporary, path)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     epilog="commands:\n" + COMMANDS,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--settings", required=True, help="the client's protocol settings file")
    parser.add_argument("--override", action="append", default=[], metavar="NAME=VALUE",
                        help="play a server whose setting differs")
    parser.add_argument("--table", required=True, help="the table file (JSON)")
    parser.add_argument("--port-file", required=True, help="receives the game port")
    parser.add_argument("--control-port-file", help="opens a command port and writes it here")
    parser.add_argument("--events", help="the event log, one line per event")
    parser.add_argument("--report", help="where every client frame is listed with its verdicts")
    parser.add_argument("--keepalive", type=float, default=20.0, help="seconds between 3011s")
    parser.add_argument("--timeout", type=float, default=300.0, help="watchdog of the run")
    parser.add_argument("--no-stdin", action="store_true", help="take no commands on stdin")
    arguments = parser.parse_args(argv)

    overrides = dict(item.split("=", 1) for item in arguments.override)
    settings = wire.Settings.load(arguments.settings, overrides)
    table = Table.load(arguments.table)
    server = Server(settings, table, arguments.events, arguments.report, arguments.keepalive,
                    arguments.timeout)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    control = None
    if arguments.control_port_file:
        control = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        control.bind(("127.0.0.1", 0))
        control.listen(4)
        write_atomically(arguments.control_port_file, f"{control.getsockname()[1]}\n")
    server.event(f"listening port={listener.getsockname()[1]}")
    write_atomically(arguments.port_file, f"{listener.getsockname()[1]}\n")
    def stop(_number, _frame):
        raise Terminated()

    # A driver that stops the run with SIGTERM still gets the report.
    signal.signal(signal.SIGTERM, stop)
    code = 1
    try:
        code = server.run(listener, control, None if arguments.no_stdin else sys.stdin)
    except Terminated:
        code = 4
        server.event("terminated")
    finally:
        server.write_report()
        server.event(f"exit code={code}")
    return code


if __name__ == "__main__":
    sys.exit(main())
