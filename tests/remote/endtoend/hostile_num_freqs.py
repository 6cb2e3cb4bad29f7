"""A start-up file that asks the Input Spectrum window for 2^31 - 1 frequencies.

The built program runs twice on the sample's start-up settings (the PSK/QAM receiver running the sample
capture at once, the Input Spectrum window shown): first as they are, then with
"PlotSpectrum:Num freqs = 2147483647" added. The window holds the count to what a plot can show, so
the second program keeps measuring, its peak resident memory stays within a small margin of the
first's at the same point of its run (one spectrum of 2^31 - 1 points alone takes 8 GB), and both exit
with status 0 on SIGTERM, every thread joined in time.

AddressSanitizer's quarantine is turned off in both programs: it keeps freed blocks until it holds its
own size, so that a sanitized peak grows with the time a run takes, not with what it keeps.

usage: hostile_num_freqs.py <pelta-receiver> <sample start-up settings file>
"""
import os
import sys
import tempfile
import time

import pyvisa

from pelta_remote import check, remote_receiver

RUN_WAIT_S = 60.0
SAMPLE_BLOCK = 20000  # the sample's segment: 20 ms at 1 Msps
# What the hostile count may add to the peak: 64M float values. A spectrum of the held count takes a
# few hundred kB; the unbounded count passes the margin long before its first spectrum is done.
MARGIN_MB = 256
HOSTILE_LINES = ["PlotSpectrum:Auto num freqs on = 0", "PlotSpectrum:Num freqs = 2147483647"]
NO_QUARANTINE = "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"


def sample_settings_lines(path):
    """The sample's start-up settings but its first line, without keys that the test sets itself."""
    with open(path) as text:
        lines = text.read().splitlines()[1:]
    return [line for line in lines if not any(line.startswith(key.split(" = ")[0] + " = ") for key in HOSTILE_LINES)]


def wait_for_blocks(instrument, count, watch):
    """Waits until the engine has published count different input blocks, calling watch before each
    poll and before a failed query is reported. The engine hands a block to the Input Spectrum window
    only once the window has drawn the one before, so after the third the window has computed at least
    one spectrum of the block before the second."""
    seen = []
    deadline = time.monotonic() + RUN_WAIT_S
    while len(seen) < count:
        watch()
        check(time.monotonic() < deadline, f"only {len(seen)} different blocks after {RUN_WAIT_S} s")
        try:
            # Every block of the run has the segment's length; before the first there is none to read.
            if int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?")) == SAMPLE_BLOCK:
                instrument.write("RCVR:PROC:DATA:ACQ:BINARY?")
                block = instrument.read_bytes(8 * SAMPLE_BLOCK)
                if not seen or block != seen[-1]:
                    seen.append(block)
        except pyvisa.errors.VisaIOError:
            watch()
            raise
        time.sleep(0.05)


def peak_resident_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    raise AssertionError("no VmHWM in /proc/<pid>/status")


def measured_peak_mb(program, lines, watch_peak):
    """The program's peak resident memory once it has measured three blocks; watch_peak is handed
    each peak read while it runs."""
    with tempfile.TemporaryDirectory(prefix="pelta-hostile-num-freqs-") as folder:
        with remote_receiver(program, folder, lines) as (instrument, _, pid):
            wait_for_blocks(instrument, 3, lambda: watch_peak(peak_resident_mb(pid)))
            return peak_resident_mb(pid)


def main():
    program, sample_settings = sys.argv[1], sys.argv[2]
    os.environ["ASAN_OPTIONS"] = ":".join(part for part in (os.environ.get("ASAN_OPTIONS"), NO_QUARANTINE) if part)
    plain_lines = sample_settings_lines(sample_settings)
    plain = measured_peak_mb(program, plain_lines, lambda peak: None)

    def within_margin(peak):
        check(peak < plain + MARGIN_MB,
              f"peak resident memory {peak:.0f} MB with the hostile count, {plain:.0f} MB without it")

    hostile = measured_peak_mb(program, plain_lines + HOSTILE_LINES, within_margin)
    within_margin(hostile)
    print(f"hostile number of frequencies: passed, peak {hostile:.0f} MB, {plain:.0f} MB without the hostile count")


if __name__ == "__main__":
    main()
