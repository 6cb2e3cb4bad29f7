#!/usr/bin/python3
"""How soon the Release program stops, quits and answers while it works, on a CPU it shares.

For each receiver and each of the 61.44 MS/s and 100 kS/s noise captures of the memory table, the
program is started offscreen with remote control on, its input, receiver and "Continuous" with
segments longer than the capture in its start-up settings, and Start immediate. The program and a
process that only spins are both held to one CPU (taskset -c), so that the program gets about half of
it. While the program works, a client asks "RCVR:PROC:TYPE?" and "RCVR:PROC:DATA:ACQ:NUMSAMPLES?" over
and over for QUERY_SEC and keeps the longest wait for an answer; then it sends "RCVR:PROC:STOP" and
"RCVR:PROC:TYPE?" in one write: the answer comes once the engine has left its work and taken the stop
(from then on the run only closes its input), which gives the time from the STOP to idle. A
"RCVR:PROC:START" sets it working again; after WORK_SEC a setting, "RCVR:PROC:STOP" and
"RCVR:PROC:TYPE?" go in one write, which gives the time from the setting to idle: the setting waits
for the engine to take it, and the STOP behind it for the setting. This is done twice, with the value
the run already has ("Continuous": the setting costs nothing) and with one that changes what the run
works with ("Single": the setting cuts the step it arrives in and starts the run over). A START sets
it working once more, and after WORK_SEC SIGTERM is sent and the exit timed.

The resampling trials hold the program and the one spinning process to the CPU, with PSK/QAM in
"Continuous" on 4,194,304 samples of the 1 MS/s noise (read whole) behind resampling to 750 kHz and to
999 kHz (0.999 of the rate), each with a frequency shift, a time shift and noise: each of RESAMPLE_TRIALS
programs is started, one client asks "RCVR:PROC:TYPE?" over and over from the time it answers for 1 to 5 s
of work and goes, and a second client sends "RCVR:PROC:STOP" and "RCVR:PROC:TYPE?" in one write, which gives
the STOP to idle; a "RCVR:PROC:START" sets it working again, and as long after SIGTERM is sent and the exit
timed. Every STOP and every exit must come within STOP_BUDGET_SEC, every exit with status 0.

The quit trials then hold the program and two spinning processes to the CPU, so that the program has
about a third of it, and end QUIT_TRIALS programs with SIGTERM each at another moment of their work
(1 to 5 s after remote control answers), in the two cases whose longest pieces of work without a
checkpoint take longest: 802.11a at 61.44 MS/s (its change of rate transforms the whole block at once)
and PSK/QAM on the 1 MS/s capture behind resampling with a time shift (which resamples the whole
block). Every program must exit with status 0.

Usage: stop_table.py PROGRAM WORK_FOLDER [CPU] [table] [resampling] [quits]
(CPU: the one shared, the last one by default; the table, the resampling and the quit trials, all by
default)
"""
import os
import signal
import socket
import subprocess
import sys
import time

from memory_table import (CORRELATING, NEAR_SAMPLES, RECEIVER_SETTINGS, RECEIVERS, RESAMPLING_STAGES, STARTUP,
                          noise_chunks, reference_chunks, resampling_to, write_capture)

