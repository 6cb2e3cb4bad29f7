#!/usr/bin/python3
"""Blocks per second of every receiver in "Continuous", run as a user runs it, beside a baseline.

For each receiver and each segment length (10 ms, and the kept block of 4,194,304 samples) the
Release program is started offscreen on the 61.44 MS/s noise capture of the memory table (written here
when missing), with the receiver, "Continuous" with that segment and an interval of one segment, and
Start immediate. After WARM_SEC the blocks read (the bytes the process read, over the block's bytes),
the CPU time and the page faults are counted from one block read to another at least MEASURE_SEC and
MIN_BLOCKS later, then the program is ended. With a
baseline program the two run one after the other, PAIRS times each, alternating, so that the shared
machine's load falls on both alike; each figure is the median of its runs, and the ratio the median of
the pairs' ratios of blocks per second (above 1: faster than the baseline).

Usage: continuous_speed.py PROGRAM WORK_FOLDER [BASELINE_PROGRAM] [--receivers=NAME,...]
PELTA_SPEED_PAIRS sets PAIRS (3 by default).
"""
import os
import statistics
import sys
import time

from memory_table import (CORRELATING, RECEIVER_SETTINGS, RECEIVERS, cpu_ticks, end_program, noise_chunks,
                          reference_chunks, start_program, write_capture)

RATE_HZ = 61.44e6
SAMPLE_BYTES = 8
KEPT_BLOCK_SAMPLES = 4194304
SEGMENTS = (("10 ms", 614400), ("4M", KEPT_BLOCK_SAMPLES))
CONTINUOUS = 4
WARM_SEC = 3.0
MEASURE_SEC = 4.0
MIN_BLOCKS = 3
LONGEST_SEC = 30.0
POLL_SEC = 0.02
PAIRS = int(os.environ.get("PELTA_SPEED_PAIRS", "3"))


def startup_text(capture, receiver, samples, extra):
    seconds = samples / RATE_HZ
    lines = ["Settings File v1", "MainWindow:Input type = 1", f"MainWindow:Rcvr type = {receiver}",
             "MainWindow:Start immediate = 1", f"Zuvure:Repeat type = {CONTINUOUS}",
             f'DataManager:File 0:Input file = "{capture}"', f"Zuvure:Repeat segment duration = {seconds:.12e}",
             f"Zuvure:Repeat segment interval = {seconds:.12e}"] + extra
    return "\n".join(lines) + "\n"


def counters(pid):
    """(bytes read, CPU seconds, minor page faults) of the process so far."""
    with open(f"/proc/{pid}/io") as io:
        read_bytes = next(int(line.split()[1]) for line in io if line.startswith("rchar:"))
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return read_bytes, cpu_ticks(pid) / os.sysconf("SC_CLK_TCK"), int(fields[7])


def run_once(program, folder, text, samples):
    """(blocks per second, CPU seconds per block, page faults per block), from the first block read
    after WARM_SEC to the block read once MEASURE_SEC and MIN_BLOCKS have both passed (at most
    LONGEST_SEC)."""
    process = start_program(program, folder, text)
    time.sleep(WARM_SEC)
    block_bytes = samples * SAMPLE_BYTES
    start = counters(process.pid)
    first = last = None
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
    os.makedirs(folder, exist_ok=True)
    capture = os.path.join(folder, f"noise-{RATE_HZ:.0f}.iqbin")
    if not os.path.exists(capture):
        write_capture(capture, RATE_HZ, noise_chunks)
    reference = os.path.join(folder, f"reference-{RATE_HZ:.0f}.iqbin")
    if not os.path.exists(reference):
        write_capture(reference, RATE_HZ, reference_chunks)
    print(f"\"Continuous\" on the 61.44 MS/s noise capture; medians of {PAIRS} runs"
          f"{', alternating with the baseline' if baseline else ''}. Machine load at the start: "
          f"{os.getloadavg()[0]:.1f}")
    header = "| receiver | segment | ours: blocks/s, CPU per block, page faults per block |"
    print(header + (" baseline: the same | ours / baseline (blocks/s) |" if baseline else ""))
    print("|---|---|---|" + ("---|---|" if baseline else ""))
    for receiver, name in RECEIVERS:
        if chosen and name not in chosen[0]:
            continue
        extra = list(RECEIVER_SETTINGS.get(receiver, []))
        if receiver == CORRELATING:
            extra.append(f'DataManager:File 1:Input file = "{reference}"')
        for segment_name, samples in SEGMENTS:
            text = startup_text(capture, receiver, samples, extra)
            ours, theirs = [], []
            for _ in range(PAIRS):
                ours.append(run_once(program, folder, text, samples))
                if baseline:
                    theirs.append(run_once(baseline, folder, text, samples))
            row = f"| {name} | {segment_name} | {figures(ours)} |"
            if baseline:
                ratios = [o[0] / t[0] for o, t in zip(ours, theirs) if t[0] > 0]
                ratio = f"{statistics.median(ratios):.2f}" if ratios else "-"
                row += f" {figures(theirs)} | {ratio} |"
            print(row, flush=True)
    print(f"Machine load at the end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
