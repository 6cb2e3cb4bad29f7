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
- The PSK/QAM receiver measuring the sample capture repeated to a long one in "SINGLE", alone and
  while a setting of each kind that leaves the measurement as it is goes every 0.2 s in turn (the
  repeat type it has, the IQ correction it has, a refused symbol rate, the symbol rate it has, the DVB
  receiver's symbol rate): with them the result comes within three times its time alone (the longer
  of the two runs alone before and after), and shows the capture's rate.
SIGTERM then ends the program, which must exit with status 0. A second program, started to decimate
by 4, measures a noise capture of 8,388,608 samples in "SINGLE", asked "RCVR:PROC:TYPE?" and
"NUMSAMPLES?" over and over: each is answered, with the receiver's type and 0 until the block is there,
while it reads and decimates; the longest wait and the time of the whole read are printed. Started
again, half-way through that time, while it decimates, a setting that changes the run, "STOP" and
"NUMSAMPLES?" go in one write: the setting is taken while the step works and the STOP behind it ends
the run, which measured no block, within a quarter of the read's time (a setting that waited for the
step would wait for the rest of the read; the wait is printed).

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
# The part of the long read's time within which a setting and a STOP sent half-way through it are
# answered: far beyond the few tenths of a second in which a step takes a setting, even under a
# sanitizer on a busy machine, and half of what a step that held the setting to its end would take.
SETTING_STOP_SHARE = 0.25
# The setting in front of the STOP: another repeat type than the run's, which starts it over.
SETTING = "RCVR:PROC:REPEAT:TYPE CONTINUOUS"
# The sample capture's symbol rate; the receiver set to another finds no clock.
SAMPLE_RATE_SPS = 100000.0
NO_DEMOD = "Status No Demod"
# The sample capture repeated this often: a "SINGLE" measurement long enough that settings sent every
# SETTING_PERIOD_S arrive while it works.
LONG_SAMPLE_REPEATS = 20
IQBIN_HEADER_BYTES = 1056
SETTING_PERIOD_S = 0.2
# Settings that leave a PSK/QAM measurement of the sample capture as it is, one of each kind, sent in
# turn: the same value again, a refused value, another receiver's setting (two rates in turn, each a
# change of that receiver).
UNCHANGING_SETTINGS = ["RCVR:PROC:REPEAT:TYPE SINGLE", "RCVR:PROC:PSKQAM:IQCORXN OFF", "RCVR:PROC:PSKQAM:SYMBOLRATE 0",
                       "RCVR:PROC:PSKQAM:SYMBOLRATE 100000", "RCVR:PROC:DVB:SYMBOLRATE 2000000",
                       "RCVR:PROC:REPEAT:TYPE SINGLE", "RCVR:PROC:PSKQAM:IQCORXN OFF", "RCVR:PROC:PSKQAM:SYMBOLRATE 0",
                       "RCVR:PROC:PSKQAM:SYMBOLRATE 100000.000", "RCVR:PROC:DVB:SYMBOLRATE 3000000"]
# With them the measurement takes at most this many times its time alone.
SETTINGS_SLOWDOWN = 3.0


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


