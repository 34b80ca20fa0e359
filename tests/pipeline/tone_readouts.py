#!/usr/bin/env python3
"""Expected readouts of tone_readouts_test.cpp, computed apart from the
program with numpy.

Each case is one trace as the test writes it into a work file (float32
samples), under the FFT window the program applies (Hann with its constants,
or none), transformed in double precision; magnitudes 2|X(k)|/N/gain as
float32 for bins 0 .. N/2 - 1. The peak is the one the dB display takes (the
first largest bin from bin 3 up; the largest of all when there are no more
than 3 bins). The figures follow these rules:

- fundamental: bins k0 - W .. k0 + W, clipped to bin 1 (bin 0 for a peak at
  DC) below and to the last bin above;
- harmonics 2 to 7: a multiple inside the fundamental's window is
  unresolved; the first multiple whose window of W + 1 does not end below
  the last bin ends the list; windows from bin 2 up, less the fundamental;
- noise: bins 2 up, less k0 - W .. k0 + W, the fundamental and the harmonics;
- no tone (every figure N/A): the peak at DC, a bin of the fundamental's
  window above the peak bin, or the fundamental's power not above the power
  of the noise and harmonic bins;
- SNR, SINAD, ENOB, THD+N need at least 16 noise bins; THD, SINAD, ENOB and
  THD+N need no unresolved harmonic; THD needs harmonic bins; a ratio of 0
  is N/A; ENOB below 0 is N/A;
- SFDR: from the last bin down to 2 k0, a bin above the largest taken so far
  is taken when it stands further above its local mean than any before: the
  mean of the bin and its neighbours k - W .. k + W outside k0 - W .. k0 + W,
  over the number of those neighbours (none left: not judged).

Run: python3 tests/pipeline/tone_readouts.py   (prints the C++ table, then
the captions of readout_word_size_test.cpp)
"""
import math

import numpy as np

MASK = (1 << 64) - 1
K1 = 2.0 * 3.1415926  # the window's angle constant
MIN_NOISE_BINS = 16
SPIKE_AT = 300
TINY = {2: [0.25, -0.5], 4: [0.5, 0.25, -0.5, 0.125]}


def noise(n, sigma, seed=4242):
    state = seed
    out = np.empty(n)
    for i in range(n):
        state = (state * 6364136223846793005 + 1442695040888963407) & MASK
        u = (((state >> 11) & ((1 << 53) - 1)) + 0.5) / float(1 << 53)
        out[i] = sigma * (2 * u - 1)
    return out


def trace(kind, n, f):
    """The samples as float32, as the test writes them."""
    i = np.arange(n)
    if kind == "tone":
        x = np.cos(2 * np.pi * f * i / n + 0.3)
        if 2 * f < n / 2:
            x = x + 10 ** (-40 / 20) * np.cos(2 * np.pi * 2 * f * i / n + 0.7)
        if 3 * f < n / 2:
            x = x + 10 ** (-50 / 20) * np.cos(2 * np.pi * 3 * f * i / n + 1.4)
        x = x + noise(n, 3e-4)
    elif kind == "spike":
        x = np.zeros(n)
        x[SPIKE_AT] = 1.0
    elif kind == "dc":
        x = 0.5 + noise(n, 3e-4)
    else:
        x = np.array(TINY[n], dtype=np.float64)
    return x.astype(np.float32)


