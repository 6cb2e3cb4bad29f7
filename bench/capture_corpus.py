"""The corpus of captures that the bench scripts run the Release program on, and the settings under
which each receiver measures them.

The captures are written by pelta-write-captures (bench/captures/CaptureCorpus.cpp, with the test
signal generators; built in the bench tree: cmake -DPELTA_BUILD_BENCH=ON, target
pelta-write-captures) into WORK_FOLDER/corpus on demand, each file once. PELTA_CAPTURE_WRITER names
the writer when it is not the one of this checkout's build/bench. "pelta-write-captures --list" tells
what each capture carries. Every receiver's own capture is at its own usual rate and holds
10,485,760 samples: the signal repeated with fresh noise, so that no block of a long run is the same
as the one before.
"""
import os
import subprocess

import numpy as np

from memory_table import RECEIVERS

ANALYSER, WLAN, BLUETOOTH, PSK, GSM, LTE, NR, DOCSIS, CORRELATING, DVB = (r[0] for r in RECEIVERS)
RECEIVER_NAMES = dict(RECEIVERS)
WRITER = os.environ.get("PELTA_CAPTURE_WRITER", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "build", "bench", "bench", "captures", "pelta-write-captures"))
# The correlating receiver's signal to find, beside its capture.
CORRELATING_REFERENCE = "correlating-reference"


def psk_settings(symbol_type, rate_sps, roll_off=0.35):
    return [f"PSKRcvr:Symbol type = {symbol_type}", f"PSKRcvr:Symbol rate = {rate_sps:.9e}",
            "PSKRcvr:Receive filter type = 2", f"PSKRcvr:Receive filter parameter = {roll_off:.6e}"]


def dvb_settings(symbol_type):
    """DVB-S2 short frames at 2 Msym/s, root raised cosine 0.25 (roll-off code 2)."""
    return [f"DVBRcvr:Symbol type = {symbol_type}", "DVBRcvr:Symbol rate = 2.0e+06", "DVBRcvr:Receive filter type = 2",
            "DVBRcvr:Receive filter parameter = 2", "DVBRcvr:Frame length = 2"]


QPSK, EIGHT_PSK, QAM16, QAM64, QAM256 = 2, 5, 12, 13, 14
# Each capture's receiver and the start-up settings under which it measures the capture's signal.
CAPTURES = {
    "analyser": (ANALYSER, []),
    "wlan": (WLAN, []),
    "bluetooth": (BLUETOOTH, []),
    "psk-qpsk": (PSK, psk_settings(QPSK, 1e6)),
    "psk-16qam": (PSK, psk_settings(QAM16, 1e6)),
    "gsm": (GSM, []),
    "lte": (LTE, ["LTERcvr:Signal = 1", "LTERcvr:Bandwidth = 6", "LTERcvr:Cyclic prefix type = 1",
                  "LTERcvr:Modulation type = 3"]),
    "nr": (NR, ["NRRcvr:Signal = 1", "NRRcvr:Subcarrier spacing type = 2", "NRRcvr:Cyclic prefix type = 1",
                "NRRcvr:Modulation type = 3", "NRRcvr:Num resource blocks = 51"]),
    "docsis-64qam": (DOCSIS, [f"DOCSISRcvr:Symbol type = {QAM64}"]),
    "docsis-256qam": (DOCSIS, [f"DOCSISRcvr:Symbol type = {QAM256}"]),
    "dvb-qpsk": (DVB, dvb_settings(QPSK)),
    "dvb-8psk": (DVB, dvb_settings(EIGHT_PSK)),
    "correlating": (CORRELATING, []),
    "psk-qpsk-1sps": (PSK, psk_settings(QPSK, 250e3)),
    "psk-qpsk-1.5sps": (PSK, psk_settings(QPSK, 250e3)),
    "psk-16qam-1.5sps": (PSK, psk_settings(QAM16, 250e3)),
    "psk-16qam-2sps": (PSK, psk_settings(QAM16, 250e3)),
    "pn127-qpsk-3sps": (PSK, psk_settings(QPSK, 300e3, 0.2)),
    "pn127-8psk-3sps": (PSK, psk_settings(EIGHT_PSK, 300e3, 0.2)),
    "pn127-16qam-4sps": (PSK, psk_settings(QAM16, 300e3, 0.2)),
}
# Every receiver's own capture, at its own usual rate.
OWN_CAPTURES = {ANALYSER: "analyser", WLAN: "wlan", BLUETOOTH: "bluetooth", PSK: "psk-qpsk", GSM: "gsm", LTE: "lte",
                NR: "nr", DOCSIS: "docsis-64qam", CORRELATING: "correlating", DVB: "dvb-qpsk"}


def capture_path(folder, name):
    return os.path.join(folder, "corpus", f"{name}.iqbin")


def write_captures(folder, names):
    """Writes the named captures that are not in folder yet (the correlating receiver's reference with
    its capture); {name: path}."""
    wanted = set(names) | ({CORRELATING_REFERENCE} if "correlating" in names else set())
    missing = sorted(n for n in wanted if not os.path.exists(capture_path(folder, n)))
    if missing:
        if not os.access(WRITER, os.X_OK):
            raise SystemExit(f"{WRITER} is missing: build it (cmake -S . -B build/bench -DPELTA_BUILD_BENCH=ON, "
                             "cmake --build build/bench --target pelta-write-captures) or set PELTA_CAPTURE_WRITER")
        subprocess.run([WRITER, os.path.join(folder, "corpus")] + missing, check=True)
    return {n: capture_path(folder, n) for n in wanted}


def sample_rate(path):
    """The sample rate in the capture's header."""
    with open(path, "rb") as capture:
        return float(np.frombuffer(capture.read(32)[8:16], dtype="<f8")[0])


def receiver_settings(folder, name):
    """(receiver type, start-up settings lines) under which the receiver measures capture name."""
    receiver, settings = CAPTURES[name]
    if receiver == CORRELATING:
        settings = settings + [f'DataManager:File 1:Input file = "{capture_path(folder, CORRELATING_REFERENCE)}"']
    return receiver, settings
