#!/usr/bin/python3
"""What settings sent during a measurement cost it, in the Release program run as a user runs it.

A client that sends its whole configuration again and again, as many test benches do, sends settings
that change nothing the measurement works with: the value it has, a refused value, another receiver's
setting. Two measurements, each with the program started offscreen for the case and a fresh
configuration folder:

- PSK/QAM "Single" on a QPSK capture of 8,388,608 samples (1 MS/s, 125 ksym/s, root raised cosine
  0.35, written here with numpy): seconds from "RCVR:PROC:START" to its results, alone and with one
  kind of setting sent every SETTING_PERIOD_SEC (at most LONGEST_SEC).
- The analyser in "Continuous" on the 61.44 MS/s noise capture of the memory table in segments of
  10 ms: the blocks read in MEASURE_SEC (the bytes the process read, over a block's bytes), alone and
  with the repeat type it has sent every 20 to 50 ms.

With a baseline program (another version's Release program) every case runs on both, one after the
other.

Usage: settings_table.py PROGRAM WORK_FOLDER [BASELINE_PROGRAM]
"""
import os
import random
import sys
import time

import numpy as np

from continuous_speed import counters
from memory_table import end_program, noise_chunks, start_program, write_capture
from stop_table import Client, free_port

PSK_SAMPLES = 8388608
PSK_RATE_HZ = 1e6
PSK_SAMPLES_PER_SYMBOL = 8
PSK_ROLL_OFF = 0.35
PSK_SYMBOL_RATE = PSK_RATE_HZ / PSK_SAMPLES_PER_SYMBOL
SETTING_PERIOD_SEC = 0.2
LONGEST_SEC = 60.0
POLL_SEC = 0.02
PSK_KINDS = (("none", None), ("the repeat type it has", "RCVR:PROC:REPEAT:TYPE SINGLE"),
             ("the IQ correction it has", "RCVR:PROC:PSKQAM:IQCORXN OFF"),
             ("a refused symbol rate", "RCVR:PROC:PSKQAM:SYMBOLRATE 0"),
             ("the symbol rate it has", f"RCVR:PROC:PSKQAM:SYMBOLRATE {PSK_SYMBOL_RATE:.0f}"),
             ("another receiver's symbol rate", "RCVR:PROC:DVB:SYMBOLRATE 2000000"))
NOISE_RATE_HZ = 61.44e6
SEGMENT_SAMPLES = 614400
SAMPLE_BYTES = 8
WARM_SEC = 3.0
MEASURE_SEC = 15.0
SETTING_GAPS_SEC = (0.02, 0.05)
CONTINUOUS = 4
SINGLE = 1


