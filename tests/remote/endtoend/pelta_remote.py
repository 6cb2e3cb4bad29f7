"""The receiver program under remote control, for the end-to-end tests that drive it with pyvisa.

A test starts the built program offscreen in a temporary per-user folder whose start-up settings are
the lines it gives (with "Remote:" keys that allow connections on a free port), talks to it through
a pyvisa instrument, and ends it with SIGTERM, after which the program must exit with status 0. When
the test fails, the program's error log goes to standard error.

A free port is free only until someone takes it: tests run side by side, and another one's program
may be given the same port. The client connects only once the program it started listens on its
port; when another process holds the port, the program is ended and started again on a new one.
"""
import contextlib
import os
import signal
import socket
import subprocess
import sys
import time

import numpy as np
import pyvisa

LISTENER_WAIT_S = 20.0
TCP_LISTEN = "0A"  # the state column of /proc/net/tcp
# Starts on a new port after another process was found on the last one.
PORT_ATTEMPTS = 5
# Every thread of the program is given this long to end at shut-down (a sanitizer build on a busy
# machine can keep one past the program's own bound); the exit is awaited a little longer.
JOIN_BOUND_MS = 30000
EXIT_WAIT_S = 60.0


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def listening_sockets(port):
    """The inodes of the sockets that listen on the TCP port, on any address."""
    inodes = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with contextlib.suppress(FileNotFoundError), open(table) as rows:
            for row in list(rows)[1:]:
                fields = row.split()
                if fields[3] == TCP_LISTEN and int(fields[1].rsplit(":", 1)[1], 16) == port:
                    inodes.add(fields[9])
    return inodes


def sockets_of(pid):
    """The inodes of the sockets the process has open."""
    inodes = set()
    folder = f"/proc/{pid}/fd"
    for descriptor in os.listdir(folder):
        with contextlib.suppress(OSError):
            target = os.readlink(os.path.join(folder, descriptor))
            if target.startswith("socket:["):
                inodes.add(target[len("socket:["):-1])
    return inodes


def listens_first(receiver, port):
    """True once the receiver listens on the port, False when another process listens there."""
    deadline = time.monotonic() + LISTENER_WAIT_S
    while True:
        listening = listening_sockets(port)
        if listening & sockets_of(receiver.pid):
            return True
        if listening:
            return False
        check(receiver.poll() is None, f"the receiver ended with status {receiver.returncode} before it listened")
        check(time.monotonic() < deadline, f"the receiver did not listen on port {port} within {LISTENER_WAIT_S} s")
        time.sleep(0.05)


def end(receiver):
    """SIGTERM, then the exit status (the process is killed when it outlasts the wait)."""
    receiver.send_signal(signal.SIGTERM)
    try:
        return receiver.wait(EXIT_WAIT_S)
    except subprocess.TimeoutExpired:
        receiver.kill()
        raise


def open_instrument(port):
    """Connects once the program listens; the first answer is the version query's."""
    manager = pyvisa.ResourceManager("@py")
    deadline = time.monotonic() + LISTENER_WAIT_S
    while True:
        instrument = manager.open_resource(f"TCPIP0::127.0.0.1::{port}::SOCKET")
        instrument.read_termination = "\r\n"
        instrument.write_termination = "\r\n"
        instrument.timeout = 10000
        try:
            return manager, instrument, instrument.query("RCVR:REMOTE:VER?")
        except (ConnectionError, pyvisa.errors.VisaIOError):  # the listener is not up yet
            instrument.close()
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


def tone_samples(samples, rate_hz, offset_hz, power_dbm):
    """A complex tone offset_hz from the centre at power_dbm, as the .iqbin layout scales it (a sample x
    is |x|^2 / 100 W)."""
    iq = np.exp(2j * np.pi * offset_hz * np.arange(samples) / rate_hz)
    return (iq * np.sqrt(0.1 * 10 ** (power_dbm / 10))).astype("<c8")


def write_tone(path, samples, rate_hz, centre_hz, offset_hz, power_dbm):
    """Writes the tone of tone_samples, centred at centre_hz, as an .iqbin capture."""
    write_capture(path, tone_samples(samples, rate_hz, offset_hz, power_dbm), rate_hz, centre_hz)


def write_capture(path, iq, rate_hz, centre_hz):
    """Writes the complex samples iq, taken at rate_hz around centre_hz, as an .iqbin capture."""
    header = np.array([(2, len(iq), rate_hz, 0.0, centre_hz)],
                      dtype=[("version", "<i4"), ("samples", "<i4"), ("rate", "<f8"), ("origin", "<f8"),
                             ("centre", "<f8")])
    extra = np.zeros(1024, dtype=np.uint8)
    extra[0] = 1  # a modulation record that describes no modulation
    with open(path, "wb") as capture:
        capture.write(header.tobytes() + extra.tobytes() + np.asarray(iq, dtype="<c8").tobytes())


def error_log_path(folder):
    return os.path.join(folder, "config", "Pelta Systems", "Pelta Receiver Pro", "Error Log.txt")


def show_error_log(folder):
    log = error_log_path(folder)
    if os.path.exists(log):
        with open(log, errors="replace") as text:
            sys.stderr.write("Error log of the receiver:\n" + text.read())


def start_listening(program, user_folder, environment, extra_settings):
    """The program started with the "Remote:" keys on a free port, once it listens there, and the port."""
    for _ in range(PORT_ATTEMPTS):
        port = free_port()
        with open(os.path.join(user_folder, "Pelta Receiver Pro Startup Settings.config"), "w") as settings:
            settings.write("Settings File v1\n")
            settings.write("Remote:Allow connections = 1\n")
            settings.write(f"Remote:TCP port number = {port}\n")
            for line in extra_settings:
                settings.write(line + "\n")
        receiver = subprocess.Popen([program], env=environment)
        try:
            if listens_first(receiver, port):
                return receiver, port
        except BaseException:
            end(receiver)
            raise
        end(receiver)
    raise AssertionError(f"another process listened on each of {PORT_ATTEMPTS} free ports")


@contextlib.contextmanager
def remote_receiver(program, folder, extra_settings=()):
    """Yields (instrument, version, pid) of the program started with the two "Remote:" keys and the
    extra start-up settings lines; checks its exit status when the block ends."""
    config = os.path.join(folder, "config")
    user_folder = os.path.join(config, "Pelta Systems", "Pelta Receiver Pro")
    os.makedirs(user_folder)
    environment = dict(os.environ, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="offscreen",
                       PELTA_LEAST_JOIN_BOUND_MS=str(JOIN_BOUND_MS))
    try:
        receiver, port = start_listening(program, user_folder, environment, extra_settings)
    except BaseException:
        show_error_log(folder)
        raise
    try:
        manager, instrument, version = open_instrument(port)
        try:
            yield instrument, version, receiver.pid
        finally:
            instrument.close()
            manager.close()
    except BaseException:
        show_error_log(folder)
        raise
    finally:
        status = end(receiver)
    check(status == 0, f"the receiver exited with status {status}")
