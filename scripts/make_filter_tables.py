#!/usr/bin/python3
"""Designs the built-in FIR tables and writes them as C++ source (dsp/FilterTables.cpp).

Usage: /usr/bin/python3 scripts/make_filter_tables.py [OUTPUT]   (default: dsp/FilterTables.cpp)

The tables are equiripple (Parks-McClellan) designs from scipy.signal.remez; window designs of the same
lengths fall short of the stopband attenuation. Each table is checked against its mask after rounding
to single precision, before anything is written, so a committed table always meets it. The build never
runs this script: the generated file is committed.

Low-pass type t (2..20 and even 22..40), 239 taps, frequencies as fractions of the sample rate, with
fc = (t + 1) / 100: unit sum, flat within 0.06 dB up to fc - 0.008, 6 dB down at fc, at least 72 dB
down from fc + 0.01 to 0.5. The transition band is moved so that the half-amplitude point falls on fc.

Rate-change stage by F, frequencies as fractions of the low rate of the stage: unity gain within
0.001 dB up to 0.4 and at least A dB down from 0.6 to F / 2 (A = 78 for decimation, 88 for
interpolation). An interpolation stage must also carry a constant through each of its F output phases
within 8e-5 (that is the sum of every F-th tap, times F). The weights are chosen for the largest
common margin on all limits.
"""
import os
import sys

import numpy as np
from scipy import signal

LOW_PASS_TYPES = list(range(2, 21)) + list(range(22, 41, 2))
LOW_PASS_TAPS = 239
LOW_PASS_STOP_WEIGHT = 10.0
LOW_PASS_RIPPLE_DB = 0.06
LOW_PASS_ATTEN_DB = 72.0
DECIMATION_TAPS = {2: 47, 3: 73, 5: 121, 7: 169}
INTERPOLATION_TAPS = {2: 51, 3: 77, 5: 129, 7: 181}
STAGE_RIPPLE_DB = 0.001
DECIMATION_ATTEN_DB = 78.0
INTERPOLATION_ATTEN_DB = 88.0
# A constant through one interpolation stage; two stages then hold it within 0.02 %.
INTERPOLATION_HOLD = 8e-5
GRID_DENSITY = 32


def magnitude(taps, freqs):
    """|H(f)| of a symmetric filter at frequencies in cycles per sample."""
    n = np.arange(len(taps)) - (len(taps) - 1) / 2.0
    return np.abs(np.cos(2.0 * np.pi * np.outer(freqs, n)) @ taps)


def as_float32(taps):
    return np.asarray(taps, dtype=np.float32).astype(np.float64)


def worst_ripple_db(taps, pass_edge):
    return np.max(np.abs(20.0 * np.log10(magnitude(taps, np.linspace(0.0, pass_edge, 4000)))))


def worst_atten_db(taps, stop_edge):
    return -np.max(20.0 * np.log10(magnitude(taps, np.linspace(stop_edge, 0.5, 16000))))


def design_low_pass(filter_type):
    fc = (filter_type + 1) / 100.0

    def design(shift):
        taps = signal.remez(LOW_PASS_TAPS, [0.0, fc - 0.008 + shift, fc + 0.008 + shift, 0.5], [1.0, 0.0],
                            weight=[1.0, LOW_PASS_STOP_WEIGHT], fs=1.0, grid_density=GRID_DENSITY,
                            maxiter=200)
        return taps / np.sum(taps)

    # The stopband weight pulls the half-amplitude point below the band centre; shift the transition
    # band up (never past the mask's edges) until it lies on fc.
    low, high = 0.0, 0.002
    for _ in range(30):
        shift = 0.5 * (low + high)
        if magnitude(design(shift), [fc])[0] > 0.5:
            high = shift
        else:
            low = shift
    taps = as_float32(design(shift))
    ripple = worst_ripple_db(taps, fc - 0.008)
    atten = worst_atten_db(taps, fc + 0.01)
    half_db = 20.0 * np.log10(magnitude(taps, [fc])[0])
    check(ripple <= LOW_PASS_RIPPLE_DB and atten >= LOW_PASS_ATTEN_DB and abs(half_db + 6.0206) < 0.01,
          "low-pass type %d: ripple %.4f dB, attenuation %.2f dB, %.4f dB at fc"
          % (filter_type, ripple, atten, half_db))
    return taps