STOP_BUDGET_SEC = 2.0
QUERY_BUDGET_SEC = 0.5
RATES = ((61.44e6, "61.44 MS/s"), (100e3, "100 kS/s"))
CONTINUOUS = 4
# The settings in front of the second and the third STOP, which every receiver's run takes while it
# works: the repeat type it has, and another one, which starts the run over.
SETTING = "RCVR:PROC:REPEAT:TYPE CONTINUOUS"
CHANGED_SETTING = "RCVR:PROC:REPEAT:TYPE SINGLE"
# The program's start-up on a shared CPU, before its remote port answers.
LISTEN_WAIT_SEC = 60.0
QUERY_SEC = 3.0
WORK_SEC = 1.0
ANSWER_WAIT_SEC = 30.0
EXIT_WAIT_SEC = 15.0
QUIT_TRIALS = 10
RESAMPLE_TRIALS = 10
QUIT_SPINNERS = 2
# Past the engine's join bound: a program that still runs then has hung.
QUIT_EXIT_WAIT_SEC = 60.0
WLAN, PSK = 2, 4


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def startup_text(capture, receiver, port, extra):
    lines = ["Settings File v1", "Remote:Allow connections = 1", f"Remote:TCP port number = {port}",
             "MainWindow:Input type = 1", f"MainWindow:Rcvr type = {receiver}", "MainWindow:Start immediate = 1",
             f"Zuvure:Repeat type = {CONTINUOUS}", f'DataManager:File 0:Input file = "{capture}"',
             "Zuvure:Repeat segment duration = 1.0e+03", "Zuvure:Repeat segment interval = 1.0e+00"] + extra
    return "\n".join(lines) + "\n"


class Client:
    """One remote-control connection: lines out, lines of the answers in."""

    def __init__(self, port):
        deadline = time.monotonic() + LISTEN_WAIT_SEC
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=ANSWER_WAIT_SEC)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        self.pending = b""

    def send(self, text):
        """Sends text (one or more commands) without waiting for an answer."""
        self.sock.sendall(text.encode() + b"\r\n")

    def ask(self, text):
        """Sends text (one or more commands) and returns the first answer line and the wait for it."""
        asked = time.monotonic()
        self.send(text)
        while b"\r\n" not in self.pending:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the program closed the connection")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\r\n", 1)
        return line.decode(errors="replace"), time.monotonic() - asked

    def close(self):
        self.sock.close()


def start_program(program, folder, cpu, capture, receiver, extra):
    """(process, remote port): the program started on the CPU with a fresh configuration folder."""
    home = os.path.join(folder, "stop-home")
    user_folder = os.path.join(home, "Pelta Systems", "Pelta Receiver Pro")
    subprocess.run(["rm", "-rf", home], check=True)
    os.makedirs(user_folder)
    port = free_port()
    with open(os.path.join(user_folder, STARTUP), "w") as startup:
        startup.write(startup_text(capture, receiver, port, extra))
    env = dict(os.environ, XDG_CONFIG_HOME=home, QT_QPA_PLATFORM="offscreen")
    with open(os.path.join(folder, "stop-program.log"), "ab") as log:
        process = subprocess.Popen(["taskset", "-c", str(cpu), program], env=env, stdout=log, stderr=log)
    return process, port


def end_program(process, wait_sec):
    """(seconds from SIGTERM to exit, exit status or "killed")."""
    asked = time.monotonic()
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(wait_sec)
        status = str(process.returncode)
    except subprocess.TimeoutExpired:
        status = "killed"
    return time.monotonic() - asked, status


