"""Drives the built receiver program over TCP with pyvisa, a client we did not write.

The program starts offscreen with a temporary per-user folder whose start-up settings allow remote
connections on a free port; the client picks a tone capture file, runs the spectrum analyser once and
reads back the samples and the spectrum, runs the PSK/QAM receiver on the tone and on noise written
here with numpy, which it must say it did not demodulate, and reads an instrument setting. A refused
command between two good ones, each in its own write, costs only itself, idle and while a measurement
starts. SIGTERM then ends the program, which must exit with status 0.

usage: remote_end_to_end.py <pelta-receiver> <tone writer>
"""
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

from pelta_remote import check, error_log_path, remote_receiver, write_capture

RUN_WAIT_S = 20.0
TONE_SAMPLES = 65536
TONE_RATE_HZ = 10e6
TONE_FREQ_HZ = 1e6
TONE_AMPLITUDE = 0.5
NOISE_SAMPLES = 65536


def expected_tone():
    n = np.arange(TONE_SAMPLES)
    phase = 2.0 * np.pi * TONE_FREQ_HZ * n / TONE_RATE_HZ
    tone = np.empty(2 * TONE_SAMPLES, dtype=np.float32)
    tone[0::2] = (TONE_AMPLITUDE * np.cos(phase)).astype(np.float32)
    tone[1::2] = (TONE_AMPLITUDE * np.sin(phase)).astype(np.float32)
    return tone


def times_logged(folder, text):
    log = error_log_path(folder)
    if not os.path.exists(log):
        return 0
    with open(log, errors="replace") as entries:
        return entries.read().count(text)


def refused_command_costs_only_itself(instrument, folder, when):
    """A refused command between two good ones, all three written before a reply is read (so that the
    program may receive them in one read): both good ones are answered and the log names the bad one."""
    logged_before = times_logged(folder, "RCVR:PROC:TYPE BOGUS")
    instrument.write("RCVR:REMOTE:ECHO first")
    instrument.write("RCVR:PROC:TYPE BOGUS")
    instrument.write("RCVR:REMOTE:ECHO second")
    answers = [instrument.read(), instrument.read()]
    check(answers == ["first", "second"], f"{when}: the commands around a refused one answered {answers!r}")
    logged = times_logged(folder, "RCVR:PROC:TYPE BOGUS") - logged_before
    check(logged == 1, f"{when}: the refused command was logged {logged} times")


def psk_results(instrument):
    """The PSK/QAM results of the measurement just started, once there are any."""
    deadline = time.monotonic() + RUN_WAIT_S
    while not (psk := instrument.query("RCVR:PROC:MEAS:PSKQAM?")):
        check(time.monotonic() < deadline, f"PSKQAM? still empty after {RUN_WAIT_S} s")
        time.sleep(0.05)
    return psk


