"""Hostile remote traffic neither stops nor spoils the program.

The built program starts on the sample's start-up settings (the PSK/QAM receiver measuring the sample
capture continuously) with remote control allowed, and a seeded client sends it a stream of abuse over
plain sockets: every command of the remote-control help with arguments of the wrong kind, out of range,
not numbers, far too long or not text; keywords cut short or run together; random bytes; lines without
their end; connections dropped mid-line or closed by command. Every so often, and at the end, a query
must still be answered. Then the program must measure a capture it has not seen (a tone written here
with numpy at its own centre frequency and power), and SIGTERM must end it with status 0, which a
sanitizer's report would spoil.

No engine input is ever an IIO board here, so no command makes the program wait on a network.

usage: remote_abuse.py <pelta-receiver> <sample start-up settings file> <remote-control help> [lines] [seed]
"""
import os
import random
import re
import socket
import sys
import tempfile
import time

from pelta_remote import check, remote_receiver, write_tone

ANSWER_WAIT_S = 30.0
RUN_WAIT_S = 60.0
PROBE_EVERY = 100
VERSION_PROBE = b"RCVR:REMOTE:VER?\r\n"
VERSION_ANSWER = b"0.1\r\n"

TONE_RATE_HZ = 1e6
TONE_CENTRE_HZ = 915e6
TONE_OFFSET_HZ = 100e3
TONE_POWER_DBM = -10.0
TONE_SAMPLES = 50000
CARRIER_POWER = re.compile(r"Carrier power (-?[0-9.]+) dBm")

# Arguments for any command: valid words of some commands, numbers at and past every limit, things
# that are not numbers, paths that are not captures, and texts far past the 259-character paths.
ARGUMENTS = ["", "0", "1", "-1", "7", "255", "2147483648", "99999999999999999999", "1e308", "-1e308", "nan", "inf",
             "1e-320", "0x10", "1,2,3", "100000", "2.4e9", "0.35", "FILE", "SPECAN", "PSKQAM", "DVB", "SINGLE",
             "CONTINUOUS", "OTHER", "QPSK", "16QAM", "RRC", "ON", "OFF", "S2", "RCS2", "127.0.0.1", "usb:9.9.9",
             "/nonexistent/capture.iqbin", "/etc/passwd", "/", "\"quoted\"", ";", " ", "A" * 300, "B" * 5000,
             "\u00e9\u00e8\u4e2d", "\x00\x01\x7f"]
LINE_ENDS = [b"\r\n", b"\r\n", b"\n", b";", b""]


def help_commands(help_path):
    """The commands of the help's tables, as the parser knows them (the help and the parser's keyword
    tree are checked against each other by the remote-control tests)."""
    with open(help_path) as text:
        return sorted(set(re.findall(r"^\| `(RCVR:[A-Z0-9:]+\??)", text.read(), re.MULTILINE)))


def startup_port(folder):
    path = os.path.join(folder, "config", "Pelta Systems", "Pelta Receiver Pro",
                        "Pelta Receiver Pro Startup Settings.config")
    with open(path) as settings:
        return int(re.search(r"^Remote:TCP port number = ([0-9]+)$", settings.read(), re.MULTILINE).group(1))


class Client:
    """One connection at a time to the program, opened again whenever the program closes it."""

    def __init__(self, port):
        self.port = port
        self.sock = None
        self.reconnects = 0

    def connect(self):
        self.close()
        # Served once the program has closed the client before; it waits in the listener until then.
        try:
            self.sock = socket.create_connection(("127.0.0.1", self.port), timeout=ANSWER_WAIT_S)
        except OSError as error:
            raise AssertionError(f"the program no longer takes connections: {error}") from error
        self.reconnects += 1

    def close(self):
        if self.sock is not None:
            self.sock.close()
            self.sock = None

    def send(self, data):
        """Sends data; False when the program had closed the connection."""
        try:
            self.sock.sendall(data)
            return True
        except OSError:
            return False

    def drain(self, wait_s):
        """What has arrived within wait_s, and whether the program closed the connection."""
        received = b""
        self.sock.settimeout(wait_s)
        try:
            while True:
                chunk = self.sock.recv(1 << 20)
                if not chunk:
                    return received, True
                received += chunk
        except socket.timeout:
            return received, False
        except OSError:
            return received, True

    def ask(self, command):
        """The first line answered to command on a fresh connection."""
        self.connect()
        check(self.send(command + b"\r\n"), f"{command!r} could not be sent")
        received = b""
        deadline = time.monotonic() + ANSWER_WAIT_S
        while b"\r\n" not in received:
            check(time.monotonic() < deadline, f"no answer to {command!r} after {ANSWER_WAIT_S} s")
            chunk, closed = self.drain(0.05)
            received += chunk
            check(not closed or b"\r\n" in received, f"the connection closed before {command!r} was answered")
        return received.split(b"\r\n", 1)[0].decode()

    def probe(self):
        """The program still answers the version query on this connection (or a new one, when the abuse
        just had it closed). A line end first closes any tail the abuse left, which would otherwise take
        the query into its line, and the query goes again until an answer comes."""
        if not self.send(b"\r\n"):
            self.connect()
        received = b""
        deadline = time.monotonic() + ANSWER_WAIT_S
        resend = 0.0
        while VERSION_ANSWER not in received:
            now = time.monotonic()
            check(now < deadline, f"no version after {ANSWER_WAIT_S} s; last bytes {received[-80:]!r}")
            closed = False
            if now >= resend:
                closed = not self.send(VERSION_PROBE)
                resend = now + 1.0
            if not closed:
                chunk, closed = self.drain(0.05)
                received += chunk
            if closed and VERSION_ANSWER not in received:
                self.connect()
                received = b""
                resend = 0.0


