#!/usr/bin/python3
"""Every answer field in which two Release programs differ, on the corpus of captures.

For every case (a capture of the corpus, capture_corpus.py, with its receiver and the settings under
which it measures it; beside them PSK/QAM on repeating PN127 data with the symbol rate set 3 % low
and 3 % high, and DVB with the modulation set other than the frames') and every input processing
(none, decimation by 2, resampling to 0.8 of the capture's rate, a frequency shift of the capture's
own size: 140 kHz for DOCSIS), both programs are started side by side offscreen, each with the case
in its start-up settings and remote control on, and measure the same span: the capture's first
1,048,576 samples (all of a shorter one). Each measures it once in "Single", and then in
"Continuous" with segments of that span, so that every block is the same and should give the same
answers; the answers are read once "Single" has gone idle, and in "Continuous" over and over (every
POLL_SEC) from the first block's results until the 7th block has been read (the bytes the process
read, over the span's), so that a 6-block run gives the set of answers it shows: one answer per
field where each block publishes one set of figures. The answers are the replies of
RCVR:PROC:MEAS:SPECTRUM? and, for PSK/QAM, DOCSIS and DVB, RCVR:PROC:MEAS:PSKQAM?, split into their
fields (status, C/N, carrier power, occupied bandwidth, symbol type and rate, carrier frequency,
Es/No, EVM, ...), and the block's and spectrum's sizes, rates and frequencies (RCVR:PROC:DATA:...).
A field differs when its values (in "Continuous" every value its 6 blocks showed) are not the same
within the tolerance of its unit (TOLERANCES); each difference is listed with its case, receiver,
mode, processing, field and both programs' values, then the counts per receiver and in all. The
script reports and exits 0; about 25 minutes for the corpus.

Usage: compare_builds.py PROGRAM_A PROGRAM_B WORK_FOLDER [--receivers=NAME,...] [--cases=SUBSTRING,...]
"""
import concurrent.futures
import os
import re
import shutil
import sys
import tempfile
import time

from capture_corpus import (CAPTURES, DOCSIS, DVB, EIGHT_PSK, PSK, QPSK, RECEIVER_NAMES,
                            dvb_settings, psk_settings, receiver_settings, sample_rate, write_captures)
from memory_table import connect, end_program, free_port, start_program, wait_idle

SPAN_SAMPLES = 1048576
SAMPLE_BYTES = 8
BLOCKS = 6
SINGLE, CONTINUOUS = 1, 4
RESAMPLE_RATIO = 0.8
# The frequency shift of each capture's processing, well within what its receiver searches; else
# SHIFT_OF_SYMBOL_RATE of the capture's true symbol rate.
SHIFTS_HZ = {"analyser": 1e6, "wlan": 50e3, "bluetooth": 20e3, "gsm": 2e3, "lte": 500.0, "nr": 1e3,
             "docsis-64qam": 140e3, "docsis-256qam": 140e3, "dvb-qpsk": 5e3, "dvb-8psk": 5e3, "correlating": 100.0}
SHIFT_OF_SYMBOL_RATE = 0.01
ANSWER_WAIT_SEC = 120.0
POLL_SEC = 0.05
# A field differs when two values are further apart than this, by unit; texts and counts must agree.
TOLERANCES = {"dB": 0.05, "dBm": 0.05, "dB-Hz": 0.05, "%": 0.01, "Deg": 0.01, "Hz": 1.0, "sps": 1.0}
UNIT_SCALES = {"GHz": ("Hz", 1e9), "MHz": ("Hz", 1e6), "kHz": ("Hz", 1e3), "Gsps": ("sps", 1e9),
               "Msps": ("sps", 1e6), "ksps": ("sps", 1e3)}
DATA_QUERIES = (("block samples", "RCVR:PROC:DATA:ACQ:NUMSAMPLES?", ""),
                ("block rate", "RCVR:PROC:DATA:ACQ:SAMPLERATE?", "Hz"),
                ("block centre", "RCVR:PROC:DATA:ACQ:CENTERFREQ?", "Hz"),
                ("spectrum points", "RCVR:PROC:DATA:SPECTRUM:NUMFREQS?", ""),
                ("spectrum start", "RCVR:PROC:DATA:SPECTRUM:STARTFREQ?", "Hz"),
                ("spectrum step", "RCVR:PROC:DATA:SPECTRUM:DELTAFREQ?", "Hz"),
                ("spectrum RBW", "RCVR:PROC:DATA:SPECTRUM:RBW?", "Hz"))
NUMBER = re.compile(r"^(.*?)\s*(-?[0-9]+(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?|nan|-?inf)(?:\s+(\S+))?$")


