#!/usr/bin/env python3
"""Black-box fuzzing of the real casino binary through its two network doors.

A scripted lobby server (on the lobby's fixed port 4523 of 127.0.0.1) signs the guest in and answers the
heartbeat; a scripted table server seats the guest at a Six Dice table. Then one of them (the lobby in odd
runs, the table in even runs) feeds mutated lines of every command word, the byte stream split at random
boundaries. The binary should be built with AddressSanitizer and UndefinedBehaviorSanitizer (the casino
target of build-fuzz/, which scripts/fuzz.sh configures). Each run prints the lines sent on each
connection; a sanitizer report, a crash or a hang is printed with the last lines that led to it and kept in
the output folder.

It binds the lobby's fixed port, so run it in a network namespace of its own, e.g.
    unshare -rn sh -c 'ip link set lo up && tools/blackbox_fuzz.py --runs 20'
"""

import argparse
import os
import random
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LOBBY_PORT = 4523
SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: \w+Sanitizer|"
                       r"terminate called|Segmentation fault")

GUEST_SIGN_IN = ("gstLoginSuc#S0*name:Player7,sid:sess123456,f:0,chips:150000,coins:20,uc:UC42,gstId:G99,"
                 "bc:0,bco:0,bt:HB,tm:0:30:0" + ",f:0" * 11 + ",lb:3:1100:5,Amateur:Enable")


def level(gid, ante, bet1, bet2, bet3):
    return (f"GID:{gid},GC:Multiplayer,dspName:T{gid},ante:{ante},bet1:{bet1},bet2:{bet2},bet3:{bet3},"
            "bet4:0,PL:5,MAX_BT:500000,MPOT:400000,maxRounds:0,entryAmt:0.0,LVL:1,LG:Bronze")


def games_data(table_port):
    server = f",port:{table_port},address:127.0.0.1"
    return ("GamesData#sid:sess123456*Inbetween@" + level(21, 1000, 0, 0, 0) + "^DicePoker@" +
            level(31, 1000, 1000, 0, 0) + "^SixDice@" + level(41, 1000, 5000, 10000, 20000) +
            "*ib@sname:Inbetween" + server + "$dp@sname:DicePoker" + server + "$sd@sname:SixDice" + server)


SEATS = ("pos:1,plN:Player7,ch:150000,co:5,ps:p,picId:3,lv:4,lg:Gold$"
         "pos:2,plN:Bob,ch:90000,co:1,ps:p,picId:5,lv:2,lg:Bronze")
TABLE_SEATING = ["gameInitA#tbid:T7,gid:G1,gTime:10", "Seats#" + SEATS, "Stime#tbID:T7,leftTime:3",
                 "Start#gid:G1-rdNum:1~" + SEATS + "~actUsr:NA,prize:0.0", "FinalAmount#Player7:148000,Bob:88000@2000"]

# The table run's script: sign-in, the Six Dice stake popup, the first level, then time at the table.
TABLE_SCRIPT = """waitlog "Login to MainMenu" 300
wait 2
click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree/Stake
wait 1
click Canvas/Popups/StakePopup/PopupBG/Content/Stakes/0/Play
wait {seconds}
quit
"""
LOBBY_SCRIPT = """wait {seconds}
quit
"""

NUMBERS = ["0", "-1", "2147483647", "2147483648", "-2147483648", "-2147483649", "9223372036854775807",
           "-9223372036854775808", "99999999999999999999", "NaN", "inf", "-inf", "1e999", "1.5e308", "0x10",
           " 7 ", "", "NA"]
SEPARATORS = "#*^$@,:~&- "
EXTRAS = ["\x00", "\r", "\xff", "\xc3", "\xe2\x82", "\xf0\x9f\x98", "\ufffd", "NA", "::", "$$", "~~", "@@"]


def seed_lines(target):
    """Example lines of a fuzz target's corpus (which comes from the tests)."""
    lines = []
    for file in sorted((ROOT / "fuzz/corpus" / target).iterdir()):
        for line in file.read_bytes().decode("utf-8", "replace").split("\n"):
            if "#" in line and line not in lines:
                lines.append(line)
    return lines


