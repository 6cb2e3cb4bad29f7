"""The receiver program under remote control, for the end-to-end tests that drive it with pyvisa.

A test starts the built program offscreen in a temporary per-user folder whose start-up settings are
the lines it gives (with "Remote:" keys that allow connections on a free port), talks to it through
a pyvisa instrument, and ends it with SIGTERM, after which the program must exit with status 0. When
the test fails, the program's error log goes to standard error.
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


@contextlib.contextmanager
def remote_receiver(program, folder, extra_settings=()):
    """Yields (instrument, version, pid) of the program started with the two "Remote:" keys and the
    extra start-up settings lines; checks its exit status when the block ends."""
    config = os.path.join(folder, "config")
    user_folder = os.path.join(config, "Pelta Systems", "Pelta Receiver Pro")
    os.makedirs(user_folder)
    port = free_port()
    with open(os.path.join(user_folder, "Pelta Receiver Pro Startup Settings.config"), "w") as settings:
        settings.write("Settings File v1\n")
        settings.write("Remote:Allow connections = 1\n")
        settings.write(f"Remote:TCP port number = {port}\n")
        for line in extra_settings:
            settings.write(line + "\n")

    environment = dict(os.environ, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="offscreen",
                       PELTA_LEAST_JOIN_BOUND_MS=str(JOIN_BOUND_MS))
    receiver = subprocess.Popen([program], env=environment)
    try:
        manager, instrument, version = open_instrument(port)
        try:
            yield instrument, version, receiver.pid
        finally:
            instrument.close()
            manager.close()
    except BaseException:
        log = error_log_path(folder)
        if os.path.exists(log):
            with open(log, errors="replace") as text:
                sys.stderr.write("Error log of the receiver:\n" + text.read())
        raise
    finally:
        receiver.send_signal(signal.SIGTERM)
        try:
            status = receiver.wait(EXIT_WAIT_S)
        except subprocess.TimeoutExpired:
            receiver.kill()
            raise
    check(status == 0, f"the receiver exited with status {status}")
