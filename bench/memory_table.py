#!/usr/bin/python3
"""Peak resident memory and stopping of the Release program, run as a user runs it.

Each case writes a start-up settings file (a receiver, a repeat type, the capture, Start immediate,
and for some input processing or user math) into a fresh configuration folder, starts the program
offscreen on it with its default windows, reads the process's peak resident memory (VmHWM of
/proc/PID/status) while it measures, then sends SIGTERM and times the exit. "Single" runs until the
program goes idle (at most MEASURE_SEC), "Continuous", with 10 s segments, for CONTINUOUS_SEC. The
captures are written here, not kept in the repository: 22,020,096 samples of complex noise at
100 kS/s, 1 MS/s and 61.44 MS/s, 4,194,304 samples of it at 1 MS/s and 30.72 MS/s, and one 4 s
constant-envelope burst at 1 MS/s.

The sets of rows, chosen by name (all of them when none is named; a full run takes about an hour):
  rates       every receiver on each capture
  processing  every receiver on the 1 MS/s capture behind every input-processing stage at once,
              behind interpolation by 4 with time shift and filter, and behind resampling to 750 kHz
              with shift, time shift and noise
  extras      the analyser behind single stages, the Bluetooth burst, the user-math plug-in
  near        resampling to 0.999, 0.99 and 0.95 of the capture's rate, where the resampler's block at
              twice the new rate is longest, on 4,194,304-sample captures read whole: the analyser and
              PSK/QAM at 1 MS/s in "Single", NR at 30.72 MS/s in "Continuous" with segments of the
              whole capture for NEAR_CONTINUOUS_SEC, with the default windows and with every window
              open
  gui         one program with six windows open, driven over remote control through three
              measurements of a minute one after another, each stopped: its peak, and its resident
              memory before the first start, 5 s after each stop and a minute after the last
--receivers=NAME,... keeps the rows of those receivers ("NR,PSK/QAM").

Usage: memory_table.py PROGRAM WORK_FOLDER PLUGIN [SET ...] [--receivers=NAME,...]
(PLUGIN: the test user-math plug-in built to repeat every sample 8 times)
"""
import os
import socket
import signal
import subprocess
import sys
import time

import numpy as np

# The 512 MB budget of one measurement less 64 MB for the noise of a shared machine.
BUDGET_MB = 448
# What the idle program may hold after a measurement above what it held before the first.
IDLE_GROWTH_MB = 100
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
# Resampling to 750 kHz with a frequency shift, a time shift and added noise.
RESAMPLING_STAGES = ["SampleRateMgr:Arb resample on = 1", "SampleRateMgr:Arb resample output rate = 7.5e+05",
                     "SampleRateMgr:Freq shift on = 1", "SampleRateMgr:Freq shift value = 1.0e+03",
                     "SampleRateMgr:Time shift on = 1", "SampleRateMgr:Time delay = 1.0e-06",
                     "SampleRateMgr:Noise on = 1"]
REFERENCE_SAMPLES = 16384
# Resampling to just below the capture's rate goes through twice the new rate: the resampler's block is
# then nearly twice the capture's length, and longest. The captures are read whole (4M samples).
NEAR_SAMPLES = 4194304
NEAR_SHARES = (0.999, 0.99, 0.95)
# A block of NR takes seconds behind such resampling: "Continuous" runs long enough for several.
NEAR_CONTINUOUS_SEC = 30.0
NR_RATE_HZ = 30.72e6
# Every window of the program, by the prefix of its settings keys.
ALL_WINDOWS = ("PlotInput:", "PlotSpectrum:", "PlotSpectrum2:", "PlotProc:", "PlotProcSpectrum:", "PlotConst:",
               "PlotEVM:", "PlotCorr:", "PlotCCDF:", "PlotSpgm:", "PlotPersSpec:", "PlotSweptSA:", "Results:",
               "ACPRResults:")
SINGLE, CONTINUOUS = 1, 4
MEASURE_SEC = 25.0
CONTINUOUS_SEC = 10.0
SEGMENT_SEC = 10.0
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


def resampling_to(rate_hz):
    return ["SampleRateMgr:Arb resample on = 1", f"SampleRateMgr:Arb resample output rate = {rate_hz:.6e}"]


def startup_text(capture, receiver, repeat, extra, start=True):
    lines = ["Settings File v1", "MainWindow:Input type = 1", f"MainWindow:Rcvr type = {receiver}",
             f"MainWindow:Start immediate = {int(start)}", f"Zuvure:Repeat type = {repeat}",
             f'DataManager:File 0:Input file = "{capture}"'] + extra
    if repeat == CONTINUOUS:
        # Segments longer than the kept block at 1 MS/s and above: each iteration takes all that the
        # engine reads at once.
        lines += [f"Zuvure:Repeat segment duration = {SEGMENT_SEC:.1e}", "Zuvure:Repeat segment interval = 1.0e+00"]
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


