"""The hall driver: real game programs, each on an X display and a session bus of its own, driven
the way a hall drives them, with synthetic input computed from the skin and the board geometry.

API (every wait is bounded; a bound that runs out raises Failure naming what was awaited):

    run = Run(name, seats=2, timeout=280)        # a temporary work folder; screenshots under
                                                 # $JUNQI_BUILD_ROOT/normal/e2e/NAME (kept)
    run.start_peer(people, first=0)              # the test game server (tests/peer) on
                                                 # 127.0.0.1: run.port, its event log, report
    run.start_proxy(user, password)              # microsocks on 127.0.0.1 → its port
    run.peer_command("drop 1")                   # over the peer's control port; "ok" or Failure
    mark = run.event_mark()                      # event lines so far
    run.wait_event(prefix, *words, after=mark)   # a later line of the peer's event log
    run.read("peer-report.txt")                  # a file of the work folder (report, logs)
    run.play_move(halls, seat, origin, target, result)   # two clicks, the server's verdict,
                                                 # every window drawn before the next move
    run.finish()                                 # ends the programs, buses, Xvfbs, peer
    run.show_logs() / run.cleanup()

    hall = run.add_instance(seat, label)         # Xvfb -displayfd (1024x768x24), a private
                                                 # bus (dbus-run-session), temporary XDG
                                                 # folders, runtime folder and registry (with
                                                 # the hall's AppPath); `junqi -RegServer`
    hall.create()                                # CreateInstance, activating the program;
                                                 # hall.path, hall.pid
    hall.call(member, signature, values)         # an IStartGame method on hall.path
    hall.bus                                     # the long-lived dbus_client.Connection
    hall.setup_table(people, me, seats, port, proxy=(port, user, password))
                                                 # people as PERSON records, the user, seats,
                                                 # watch style, game type, server, proxy, room
    hall.show_window()                           # ShowWindow; waits for the painted view
    hall.deploy()                                # 开始 and Yes; the server took the layout
    hall.click_point(x, y)                       # a board point of the absolute frame
    hall.absolute(x, y)                          # a point of the user's own view, absolute
    hall.click_bar(slot) / hall.click_title(name)   # "hall", "set", "help", "exit"
    hall.chat(text)                              # typed into the chat pane, then Return
    hall.wait_window(title=regex, size=(w, h)) → (x, y, w, h); hall.wait_no_window(...)
    hall.click_in(window, x, y); hall.press(window, key)
    hall.wait_piece_drawn(x, y, drawn=True)      # the board shows a piece there (or none)
    hall.wait_received(msg_type, count, after=hall.log_mark())   # from the debug output
    hall.board_state(); StateWatch(hall.state_path())   # the board's state file (test hook)
    hall.screenshot(label); hall.release(); hall.end(timeout); hall.programs()

The board geometry and the bar, title and chat rectangles come from the skin's config.ini, the
points from the board rules: pixel = chessboardrect's corner + chessoffset + interval · point,
the point turned into the user's view first (his army at the bottom).
"""

import json
import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dbus_client  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
NAME = "Kestrin.StartGame"
FACTORY = "/Kestrin/StartGame"
HOST_IFACE = "Kestrin.IStartGame"
EVENTS_IFACE = "Kestrin._IStartGameEvents"


# The skinned dialogs' sizes and their buttons' centres inside them.
DRAW_DIALOG = (220, 115)
DRAW_FIRST, DRAW_SECOND = (70, 79), (150, 79)      # 确定 / 同意, 取消 / 不同意
CONFIRMATION = (220, 110)
CONFIRM_OK, CONFIRM_CANCEL = (70, 75), (150, 75)   # 确定, 取消
NOTICE = (220, 115)
NOTICE_CLOSE = (110, 80)                           # 关闭
SCORE = (290, 150)
SCORE_CLOSE = (145, 127)                           # 关闭
# The bar's slots in network play.
BAR_START, BAR_SURRENDER, BAR_DRAW = 0, 1, 2


class Failure(Exception):
    pass


def code(point):
    """The point code of (x, y)."""
    return point[0] * 100 + point[1]


