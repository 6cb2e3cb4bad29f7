#!/usr/bin/python3
"""Blocks per second of every receiver in "Continuous" on its own signal at its own usual rate,
run as a user runs it, beside a baseline.

Each receiver runs on its own capture of the corpus (capture_corpus.py, written into WORK_FOLDER
when missing): the analyser on a 16-QAM carrier at 61.44 MS/s, 802.11a bursts at 20 MS/s, Bluetooth
packets at 8 MS/s, PSK/QAM QPSK 1 Msym/s at 4 MS/s, GSM bursts at 3.25 MS/s, LTE and NR at 30.72
MS/s, DOCSIS 64-QAM at 4 samples a symbol, DVB-S2 QPSK frames at 8 MS/s and the correlating
receiver on linear FM pulses with its 16,384-sample reference. For each receiver and each segment
length (10 ms at the capture's rate, and the kept block of 4,194,304 samples) the Release program is
started offscreen with the receiver and its settings, "Continuous" with that segment and an
interval of one segment, and remote control on; once it answers, "RCVR:PROC:START" begins the run.
From the first block read after the start (the bytes the process read, over the block's bytes) to
the block read once MEASURE_SEC and MIN_BLOCKS have both passed (at most LONGEST_SEC), the blocks,
the CPU time and the page faults are counted; then the program is ended. With a baseline program the
two run in PAIRS pairs, the one that runs first alternating from pair to pair, so that the shared
machine's load falls on both alike; each figure is the median of its runs, and the ratio the median
of the pairs' ratios of blocks per second (above 1: faster than the baseline). Each row gives the
machine's load (1-minute average) when it ended. A full table with a baseline takes about 12
minutes.

Usage: continuous_speed.py PROGRAM WORK_FOLDER [BASELINE_PROGRAM] [--receivers=NAME,...]
PELTA_SPEED_PAIRS sets PAIRS (3 by default).
"""
import os
import statistics
import sys
import time

from capture_corpus import OWN_CAPTURES, RECEIVER_NAMES, receiver_settings, sample_rate, write_captures
from memory_table import connect, cpu_ticks, end_program, free_port, start_program

SAMPLE_BYTES = 8
KEPT_BLOCK_SAMPLES = 4194304
SEGMENT_SEC = 0.01
CONTINUOUS = 4
MEASURE_SEC = 4.0
MIN_BLOCKS = 3
LONGEST_SEC = 30.0
POLL_SEC = 0.02
PAIRS = int(os.environ.get("PELTA_SPEED_PAIRS", "3"))


def startup_text(capture, receiver, samples, rate_hz, settings, port):
    seconds = samples / rate_hz
    lines = ["Settings File v1", "MainWindow:Input type = 1", f"MainWindow:Rcvr type = {receiver}",
             "MainWindow:Start immediate = 0", f"Zuvure:Repeat type = {CONTINUOUS}",
             f'DataManager:File 0:Input file = "{capture}"', f"Zuvure:Repeat segment duration = {seconds:.12e}",
             f"Zuvure:Repeat segment interval = {seconds:.12e}", "Remote:Allow connections = 1",
             f"Remote:TCP port number = {port}"] + settings
    return "\n".join(lines) + "\n"


def counters(pid):
    """(bytes read, CPU seconds, minor page faults) of the process so far."""
    with open(f"/proc/{pid}/io") as io:
        read_bytes = next(int(line.split()[1]) for line in io if line.startswith("rchar:"))
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return read_bytes, cpu_ticks(pid) / os.sysconf("SC_CLK_TCK"), int(fields[7])


def run_once(program, folder, startup, samples):
    """(blocks per second, CPU seconds per block, page faults per block), from the first block read
    after the start to the block read once MEASURE_SEC and MIN_BLOCKS have both passed (at most
    LONGEST_SEC)."""
    port = free_port()
    process = start_program(program, folder, startup(port))
    block_bytes = samples * SAMPLE_BYTES
    first = last = None
    with connect(port, process) as remote:
        start = counters(process.pid)
        remote.sendall(b"RCVR:PROC:START\nRCVR:REMOTE:CLOSE\n")
        began = time.monotonic()
        while process.poll() is None and time.monotonic() - began < LONGEST_SEC:
            time.sleep(POLL_SEC)
            now, at = counters(process.pid), time.monotonic()
            if first is None:
                if now[0] - start[0] >= block_bytes:
                    first, first_at = now, at
                continue
            blocks = (now[0] - first[0]) // block_bytes
            if blocks > (0 if last is None else last[0]):
                last = (blocks, now, at)
                if blocks >= MIN_BLOCKS and at - first_at >= MEASURE_SEC:
                    break
    ended = process.poll() is not None
    end_program(process, 0)
    if ended:
        raise RuntimeError(f"{program} ended by itself")
    if last is None:
        return 0.0, float("nan"), float("nan")
    blocks, now, at = last
    return blocks / (at - first_at), (now[1] - first[1]) / blocks, (now[2] - first[2]) / blocks


def figures(runs):
    rate = statistics.median(r[0] for r in runs)
    cpu = statistics.median(r[1] for r in runs)
    faults = statistics.median(r[2] for r in runs)
    return f"{rate:.1f} blocks/s, {cpu * 1e3:.1f} ms CPU, {faults:.0f} faults"


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--receivers=")]
    chosen = [a.split("=", 1)[1].split(",") for a in sys.argv[1:] if a.startswith("--receivers=")]
    program, folder = (os.path.abspath(a) for a in arguments[:2])
    baseline = os.path.abspath(arguments[2]) if len(arguments) > 2 else None
    receivers = [r for r in OWN_CAPTURES if not chosen or RECEIVER_NAMES[r] in chosen[0]]
    captures = write_captures(folder, [OWN_CAPTURES[r] for r in receivers])
    print(f"\"Continuous\" on each receiver's own capture at its own rate; medians of {PAIRS} runs"
          f"{', in pairs with the baseline, alternating which runs first' if baseline else ''}. "
          f"Machine load at the start: {os.getloadavg()[0]:.1f}")
    header = "| receiver | capture | segment | ours: blocks/s, CPU per block, page faults per block |"
    print(header + (" baseline: the same | ours / baseline (blocks/s) |" if baseline else "") + " load |")
    print("|---|---|---|---|" + ("---|---|" if baseline else "") + "---|")
    for receiver in receivers:
        name = OWN_CAPTURES[receiver]
        capture = captures[name]
        rate_hz = sample_rate(capture)
        _, settings = receiver_settings(folder, name)
        for segment_name, samples in (("10 ms", round(SEGMENT_SEC * rate_hz)), ("4M", KEPT_BLOCK_SAMPLES)):
            def startup(port):
                return startup_text(capture, receiver, samples, rate_hz, settings, port)
            ours, theirs = [], []
            for pair in range(PAIRS):
                if baseline and pair % 2 == 1:
                    theirs.append(run_once(baseline, folder, startup, samples))
                ours.append(run_once(program, folder, startup, samples))
                if baseline and pair % 2 == 0:
                    theirs.append(run_once(baseline, folder, startup, samples))
            row = f"| {RECEIVER_NAMES[receiver]} | {name}, {rate_hz / 1e6:.6g} MS/s | {segment_name} | {figures(ours)} |"
            if baseline:
                ratios = [o[0] / t[0] for o, t in zip(ours, theirs) if t[0] > 0]
                ratio = f"{statistics.median(ratios):.2f}" if ratios else "-"
                row += f" {figures(theirs)} | {ratio} |"
            print(row + f" {os.getloadavg()[0]:.1f} |", flush=True)
    print(f"Machine load at the end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
