"""A stop and a receiver setting take hold however closely they follow what came before them.

The built program starts with the two "Remote:" keys alone, and one pyvisa client drives it:
- "START" and "STOP" in one write, 20 times, in "CONTINUOUS" on a noise capture written here with
  numpy: each time the run measures its one block and ends, so the block served stays the same over
  a wait in which a running measurement would have read several new ones.
- The PSK/QAM receiver measuring the sample capture (QPSK at 100 ksym/s) in "CONTINUOUS": its symbol
  rate set to 50 ksym/s and back, 5 times each way, each set followed in the same write by the PSK/QAM
  results query. From the set on, no results line shows what the setting before gave; what the new
  one gives shows within the time limit: the rate near 100 ksym/s, and at 50 ksym/s, where the
  capture has no clock line, "Status No Demod".
SIGTERM then ends the program, which must exit with status 0.

usage: stops_and_settings_take_hold.py <pelta-receiver> <sample capture> [stops] [switches]
"""
import os
import re
import sys
import tempfile
import time

import numpy as np

from pelta_remote import check, remote_receiver, write_capture

RUN_WAIT_S = 60.0
POLL_S = 0.01
# Far longer than a noise block's iteration takes even under ThreadSanitizer: a run left measuring
# would serve another block within it.
STILL_S = 0.5
NOISE_RATE_HZ = 1e6
NOISE_SAMPLES = 200000
SYMBOL_RATE = re.compile(r"Symbol rate ([0-9.]+) (k?)sps")
# A rate measured within this fraction of a setting was measured with it.
RATE_TOLERANCE = 0.1
# The sample capture's symbol rate; the receiver set to another finds no clock.
SAMPLE_RATE_SPS = 100000.0
NO_DEMOD = "Status No Demod"


def served_block(instrument):
    """The block served now (its count and, right after it, its samples), once there is one."""
    deadline = time.monotonic() + RUN_WAIT_S
    while (n := int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?"))) == 0:
        check(time.monotonic() < deadline, f"no block after {RUN_WAIT_S} s")
        time.sleep(POLL_S)
    instrument.write("RCVR:PROC:DATA:ACQ:BINARY?")
    return instrument.read_bytes(8 * n)


def stops_behind_starts(instrument, noise_path, stops):
    for command in ["RCVR:PROC:INPUT:TYPE FILE", f"RCVR:PROC:INPUT:FILENAME {noise_path}",
                    "RCVR:PROC:TYPE SPECAN", "RCVR:PROC:REPEAT:TYPE CONTINUOUS"]:
        instrument.write(command)
    for trial in range(stops):
        instrument.write("RCVR:PROC:START\r\nRCVR:PROC:STOP")
        first = served_block(instrument)
        time.sleep(STILL_S)
        check(served_block(instrument) == first, f"trial {trial}: the run went on measuring after its stop")


def measured_rate(results):
    """The symbol rate a PSK/QAM results line shows, in symbols/s; None for a line without one."""
    rate = SYMBOL_RATE.search(results)
    if rate is None:
        return None
    return float(rate.group(1)) * (1e3 if rate.group(2) else 1.0)


def near(rate, setting):
    return rate is not None and abs(rate - setting) <= RATE_TOLERANCE * setting


def measured_with(results, setting):
    """Whether results are what the sample gives at setting: its own rate, or no clock at another."""
    if setting == SAMPLE_RATE_SPS:
        return near(measured_rate(results), setting)
    return results == NO_DEMOD


def settings_take_hold(instrument, sample_path, switches):
    for command in [f"RCVR:PROC:INPUT:FILENAME {sample_path}", "RCVR:PROC:TYPE PSKQAM",
                    "RCVR:PROC:PSKQAM:SYMBOLTYPE QPSK", "RCVR:PROC:PSKQAM:SYMBOLRATE 100000",
                    "RCVR:PROC:PSKQAM:FILTERTYPE RRC", "RCVR:PROC:PSKQAM:FILTERPARAM 0.35",
                    "RCVR:PROC:REPEAT:TYPE CONTINUOUS", "RCVR:PROC:START"]:
        instrument.write(command)
    old = 100000.0
    for switch in range(2 * switches):
        new = 50000.0 if old == 100000.0 else 100000.0
        what = f"switch {switch} to {new:.0f} sym/s"
        results = instrument.query(f"RCVR:PROC:PSKQAM:SYMBOLRATE {new:.0f}\r\nRCVR:PROC:MEAS:PSKQAM?")
        deadline = time.monotonic() + RUN_WAIT_S
        while True:
            check(not measured_with(results, old), f"{what}: the results after the set read {results!r}")
            if measured_with(results, new):
                break
            check(time.monotonic() < deadline, f"{what}: after {RUN_WAIT_S} s the results read {results!r}")
            time.sleep(POLL_S)
            results = instrument.query("RCVR:PROC:MEAS:PSKQAM?")
        old = new
    instrument.write("RCVR:PROC:STOP")


def main():
    program, sample_path = sys.argv[1], sys.argv[2]
    stops = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    switches = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    with tempfile.TemporaryDirectory(prefix="pelta-remote-hold-") as folder:
        noise_path = os.path.join(folder, "noise.iqbin")
        noise = np.random.default_rng(1).normal(scale=0.1, size=(NOISE_SAMPLES, 2)) @ np.array([1.0, 1.0j])
        write_capture(noise_path, noise, NOISE_RATE_HZ, 1e9)
        with remote_receiver(program, folder) as (instrument, version, _):
            check(version == "0.1", f"VER? answered {version!r}")
            stops_behind_starts(instrument, noise_path, stops)
            settings_take_hold(instrument, sample_path, switches)
            # The stop has been passed on before the client closes and the program is ended.
            check(instrument.query("RCVR:REMOTE:VER?") == "0.1", "VER? after the stop")
    print(f"stops and settings take hold: passed, {stops} stops, {2 * switches} switches")


if __name__ == "__main__":
    main()