def root_raised_cosine(span_symbols=16):
    """The filter's taps, at PSK_SAMPLES_PER_SYMBOL, unit energy."""
    t = np.arange(-span_symbols * PSK_SAMPLES_PER_SYMBOL // 2, span_symbols * PSK_SAMPLES_PER_SYMBOL // 2 + 1)
    t = t / PSK_SAMPLES_PER_SYMBOL
    a = PSK_ROLL_OFF
    taps = np.empty_like(t)
    for i, x in enumerate(t):
        if x == 0:
            taps[i] = 1 - a + 4 * a / np.pi
        elif abs(abs(4 * a * x) - 1) < 1e-9:
            quarter = np.pi / (4 * a)
            taps[i] = a / np.sqrt(2) * ((1 + 2 / np.pi) * np.sin(quarter) + (1 - 2 / np.pi) * np.cos(quarter))
        else:
            taps[i] = (np.sin(np.pi * x * (1 - a)) + 4 * a * x * np.cos(np.pi * x * (1 + a))) / (
                np.pi * x * (1 - (4 * a * x) ** 2))
    return taps / np.sqrt(np.sum(taps ** 2))


def qpsk_chunks():
    """One chunk: QPSK symbols shaped by the filter, -30 dB of noise beside them."""
    rng = np.random.default_rng(126)
    symbols = (rng.choice((-1.0, 1.0), PSK_SAMPLES // PSK_SAMPLES_PER_SYMBOL)
               + 1j * rng.choice((-1.0, 1.0), PSK_SAMPLES // PSK_SAMPLES_PER_SYMBOL)) / np.sqrt(2)
    impulses = np.zeros(PSK_SAMPLES, dtype=np.complex128)
    impulses[::PSK_SAMPLES_PER_SYMBOL] = symbols
    shaped = np.convolve(impulses, root_raised_cosine(), mode="same")
    shaped *= np.sqrt(0.1 / np.mean(np.abs(shaped) ** 2))
    noise = (rng.standard_normal(PSK_SAMPLES) + 1j * rng.standard_normal(PSK_SAMPLES)) * np.sqrt(0.1e-3 / 2)
    yield (shaped + noise).astype(np.complex64)


def startup(capture, receiver, repeat, port, extra, start):
    lines = ["Settings File v1", "Remote:Allow connections = 1", f"Remote:TCP port number = {port}",
             "MainWindow:Input type = 1", f"MainWindow:Rcvr type = {receiver}",
             f"MainWindow:Start immediate = {int(start)}", f"Zuvure:Repeat type = {repeat}",
             f'DataManager:File 0:Input file = "{capture}"'] + extra
    return "\n".join(lines) + "\n"


def psk_result_sec(program, folder, capture, setting):
    """Seconds from START to the PSK/QAM results, the setting sent every SETTING_PERIOD_SEC; None when
    none came within LONGEST_SEC."""
    port = free_port()
    extra = ["PSKRcvr:Symbol type = 2", f"PSKRcvr:Symbol rate = {PSK_SYMBOL_RATE:.16e}",
             "PSKRcvr:Receive filter type = 2", f"PSKRcvr:Receive filter parameter = {PSK_ROLL_OFF:.16e}"]
    process = start_program(program, folder, startup(capture, 4, SINGLE, port, extra, False))
    try:
        client = Client(port)
        client.send("RCVR:PROC:START")
        began = time.monotonic()
        sent = 0
        while True:
            results = client.ask("RCVR:PROC:MEAS:PSKQAM?")[0]
            now = time.monotonic()
            if results:
                if f"{PSK_SYMBOL_RATE / 1e3:.0f}" not in results:
                    print(f"  ({setting}: {results!r})", file=sys.stderr)
                return now - began
            if now - began > LONGEST_SEC:
                return None
            if setting and now - began >= (sent + 1) * SETTING_PERIOD_SEC:
                client.send(setting)
                sent += 1
            time.sleep(POLL_SEC)
    finally:
        end_program(process, 0)


def blocks_read(program, folder, capture, with_settings):
    """Blocks the analyser read in MEASURE_SEC of "Continuous", with the repeat type it has sent every
    20 to 50 ms or without."""
    port = free_port()
    seconds = SEGMENT_SAMPLES / NOISE_RATE_HZ
    extra = [f"Zuvure:Repeat segment duration = {seconds:.12e}", f"Zuvure:Repeat segment interval = {seconds:.12e}"]
    process = start_program(program, folder, startup(capture, 1, CONTINUOUS, port, extra, True))
    try:
        client = Client(port)
        time.sleep(WARM_SEC)
        gaps = random.Random(126)
        first, _, _ = counters(process.pid)
        began = time.monotonic()
        while time.monotonic() - began < MEASURE_SEC:
            if with_settings:
                client.send("RCVR:PROC:REPEAT:TYPE CONTINUOUS")
            time.sleep(gaps.uniform(*SETTING_GAPS_SEC))
        last, _, _ = counters(process.pid)
        return (last - first) / (SEGMENT_SAMPLES * SAMPLE_BYTES)
    finally:
        end_program(process, 0)


def load():
    return " ".join(f"{v:.1f}" for v in os.getloadavg())


def main():
    programs = [os.path.abspath(sys.argv[1])] + ([os.path.abspath(sys.argv[3])] if len(sys.argv) > 3 else [])
    folder = os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    psk_capture = os.path.join(folder, "qpsk-8M.iqbin")
    if not os.path.exists(psk_capture):
        write_capture(psk_capture, PSK_RATE_HZ, qpsk_chunks)
    noise_capture = os.path.join(folder, f"noise-{NOISE_RATE_HZ:.0f}.iqbin")
    if not os.path.exists(noise_capture):
        write_capture(noise_capture, NOISE_RATE_HZ, noise_chunks)
    names = " | ".join(f"program {i + 1}" for i in range(len(programs)))
    print(f"Programs: {', '.join(f'{i + 1}: {p}' for i, p in enumerate(programs))}; load at the start: {load()}")
    print(f"| PSK/QAM \"Single\", 8M samples, a setting every {SETTING_PERIOD_SEC} s | {names} |")
    print("|---|" + "---|" * len(programs))
    for name, setting in PSK_KINDS:
        cells = []
        for program in programs:
            took = psk_result_sec(program, folder, psk_capture, setting)
            cells.append(f"no result in {LONGEST_SEC:.0f} s" if took is None else f"{took:.2f} s")
        print(f"| {name} | {' | '.join(cells)} |", flush=True)
    print(f"| analyser \"Continuous\", 10 ms at 61.44 MS/s, blocks read in {MEASURE_SEC:.0f} s | {names} |")
    print("|---|" + "---|" * len(programs))
    for name, with_settings in (("none sent", False), ("the repeat type it has every 20-50 ms", True)):
        cells = [f"{blocks_read(program, folder, noise_capture, with_settings):.0f}" for program in programs]
        print(f"| {name} | {' | '.join(cells)} |", flush=True)
    print(f"Load at the end: {load()}")


if __name__ == "__main__":
    main()