def mutate(rng, line):
    text = line
    for _ in range(rng.randint(1, 4)):
        choice = rng.randrange(7)
        if choice == 0 and text:  # a number at the end of its range
            spans = [m.span() for m in re.finditer(r"-?\d+(\.\d+)?", text)]
            if spans:
                a, b = rng.choice(spans)
                text = text[:a] + rng.choice(NUMBERS) + text[b:]
        elif choice == 1:  # a separator anywhere
            i = rng.randint(0, len(text))
            text = text[:i] + rng.choice(SEPARATORS) * rng.randint(1, 3) + text[i:]
        elif choice == 2 and text:  # a piece cut out
            a = rng.randrange(len(text))
            text = text[:a] + text[a + rng.randint(1, 12):]
        elif choice == 3 and text:  # a field repeated many times
            a = rng.randrange(len(text))
            piece = text[a:a + rng.randint(1, 40)]
            text = text[:a] + piece * rng.choice([2, 8, 64, 700]) + text[a:]
        elif choice == 4:  # a control character or broken UTF-8
            i = rng.randint(0, len(text))
            text = text[:i] + rng.choice(EXTRAS) + text[i:]
        elif choice == 5 and text:  # a byte changed
            i = rng.randrange(len(text))
            text = text[:i] + chr(rng.randrange(32, 127)) + text[i + 1:]
        else:  # the payload of one command after another command word
            word = rng.choice(seed_lines.words)
            text = word + text[text.find("#"):] if "#" in text else word + "#" + text
    return text.replace("\n", " ")


class Peer:
    """One scripted server: accepts clients on its port and plays `serve` for each."""

    def __init__(self, name, port, serve):
        self.name, self.serve = name, serve
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        self.sent = []  # (connection number, line)
        self.connections = 0
        self.stop = threading.Event()
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while not self.stop.is_set():
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            self.connections += 1
            threading.Thread(target=self.run, args=(client, self.connections), daemon=True).start()

    def run(self, client, number):
        conn = Connection(self, client, number)
        try:
            self.serve(conn)
        except OSError:
            pass
        finally:
            client.close()

    def close(self):
        self.stop.set()
        # Shutdown wakes the accepting thread; a bare close would leave the port bound until it returns.
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()


class Connection:
    def __init__(self, peer, sock, number):
        self.peer, self.sock, self.number = peer, sock, number
        self.buffer = b""
        self.sock.settimeout(0.05)
        self.lock = threading.Lock()

    def send(self, lines, rng=None):
        data = "".join(line + "\n" for line in lines).encode("utf-8", "surrogateescape")
        with self.lock:
            self.peer.sent.extend((self.number, line) for line in lines)
            if rng is None:
                self.sock.sendall(data)
                return
            # Cut at random byte boundaries, inside characters and lines alike.
            i = 0
            while i < len(data):
                n = rng.choice([1, 2, 3, 7, 64, 1024, 4096])
                self.sock.sendall(data[i:i + n])
                i += n
                if rng.random() < 0.05:
                    time.sleep(0.001)

    def lines(self):
        """Complete lines received so far (non-blocking beyond a short wait)."""
        try:
            chunk = self.sock.recv(65536)
            if chunk == b"":
                raise OSError("closed")
            self.buffer += chunk
        except socket.timeout:
            pass
        out = []
        while b"\n" in self.buffer:
            line, self.buffer = self.buffer.split(b"\n", 1)
            out.append(line.decode("utf-8", "replace"))
        return out


def lobby_server(rng, table_port, hostile, stop):
    def serve(conn):
        signed_in = 0.0
        pulses_seen = 0
        while not stop.is_set():
            for line in conn.lines():
                if line == "pulse#":
                    pulses_seen += 1
                    conn.send(["pulse#"])
                    if pulses_seen == 2 and not signed_in:
                        conn.send(["verUpgrade#NO"])
                elif line.startswith("gstSignIn#") or line.startswith("socSignIn#"):
                    conn.send([GUEST_SIGN_IN, games_data(table_port), "GameVidOrder#1:IB,2:DP,3:SD,4:Slots"])
                elif line.startswith("LRData#"):
                    conn.send(["LRDAck#"])
                    signed_in = time.time()
            # The sign-in settles first, so the mutated lines meet the lobby screen.
            if hostile and signed_in and time.time() - signed_in > 0.5:
                conn.send([mutate(rng, rng.choice(seed_lines.lobby)) for _ in range(rng.randint(1, 40))], rng)
    return serve