def cases(folder):
    """(case name, capture name, receiver, settings lines)"""
    for name in CAPTURES:
        yield name, name, *receiver_settings(folder, name)
    for name, symbol_type, rate_sps in (("pn127-qpsk-3sps", QPSK, 300e3), ("pn127-8psk-3sps", EIGHT_PSK, 300e3),
                                        ("pn127-16qam-4sps", 12, 300e3)):
        for label, factor in (("3 % low", 0.97), ("3 % high", 1.03)):
            yield f"{name}, rate set {label}", name, PSK, psk_settings(symbol_type, rate_sps * factor, 0.2)
    yield "dvb-qpsk, 8-PSK set", "dvb-qpsk", DVB, dvb_settings(EIGHT_PSK)
    yield "dvb-8psk, QPSK set", "dvb-8psk", DVB, dvb_settings(QPSK)


def processings(capture, rate_hz):
    """(name, start-up settings lines) of each input processing of a capture's cases."""
    symbol_rate = next((float(s.split("=")[1]) for s in CAPTURES[capture][1] if "Symbol rate" in s), None)
    shift_hz = SHIFTS_HZ.get(capture, SHIFT_OF_SYMBOL_RATE * symbol_rate if symbol_rate else 1e3)
    resampled_hz = RESAMPLE_RATIO * rate_hz
    return (("plain", []),
            ("decimation by 2", ["SampleRateMgr:Decimation on = 1", "SampleRateMgr:Decimation rate = 2"]),
            (f"resampling to {resampled_hz / 1e6:.6g} MS/s",
             ["SampleRateMgr:Arb resample on = 1", f"SampleRateMgr:Arb resample output rate = {resampled_hz:.9e}"]),
            (f"shift {shift_hz / 1e3:g} kHz", ["SampleRateMgr:Freq shift on = 1",
                                              f"SampleRateMgr:Freq shift value = {shift_hz:.9e}"]))


def fields(reply, prefix=""):
    """{field: (value, unit)} of a results line: its comma-separated "name number unit" parts (a bare
    "number unit" belongs to the field before it), and a status line as the field "Status"."""
    out = {}
    if reply.startswith("Status"):
        return {prefix + "Status": (reply[len("Status"):].strip(), None)}
    last = prefix
    for part in (p.strip() for p in reply.split(",") if p.strip()):
        match = NUMBER.match(part)
        if not match:
            name, text = part.rsplit(" ", 1) if " " in part else (part, "")
            out[prefix + name] = (text, None)
            last = prefix + name
            continue
        name, number, unit = match.groups()
        unit, scale = UNIT_SCALES.get(unit or "", (unit or "", 1.0))
        key = prefix + name if name else f"{last} ({unit})"
        out[key] = (float(number) * scale, unit)
        if name:
            last = key
    return out


def query(remote, line):
    remote.sendall((line + "\n").encode())
    reply = b""
    while not reply.endswith(b"\r\n"):
        chunk = remote.recv(65536)
        if not chunk:
            raise RuntimeError("the program closed the connection")
        reply += chunk
    return reply.decode(errors="replace").strip()


def answers(remote, demodulates):
    found = fields(query(remote, "RCVR:PROC:MEAS:SPECTRUM?"), "spectrum: ")
    if demodulates:
        found.update(fields(query(remote, "RCVR:PROC:MEAS:PSKQAM?")))
    for name, line, unit in DATA_QUERIES:
        reply = query(remote, line)
        found[name] = (float(reply), unit) if reply else ("", None)
    return found


def read_bytes(pid):
    with open(f"/proc/{pid}/io") as io:
        return next(int(line.split()[1]) for line in io if line.startswith("rchar:"))


def wait_answer(remote, demodulates):
    """Until the run's first results are there (or its failure), at most ANSWER_WAIT_SEC."""
    began = time.monotonic()
    while time.monotonic() - began < ANSWER_WAIT_SEC:
        spectrum = query(remote, "RCVR:PROC:MEAS:SPECTRUM?")
        if spectrum.startswith("Status") or (query(remote, "RCVR:PROC:MEAS:PSKQAM?") if demodulates else spectrum):
            return
        time.sleep(POLL_SEC)


def measure(program, folder, startup, span, demodulates):
    """{"Single": [its answers], "6 blocks": [every answer polled]} of one program on one case."""
    port = free_port()
    process = start_program(program, folder, startup(port))
    result = {}
    try:
        with connect(port, process) as remote:
            remote.settimeout(ANSWER_WAIT_SEC)
            remote.sendall(b"RCVR:PROC:START\n")
            wait_answer(remote, demodulates)
            wait_idle(process.pid, ANSWER_WAIT_SEC)
            result["Single"] = [answers(remote, demodulates)]
            remote.sendall(b"RCVR:PROC:REPEAT:TYPE CONTINUOUS\n")
            start = read_bytes(process.pid)
            remote.sendall(b"RCVR:PROC:START\n")
            wait_answer(remote, demodulates)
            polled, began = [answers(remote, demodulates)], time.monotonic()
            # Every answer the run gives from the first block's results until the block after the
            # last one is read: a block whose figures change while the next is worked on shows both.
            while ((read_bytes(process.pid) - start) // (span * SAMPLE_BYTES) <= BLOCKS
                   and time.monotonic() - began < ANSWER_WAIT_SEC):
                time.sleep(POLL_SEC)
                polled.append(answers(remote, demodulates))
            result[f"{BLOCKS} blocks"] = polled
            remote.sendall(b"RCVR:PROC:STOP\nRCVR:REMOTE:CLOSE\n")
    finally:
        end_program(process, 0)
    return result