def run_case(program, folder, cpu, capture, receiver, extra):
    """(longest query wait, STOP to idle, setting and STOP to idle, changed setting and STOP to idle,
    SIGTERM to exit, exit status), times in seconds."""
    process, port = start_program(program, folder, cpu, capture, receiver, extra)
    try:
        client = Client(port)
        longest = 0.0
        began = time.monotonic()
        while time.monotonic() - began < QUERY_SEC:
            for query in ("RCVR:PROC:TYPE?", "RCVR:PROC:DATA:ACQ:NUMSAMPLES?"):
                longest = max(longest, client.ask(query)[1])
        stopped = client.ask("RCVR:PROC:STOP\r\nRCVR:PROC:TYPE?")[1]
        client.ask("RCVR:PROC:START\r\nRCVR:PROC:TYPE?")
        time.sleep(WORK_SEC)
        set_stopped = client.ask(f"{SETTING}\r\nRCVR:PROC:STOP\r\nRCVR:PROC:TYPE?")[1]
        client.ask("RCVR:PROC:START\r\nRCVR:PROC:TYPE?")
        time.sleep(WORK_SEC)
        changed_stopped = client.ask(f"{CHANGED_SETTING}\r\nRCVR:PROC:STOP\r\nRCVR:PROC:TYPE?")[1]
        client.ask(f"{SETTING}\r\nRCVR:PROC:START\r\nRCVR:PROC:TYPE?")
        time.sleep(WORK_SEC)
        client.close()
        quit_sec, status = end_program(process, EXIT_WAIT_SEC)
        return longest, stopped, set_stopped, changed_stopped, quit_sec, status
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def quit_trial(program, folder, cpu, capture, receiver, extra, work_sec):
    """(seconds from SIGTERM to exit, exit status) of a program ended work_sec after it answers."""
    process, port = start_program(program, folder, cpu, capture, receiver, extra)
    try:
        Client(port).close()
        time.sleep(work_sec)
        return end_program(process, QUIT_EXIT_WAIT_SEC)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def cell(result):
    longest, stopped, set_stopped, changed_stopped, quit_sec, status = result
    over = (longest > QUERY_BUDGET_SEC or max(stopped, set_stopped, changed_stopped, quit_sec) > STOP_BUDGET_SEC
            or status != "0")
    return (f"{longest:.2f} s | {stopped:.2f} s | {set_stopped:.2f} s | {changed_stopped:.2f} s | "
            f"{quit_sec:.2f} s, {status}{' **over**' if over else ''}")


def capture_file(folder, name, rate_hz, chunks):
    """The capture of the memory table's folder, written when missing."""
    path = os.path.join(folder, f"{name}-{rate_hz:.0f}.iqbin")
    if not os.path.exists(path):
        write_capture(path, rate_hz, chunks)
    return path


def spin(cpu):
    return subprocess.Popen(["taskset", "-c", str(cpu), sys.executable, "-c", "while True: pass"])


def load():
    return " ".join(f"{v:.1f}" for v in os.getloadavg())


def print_table(program, folder, cpu):
    print(f"Program and a spinning process both on CPU {cpu}; load at the start: {load()}")
    print("| receiver | capture | longest query wait | STOP to idle | setting, STOP to idle | "
          "changed setting, STOP to idle | SIGTERM to exit, status |")
    print("|---|---|---|---|---|---|---|")
    for receiver, receiver_name in RECEIVERS:
        for rate_hz, rate_name in RATES:
            capture = capture_file(folder, "noise", rate_hz, noise_chunks)
            reference = [f'DataManager:File 1:Input file = "{capture_file(folder, "reference", rate_hz, reference_chunks)}"']
            extra = RECEIVER_SETTINGS.get(receiver, []) + (reference if receiver == CORRELATING else [])
            result = run_case(program, folder, cpu, capture, receiver, extra)
            print(f"| {receiver_name} | {rate_name} | {cell(result)} |", flush=True)