def table_server(rng, hostile, stop):
    def serve(conn):
        seated = False
        while not stop.is_set():
            for line in conn.lines():
                if line == "G#":
                    conn.send(["G#"])
                elif line.startswith("gameInit#"):
                    conn.send(TABLE_SEATING)
                    seated = True
            if hostile and seated:
                conn.send([mutate(rng, rng.choice(seed_lines.table)) for _ in range(rng.randint(1, 40))], rng)
    return serve


def one_run(args, number, out):
    rng = random.Random(args.seed * 1000 + number)
    mode = "lobby" if number % 2 == 1 else "table"
    stop = threading.Event()
    table = Peer("table", 0, table_server(rng, mode == "table", stop))
    lobby = Peer("lobby", LOBBY_PORT, lobby_server(random.Random(rng.random()), table.port, mode == "lobby", stop))
    with tempfile.TemporaryDirectory(prefix="blackbox-") as folder:
        script = Path(folder) / "run.script"
        script.write_text((TABLE_SCRIPT if mode == "table" else LOBBY_SCRIPT).format(seconds=args.seconds))
        env = dict(os.environ,
                   ASAN_OPTIONS="detect_leaks=0:exitcode=86:abort_on_error=0",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87")
        command = [args.casino, "--headless", "--fixed-step", "0.02", "--seed", str(number), "--set",
                   "lobby.host=127.0.0.1", "--set", "network=on", "--data-dir", str(Path(folder) / "data"), "--script", str(script)]
        started = time.time()
        try:
            result = subprocess.run(command, env=env, capture_output=True, timeout=args.timeout)
            output, status = result.stdout + result.stderr, result.returncode
        except subprocess.TimeoutExpired as e:
            output, status = (e.stdout or b"") + (e.stderr or b""), "hang"
    stop.set()
    lobby.close()
    table.close()
    text = output.decode("utf-8", "replace")
    reports = [line for line in text.split("\n") if SANITIZER.search(line)]
    counts = {name: {} for name in ("lobby", "table")}
    for name, peer in (("lobby", lobby), ("table", table)):
        for connection, _ in peer.sent:
            counts[name][connection] = counts[name].get(connection, 0) + 1
    finding = bool(reports) or status == "hang" or (isinstance(status, int) and (status < 0 or status in (86, 87)))
    print(f"run {number} ({mode}, {time.time() - started:.0f} s): status {status}; lines sent per connection: "
          f"lobby {list(counts['lobby'].values())}, table {list(counts['table'].values())}; "
          f"sanitizer reports {len(reports)}", flush=True)
    if args.verbose:
        print("\n".join("  | " + line for line in text.split("\n")[-args.verbose:]))
    if finding:
        report = out / f"finding-{number}.txt"
        with report.open("w") as f:
            f.write("\n".join(reports) + "\n\n--- last lines sent ---\n")
            for name, peer in (("lobby", lobby), ("table", table)):
                for connection, line in peer.sent[-args.context:]:
                    f.write(f"{name}#{connection}: {line}\n")
            f.write("\n--- output ---\n" + text)
        print(f"  FINDING: {reports[:3] or status}; kept in {report}", flush=True)
    return finding, counts


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--casino", default=str(ROOT / "build-fuzz/casino"))
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--seconds", type=int, default=120, help="game seconds of fuzzed lines per run")
    parser.add_argument("--timeout", type=int, default=600, help="real seconds before a run counts as a hang")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--context", type=int, default=40, help="lines sent kept with a finding")
    parser.add_argument("--out", default=str(ROOT / "build-fuzz/blackbox"))
    parser.add_argument("--verbose", type=int, default=0, help="print the last N lines of each run's output")
    args = parser.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    seed_lines.lobby = seed_lines("LobbyInterpreterFuzz")
    seed_lines.table = seed_lines("SixDiceInterpreterFuzz")
    seed_lines.words = sorted({line.split("#", 1)[0] for line in seed_lines.lobby + seed_lines.table})
    findings = 0
    totals = {"lobby": 0, "table": 0}
    for number in range(1, args.runs + 1):
        finding, counts = one_run(args, number, out)
        findings += finding
        for name in totals:
            totals[name] += sum(counts[name].values())
    print(f"{args.runs} runs: {totals['lobby']} lines to the lobby, {totals['table']} to the table; "
          f"{findings} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