def outcome(run):
    """A program's answers, or the error that ended its run as the one answer "run"."""
    try:
        return run.result()
    except (OSError, RuntimeError) as error:
        return {"run": [{"error": (str(error), None)}]}


def same(a, b):
    (value_a, unit), (value_b, _) = a, b
    if isinstance(value_a, str) or isinstance(value_b, str):
        return value_a == value_b
    if value_a != value_a or value_b != value_b:
        return (value_a != value_a) == (value_b != value_b)
    return abs(value_a - value_b) <= TOLERANCES.get(unit, 0.0)


def shown(values):
    texts = []
    for value, unit in values:
        text = value if isinstance(value, str) else f"{value:.10g}{' ' + unit if unit else ''}"
        if text not in texts:
            texts.append(text)
    return " / ".join(texts) if texts else "(none)"


def differences(a, b):
    """(field, values of A, values of B) for every field whose values differ."""
    found = []
    for name in sorted(set().union(*[r.keys() for r in a + b])):
        values_a = [r[name] for r in a if name in r]
        values_b = [r[name] for r in b if name in r]
        matched = (all(any(same(x, y) for y in values_b) for x in values_a)
                   and all(any(same(y, x) for x in values_a) for y in values_b)
                   and len(values_a) > 0 and len(values_b) > 0)
        if not matched:
            found.append((name, shown(values_a), shown(values_b)))
    return found


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    options = dict(a[2:].split("=", 1) for a in sys.argv[1:] if a.startswith("--") and "=" in a)
    program_a, program_b, folder = (os.path.abspath(a) for a in arguments[:3])
    receivers = options.get("receivers", "").split(",") if "receivers" in options else None
    wanted = options.get("cases", "").split(",") if "cases" in options else None
    chosen = [c for c in cases(folder) if (receivers is None or RECEIVER_NAMES[c[2]] in receivers)
              and (wanted is None or any(w in c[0] for w in wanted))]
    captures = write_captures(folder, sorted({c[1] for c in chosen}))
    print(f"A: {program_a}\nB: {program_b}\nTolerances by unit: "
          + ", ".join(f"{u} {t:g}" for u, t in TOLERANCES.items()) + "; texts and counts exactly. "
          f"Machine load at the start: {os.getloadavg()[0]:.1f}")
    print("| case | receiver | mode | processing | field | A | B |\n|---|---|---|---|---|---|---|", flush=True)
    counts = {}
    # Each program's configuration folder, apart from those of any other comparison running.
    folders = [tempfile.mkdtemp(prefix=f"compare-{side}-", dir=folder) for side in "ab"]
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        for case, capture, receiver, settings in chosen:
            path = captures[capture]
            rate_hz = sample_rate(path)
            with open(path, "rb") as header:
                span = min(SPAN_SAMPLES, int.from_bytes(header.read(8)[4:8], "little"))
            demodulates = receiver in (PSK, DOCSIS, DVB)
            receiver_name = RECEIVER_NAMES[receiver]
            counts.setdefault(receiver_name, 0)
            for processing, stages in processings(capture, rate_hz):
                lines = ["Settings File v1", "MainWindow:Input type = 1", f"MainWindow:Rcvr type = {receiver}",
                         "MainWindow:Start immediate = 0", f"Zuvure:Repeat type = {SINGLE}",
                         f'DataManager:File 0:Input file = "{path}"', "Zuvure:Use file start time = 1",
                         "Zuvure:File start time = 0.0e+00", "Zuvure:Use file stop time = 1",
                         f"Zuvure:File stop time = {(span - 1) / rate_hz:.15e}",
                         f"Zuvure:Repeat segment duration = {span / rate_hz:.15e}",
                         f"Zuvure:Repeat segment interval = {span / rate_hz:.15e}",
                         "Remote:Allow connections = 1"] + settings + stages

                def startup(port, lines=lines):
                    return "\n".join(lines + [f"Remote:TCP port number = {port}"]) + "\n"
                runs = [pool.submit(measure, p, f, startup, span, demodulates)
                        for p, f in zip((program_a, program_b), folders)]
                result_a, result_b = (outcome(r) for r in runs)
                for mode in sorted(set(result_a) | set(result_b)):
                    for name, values_a, values_b in differences(result_a.get(mode, []), result_b.get(mode, [])):
                        counts[receiver_name] += 1
                        print(f"| {case} | {receiver_name} | {mode} | {processing} | {name} | {values_a} | "
                              f"{values_b} |", flush=True)
    for f in folders:
        shutil.rmtree(f)
    print("\nDiffering fields per receiver: " + ", ".join(f"{r} {n}" for r, n in counts.items())
          + f"; in all {sum(counts.values())}. Machine load at the end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
