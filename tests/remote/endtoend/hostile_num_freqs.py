"""A start-up file that asks the Input Spectrum window for 2^31 - 1 frequencies.

The built program starts on the sample's start-up settings (the PSK/QAM receiver running the sample
capture at once, the Input Spectrum window shown) with "PlotSpectrum:Num freqs = 2147483647" added.
The window holds the count to what a plot can show, so the program keeps measuring, its peak resident
memory stays within a few hundred MB (16.7M-point spectra took 790 MB in a Release build), and it exits
with status 0 on SIGTERM, every thread joined in time.

usage: hostile_num_freqs.py <pelta-receiver> <sample start-up settings file>
"""
import sys
import tempfile
import time

from pelta_remote import check, remote_receiver

RUN_WAIT_S = 60.0
SAMPLE_BLOCK = 20000  # the sample's segment: 20 ms at 1 Msps
# The sanitized Debug build of the tests runs the sample in about 200 MB; the unbounded count takes
# more than three times that before its first spectrum is done.
PEAK_LIMIT_MB = 500
HOSTILE_LINES = ["PlotSpectrum:Auto num freqs on = 0", "PlotSpectrum:Num freqs = 2147483647"]


def sample_settings_lines(path):
    """The sample's start-up settings but its first line, without keys that the test sets itself."""
    with open(path) as text:
        lines = text.read().splitlines()[1:]
    return [line for line in lines if not any(line.startswith(key.split(" = ")[0] + " = ") for key in HOSTILE_LINES)]


def wait_for_blocks(instrument, count):
    """Waits until the engine has published count different input blocks. The engine hands a block to
    the Input Spectrum window only once the window has drawn the one before, so after the third the
    window has computed at least one spectrum of the block before the second."""
    seen = []
    deadline = time.monotonic() + RUN_WAIT_S
    while len(seen) < count:
        check(time.monotonic() < deadline, f"only {len(seen)} different blocks after {RUN_WAIT_S} s")
        # Every block of the run has the segment's length; before the first there is none to read.
        if int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?")) == SAMPLE_BLOCK:
            instrument.write("RCVR:PROC:DATA:ACQ:BINARY?")
            block = instrument.read_bytes(8 * SAMPLE_BLOCK)
            if not seen or block != seen[-1]:
                seen.append(block)
        time.sleep(0.05)


def peak_resident_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    raise AssertionError("no VmHWM in /proc/<pid>/status")


def main():
    program, sample_settings = sys.argv[1], sys.argv[2]
    lines = sample_settings_lines(sample_settings) + HOSTILE_LINES
    with tempfile.TemporaryDirectory(prefix="pelta-hostile-num-freqs-") as folder:
        with remote_receiver(program, folder, lines) as (instrument, _, pid):
            wait_for_blocks(instrument, 3)
            peak = peak_resident_mb(pid)
            check(peak < PEAK_LIMIT_MB, f"peak resident memory {peak:.0f} MB")
    print(f"hostile number of frequencies: passed, peak {peak:.0f} MB")


if __name__ == "__main__":
    main()
