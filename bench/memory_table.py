#!/usr/bin/python3
"""Peak resident memory and stopping of the Release program, run as a user runs it.

Each case writes a start-up settings file (a receiver, a repeat type, the capture, Start immediate,
and for some input processing or user math) into a fresh configuration folder, starts the program
offscreen on it, reads the process's peak resident memory (VmHWM of /proc/PID/status) while it
measures, then sends SIGTERM and times the exit. "Single" runs until the program goes idle (at most
MEASURE_SEC), "Continuous", with segments longer than any capture, for CONTINUOUS_SEC. The captures
are written here, not kept in the repository: 22,020,096 samples of complex noise at 100 kS/s,
1 MS/s and 61.44 MS/s, and one 4 s constant-envelope burst at 1 MS/s.

Usage: memory_table.py PROGRAM WORK_FOLDER PLUGIN   (PLUGIN: the test user-math plug-in built to
repeat every sample 8 times)
"""
import os
import signal
import subprocess
import sys
import time

import numpy as np

BUDGET_MB = 512
STOP_BUDGET_SEC = 2.0
CAPTURE_SAMPLES = 22020096
RATES = ((100e3, "100 kS/s"), (1e6, "1 MS/s"), (61.44e6, "61.44 MS/s"))
RECEIVERS = ((1, "analyser"), (2, "802.11a"), (3, "Bluetooth"), (4, "PSK/QAM"), (6, "GSM"), (7, "LTE"),
             (8, "NR"), (9, "DOCSIS"), (10, "correlating"), (11, "DVB"))
# Settings under which a receiver whose defaults refuse to run measures: QPSK at 100 ksym/s (root
# raised cosine 0.35) for PSK/QAM and DVB.
RECEIVER_SETTINGS = {
    4: ["PSKRcvr:Symbol type = 2", "PSKRcvr:Symbol rate = 1.0e+05", "PSKRcvr:Receive filter type = 2",
        "PSKRcvr:Receive filter parameter = 3.5e-01"],
    11: ["DVBRcvr:Symbol type = 2", "DVBRcvr:Symbol rate = 1.0e+05"],
}
CORRELATING = 10
REFERENCE_SAMPLES = 16384
SINGLE, CONTINUOUS = 1, 4
MEASURE_SEC = 25.0
CONTINUOUS_SEC = 10.0
EXIT_WAIT_SEC = 15.0
STARTUP = "Pelta Receiver Pro Startup Settings.config"
CHUNK = 1 << 22


def write_capture(path, rate_hz, chunks):
    """The .iqbin layout: header, a 1,024-byte modulation record (describing none), I and Q as float32."""
    count = sum(len(c) for c in chunks())
    header = np.array([(2, count, rate_hz, 0.0, 1e9)], dtype=[("version", "<i4"), ("samples", "<i4"),
                      ("rate", "<f8"), ("origin", "<f8"), ("centre", "<f8")])
    record = np.zeros(1024, dtype=np.uint8)
    record[0] = 1
    with open(path, "wb") as capture:
        capture.write(header.tobytes() + record.tobytes())
        for chunk in chunks():
            capture.write(chunk.astype("<c8").tobytes())


def noise_chunks(count=CAPTURE_SAMPLES):
    rng = np.random.default_rng(98)
    for start in range(0, count, CHUNK):
        n = min(CHUNK, count - start)
        yield ((rng.standard_normal(n) + 1j * rng.standard_normal(n)) * 0.01).astype(np.complex64)


def reference_chunks():
    """The start of the noise: the correlating receiver's reference, found at the capture's start."""
    return noise_chunks(REFERENCE_SAMPLES)


def burst_chunks():
    """0.1 s of quiet, 4 s of a constant envelope whose phase steps by +-pi/2 each sample, 0.1 s quiet."""
    rng = np.random.default_rng(3)
    quiet = np.zeros(100000, dtype=np.complex64)
    phase = np.cumsum(rng.choice((-np.pi / 2, np.pi / 2), 4000000))
    yield quiet
    yield (0.1 * np.exp(1j * phase)).astype(np.complex64)
    yield quiet


def startup_text(capture, receiver, repeat, extra):
    lines = ["Settings File v1", "MainWindow:Input type = 1", f"MainWindow:Rcvr type = {receiver}",
             "MainWindow:Start immediate = 1", f"Zuvure:Repeat type = {repeat}",
             f'DataManager:File 0:Input file = "{capture}"'] + extra
    if repeat == CONTINUOUS:
        # Segments longer than any capture: each iteration takes all that the engine reads at once.
        lines += ["Zuvure:Repeat segment duration = 1.0e+03", "Zuvure:Repeat segment interval = 1.0e+00"]
    return "\n".join(lines) + "\n"


def status_kb(pid, key):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return None


