"""One program, one connection, many measurements: what a client reads belongs to what it started.

The built program starts with the two "Remote:" keys alone, and one pyvisa client measures two tone
captures written here with numpy, one after the other, round after round: they differ in length,
sample rate, centre frequency, tone offset and power. Every round follows the README's flow: name the
capture, START, poll "NUMSAMPLES?" until it is not 0, read the block, poll "NUMFREQS?" until it is not
0, read the spectrum, poll the spectrum results until the line is not empty; in "SINGLE", and in
"CONTINUOUS" with STOP after the round. The name, the START and the first spectrum results query go
in one write, so that the query reaches the program before the new measurement has begun. Every
count, centre frequency, binary reply, spectrum and results line must be the capture's just started
(a stale answer names the other capture's; the first results query may still find none), no read may
time out, and the version query after each round must answer "0.1", which shows that no binary reply left
bytes behind in the stream. SIGTERM then ends the program, which must exit with status 0.

usage: one_program_many_measurements.py <pelta-receiver> [rounds]
"""
import dataclasses
import os
import re
import sys
import tempfile
import time

import numpy as np

from pelta_remote import check, remote_receiver, tone_samples, write_tone

RUN_WAIT_S = 60.0
POLL_S = 0.01
# The program's default segment in a repeating run.
SEGMENT_S = 0.01
POWER_TOLERANCE_DB = 1.0
CARRIER_POWER = re.compile(r"Carrier power (-?[0-9.]+) dBm")


@dataclasses.dataclass(frozen=True)
class Capture:
    name: str
    samples: int
    rate_hz: float
    centre_hz: float
    offset_hz: float
    power_dbm: float

    def block_samples(self, repeat):
        """The samples of one block: the whole capture in "SINGLE", a default segment when repeating."""
        return self.samples if repeat == "SINGLE" else round(self.rate_hz * SEGMENT_S)

    def amplitude(self):
        return np.sqrt(0.1 * 10 ** (self.power_dbm / 10))


CAPTURES = (Capture("short", 80256, 2e6, 2.4e9, 200e3, 10.0),
            Capture("long", 262144, 5e6, 100e6, -750e3, 4.0))


def poll(instrument, query, ready, what):
    """The answer to query once ready(answer) holds."""
    deadline = time.monotonic() + RUN_WAIT_S
    while not ready(answer := instrument.query(query)):
        check(time.monotonic() < deadline, f"{what}: {query} still answers {answer!r} after {RUN_WAIT_S} s")
        time.sleep(POLL_S)
    return answer


def check_block(instrument, capture, repeat, what):
    n = int(poll(instrument, "RCVR:PROC:DATA:ACQ:NUMSAMPLES?", lambda answer: answer != "0", what))
    check(n == capture.block_samples(repeat), f"{what}: NUMSAMPLES? answered {n}")
    instrument.write("RCVR:PROC:DATA:ACQ:BINARY?")
    iq = np.frombuffer(instrument.read_bytes(8 * n), dtype="<c8")
    if repeat == "SINGLE":
        error = np.max(np.abs(iq - tone_samples(capture.samples, capture.rate_hz, capture.offset_hz,
                                                capture.power_dbm)))
        check(error <= 1e-6, f"{what}: the samples differ from the capture's by {error}")
    else:
        # A segment may begin anywhere in the capture: each of its samples has the tone's amplitude.
        error = np.max(np.abs(np.abs(iq) - capture.amplitude()))
        check(error <= 1e-4, f"{what}: sample magnitudes differ from the tone's by {error}")
    centre = float(instrument.query("RCVR:PROC:DATA:ACQ:CENTERFREQ?"))
    check(centre == capture.centre_hz, f"{what}: CENTERFREQ? answered {centre}")


def check_spectrum(instrument, capture, what):
    count = int(poll(instrument, "RCVR:PROC:DATA:SPECTRUM:NUMFREQS?", lambda answer: answer != "0", what))
    start_hz = float(instrument.query("RCVR:PROC:DATA:SPECTRUM:STARTFREQ?"))
    step_hz = float(instrument.query("RCVR:PROC:DATA:SPECTRUM:DELTAFREQ?"))
    instrument.write("RCVR:PROC:DATA:SPECTRUM:BINARY?")
    spectrum_w = np.frombuffer(instrument.read_bytes(4 * count), dtype="<f4")
    peak = int(np.argmax(spectrum_w))
    peak_hz = start_hz + peak * step_hz
    check(abs(peak_hz - (capture.centre_hz + capture.offset_hz)) <= step_hz,
          f"{what}: the spectrum peaks at {peak_hz} Hz")
    peak_dbm = 10 * np.log10(spectrum_w[peak] * 1000)
    check(abs(peak_dbm - capture.power_dbm) <= POWER_TOLERANCE_DB, f"{what}: the peak bin reads {peak_dbm} dBm")


def check_results(instrument, capture, results, what):
    power = CARRIER_POWER.search(results)
    check(power is not None and abs(float(power.group(1)) - capture.power_dbm) <= POWER_TOLERANCE_DB,
          f"{what}: the results read {results!r}")


def measure(instrument, capture, path, repeat, what):
    first = instrument.query(f"RCVR:PROC:INPUT:FILENAME {path}\r\nRCVR:PROC:START\r\nRCVR:PROC:MEAS:SPECTRUM?")
    if first:
        check_results(instrument, capture, first, f"{what}, in the write of the START")
    check_block(instrument, capture, repeat, what)
    check_spectrum(instrument, capture, what)
    check_results(instrument, capture, poll(instrument, "RCVR:PROC:MEAS:SPECTRUM?", bool, what), what)
    if repeat == "CONTINUOUS":
        instrument.write("RCVR:PROC:STOP")
    version = instrument.query("RCVR:REMOTE:VER?")
    check(version == "0.1", f"{what}: VER? answered {version!r}")


def main():
    program = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with tempfile.TemporaryDirectory(prefix="pelta-remote-many-") as folder:
        paths = []
        for capture in CAPTURES:
            paths.append(os.path.join(folder, f"{capture.name}.iqbin"))
            write_tone(paths[-1], capture.samples, capture.rate_hz, capture.centre_hz, capture.offset_hz,
                       capture.power_dbm)
        with remote_receiver(program, folder) as (instrument, version, _):
            check(version == "0.1", f"VER? answered {version!r}")
            instrument.write("RCVR:PROC:INPUT:TYPE FILE")
            instrument.write("RCVR:PROC:TYPE SPECAN")
            for repeat in ("SINGLE", "CONTINUOUS"):
                instrument.write(f"RCVR:PROC:REPEAT:TYPE {repeat}")
                for round_number in range(rounds):
                    which = round_number % len(CAPTURES)
                    measure(instrument, CAPTURES[which], paths[which], repeat,
                            f"{repeat} round {round_number} ({CAPTURES[which].name} capture)")
    print(f"one program, many measurements: passed, {2 * rounds} measurements")


if __name__ == "__main__":
    main()
