#!/usr/bin/env python3
"""Expected readouts of low_bin_readouts_test.cpp, computed apart from the
program with numpy.

A tone of amplitude 1 on bin k0 (plus `offset` bins), its second harmonic at
-40 dBc and its third at -50 dBc, and uniform noise from a 64-bit LCG, N 2048
samples, under a Hann window (tones on their bins) or none (tones a quarter
bin off). Magnitudes 2|X(k)|/N as float32, bins 0 .. N/2 - 1. The figures
follow the bin sets below; the script checks that where k0 - W >= 1 they are
the figures of the sets used before low peaks were mended.

Run: python3 tests/pipeline/low_bin_readouts.py   (prints the C++ table)
"""
import math

import numpy as np

N = 2048
NB = N // 2
MASK = (1 << 64) - 1


def noise(sigma, seed):
    state = seed
    out = np.empty(N)
    for n in range(N):
        state = (state * 6364136223846793005 + 1442695040888963407) & MASK
        u = (((state >> 11) & ((1 << 53) - 1)) + 0.5) / float(1 << 53)
        out[n] = sigma * (2 * u - 1)
    return out


def magnitudes(k0, offset, hann, sigma=3e-4, seed=4242):
    n = np.arange(N)
    f = k0 + offset
    x = (np.cos(2 * np.pi * f * n / N + 0.3)
         + 10 ** (-40 / 20) * np.cos(2 * np.pi * 2 * f * n / N + 0.7)
         + 10 ** (-50 / 20) * np.cos(2 * np.pi * 3 * f * n / N + 1.4)
         + noise(sigma, seed))
    if hann:
        x = x * (0.5 - 0.5 * np.cos(2 * np.pi * n / N))
    return (2 * np.abs(np.fft.fft(x)[:NB]) / N).astype(np.float32).astype(np.float64)


def sets(k0, nb, w, mended):
    """Fundamental, harmonic and noise bins, and whether harmonics in range
    were all left out as inside the fundamental's window."""
    w1 = w + 1
    if k0 - w >= 1:
        fund = set(range(k0 - w, k0 + w + 1)) if k0 + w <= nb - 1 else {k0}
    elif mended:
        fund = set(range(min(k0, 1), min(k0 + w, nb - 1) + 1))
    else:
        fund = {k0}
    harm = set()
    left_out = 0
    h = 1
    while h <= 6 and (h + 1) * k0 + w1 < nb:
        c = (h + 1) * k0
        if mended and k0 - w < 1 and c <= k0 + w:
            left_out += 1
        else:
            harm |= set(range(max(c - w1, 2), c + w1 + 1))
        h += 1
    harm -= fund
    noise_bins = set(range(2, nb)) - set(range(max(k0 - w, 0), min(k0 + w, nb - 1) + 1)) - fund - harm
    return fund, harm, noise_bins, left_out > 0 and not harm


def figures(mag, k0, w, mended):
    fund, harm, noise_bins, unresolved = sets(k0, NB, w, mended)
    p = lambda b: float(sum(mag[k] ** 2 for k in b))
    s, ph, pn = p(fund), p(harm), p(noise_bins)
    snr = 10 * math.log10(s / pn)
    if unresolved or not harm:
        thd = None  # dB THD of no harmonic bins is undefined
    else:
        thd = 10 * math.log10(ph / s)
    if unresolved:
        sinad = thdn = enob = None
    else:
        sinad = 10 * math.log10(s / (pn + ph))
        thdn = -sinad
        enob = (sinad - 1.76) / 6.02
    return snr, thd, sinad, enob, thdn


def cpp(v):
    return "kNa" if v is None else "%.4f" % v


rows = []
for hann, offset, name in ((True, 0.0, "Hann"), (False, 0.25, "Uniform")):
    for k0 in (3, 5, 16, 40, 64, 200):
        mag = magnitudes(k0, offset, hann)
        assert int(np.argmax(mag)) == k0
        for w in (10, 20):
            new = figures(mag, k0, w, True)
            old = figures(mag, k0, w, False)
            if k0 - w >= 1:
                assert new == old, (name, k0, w)
            if new[1] is not None:
                assert new[1] <= -20, (name, k0, w, new[1])
            rows.append((name, k0, w, new, old))

for name, k0, w, new, old in rows:
    print("    {%s, %d, %d, {%s}}, // before: THD %s, SINAD %s" % (
        "true" if name == "Hann" else "false", k0, w, ", ".join(cpp(v) for v in new),
        cpp(old[1]), cpp(old[2])))


# ---- readout_word_size_test.cpp ----------------------------------------------
# The tone of that test (N 256, no window): 16-bit words and the same words /
# 100 as 8-bit samples; windows of 20 bins for 16-bit words, 10 for 8 bits.
def caption(v):
    return "N/A" if v is None else ("%.2f" % v).rstrip("0").rstrip(".")


def word_size_captions():
    n = np.arange(256)
    t = 2 * np.pi * 5.25 * n / 256
    words = np.array([int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)
                      for v in 10000 * np.cos(t) + 100 * np.cos(2 * t + 0.5)], dtype=np.float64)
    eight = np.array([int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1) for v in words / 100.0], dtype=np.float64)
    for name, x, w in (("wav16", words, 20), ("wav8", eight, 10)):
        mag = (np.abs(np.fft.fft(x)[:128]) / 256).astype(np.float32).astype(np.float64)
        k0 = 3 + int(np.argmax(mag[3:]))
        fund, harm, noise_bins, unresolved = sets(k0, 128, w, True)
        p = lambda b: float(sum(mag[k] ** 2 for k in b))
        s, ph, pn = p(fund), p(harm), p(noise_bins)
        snr = 10 * math.log10(s / pn)
        thd = None if (unresolved or not harm) else 10 * math.log10(ph / s)
        sinad = None if unresolved else 10 * math.log10(s / (pn + ph))
        print('%s: "SNR: %sdB  THD: %sdB  SINAD: %sdB  "  (peak bin %d)' % (
            name, caption(snr), caption(thd), caption(sinad), k0))


word_size_captions()
