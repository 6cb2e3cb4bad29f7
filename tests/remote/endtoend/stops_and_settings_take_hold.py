"""A stop and a receiver setting take hold however closely they follow what came before them.

The built program starts with the two "Remote:" keys alone, and one pyvisa client drives it:
- "START" and "STOP" in one write, 20 times, in "CONTINUOUS" on a noise capture written here with
  numpy: each time the run ends at once, having measured no block (or the one it had measured before
  the stop came), so what is served stays the same over a wait in which a running measurement would
  have read several new blocks.
- "START", "STOP" and "START" in one write, and "START", "STOP", "STOP", "START", 5 times each: the
  commands are served in their order, so a run is left going and serves new blocks until the next STOP.
- The PSK/QAM receiver measuring the sample capture (QPSK at 100 ksym/s) in "CONTINUOUS": its symbol
  rate set to 50 ksym/s and back, 5 times each way, each set followed in the same write by the PSK/QAM
  results query. From the set on, no results line shows what the setting before gave; what the new
  one gives shows within the time limit: the rate near 100 ksym/s, and at 50 ksym/s, where the
  capture has no clock line, "Status No Demod".
SIGTERM then ends the program, which must exit with status 0. A second program, started to decimate
by 4, measures a noise capture of 8,388,608 samples in "SINGLE". While it reads and decimates, a
setting, "STOP" and "NUMSAMPLES?" go in one write: the setting is taken while the step works and the
STOP behind it ends the run, which measured no block (the wait for the answer is printed). Started
again, the measurement is asked "RCVR:PROC:TYPE?" and "NUMSAMPLES?" over and over: each is answered,
with the receiver's type and 0 until the block is there, while it reads and decimates; the longest
wait is printed.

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
# Twice the samples the engine keeps of a block: decimated by 4, read and decimated in pieces.
LONG_SAMPLES = 8388608
SYMBOL_RATE = re.compile(r"Symbol rate ([0-9.]+) (k?)sps")
# A rate measured within this fraction of a setting was measured with it.
RATE_TOLERANCE = 0.1
# Far beyond the few tenths of a second in which a step takes a setting, even under a sanitizer on a
# busy machine; a step that held the setting to its end would take the whole read.
SETTING_STOP_LIMIT_S = 10.0
# The setting in front of the STOP: the repeat type the run already has.
SETTING = "RCVR:PROC:REPEAT:TYPE SINGLE"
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


def block_now(instrument):
    """The block served now, or None while there is none."""
    n = int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?"))
    if n == 0:
        return None
    instrument.write("RCVR:PROC:DATA:ACQ:BINARY?")
    return instrument.read_bytes(8 * n)


def stops_behind_starts(instrument, noise_path, stops):
    for command in ["RCVR:PROC:INPUT:TYPE FILE", f"RCVR:PROC:INPUT:FILENAME {noise_path}",
                    "RCVR:PROC:TYPE SPECAN", "RCVR:PROC:REPEAT:TYPE CONTINUOUS"]:
        instrument.write(command)
    for trial in range(stops):
        instrument.write("RCVR:PROC:START\r\nRCVR:PROC:STOP")
        first = block_now(instrument)
        time.sleep(STILL_S)
        check(block_now(instrument) == first, f"trial {trial}: the run went on measuring after its stop")


def starts_behind_stops(instrument, restarts):
    for write in ["RCVR:PROC:START\r\nRCVR:PROC:STOP\r\nRCVR:PROC:START",
                  "RCVR:PROC:START\r\nRCVR:PROC:STOP\r\nRCVR:PROC:STOP\r\nRCVR:PROC:START"]:
        for trial in range(restarts):
            what = f"{write!r}, trial {trial}"
            instrument.write(write)
            first = served_block(instrument)
            deadline = time.monotonic() + RUN_WAIT_S
            while served_block(instrument) == first:
                check(time.monotonic() < deadline, f"{what}: no new block after {RUN_WAIT_S} s, the last START was lost")
                time.sleep(POLL_S)
            instrument.write("RCVR:PROC:STOP")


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


def setting_and_stop_during_a_long_read(instrument):
    """The wait, in seconds, for a setting and a STOP sent together while a long read is decimated."""
    instrument.write("RCVR:PROC:START")
    # The run works on its block: it answers 0 until the block is measured.
    check(int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?")) == 0, "the long read was measured at once")
    asked = time.monotonic()
    samples = int(instrument.query(f"{SETTING}\r\nRCVR:PROC:STOP\r\nRCVR:PROC:DATA:ACQ:NUMSAMPLES?"))
    waited = time.monotonic() - asked
    check(samples == 0, f"NUMSAMPLES? behind the STOP answered {samples}")
    check(waited < SETTING_STOP_LIMIT_S, f"a setting and a STOP during the read waited {waited:.1f} s")
    time.sleep(STILL_S)
    check(int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?")) == 0, "the run went on measuring after its stop")
    return waited


def queries_during_a_long_read(program, folder):
    """The wait for a setting and a STOP during a long "SINGLE" read that is decimated, and the longest
    wait of a query during the same read measured to its end, in seconds."""
    long_path = os.path.join(folder, "long-noise.iqbin")
    noise = np.random.default_rng(2).normal(scale=0.1, size=(LONG_SAMPLES, 2)).astype(np.float32) @ np.array(
        [1.0, 1.0j], dtype=np.complex64)
    write_capture(long_path, noise, NOISE_RATE_HZ, 1e9)
    del noise
    decimating = ["SampleRateMgr:Decimation on = 1", "SampleRateMgr:Decimation rate = 4"]
    longest = 0.0
    with remote_receiver(program, os.path.join(folder, "long"), decimating) as (instrument, _, _):
        for command in [f"RCVR:PROC:INPUT:FILENAME {long_path}", "RCVR:PROC:INPUT:TYPE FILE", "RCVR:PROC:TYPE SPECAN",
                        "RCVR:PROC:REPEAT:TYPE SINGLE"]:
            instrument.write(command)
        setting_stop = setting_and_stop_during_a_long_read(instrument)
        instrument.write("RCVR:PROC:START")
        deadline = time.monotonic() + RUN_WAIT_S
        while True:
            asked = time.monotonic()
            kind = instrument.query("RCVR:PROC:TYPE?")
            samples = int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?"))
            longest = max(longest, (time.monotonic() - asked) / 2)
            check(kind == "SPECAN", f"TYPE? during the read answered {kind!r}")
            if samples != 0:
                break
            check(time.monotonic() < deadline, f"no block after {RUN_WAIT_S} s")
    return setting_stop, longest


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
            starts_behind_stops(instrument, 5)
            settings_take_hold(instrument, sample_path, switches)
            # The stop has been passed on before the client closes and the program is ended.
            check(instrument.query("RCVR:REMOTE:VER?") == "0.1", "VER? after the stop")
        setting_stop, longest = queries_during_a_long_read(program, folder)
    print(f"stops and settings take hold: passed, {stops} stops, {2 * switches} switches, "
          f"a setting and a STOP during a long read answered within {setting_stop:.3f} s, "
          f"queries during it within {longest:.3f} s")


if __name__ == "__main__":
    main()