def hostile_line(rng, commands):
    roll = rng.random()
    if roll < 0.04:
        return bytes(rng.getrandbits(8) for _ in range(rng.randint(1, 300)))
    if roll < 0.08:
        words = [b"RCVR", b"PROC", b"DATA", b"MEAS", b"INSTR", b"RX", b"X", b"*", b"", b"?"]
        return b":".join(rng.choice(words) for _ in range(rng.randint(1, 7)))
    command = rng.choice(commands)
    if rng.random() < 0.1:
        command = command[:rng.randint(1, len(command))]
    if rng.random() < 0.1:
        command = command.lower()
    argument = "" if command.endswith("?") and rng.random() < 0.8 else rng.choice(ARGUMENTS)
    line = command + (" " + argument if argument else "")
    if rng.random() < 0.05:
        line += rng.choice([";", ""]) + rng.choice(commands)
    return line.encode("utf-8")


def abuse(client, commands, lines, seed):
    rng = random.Random(seed)
    client.connect()
    for count in range(1, lines + 1):
        closed = not client.send(hostile_line(rng, commands) + rng.choice(LINE_ENDS))
        if not closed:
            _, closed = client.drain(0.005 if rng.random() < 0.97 else 0.1)
        if closed or rng.random() < 0.01:
            client.connect()
        if count % PROBE_EVERY == 0:
            client.probe()
    client.probe()
    client.close()


def measures_the_tone(client, tone_file):
    # Each set form is followed by the version query, whose answer shows that the set was run.
    for command in ["RCVR:PROC:STOP", f"RCVR:PROC:INPUT:FILENAME {tone_file}", "RCVR:PROC:INPUT:TYPE FILE",
                    "RCVR:PROC:TYPE SPECAN", "RCVR:PROC:REPEAT:TYPE SINGLE", "RCVR:PROC:START"]:
        answer = client.ask(f"{command}\r\nRCVR:REMOTE:VER?".encode())
        check(answer == "0.1", f"{command} was followed by {answer!r}")
    deadline = time.monotonic() + RUN_WAIT_S
    while True:
        centre = client.ask(b"RCVR:PROC:DATA:ACQ:CENTERFREQ?")
        results = client.ask(b"RCVR:PROC:MEAS:SPECTRUM?")
        power = CARRIER_POWER.search(results)
        # The results of the sample's last block may still be there right after the tone's was read.
        if float(centre or 0) == TONE_CENTRE_HZ and power and abs(float(power.group(1)) - TONE_POWER_DBM) < 1.0:
            return
        check(time.monotonic() < deadline, f"after {RUN_WAIT_S} s: centre {centre!r}, results {results!r}")
        time.sleep(0.05)


def main():
    program, sample_settings, help_path = sys.argv[1], sys.argv[2], sys.argv[3]
    lines = int(sys.argv[4]) if len(sys.argv) > 4 else 1500
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else 1
    commands = help_commands(help_path)
    check(len(commands) > 50, f"only {len(commands)} commands in {help_path}")
    with open(sample_settings) as text:
        sample_lines = text.read().splitlines()[1:]
    with tempfile.TemporaryDirectory(prefix="pelta-remote-abuse-") as folder:
        tone_file = os.path.join(folder, "tone.iqbin")
        write_tone(tone_file, TONE_SAMPLES, TONE_RATE_HZ, TONE_CENTRE_HZ, TONE_OFFSET_HZ, TONE_POWER_DBM)
        with remote_receiver(program, folder, sample_lines) as (instrument, version, _):
            check(version == "0.1", f"VER? answered {version!r}")
            # The program serves one client at a time: the first one leaves the program to the abuse.
            instrument.write("RCVR:REMOTE:CLOSE")
            client = Client(startup_port(folder))
            abuse(client, commands, lines, seed)
            measures_the_tone(client, tone_file)
            client.close()
    print(f"remote abuse: passed, {lines} lines, {client.reconnects} connections")


if __name__ == "__main__":
    main()