def run_client(instrument, version, tone_file, noise_file, folder):
    check(version == "0.1", f"VER? answered {version!r}")
    refused_command_costs_only_itself(instrument, folder, "idle")

    instrument.write(f"RCVR:PROC:INPUT:FILENAME {tone_file}")
    instrument.write("RCVR:PROC:INPUT:TYPE FILE")
    instrument.write("RCVR:PROC:TYPE SPECAN")
    instrument.write("RCVR:PROC:REPEAT:TYPE SINGLE")
    check(instrument.query("RCVR:PROC:INPUT:FILENAME?") == tone_file, "the file name came back changed")
    instrument.write("RCVR:PROC:START")
    refused_command_costs_only_itself(instrument, folder, "after the start")

    deadline = time.monotonic() + RUN_WAIT_S
    while True:
        samples = int(instrument.query("RCVR:PROC:DATA:ACQ:NUMSAMPLES?"))
        if samples == TONE_SAMPLES:
            break
        check(time.monotonic() < deadline, f"NUMSAMPLES? still {samples} after {RUN_WAIT_S} s")
        time.sleep(0.05)

    instrument.write("RCVR:PROC:DATA:ACQ:BINARY?")
    raw = instrument.read_bytes(8 * TONE_SAMPLES)
    received = np.frombuffer(raw, dtype="<f4")
    error = np.max(np.abs(received - expected_tone()))
    check(error <= 1e-6, f"the samples differ from the tone by {error}")

    # The block is published before its spectrum: the spectrum is read once it is there.
    while (count := int(instrument.query("RCVR:PROC:DATA:SPECTRUM:NUMFREQS?"))) == 0:
        check(time.monotonic() < deadline, f"NUMFREQS? still 0 after {RUN_WAIT_S} s")
        time.sleep(0.05)
    start_hz = float(instrument.query("RCVR:PROC:DATA:SPECTRUM:STARTFREQ?"))
    step_hz = float(instrument.query("RCVR:PROC:DATA:SPECTRUM:DELTAFREQ?"))
    check(count > 0 and step_hz > 0, f"no spectrum: {count} values, step {step_hz} Hz")
    instrument.write("RCVR:PROC:DATA:SPECTRUM:BINARY?")
    spectrum = np.frombuffer(instrument.read_bytes(4 * count), dtype="<f4")
    peak_hz = start_hz + int(np.argmax(spectrum)) * step_hz
    check(abs(peak_hz - TONE_FREQ_HZ) <= step_hz, f"the spectrum peaks at {peak_hz} Hz")

    # The PSK/QAM receiver finds no symbol clock in the tone: its results say so, and no field of
    # them reads as measured (a script reading the EVM must not read a perfect 0.00 %).
    for command in ("RCVR:PROC:TYPE PSKQAM", "RCVR:PROC:PSKQAM:SYMBOLTYPE QPSK",
                    "RCVR:PROC:PSKQAM:SYMBOLRATE 1000000", "RCVR:PROC:PSKQAM:FILTERTYPE RRC",
                    "RCVR:PROC:PSKQAM:FILTERPARAM 0.35", "RCVR:PROC:START"):
        instrument.write(command)
    psk = psk_results(instrument)
    check(psk == "Status No Demod", f"PSKQAM? on a tone answered {psk!r}")
    dvb = instrument.query("RCVR:PROC:MEAS:DVB?")
    check(dvb == "Status No Demod", f"DVB? on a tone answered {dvb!r}")
    spectrum_results = instrument.query("RCVR:PROC:MEAS:SPECTRUM?")
    check(spectrum_results.startswith("C/N "), f"the tone's spectrum results read {spectrum_results!r}")
    # Noise has no clock line at the set rate either, whatever line its spectrum happens to show.
    instrument.write(f"RCVR:PROC:INPUT:FILENAME {noise_file}\r\nRCVR:PROC:START")
    psk = psk_results(instrument)
    check(psk == "Status No Demod", f"PSKQAM? on noise answered {psk!r}")

    instrument.write("RCVR:INSTR:RX:LOFREQ 2400000000")
    frequency = instrument.query("RCVR:INSTR:RX:LOFREQ?")
    check(frequency == "2400000000.00", f"LOFREQ? answered {frequency!r}")


def main():
    program, tone_writer = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="pelta-remote-e2e-") as folder:
        tone_file = os.path.join(folder, "Mixed Case", "Tone.iqbin")
        os.makedirs(os.path.dirname(tone_file))
        subprocess.run([tone_writer, tone_file], check=True)
        noise_file = os.path.join(folder, "Noise.iqbin")
        noise = np.random.default_rng(3).standard_normal((NOISE_SAMPLES, 2)) @ np.array([1.0, 1.0j])
        write_capture(noise_file, 0.1 * noise, TONE_RATE_HZ, 2.4e9)
        with remote_receiver(program, folder) as (instrument, version, _):
            run_client(instrument, version, tone_file, noise_file, folder)
    print("remote end to end: passed")


if __name__ == "__main__":
    main()