def start_program(program, folder, text):
    """The program started offscreen on a fresh configuration folder whose start-up file is text."""
    home = os.path.join(folder, "home")
    user_folder = os.path.join(home, "Pelta Systems", "Pelta Receiver Pro")
    subprocess.run(["rm", "-rf", home], check=True)
    os.makedirs(user_folder)
    with open(os.path.join(user_folder, STARTUP), "w") as startup:
        startup.write(text)
    env = dict(os.environ, XDG_CONFIG_HOME=home, QT_QPA_PLATFORM="offscreen")
    with open(os.path.join(folder, "program.log"), "ab") as log:
        return subprocess.Popen([program], env=env, stdout=log, stderr=log)


def end_program(process, peak_kb):
    """SIGTERM, then (peak MB, exit status, seconds to exit)."""
    asked = time.monotonic()
    process.send_signal(signal.SIGTERM)
    while process.poll() is None and time.monotonic() - asked < EXIT_WAIT_SEC:
        peak_kb = max(peak_kb, status_kb(process.pid, "VmHWM") or 0)
        time.sleep(0.02)
    took = time.monotonic() - asked
    if process.poll() is None:
        process.kill()
        process.wait()
        return peak_kb / 1024, "killed", took
    return peak_kb / 1024, str(process.returncode), took


def run_case(program, folder, capture, receiver, repeat, extra, continuous_sec=CONTINUOUS_SEC):
    """(peak MB, exit status, seconds to exit after SIGTERM, CPU seconds)"""
    process = start_program(program, folder, startup_text(capture, receiver, repeat, extra))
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
            if now - began >= continuous_sec:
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
    return (*end_program(process, peak_kb), busy_sec)


def cell(result):
    if result is None:
        return "-"
    peak_mb, status, took, busy_sec = result
    mark = "" if peak_mb <= BUDGET_MB and status == "0" and took <= STOP_BUDGET_SEC else " **over**"
    return f"{peak_mb:.0f} MB, {status}, {took:.1f} s, {busy_sec:.0f} s CPU{mark}"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def connect(port, process):
    """A connection to the program's remote control once it listens (at most 30 s)."""
    began = time.monotonic()
    while time.monotonic() - began < 30.0 and process.poll() is None:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=5.0)
        except OSError:
            time.sleep(0.2)
    raise RuntimeError("the program did not listen for remote control")


def wait_idle(pid, longest_sec):
    """Until the program has been all but idle for 1 s (at most longest_sec)."""
    ticks_per_sec = os.sysconf("SC_CLK_TCK")
    began = time.monotonic()
    last_ticks, last_time = cpu_ticks(pid) or 0, began
    idle_since = None
    while time.monotonic() - began < longest_sec:
        time.sleep(0.25)
        ticks, now = cpu_ticks(pid) or 0, time.monotonic()
        busy = (ticks - last_ticks) / ticks_per_sec / (now - last_time)
        last_ticks, last_time = ticks, now
        idle_since = (idle_since or now) if busy < 0.05 else None
        if idle_since is not None and now - idle_since >= 1.0:
            return


# Six windows over the default ones, as a user measuring PSK/QAM opens them.
GUI_WINDOWS = ("PlotInput:", "PlotSpectrum:", "PlotProc:", "PlotProcSpectrum:", "PlotConst:", "Results:")
# The receivers remote control selects, each in "Continuous" behind the start-up file's processing,
# for GUI_RUN_SEC; the resident memory is read GUI_AFTER_STOP_SEC after each stop and GUI_IDLE_SEC
# after the last.
GUI_RECEIVERS = ("PSKQAM", "DVB", "SPECAN")
GUI_RUN_SEC = 60.0
GUI_AFTER_STOP_SEC = 5.0
GUI_IDLE_SEC = 60.0