def setting_and_stop_during_a_long_read(instrument, read_s):
    """The wait, in seconds, for a setting and a STOP sent together half-way through a long read that
    takes read_s alone."""
    instrument.write("RCVR:PROC:START")
    began = time.monotonic()
    # By then the run decimates its stream; a query is answered between two of its pieces.
    while time.monotonic() - began < read_s / 2:
        check(int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?")) == 0, "the long read was measured early")
        time.sleep(POLL_S)
    asked = time.monotonic()
    samples = int(instrument.query(f"{SETTING}\r\nRCVR:PROC:STOP\r\nRCVR:PROC:DATA:ACQ:NUMSAMPLES?"))
    waited = time.monotonic() - asked
    check(samples == 0, f"NUMSAMPLES? behind the STOP answered {samples}")
    check(waited < SETTING_STOP_SHARE * read_s,
          f"a setting and a STOP half-way through a read of {read_s:.2f} s waited {waited:.2f} s")
    time.sleep(STILL_S)
    check(int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?")) == 0, "the run went on measuring after its stop")
    return waited


def queries_during_a_long_read(program, folder):
    """The longest wait of a query during a long "SINGLE" read that is decimated, measured to its end,
    the time of that read, and the wait for a setting and a STOP half-way through the same read, in
    seconds."""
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
        instrument.write("RCVR:PROC:START")
        began = time.monotonic()
        deadline = began + RUN_WAIT_S
        while True:
            asked = time.monotonic()
            kind = instrument.query("RCVR:PROC:TYPE?")
            samples = int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?"))
            longest = max(longest, (time.monotonic() - asked) / 2)
            check(kind == "SPECAN", f"TYPE? during the read answered {kind!r}")
            if samples != 0:
                break
            check(time.monotonic() < deadline, f"no block after {RUN_WAIT_S} s")
        read_s = time.monotonic() - began
        setting_stop = setting_and_stop_during_a_long_read(instrument, read_s)
    return longest, read_s, setting_stop


def write_long_sample(sample_path, long_path):
    """Writes the sample capture LONG_SAMPLE_REPEATS times over as one capture."""
    with open(sample_path, "rb") as sample:
        header = sample.read(IQBIN_HEADER_BYTES)
        samples = sample.read()
    count = np.frombuffer(header[4:8], dtype="<i4")[0] * LONG_SAMPLE_REPEATS
    with open(long_path, "wb") as capture:
        capture.write(header[:4] + np.array([count], dtype="<i4").tobytes() + header[8:])
        capture.write(samples * LONG_SAMPLE_REPEATS)


def single_result_time(instrument, settings, wait_s):
    """Seconds from "START" to the PSK/QAM results of a "SINGLE" measurement, sending the next of
    settings every SETTING_PERIOD_S meanwhile; None when none came within wait_s (the run is then
    stopped)."""
    instrument.write("RCVR:PROC:START")
    began = time.monotonic()
    sent = 0
    while True:
        results = instrument.query("RCVR:PROC:MEAS:PSKQAM?")
        now = time.monotonic()
        if results:
            check(near(measured_rate(results), SAMPLE_RATE_SPS), f"the long sample measured {results!r}")
            return now - began
        if now - began > wait_s:
            instrument.write("RCVR:PROC:STOP")
            return None
        if settings and now - began >= (sent + 1) * SETTING_PERIOD_S:
            instrument.write(settings[sent % len(settings)])
            sent += 1
        time.sleep(POLL_S)


def settings_leave_a_single_alone(instrument, folder, sample_path):
    """The long sample's "SINGLE" measurement alone (the longer of two runs) and under settings that
    change nothing it uses, in seconds."""
    long_path = os.path.join(folder, "long-sample.iqbin")
    write_long_sample(sample_path, long_path)
    for command in [f"RCVR:PROC:INPUT:FILENAME {long_path}", "RCVR:PROC:TYPE PSKQAM", "RCVR:PROC:REPEAT:TYPE SINGLE",
                    "RCVR:PROC:PSKQAM:IQCORXN OFF", "RCVR:PROC:PSKQAM:SYMBOLRATE 100000"]:
        instrument.write(command)
    alone = single_result_time(instrument, [], RUN_WAIT_S)
    check(alone is not None, f"no PSK/QAM results of the long sample after {RUN_WAIT_S} s")
    # Twice the slowdown allowed, so that a run slowed by the machine's load is still timed.
    under_settings = single_result_time(instrument, UNCHANGING_SETTINGS, 2 * SETTINGS_SLOWDOWN * alone)
    again = single_result_time(instrument, [], RUN_WAIT_S)
    check(again is not None, f"no PSK/QAM results of the long sample after {RUN_WAIT_S} s")
    took = f"more than {2 * SETTINGS_SLOWDOWN * alone:.2f}" if under_settings is None else f"{under_settings:.2f}"
    alone = max(alone, again)
    check(under_settings is not None and under_settings <= SETTINGS_SLOWDOWN * alone,
          f"under a setting every {SETTING_PERIOD_S} s the long sample's results took {took} s, {alone:.2f} s alone")
    return alone, under_settings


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
            alone, under_settings = settings_leave_a_single_alone(instrument, folder, sample_path)
            # The stop has been passed on before the client closes and the program is ended.
            check(instrument.query("RCVR:REMOTE:VER?") == "0.1", "VER? after the stop")
        longest, read_s, setting_stop = queries_during_a_long_read(program, folder)
    print(f"stops and settings take hold: passed, {stops} stops, {2 * switches} switches, "
          f"the long sample's results in {alone:.3f} s alone and {under_settings:.3f} s under settings, "
          f"queries during a long read of {read_s:.3f} s within {longest:.3f} s, "
          f"a setting and a STOP half-way through it answered within {setting_stop:.3f} s")


if __name__ == "__main__":
    main()