def run_case(program, folder, capture, receiver, repeat, extra):
    """(peak MB, exit status, seconds to exit after SIGTERM, CPU seconds)"""
    home = os.path.join(folder, "home")
    user_folder = os.path.join(home, "Pelta Systems", "Pelta Receiver Pro")
    subprocess.run(["rm", "-rf", home], check=True)
    os.makedirs(user_folder)
    with open(os.path.join(user_folder, STARTUP), "w") as startup:
        startup.write(startup_text(capture, receiver, repeat, extra))
    env = dict(os.environ, XDG_CONFIG_HOME=home, QT_QPA_PLATFORM="offscreen")
    with open(os.path.join(folder, "program.log"), "ab") as log:
        process = subprocess.Popen([program], env=env, stdout=log, stderr=log)
    peak_kb = 0
    began = time.monotonic()
    ticks_per_sec = os.sysconf("SC_CLK_TCK")
    idle_since = None
    last_ticks = cpu_ticks(process.pid)
    last_time = began
    while process.poll() is None:
        time.sleep(0.1)
        peak_kb = max(peak_kb, status_kb(process.pid, "VmHWM") or 0)
        now = time.monotonic()
        if repeat == CONTINUOUS:
            if now - began >= CONTINUOUS_SEC:
                break
            continue
        # "Single" has ended when the program has been all but idle for 2 s.
        if now - last_time >= 0.5:
            ticks = cpu_ticks(process.pid) or 0
            busy = (ticks - last_ticks) / ticks_per_sec / (now - last_time)
            last_ticks, last_time = ticks, now
            idle_since = (idle_since or now) if busy < 0.05 else None
            if now - began > 3.0 and idle_since is not None and now - idle_since >= 2.0:
                break
        if now - began >= MEASURE_SEC:
            break
    if process.poll() is not None:
        return peak_kb / 1024, f"ended by itself ({process.returncode})", 0.0, 0.0
    busy_sec = (cpu_ticks(process.pid) or 0) / ticks_per_sec
    asked = time.monotonic()
    process.send_signal(signal.SIGTERM)
    while process.poll() is None and time.monotonic() - asked < EXIT_WAIT_SEC:
        peak_kb = max(peak_kb, status_kb(process.pid, "VmHWM") or 0)
        time.sleep(0.02)
    took = time.monotonic() - asked
    if process.poll() is None:
        process.kill()
        process.wait()
        return peak_kb / 1024, "killed", took, busy_sec
    return peak_kb / 1024, str(process.returncode), took, busy_sec


def cell(result):
    peak_mb, status, took, busy_sec = result
    mark = "" if peak_mb <= BUDGET_MB and status == "0" and took <= STOP_BUDGET_SEC else " **over**"
    return f"{peak_mb:.0f} MB, {status}, {took:.1f} s, {busy_sec:.0f} s CPU{mark}"


def main():
    program, folder, plugin = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(folder, exist_ok=True)
    captures = {}
    for rate_hz, name in RATES:
        path = os.path.join(folder, f"noise-{rate_hz:.0f}.iqbin")
        if not os.path.exists(path):
            write_capture(path, rate_hz, noise_chunks)
        captures[name] = path
    burst = os.path.join(folder, "burst-1000000.iqbin")
    if not os.path.exists(burst):
        write_capture(burst, 1e6, burst_chunks)
    rows = []
    for receiver, receiver_name in RECEIVERS:
        for rate_hz, rate_name in RATES:
            extra = list(RECEIVER_SETTINGS.get(receiver, []))
            if receiver == CORRELATING:
                reference = os.path.join(folder, f"reference-{rate_hz:.0f}.iqbin")
                if not os.path.exists(reference):
                    write_capture(reference, rate_hz, reference_chunks)
                extra.append(f'DataManager:File 1:Input file = "{reference}"')
            rows.append((receiver_name, rate_name, receiver, captures[rate_name], extra))
    one = captures["1 MS/s"]
    every_stage = ["SampleRateMgr:Decimation on = 1", "SampleRateMgr:Decimation rate = 4", "SampleRateMgr:Freq shift on = 1",
                   "SampleRateMgr:Freq shift value = 1.0e+04", "SampleRateMgr:Filter on = 1",
                   "SampleRateMgr:Filter type = 10", "SampleRateMgr:Time shift on = 1",
                   "SampleRateMgr:Time delay = 1.0e-06", "SampleRateMgr:Noise on = 1"]
    rows += [
        ("analyser, decimation by 4", "1 MS/s", 1, one,
         ["SampleRateMgr:Decimation on = 1", "SampleRateMgr:Decimation rate = 4"]),
        ("analyser, decimation by 4, frequency shift, filter, time shift and noise", "1 MS/s", 1, one, every_stage),
        ("NR, decimation by 4, frequency shift, filter, time shift and noise", "1 MS/s", 8, one, every_stage),
        ("analyser, resampling to 300 kHz", "1 MS/s", 1, one,
         ["SampleRateMgr:Arb resample on = 1", "SampleRateMgr:Arb resample output rate = 3.0e+05"]),
        ("analyser, resampling to 1 kHz", "1 MS/s", 1, one,
         ["SampleRateMgr:Arb resample on = 1", "SampleRateMgr:Arb resample output rate = 1.0e+03"]),
        ("Bluetooth, one 4 s burst", "1 MS/s", 3, burst, []),
        ("analyser, user math repeating each sample 8 times", "1 MS/s", 1, one,
         ["Zuvure:User math on = 1", "Zuvure:User math data on = 1", f'UsrCalc:DLL name = "{plugin}"']),
    ]
    print("| case | capture | \"Single\": peak, exit status, time to exit, CPU | \"Continuous\": peak, exit status, time to exit, CPU |")
    print("|---|---|---|---|")
    for name, rate_name, receiver, capture, extra in rows:
        single = run_case(program, folder, capture, receiver, SINGLE, extra)
        continuous = run_case(program, folder, capture, receiver, CONTINUOUS, extra)
        print(f"| {name} | {rate_name} | {cell(single)} | {cell(continuous)} |", flush=True)


if __name__ == "__main__":
    main()