def stage_bands(factor, stop_weight, dc_weight, image_weight):
    """Remez bands of a stage, frequencies as fractions of its high rate: the passband with its lowest
    part weighted by dc_weight, and the stopband with the neighbourhoods of the multiples of the low
    rate weighted by image_weight."""
    bands, desired, weights = [0.0, 0.02 / factor, 0.03 / factor, 0.4 / factor], [1.0, 1.0], [dc_weight, 1.0]
    low = 0.6 / factor
    for k in range(1, factor // 2 + 1):
        centre = k / factor
        start, stop = max(centre - 0.01 / factor, low), min(centre + 0.01 / factor, 0.5)
        if start > low:
            bands += [low, start - 1e-6]
            desired.append(0.0)
            weights.append(stop_weight)
        bands += [start, stop]
        desired.append(0.0)
        weights.append(stop_weight * image_weight)
        low = stop + 1e-6
    if low < 0.5:
        bands += [low, 0.5]
        desired.append(0.0)
        weights.append(stop_weight)
    return bands, desired, weights


def worst_hold_error(taps, factor):
    """The largest error of a constant through zero insertion with gain factor and this table: each
    output phase sees factor times the sum of its own subset of taps."""
    offsets = (np.arange(len(taps)) - len(taps) // 2) % factor
    return max(abs(factor * np.sum(taps[offsets == p]) - 1.0) for p in range(factor))


def design_stage(num_taps, factor, atten_db, hold_limit=None):
    """A rate-change stage. With hold_limit (interpolation), a constant must also come through every
    output phase within hold_limit, which the weights near zero frequency and near the images of zero
    frequency buy."""
    pass_edge, stop_edge = 0.4 / factor, 0.6 / factor
    extra_weights = [(1.0, 1.0)] if hold_limit is None else [(d, i) for d in (1.0, 3.0, 10.0) for i in (1.0, 3.0)]
    best = None
    for stop_weight in np.geomspace(0.5, 5.0, 21):
        for dc_weight, image_weight in extra_weights:
            bands, desired, weights = stage_bands(factor, stop_weight, dc_weight, image_weight)
            taps = as_float32(signal.remez(num_taps, bands, desired, weight=weights, fs=1.0,
                                           grid_density=GRID_DENSITY, maxiter=300))
            ripple = worst_ripple_db(taps, pass_edge)
            atten = worst_atten_db(taps, stop_edge)
            hold = worst_hold_error(taps, factor)
            margin = min(STAGE_RIPPLE_DB / ripple, 10.0 ** ((atten - atten_db) / 20.0),
                         np.inf if hold_limit is None else hold_limit / hold)
            if best is None or margin > best[0]:
                best = (margin, taps, ripple, atten, hold)
    margin, taps, ripple, atten, hold = best
    held = "" if hold_limit is None else ", constant within %.1e" % hold
    check(margin >= 1.0, "stage by %d with %d taps: ripple %.5f dB, attenuation %.2f dB%s"
          % (factor, num_taps, ripple, atten, held))
    return taps


def check(ok, what):
    if not ok:
        sys.exit("mask not met: " + what)
    print("ok: " + what)


def c_array(name, rows):
    lines = ["const float %s[] = {" % name]
    for row in rows:
        values = ["%.9gf" % v for v in np.asarray(row, dtype=np.float32)]
        for i in range(0, len(values), 5):
            lines.append("    " + ", ".join(values[i:i + 5]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "dsp", "FilterTables.cpp")

    low_pass = [design_low_pass(t) for t in LOW_PASS_TYPES]
    decimation = {f: design_stage(n, f, DECIMATION_ATTEN_DB) for f, n in DECIMATION_TAPS.items()}
    interpolation = {f: design_stage(n, f, INTERPOLATION_ATTEN_DB, INTERPOLATION_HOLD)
                     for f, n in INTERPOLATION_TAPS.items()}

    parts = [
        "// Generated by scripts/make_filter_tables.py; do not edit. Regenerate with",
        "//   /usr/bin/python3 scripts/make_filter_tables.py",
        '#include "dsp/FilterTables.h"',
        "",
        "namespace {",
        "",
        "// Low-pass types 2..20, 22, 24, ..., 40, one table of %d taps each, in that order." % LOW_PASS_TAPS,
        c_array("kLowPass", low_pass),
    ]
    for kind, tables in (("Decimation", decimation), ("Interpolation", interpolation)):
        for factor, taps in tables.items():
            parts.append(c_array("k%sBy%d" % (kind, factor), [taps]))
    parts += [
        "",
        "// The table of the given stage factor; empty for a factor without one.",
        "std::span<const float> StageTable(int factor, std::span<const float> by2,",
        "                                  std::span<const float> by3, std::span<const float> by5,",
        "                                  std::span<const float> by7) {",
        "  switch (factor) {",
        "    case 2: return by2;",
        "    case 3: return by3;",
        "    case 5: return by5;",
        "    case 7: return by7;",
        "    default: return {};",
        "  }",
        "}",
        "",
        "}  // namespace",
        "",
        "std::span<const float> LowPassTaps(int filterType) {",
        "  int index = -1;",
        "  if (filterType >= 2 && filterType <= 20) index = filterType - 2;",
        "  if (filterType >= 22 && filterType <= 40 && filterType % 2 == 0) {",
        "    index = 19 + (filterType - 22) / 2;",
        "  }",
        "  if (index < 0) return {};",
        "  return std::span<const float>(kLowPass).subspan(static_cast<std::size_t>(index) * kLowPassNumTaps,",
        "                                                  kLowPassNumTaps);",
        "}",
        "",
        "std::span<const float> DecimationStageTaps(int factor) {",
        "  return StageTable(factor, kDecimationBy2, kDecimationBy3, kDecimationBy5, kDecimationBy7);",
        "}",
        "",
        "std::span<const float> InterpolationStageTaps(int factor) {",
        "  return StageTable(factor, kInterpolationBy2, kInterpolationBy3, kInterpolationBy5,",
        "                    kInterpolationBy7);",
        "}",
        "",
    ]
    with open(output, "w") as out:
        out.write("\n".join(parts))
    print("wrote " + output)


if __name__ == "__main__":
    main()