def run_gui(program, folder, capture, processing):
    """(peak MB, MB resident before the first start, MB resident 5 s after each stop, MB resident a minute
    after the last stop, exit status, seconds to exit)"""
    port = free_port()
    extra = [f"{prefix}Visible = 1" for prefix in GUI_WINDOWS] + processing + [
        "Remote:Allow connections = 1", f"Remote:TCP port number = {port}",
        "PSKRcvr:Symbol type = 2", "PSKRcvr:Symbol rate = 2.5e+05", "PSKRcvr:Receive filter type = 2",
        "PSKRcvr:Receive filter parameter = 3.5e-01", "DVBRcvr:Symbol type = 2", "DVBRcvr:Symbol rate = 2.5e+05"]
    process = start_program(program, folder, startup_text(capture, 4, CONTINUOUS, extra, start=False))
    peak_kb = 0
    after_stops_kb = []
    with connect(port, process) as remote:
        wait_idle(process.pid, 20.0)
        before_kb = status_kb(process.pid, "VmRSS") or 0
        for receiver in GUI_RECEIVERS:
            remote.sendall(f"RCVR:PROC:TYPE {receiver}\nRCVR:PROC:START\n".encode())
            began = time.monotonic()
            while time.monotonic() - began < GUI_RUN_SEC:
                time.sleep(0.1)
                peak_kb = max(peak_kb, status_kb(process.pid, "VmHWM") or 0)
            remote.sendall(b"RCVR:PROC:STOP\n")
            wait_idle(process.pid, 15.0)
            time.sleep(GUI_AFTER_STOP_SEC)
            after_stops_kb.append(status_kb(process.pid, "VmRSS") or 0)
        time.sleep(GUI_IDLE_SEC - GUI_AFTER_STOP_SEC)
        idle_kb = status_kb(process.pid, "VmRSS") or 0
        peak_kb = max(peak_kb, status_kb(process.pid, "VmHWM") or 0)
        remote.sendall(b"RCVR:REMOTE:CLOSE\n")
    peak_mb, status, took = end_program(process, peak_kb)
    return peak_mb, before_kb / 1024, [kb / 1024 for kb in after_stops_kb], idle_kb / 1024, status, took