def magnitudes(x, hann):
    n = len(x)
    if hann:
        i = np.arange(1, n + 1)
        w = (0.5 * (1.0 - np.cos(i * K1 / (n - 1)))).astype(np.float32)
        frame = (x * w).astype(np.float32)
        gain = 0.5
    else:
        frame = x
        gain = 1.0
    spectrum = np.fft.fft(frame.astype(np.float64))
    return (2 * np.abs(spectrum[: n // 2]) / n / gain).astype(np.float32).astype(np.float64)


def peak_of(mag):
    nb = len(mag)
    if nb > 3:
        return 3 + int(np.argmax(mag[3:])), not np.any(mag[3:] > 0)
    return int(np.argmax(mag)), True


def bin_sets(k0, nb, w):
    first = k0 - w if k0 - w >= 1 else min(k0, 1)
    last = min(k0 + w, nb - 1)
    fund = set(range(first, last + 1))
    harm = set()
    unresolved = 0
    for h in range(1, 7):
        c = (h + 1) * k0
        if k0 - w < 1 and c <= last:
            unresolved += 1
            continue
        if c + w + 1 >= nb:
            break
        harm |= set(range(max(c - w - 1, 2), c + w + 2))
    harm -= fund
    noise_bins = set(range(2, nb)) - set(range(max(k0 - w, 0), last + 1)) - fund - harm
    return fund, harm, noise_bins, unresolved


def spur_bin(mag, k0, w):
    nb = len(mag)
    tone = set(range(max(k0 - w, 0), k0 + w + 1))
    best, best_diff, found = -100.0, 0.0, None
    for k in range(nb - 1, 2 * k0 - 1, -1):
        x = mag[k]
        if not x > best:
            continue
        others = [mag[j] for j in range(max(k - w, 0), min(k + w, nb - 1) + 1) if j != k and j not in tone]
        if not others:
            continue
        mean = (x + sum(others)) / len(others)
        if x - mean > best_diff:
            best, best_diff, found = x, x - mean, k
    return found


def db(p):
    return 10 * math.log10(p) if p > 0 and math.isfinite(p) else None


def figures(mag, k0, w):
    """SNR, THD, SFDR, SINAD, ENOB, THD+N in dB and bits; None reads N/A."""
    fund, harm, noise_bins, unresolved = bin_sets(k0, len(mag), w)
    p = lambda b: float(sum(mag[k] ** 2 for k in b))
    s, ph, pn = p(fund), p(harm), p(noise_bins)
    if k0 < 1 or not s > 0 or max(mag[k] for k in fund) > mag[k0] or not s > pn + ph:
        return (None,) * 6
    enough = len(noise_bins) >= MIN_NOISE_BINS
    snr = db(s / pn) if enough and pn > 0 else None
    thd = db(ph / s) if unresolved == 0 and harm else None
    sinad = db(s / (pn + ph)) if unresolved == 0 and enough else None
    thdn = -sinad if sinad is not None else None
    enob = (sinad - 1.76) / 6.02 if sinad is not None and sinad >= 1.76 else None
    k = spur_bin(mag, k0, w)
    sfdr = 20 * math.log10(mag[k0] / mag[k]) if k is not None and mag[k] > 0 else None
    return snr, thd, sfdr, sinad, enob, thdn


def cases():
    out = []
    # Tones with a -40 dBc second and a -50 dBc third harmonic (where they
    # lie below N/2): on their bins under Hann, a quarter bin above without
    # a window.
    for n, widths in ((64, (20,)), (1024, (20, 10)), (4096, (20,))):
        for k in (5, 10, 16, 40, 200, 400, 500, 511):
            if k < n // 2:
                for hann in (True, False):
                    for w in widths:
                        out.append(("tone", n, hann, k, w))
    for k in (3, 5, 16, 40, 64, 200):
        for hann in (True, False):
            for w in (10, 20):
                out.append(("tone", 2048, hann, k, w))
    for hann in (True, False):
        out.append(("spike", 1024, hann, 0, 20))
        out.append(("dc", 1024, hann, 0, 20))
        out.append(("tiny", 2, hann, 0, 20))
        out.append(("tiny", 4, hann, 0, 20))
    return out


def cpp(v):
    return "kNa" if v is None else "%.4f" % v


def table():
    for kind, n, hann, k, w in cases():
        f = k + (0.0 if hann else 0.25)
        mag = magnitudes(trace(kind, n, f), hann)
        k0, no_peak = peak_of(mag)
        if kind == "tone":
            assert k0 == k, (n, hann, k, k0)
        print("    {Kind::%s, %d, %s, %d, %d, %d, %s, {%s}}," % (
            kind.capitalize(), n, "true" if hann else "false", k, w, k0, "true" if no_peak else "false",
            ", ".join(cpp(v) for v in figures(mag, k0, w))))


# ---- readout_word_size_test.cpp ----------------------------------------------
# The tone of that test (N 256, no window): 16-bit words and the same words /
# 100 as 8-bit samples; windows of 20 bins for 16-bit words, 10 for 8 bits.
def caption(label, v):
    shown = "N/A" if v is None else ("%.2f" % v).rstrip("0").rstrip(".") + "dB"
    return "%s: %s  " % (label, shown)


def word_size_captions():
    n = np.arange(256)
    t = 2 * np.pi * 5.25 * n / 256
    words = np.array([int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)
                      for v in 10000 * np.cos(t) + 100 * np.cos(2 * t + 0.5)], dtype=np.float64)
    eight = np.array([int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1) for v in words / 100.0], dtype=np.float64)
    for name, x, w in (("wav16", words, 20), ("wav8", eight, 10)):
        mag = (np.abs(np.fft.fft(x)[:128]) / 256).astype(np.float32).astype(np.float64)
        k0, _ = peak_of(mag)
        snr, thd, _, sinad, _, _ = figures(mag, k0, w)
        print('%s: "%s%s%s"  (peak bin %d)' % (
            name, caption("SNR", snr), caption("THD", thd), caption("SINAD", sinad), k0))


table()
word_size_captions()
