"""A fresh program measures under remote control alone.

The built program starts with an empty settings folder but for the two "Remote:" keys of its start-up
settings, so every engine setting is the program's own default; a pyvisa client names the sample
capture, and the fixed spectrum analyser gives spectrum results in "Single" (the whole file) and in
"Continuous" (the default segments). A results query before the results are there is the empty line
of no results; nothing may reach the error log.

usage: fresh_program_measures.py <pelta-receiver> <sample capture>
"""
import os
import re
import sys
import tempfile
import time

from pelta_remote import check, error_log_path, remote_receiver

RUN_WAIT_S = 30.0
CAPTURE_SAMPLES = 100000  # the sample capture: 0.1 s at 1 Msps, 0 dBm
SEGMENT_SAMPLES = 10000  # the default segment: 10 ms
CARRIER_POWER = re.compile(r"Carrier power (-?[0-9.]+) dBm")


def wait_for_spectrum(instrument, samples):
    """The spectrum results line of a block of the given length, once the engine has measured one."""
    deadline = time.monotonic() + RUN_WAIT_S
    while True:
        read = int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?"))
        # The block is published before its results: asked in between, the receiver has none yet.
        results = instrument.query("RCVR:PROC:MEAS:SPECTRUM?") if read == samples else ""
        if results:
            return results
        check(time.monotonic() < deadline, f"after {RUN_WAIT_S} s: {read} samples, results {results!r}")
        time.sleep(0.05)


def check_power(results, what):
    found = CARRIER_POWER.search(results)
    check(found is not None, f"{what}: no carrier power in {results!r}")
    check(abs(float(found.group(1))) < 1.0, f"{what}: the 0 dBm capture measures {results!r}")


def run_client(instrument, capture):
    instrument.write(f"RCVR:PROC:INPUT:FILENAME {capture}")
    instrument.write("RCVR:PROC:INPUT:TYPE FILE")
    instrument.write("RCVR:PROC:TYPE SPECAN")

    instrument.write("RCVR:PROC:REPEAT:TYPE SINGLE")
    instrument.write("RCVR:PROC:START")
    check_power(wait_for_spectrum(instrument, CAPTURE_SAMPLES), "Single")

    instrument.write("RCVR:PROC:REPEAT:TYPE CONTINUOUS")
    instrument.write("RCVR:PROC:START")
    check_power(wait_for_spectrum(instrument, SEGMENT_SAMPLES), "Continuous")
    instrument.write("RCVR:PROC:STOP")
    # Answered once the stop before it has been passed on: a client that closed and ended the program
    # straight after writing it could have the stop served while the threads it goes to are ending,
    # which the error log rightly records.
    instrument.query("RCVR:REMOTE:VER?")


def main():
    program, capture = sys.argv[1], os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="pelta-remote-fresh-") as folder:
        with remote_receiver(program, folder) as (instrument, _, _):
            run_client(instrument, capture)
        log = error_log_path(folder)
        if os.path.exists(log):
            with open(log, errors="replace") as text:
                errors = [line for line in text if line.startswith("Error: ")]
            check(not errors, "the receiver logged errors:\n" + "".join(errors))
    print("fresh program measures: passed")


if __name__ == "__main__":
    main()