def gui_cell(result):
    peak_mb, before_mb, after_stops_mb, idle_mb, status, took = result
    within = (peak_mb <= BUDGET_MB and max(after_stops_mb + [idle_mb]) - before_mb <= IDLE_GROWTH_MB and status == "0"
              and took <= STOP_BUDGET_SEC)
    return (f"peak {peak_mb:.0f} MB; resident {before_mb:.0f} MB before the first start, "
            f"{', '.join(f'{mb:.0f}' for mb in after_stops_mb)} MB {GUI_AFTER_STOP_SEC:.0f} s after each stop, "
            f"{idle_mb:.0f} MB {GUI_IDLE_SEC:.0f} s after the last; {status}, {took:.1f} s"
            f"{'' if within else ' **over**'}")


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--receivers=")]
    chosen = [a.split("=", 1)[1].split(",") for a in sys.argv[1:] if a.startswith("--receivers=")]
    program, folder, plugin = (os.path.abspath(a) for a in arguments[:3])
    sets = set(arguments[3:]) or {"rates", "processing", "extras", "near", "gui"}
    unknown = sets - {"rates", "processing", "extras", "near", "gui"}
    if unknown:
        sys.exit(f"unknown sets: {', '.join(sorted(unknown))}")
    receivers = [r for r in RECEIVERS if not chosen or r[1] in chosen[0]]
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
    short = {}
    for rate_hz in (1e6, NR_RATE_HZ):
        path = os.path.join(folder, f"noise-{NEAR_SAMPLES}-{rate_hz:.0f}.iqbin")
        if not os.path.exists(path):
            write_capture(path, rate_hz, lambda: noise_chunks(NEAR_SAMPLES))
        short[rate_hz] = path

    def receiver_extra(receiver, rate_hz):
        extra = list(RECEIVER_SETTINGS.get(receiver, []))
        if receiver == CORRELATING:
            reference = os.path.join(folder, f"reference-{rate_hz:.0f}.iqbin")
            if not os.path.exists(reference):
                write_capture(reference, rate_hz, reference_chunks)
            extra.append(f'DataManager:File 1:Input file = "{reference}"')
        return extra

    one = captures["1 MS/s"]
    every_stage = ["SampleRateMgr:Interpolation on = 1", "SampleRateMgr:Interpolation rate = 2",
                   "SampleRateMgr:Decimation on = 1", "SampleRateMgr:Decimation rate = 4",
                   "SampleRateMgr:Arb resample on = 1", "SampleRateMgr:Arb resample output rate = 3.0e+05",
                   "SampleRateMgr:Freq shift on = 1", "SampleRateMgr:Freq shift value = 1.0e+04",
                   "SampleRateMgr:Filter on = 1", "SampleRateMgr:Filter type = 10", "SampleRateMgr:Time shift on = 1",
                   "SampleRateMgr:Time delay = 1.0e-06", "SampleRateMgr:Phase adjust on = 1",
                   "SampleRateMgr:Phase (Deg) = 3.0e+01", "SampleRateMgr:Gain adjust on = 1",
                   "SampleRateMgr:Gain (dB) = 3.0e+00", "SampleRateMgr:Noise on = 1"]
    interpolation = ["SampleRateMgr:Interpolation on = 1", "SampleRateMgr:Interpolation rate = 4",
                     "SampleRateMgr:Time shift on = 1", "SampleRateMgr:Time delay = 1.0e-06",
                     "SampleRateMgr:Filter on = 1", "SampleRateMgr:Filter type = 10"]
    resampling = RESAMPLING_STAGES
    # Each row: name, capture's name, receiver, capture, settings, the repeat types it runs and how long
    # "Continuous" runs.
    both = (SINGLE, CONTINUOUS)
    rows = []
    if "rates" in sets:
        for receiver, receiver_name in receivers:
            for rate_hz, rate_name in RATES:
                rows.append((receiver_name, rate_name, receiver, captures[rate_name], receiver_extra(receiver, rate_hz),
                             both, CONTINUOUS_SEC))
    if "processing" in sets:
        for stages_name, stages in (("every input-processing stage", every_stage),
                                    ("interpolation by 4, time shift and filter", interpolation),
                                    ("resampling to 750 kHz, shift, time shift and noise", resampling)):
            for receiver, receiver_name in receivers:
                rows.append((f"{receiver_name}, {stages_name}", "1 MS/s", receiver, one,
                             receiver_extra(receiver, 1e6) + stages, both, CONTINUOUS_SEC))
    if "near" in sets:
        every_window = [f"{prefix}Visible = 1" for prefix in ALL_WINDOWS]
        for share in NEAR_SHARES:
            name = f"resampling to {share} of the rate"
            for receiver, receiver_name in ((1, "analyser"), (4, "PSK/QAM")):
                rows.append((f"{receiver_name}, {name}", "1 MS/s, 4M samples", receiver, short[1e6],
                             receiver_extra(receiver, 1e6) + resampling_to(share * 1e6), (SINGLE,), CONTINUOUS_SEC))
            for windows_name, windows in (("", []), (", every window open", every_window)):
                rows.append((f"NR, {name}{windows_name}", "30.72 MS/s, 4M samples", 8, short[NR_RATE_HZ],
                             resampling_to(share * NR_RATE_HZ) + windows, (CONTINUOUS,), NEAR_CONTINUOUS_SEC))
    if "extras" in sets:
        rows += [(*row, both, CONTINUOUS_SEC) for row in (
            ("analyser, decimation by 4", "1 MS/s", 1, one,
             ["SampleRateMgr:Decimation on = 1", "SampleRateMgr:Decimation rate = 4"]),
            ("analyser, resampling to 300 kHz", "1 MS/s", 1, one,
             ["SampleRateMgr:Arb resample on = 1", "SampleRateMgr:Arb resample output rate = 3.0e+05"]),
            ("analyser, resampling to 1 kHz", "1 MS/s", 1, one,
             ["SampleRateMgr:Arb resample on = 1", "SampleRateMgr:Arb resample output rate = 1.0e+03"]),
            ("Bluetooth, one 4 s burst", "1 MS/s", 3, burst, []),
            ("analyser, user math repeating each sample 8 times", "1 MS/s", 1, one,
             ["Zuvure:User math on = 1", "Zuvure:User math data on = 1", f'UsrCalc:DLL name = "{plugin}"']),
        )]
    print(f"Cells over {BUDGET_MB} MB, not exiting with status 0 or taking over {STOP_BUDGET_SEC:.0f} s to exit are "
          f"marked **over**. Machine load at the start: {os.getloadavg()[0]:.1f}")
    if rows:
        print("| case | capture | \"Single\": peak, exit status, time to exit, CPU | \"Continuous\": peak, exit status, time to exit, CPU |")
        print("|---|---|---|---|")
    for name, rate_name, receiver, capture, extra, repeats, continuous_sec in rows:
        single, continuous = (run_case(program, folder, capture, receiver, repeat, extra, continuous_sec)
                              if repeat in repeats else None for repeat in (SINGLE, CONTINUOUS))
        print(f"| {name} | {rate_name} | {cell(single)} | {cell(continuous)} |", flush=True)
    if "gui" in sets:
        print(f"GUI, six windows, PSK/QAM, DVB and the analyser one after another in \"Continuous\" for "
              f"{GUI_RUN_SEC:.0f} s each on the 1 MS/s capture behind resampling to 750 kHz, shift, time shift and "
              f"noise, then stopped: {gui_cell(run_gui(program, folder, one, resampling))}", flush=True)
    print(f"Machine load at the end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