def resample_trial(program, folder, cpu, capture, extra, work_sec):
    """(seconds from a second client's STOP to idle, seconds from SIGTERM to exit, exit status) of a program
    stopped work_sec after it answers, started again and ended with SIGTERM work_sec later."""
    process, port = start_program(program, folder, cpu, capture, PSK, extra)
    try:
        first = Client(port)
        began = time.monotonic()
        while time.monotonic() - began < work_sec:
            first.ask("RCVR:PROC:TYPE?")
        # Remote control serves one client at a time: the second is served once the first has gone.
        first.close()
        second = Client(port)
        stopped = second.ask("RCVR:PROC:STOP\r\nRCVR:PROC:TYPE?")[1]
        second.ask("RCVR:PROC:START\r\nRCVR:PROC:TYPE?")
        time.sleep(work_sec)
        second.close()
        quit_sec, status = end_program(process, QUIT_EXIT_WAIT_SEC)
        return stopped, quit_sec, status
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def print_resampling(program, folder, cpu):
    print(f"Program and a spinning process on CPU {cpu}; load at the start: {load()}")
    print("| PSK/QAM on 4M samples at 1 MS/s, shift, time shift and noise, behind resampling to | STOP from a second "
          "client to idle within 2 s (median, longest) | SIGTERM to exit within 2 s with status 0 (median, longest) "
          "| other statuses |")
    print("|---|---|---|---|")
    capture = capture_file(folder, f"noise-{NEAR_SAMPLES}", 1e6, lambda: noise_chunks(NEAR_SAMPLES))
    # The memory table's resampling stages, at each rate.
    stages = [line for line in RESAMPLING_STAGES if not line.startswith("SampleRateMgr:Arb resample")]
    for name, rate_hz in (("750 kHz", 750e3), ("999 kHz (0.999 of the rate)", 999e3)):
        extra = RECEIVER_SETTINGS[PSK] + resampling_to(rate_hz) + stages
        trials = [resample_trial(program, folder, cpu, capture, extra, 1.0 + 4.0 * k / (RESAMPLE_TRIALS - 1))
                  for k in range(RESAMPLE_TRIALS)]
        stops = sorted(stop for stop, _, _ in trials)
        quits = sorted(quit_sec for _, quit_sec, _ in trials)
        stops_within = sum(stop <= STOP_BUDGET_SEC for stop in stops)
        quits_within = sum(quit_sec <= STOP_BUDGET_SEC and status == "0" for _, quit_sec, status in trials)
        others = [status for _, _, status in trials if status != "0"]
        over = stops_within < RESAMPLE_TRIALS or quits_within < RESAMPLE_TRIALS
        print(f"| {name} | {stops_within} of {RESAMPLE_TRIALS} ({stops[len(stops) // 2]:.2f} s, {stops[-1]:.2f} s) | "
              f"{quits_within} of {RESAMPLE_TRIALS} ({quits[len(quits) // 2]:.2f} s, {quits[-1]:.2f} s) | "
              f"{', '.join(others) or 'none'}{' **over**' if over else ''} |", flush=True)


def print_quits(program, folder, cpu):
    print(f"Program and {QUIT_SPINNERS} spinning processes on CPU {cpu}; load at the start: {load()}")
    print("| case | exits with status 0 | SIGTERM to exit (median, longest) | other statuses |")
    print("|---|---|---|---|")
    cases = (("802.11a, 61.44 MS/s", capture_file(folder, "noise", 61.44e6, noise_chunks), WLAN, []),
             ("PSK/QAM, 1 MS/s behind resampling to 750 kHz, shift, time shift and noise",
              capture_file(folder, "noise", 1e6, noise_chunks), PSK, RECEIVER_SETTINGS[PSK] + RESAMPLING_STAGES))
    for name, capture, receiver, extra in cases:
        trials = [quit_trial(program, folder, cpu, capture, receiver, extra, 1.0 + 4.0 * k / (QUIT_TRIALS - 1))
                  for k in range(QUIT_TRIALS)]
        times = sorted(t for t, _ in trials)
        others = [status for _, status in trials if status != "0"]
        print(f"| {name} | {QUIT_TRIALS - len(others)} of {QUIT_TRIALS} | {times[len(times) // 2]:.2f} s, "
              f"{times[-1]:.2f} s | {', '.join(others) or 'none'} |", flush=True)


def main():
    program, folder = (os.path.abspath(a) for a in sys.argv[1:3])
    rest = sys.argv[3:]
    cpu = int(rest.pop(0)) if rest and rest[0].isdigit() else os.cpu_count() - 1
    sets = set(rest) or {"table", "resampling", "quits"}
    os.makedirs(folder, exist_ok=True)
    spinners = [spin(cpu)]
    try:
        if "table" in sets:
            print_table(program, folder, cpu)
        if "resampling" in sets:
            print_resampling(program, folder, cpu)
        if "quits" in sets:
            spinners += [spin(cpu) for _ in range(QUIT_SPINNERS - 1)]
            print_quits(program, folder, cpu)
    finally:
        for spinner in spinners:
            spinner.kill()
            spinner.wait()
    print(f"Load at the end: {load()}")


if __name__ == "__main__":
    main()