def log(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


def wait_until(what, predicate, timeout, period=0.1):
    """Polls the predicate until it gives a true value; Failure after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(period)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def gbk(text, size=None):
    data = text.encode("gbk") + b"\0"
    return data if size is None else data[:size]


def person_record(person_id, username, nickname, seat, status=4, desk=3):
    """A PERSON as the hall holds it: 284 bytes, little-endian."""
    record = bytearray(284)
    struct.pack_into("<I", record, 0, person_id)
    name = username.encode("gbk")[:33]
    record[4:4 + len(name)] = name
    nick = nickname.encode("gbk")[:33]
    record[38:38 + len(nick)] = nick
    struct.pack_into("<hhhh", record, 152, status, desk, seat, -1)
    return bytes(record)


def rotate(seat_from, seat_to, x, y, seats):
    """A point seen from one seat, seen from another (quarter turns; two seats face)."""
    if seat_from == seat_to:
        return x, y
    turns = (seat_to - seat_from + seats) % seats
    if seats == 2 and turns == 1:
        turns = 2
    return {1: (y, 16 - x), 2: (16 - x, 16 - y), 3: (16 - y, x)}.get(turns, (x, y))


class Skin:
    """The numbers of the skin's config.ini that place what the driver clicks."""

    def __init__(self, folder):
        self.values = {}
        with open(os.path.join(folder, "config.ini"), "rb") as stream:
            for raw in stream.read().decode("gbk").splitlines():
                key, sep, value = raw.partition("=")
                if sep and not raw.startswith("["):
                    self.values[key.strip()] = value.strip()

    def numbers(self, key):
        return [int(part) for part in self.values[key].split(",")]


class Run:
    def __init__(self, name, seats=2, timeout=280):
        """Builds the program when it is out of date; the whole run is bounded by the timeout
        (an alarm raises Failure wherever the run stands)."""
        self.name = name
        self.seats = seats
        self.started = time.monotonic()
        self.deadline = self.started + timeout
        build_root = os.environ.get("JUNQI_BUILD_ROOT", os.path.join(ROOT, "build"))
        self.build = os.path.join(build_root, "normal")
        self.program = os.path.join(self.build, "bin", "junqi")
        built = subprocess.run(["cmake", "--build", self.build, "--target", "junqi"],
                               capture_output=True, timeout=1800)
        if built.returncode != 0:
            raise Failure("building junqi failed:\n" + built.stdout.decode(errors="replace"))

        def expired(_number, _frame):
            raise Failure(f"the run took longer than {timeout} s")
        signal.signal(signal.SIGALRM, expired)
        signal.alarm(timeout)
        self.shots = os.path.join(self.build, "e2e", name)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.work = tempfile.mkdtemp(prefix=f"junqi-{name}-")
        self.processes = []
        self.instances = []
        self.peer = None
        self.port = None
        self.control_port = None
        self.proxy_port = None
        self.events_path = os.path.join(self.work, "peer-events.txt")
        self.shot_count = 0

    # -- the peer and the proxy ---------------------------------------------------------------

    def start_peer(self, people, first=0, keepalive=20):
        table = {"seats": self.seats, "first": first, "people": people,
                 "sequences": {"comm": 9000, "client": 500, "server": 77}}
        table_path = os.path.join(self.work, "table.json")
        with open(table_path, "w", encoding="utf-8") as stream:
            json.dump(table, stream, ensure_ascii=False)
        port_file = os.path.join(self.work, "peer-port")
        control_file = os.path.join(self.work, "peer-control")
        self.peer = self.spawn("peer", [
            sys.executable, os.path.join(ROOT, "tests", "peer", "peer_server.py"),
            "--settings", os.path.join(ROOT, "protocol", "ProtocolSettings.txt"),
            "--table", table_path, "--port-file", port_file,
            "--control-port-file", control_file, "--events", self.events_path,
            "--report", os.path.join(self.work, "peer-report.txt"),
            "--keepalive", str(keepalive), "--timeout", str(int(self.deadline - time.monotonic())),
            "--no-stdin"])
        read = lambda path: open(path).read().strip() if os.path.exists(path) else ""
        self.port = int(wait_until("the peer's port", lambda: read(port_file), 15))
        self.control_port = int(wait_until("the peer's control port", lambda: read(control_file), 15))
        log(f"peer listening on {self.port}")

    def start_proxy(self, user, password):
        self.proxy_port = free_port()
        self.spawn("microsocks", ["microsocks", "-i", "127.0.0.1", "-p", str(self.proxy_port),
                                  "-u", user, "-P", password])

        def listening():
            try:
                with socket.create_connection(("127.0.0.1", self.proxy_port), timeout=1):
                    return True
            except OSError:
                return False
        wait_until("microsocks listening", listening, 10)
        log(f"microsocks on {self.proxy_port}")
        return self.proxy_port

    def peer_command(self, line, timeout=10):
        with socket.create_connection(("127.0.0.1", self.control_port), timeout=timeout) as sock:
            sock.sendall(line.encode() + b"\n")
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = sock.recv(4096)
                if not chunk:
                    break
                answer += chunk
        answer = answer.decode().strip()
        if answer != "ok":
            raise Failure(f"peer command {line!r}: {answer}")

    def events(self):
        if not os.path.exists(self.events_path):
            return []
        with open(self.events_path, encoding="utf-8") as stream:
            return stream.read().splitlines()

    def event_mark(self):
        return len(self.events())

    def find_event(self, prefix, *words, after=0):
        for line in self.events()[after:]:
            if line.startswith(prefix) and all(word in line.split() for word in words):
                return line
        return None

    def wait_event(self, prefix, *words, after=0, timeout=20):
        return wait_until(f"peer event {prefix!r} {words}",
                          lambda: self.find_event(prefix, *words, after=after), timeout)

    def read(self, name):
        """A file of the work folder (the peer's report, a log) as text; empty when missing."""
        path = os.path.join(self.work, name)
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as stream:
            return stream.read().decode("utf-8", "replace")

    # -- processes ----------------------------------------------------------------------------

    def spawn(self, label, command, env=None, **options):
        stream = open(os.path.join(self.work, f"{label}.log"), "ab")
        process = subprocess.Popen(command, env=env, stdout=options.pop("stdout", stream),
                                   stderr=stream, start_new_session=True, **options)
        process.label = label
        self.processes.append(process)
        return process

    def add_instance(self, seat, label):
        instance = Instance(self, seat, label)
        self.instances.append(instance)
        instance.start()
        return instance

    def play_move(self, halls, seat, origin, target, result, number=0):
        """The player at the seat moves by two clicks (the pointer passes over the target
        before its click, so it is a known target); the server must resolve the fight with the
        result, and every window must have drawn the move before the next one starts."""
        hall = next(h for h in halls if h.seat == seat)
        mark = self.event_mark()
        marks = [h.log_mark() for h in halls]
        hall.click_point(*origin)
        hall.click_point(*target)
        self.wait_event("move", f"seat={seat}", "code=1", f"from={code(origin)}",
                        f"to={code(target)}", f"result={result}", after=mark)
        for other, start in zip(halls, marks):
            other.wait_received(631, 1, start)
            other.wait_piece_drawn(*origin, drawn=False)
        log(f"move {number}: seat {seat} {origin} -> {target}, result {result}")

    def finish(self):
        signal.alarm(0)
        # The programs first (any the buses started for this run): a program whose display
        # goes first dies of it.
        programs = [pid for instance in self.instances for pid in instance.programs()]
        for pid in programs:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 5
        for pid in programs:
            while os.path.exists(f"/proc/{pid}") and time.monotonic() < deadline:
                time.sleep(0.05)
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for instance in self.instances:
            instance.close_bus()
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in self.processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait(timeout=5)

    def cleanup(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def show_logs(self):
        for name in sorted(os.listdir(self.work)):
            if name.endswith(".log") or name.startswith("peer-events"):
                path = os.path.join(self.work, name)
                with open(path, "rb") as stream:
                    text = stream.read().decode("utf-8", "replace")
                print(f"----- {name} (last lines) -----")
                print("\n".join(text.splitlines()[-60:]))


class Instance:
    """One game program with its own display, bus, folders and registry: one hall's table."""

    def __init__(self, run, seat, label):
        self.run = run
        self.seat = seat
        self.label = label
        self.home = os.path.join(run.work, label)
        self.bus = None
        self.path = None
        self.pid = None
        self.frame = None
        self.skin = Skin(os.path.join(ROOT, "skin", "image", "1024"))
        self.state_dir = os.path.join(self.home, "state")

    # -- start-up -----------------------------------------------------------------------------

    def start(self):
        for folder in ("home", "data", "config", "run", "hall", "state", "tmp"):
            os.makedirs(os.path.join(self.home, folder), exist_ok=True)
        os.chmod(os.path.join(self.home, "run"), 0o700)
        hall = os.path.join(self.home, "hall") + "/"
        registry = os.path.join(self.home, "registry")
        with open(registry, "w", encoding="utf-8") as stream:
            stream.write("K HKEY_LOCAL_MACHINE\\SoftWare\\Pelmora\n"
                         f"V HKEY_LOCAL_MACHINE\\SoftWare\\Pelmora AppPath 1 "
                         f"{hall.replace('/', chr(92))}%00\n")
        self.display = self.start_xvfb()
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DBUS_", "XDG_", "QT_", "WAYLAND"))}
        env.update({
            "HOME": os.path.join(self.home, "home"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "run"),
            "XDG_DATA_DIRS": os.path.join(self.home, "data") + ":/usr/share",
            "TMPDIR": os.path.join(self.home, "tmp"),
            "JUNQI_REGISTRY_FILE": registry,
            "JUNQI_TEST_STATE_DIR": self.state_dir,
            "JUNQI_DEBUG_OUTPUT": "1",
            "DISPLAY": f":{self.display}",
            "QT_QPA_PLATFORM": "xcb",
            "FONTCONFIG_FILE": os.path.join(ROOT, "platform", "qt", "fonts.conf"),
            "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu",
            "GIO_USE_VFS": "local",
        })
        self.env = env
        registration = subprocess.run([self.run.program, "-RegServer"], env=env, timeout=60,
                                      capture_output=True)
        if registration.returncode != 0:
            raise Failure(f"{self.label}: -RegServer exited {registration.returncode}: "
                          f"{registration.stderr.decode(errors='replace')}")
        service = os.path.join(self.home, "data", "dbus-1", "services",
                               "Kestrin.StartGame.service")
        if not os.path.exists(service):
            raise Failure(f"{self.label}: -RegServer wrote no activation file")
        address_file = os.path.join(self.home, "bus-address")
        # The bus lives while its child waits on the driver's pipe; the pipe's end ends it.
        self.bus_process = self.run.spawn(
            f"{self.label}-bus",
            ["dbus-run-session", "--", "sh", "-c",
             'printf %s "$DBUS_SESSION_BUS_ADDRESS" >"$0.partial" && mv "$0.partial" "$0" '
             '&& exec cat >/dev/null', address_file],
            env=env, stdin=subprocess.PIPE)
        address = wait_until(f"{self.label}'s bus", lambda: os.path.exists(address_file)
                             and open(address_file).read(), 15)
        self.bus = dbus_client.Connection(address)
        self.bus.add_match(f"type='signal',interface='{EVENTS_IFACE}'")
        log(f"{self.label}: display :{self.display}, bus {address}")

    def start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = self.run.spawn(
            f"{self.label}-xvfb",
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                raise Failure(f"{self.label}: Xvfb gave no display number")
            chunk = os.read(read_end, 64)
            if not chunk:
                raise Failure(f"{self.label}: Xvfb ended before naming its display")
            number += chunk
        os.close(read_end)
        return int(number)

    def close_bus(self):
        if self.bus:
            self.bus.close()
            self.bus = None
        process = getattr(self, "bus_process", None)
        if process and process.stdin and not process.stdin.closed:
            process.stdin.close()

    # -- the host object ----------------------------------------------------------------------

    def create(self):
        self.path = self.bus.call(NAME, FACTORY, "Kestrin.ClassFactory", "CreateInstance")[0]
        self.pid = self.bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "GetConnectionUnixProcessID", "s",
                                 [NAME])[0]
        log(f"{self.label}: {self.path} in process {self.pid}")
        return self.path

    def call(self, member, signature="", values=(), timeout=25):
        return self.bus.call(NAME, self.path, HOST_IFACE, member, signature, values, timeout)

    def setup_table(self, people, me, seats, server_port, proxy=None, room=7):
        """The hall's calls before ShowWindow: people, the user, seats, watch style, game type,
        server, proxy, room."""
        for person in people:
            self.call("AddPerson", "ay", [person_record(
                person["id"], person["username"], person.get("nickname", person["username"]),
                person.get("seat", 0), 4 if "seat" in person else 5)])
        self.call("SetMe", "ay", [gbk(me["username"])])
        self.call("SetMyID", "i", [me["id"]])
        self.call("SetSeatNum", "n", [seats])
        self.call("SetWatchStyle", "n", [0])
        self.call("SetSubType", "nnnn", [1, 1, 0, 1])
        self.call("SetGameSockIp", "ayn", [gbk("127.0.0.1"), self.to_int16(server_port)])
        if proxy:
            port, user, password = proxy
            self.call("SetProxyStyle", "nnn", [1, 1, 1])
            self.call("SetProxy", "aynaayaay", [gbk("127.0.0.1"), self.to_int16(port),
                                                [gbk(user)], [gbk(password)]])
        else:
            self.call("SetProxyStyle", "nnn", [0, 0, 0])
        self.call("AddRoomInfo", "nnan", [3, 1, [room]])
        self.call("AddRoomInfo1", "nnn", [3, 0, room])

    @staticmethod
    def to_int16(port):
        return port - 65536 if port > 32767 else port

    def show_window(self):
        self.call("ShowWindow")
        self.frame = self.wait_window("Lanvik", timeout=30)
        wait_until(f"{self.label}'s first painted view", self.painted, 30)
        log(f"{self.label}: window at {self.frame}")

    def painted(self):
        return "main view first painted" in self.stderr_text()

    def stderr_text(self):
        path = os.path.join(self.run.work, f"{self.label}-bus.log")
        with open(path, "rb") as stream:
            return stream.read().decode("utf-8", "replace")

    def log_mark(self):
        return len(self.stderr_text())

    def log_count(self, text, after=0):
        return self.stderr_text()[after:].count(text)

    def wait_log(self, text, count=1, after=0, timeout=20):
        """Waits until the program's debug output holds the text count times after the mark."""
        wait_until(f"{self.label}: {count} x {text!r} in the debug output",
                   lambda: self.log_count(text, after) >= count, timeout)

    def wait_received(self, msg_type, count=1, after=0, timeout=20):
        self.wait_log(f"game receive head: type={msg_type},", count, after, timeout)

    def release(self):
        return self.bus.call(NAME, self.path, "Kestrin.IUnknown", "Release")

    def alive(self):
        if self.pid is None:
            return False
        try:
            os.kill(self.pid, 0)
        except ProcessLookupError:
            return False
        try:  # a zombie of the bus daemon counts as gone
            with open(f"/proc/{self.pid}/stat") as stream:
                return stream.read().split(")")[-1].split()[0] != "Z"
        except OSError:
            return False

    def programs(self):
        """The processes still running with this instance's registry (the game programs the
        bus started for it)."""
        if not hasattr(self, "env"):
            return []
        marker = f"JUNQI_REGISTRY_FILE={self.env['JUNQI_REGISTRY_FILE']}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as stream:
                    environment = stream.read().split(b"\0")
                with open(f"/proc/{entry}/stat") as stream:
                    state = stream.read().rsplit(")", 1)[-1].split()[0]
                name = os.readlink(f"/proc/{entry}/exe")
            except OSError:
                continue
            if marker in environment and state != "Z" and name == self.run.program:
                found.append(int(entry))
        return found

    def end(self, timeout):
        wait_until(f"{self.label}'s process {self.pid} to end", lambda: not self.alive(), timeout)

    def deploy(self):
        """Confirms the deployment on the board: 开始, then Yes in the question."""
        mark = self.run.event_mark()
        self.click_bar(BAR_START)
        box = self.wait_window("^vidu$")
        self.screenshot("confirm-deployment")
        self.press(box, "Return")
        self.run.wait_event("layout", f"seat={self.seat}", after=mark)

    # -- the screen ---------------------------------------------------------------------------

    def x(self, *arguments, check=True, timeout=15):
        try:
            result = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                                    timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"xdotool {' '.join(arguments)} did not end within {timeout} s")
        if check and result.returncode != 0:
            raise Failure(f"xdotool {' '.join(arguments)}: "
                          f"{result.stderr.decode(errors='replace')}")
        return result.stdout.decode("utf-8", "replace")

    def windows(self):
        """Visible top-level windows: (title, x, y, width, height), top-most last."""
        found = []
        for line in self.x("search", "--onlyvisible", "--name", "", check=False).split():
            try:
                name = self.x("getwindowname", line, check=False).strip()
                geometry = self.x("getwindowgeometry", "--shell", line, check=False)
            except subprocess.TimeoutExpired:
                continue
            values = dict(item.split("=", 1) for item in geometry.split() if "=" in item)
            if {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
                found.append((name, int(values["X"]), int(values["Y"]), int(values["WIDTH"]),
                              int(values["HEIGHT"])))
        return found

    def find_window(self, title=None, size=None):
        """A visible top-level window whose title matches and whose size is the given one."""
        pattern = re.compile(title) if title is not None else None
        for window in reversed(self.windows()):
            if pattern and not pattern.search(window[0]):
                continue
            if size and tuple(window[3:5]) != tuple(size):
                continue
            return window[1:]
        return None

    def wait_window(self, title=None, size=None, timeout=15):
        return wait_until(f"{self.label}: a window titled {title!r} of size {size}",
                          lambda: self.find_window(title, size), timeout, period=0.2)

    def wait_no_window(self, title=None, size=None, timeout=15):
        wait_until(f"{self.label}: the window {title!r} of size {size} to close",
                   lambda: self.find_window(title, size) is None, timeout, period=0.2)

    def screenshot(self, label):
        self.run.shot_count += 1
        path = os.path.join(self.run.shots, f"{self.run.shot_count:02d}-{self.label}-{label}.png")
        subprocess.run(["import", "-display", f":{self.display}", "-window", "root", path],
                       env=self.env, timeout=30, check=True, capture_output=True)
        return path

    def pixel(self, path, x, y):
        result = subprocess.run(["convert", path, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                                capture_output=True, timeout=30, check=True)
        return result.stdout.decode().strip()

    def screen_pixel(self, x, y):
        path = os.path.join(self.home, "probe.png")
        subprocess.run(["import", "-display", f":{self.display}", "-window", "root", "-crop",
                        f"1x1+{x}+{y}", "+repage", path], env=self.env, timeout=30, check=True,
                       capture_output=True)
        return self.pixel(path, 0, 0)

    def background_pixel(self, x, y):
        """The skin's window background at a point of the frame."""
        name = "frmback2.bmp" if self.run.seats == 2 else "frmback4.bmp"
        return self.pixel(os.path.join(ROOT, "skin", "image", "1024", name), x, y)

    def wait_piece_drawn(self, x, y, timeout=20, drawn=True):
        """Waits until the board shows a piece at a point (its centre is no longer the skin's
        background there), or with drawn false until it shows none. A repaint comes after every
        message posted before it has been handled, so the board has taken them in by then."""
        px, py = self.point_pixel(x, y)
        bare = self.background_pixel(px - self.frame[0], py - self.frame[1])
        wait_until(f"{self.label}: {'a' if drawn else 'no'} piece drawn at ({x}, {y})",
                   lambda: (self.screen_pixel(px, py) != bare) == drawn, timeout, period=0.1)

    def click_at(self, x, y):
        # One pixel beside first, so the pointer really moves onto the point (a motion event
        # there) even when it rests on it already.
        self.x("mousemove", str(x + 1), str(y + 1), "mousemove", str(x), str(y), "click", "1")

    def click_in(self, window, x, y):
        self.click_at(window[0] + x, window[1] + y)

    def absolute(self, x, y):
        """A point of the user's own view in the absolute frame."""
        return rotate(self.seat, 0, x, y, self.run.seats)

    def point_pixel(self, x, y):
        """The screen pixel of a board point of the absolute frame."""
        vx, vy = rotate(0, self.seat, x, y, self.run.seats)
        board = self.skin.numbers("chessboardrect")
        ox, oy = self.skin.numbers("chessoffset")
        ix, iy = self.skin.numbers("pieceintervalsize")
        return (self.frame[0] + board[0] + ox + ix * vx, self.frame[1] + board[1] + oy + iy * vy)

    def click_point(self, x, y):
        self.click_at(*self.point_pixel(x, y))

    def click_bar(self, slot):
        """The button in a slot of the bar's grid, at its centre."""
        bar = self.skin.numbers("buttonboardrect")
        px, py = self.skin.numbers("buttonintervalsize")
        bw, bh = self.skin.numbers("buttonsize")
        columns = self.skin.numbers("buttoncol")[0]
        left = bar[0] + (slot % columns) * px
        top = bar[1] + (slot // columns) * py
        self.click_at(self.frame[0] + left + bw // 2, self.frame[1] + top + bh // 2)

    def click_title(self, name):
        x, y = self.skin.numbers(f"{name}buttonpoint")
        w, h = self.skin.numbers(f"{name}buttonsize")
        self.click_at(self.frame[0] + x + w // 2, self.frame[1] + y + h // 2)

    def chat(self, text):
        """Types a line into the chat pane's input line, at the bottom of its rectangle."""
        left, top, right, bottom = self.skin.numbers("chatrect")
        self.click_at(self.frame[0] + (left + right) // 2, self.frame[1] + bottom - 8)
        self.x("type", "--delay", "20", text)
        self.x("key", "Return")

    def press(self, window, key):
        """A key to a window: the pointer over it gives it the focus (no window manager)."""
        self.x("mousemove", str(window[0] + window[2] // 2), str(window[1] + window[3] // 2),
               "key", key)

    # -- the test hook ------------------------------------------------------------------------

    def state_path(self):
        return os.path.join(self.state_dir, f"state-{self.pid}.txt")

    def board_state(self):
        """The board's model as its state file holds it (written after every game message the
        board handles), or None while there is none."""
        try:
            with open(self.state_path(), encoding="utf-8") as stream:
                return stream.read()
        except FileNotFoundError:
            return None

    def broadcasts_logged(self, after=0):
        """How many messages the connection code has broadcast to the windows since the mark,
        from its debug output: every header with a body, except the two that end the table,
        and the bodiless 660 and 666."""
        count = 0
        for match in re.finditer(r"game receive head: type=(\d+),length=(-?\d+)",
                                 self.stderr_text()[after:]):
            msg_type, length = int(match.group(1)), int(match.group(2))
            if (length > 0 and msg_type not in (3004, 3026)) or (length == 0 and
                                                                  msg_type in (660, 666)):
                count += 1
        return count


IN_CLOSE_WRITE = 0x08
IN_MOVED_TO = 0x80
IN_NONBLOCK = 0o4000


class StateWatch:
    """Counts the replacements of one state file (the board writes a hidden file and renames
    it into place), through inotify: one per game message the board has handled since the
    watch began. The closes of the hidden file come between the renames, so no two events in
    the queue are alike and none is folded into another."""

    def __init__(self, path):
        import ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        self.name = os.path.basename(path).encode()
        self.fd = libc.inotify_init1(IN_NONBLOCK)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, os.path.dirname(path).encode(),
                                                 IN_MOVED_TO | IN_CLOSE_WRITE) < 0:
            raise Failure(f"cannot watch {path}")
        self.replaced = 0

    def count(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return self.replaced
            at = 0
            while at < len(data):
                _wd, mask, _cookie, length = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + length].rstrip(b"\0")
                if mask & IN_MOVED_TO and name == self.name:
                    self.replaced += 1
                at += 16 + length

    def close(self):
        os.close(self.fd)
