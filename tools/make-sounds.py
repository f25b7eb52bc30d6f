#!/usr/bin/env python3
"""Writes the program's own default sounds (src/foundation/sounds/*.wav):
short chimes of sine tones, 16-bit mono PCM at 22,050 Hz, so that every
desktop's sound player takes them. Run it again only to change a sound."""
import math
import pathlib
import struct
import wave

RATE = 22050
FOLDER = pathlib.Path(__file__).resolve().parent.parent / "src" / "foundation" / "sounds"


def note(frequency, seconds, volume=0.4):
    """One struck tone: a quick attack, then an exponential decay, with a
    quieter octave above for a bell-like colour."""
    samples = []
    count = int(RATE * seconds)
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, t / 0.005) * math.exp(-5.0 * t / seconds)
        value = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(4 * math.pi * frequency * t)
        samples.append(volume * envelope * value / 1.3)
    return samples


def sequence(notes):
    """Notes (frequency, start, length in seconds) mixed into one clip."""
    length = max(start + seconds for _, start, seconds in notes)
    mix = [0.0] * int(RATE * length + 1)
    for frequency, start, seconds in notes:
        offset = int(RATE * start)
        for i, value in enumerate(note(frequency, seconds)):
            mix[offset + i] += value
    return mix


def write(name, samples):
    peak = max(1.0, max(abs(s) for s in samples))
    frames = b"".join(struct.pack("<h", int(32767 * s / peak)) for s in samples)
    with wave.open(str(FOLDER / name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


C5, E5, G5, A5, C6, E6 = 523.25, 659.25, 783.99, 880.0, 1046.5, 1318.5

SOUNDS = {
    "new-price-bar.wav": [(A5, 0.0, 0.18)],
    "buy-signal.wav": [(E5, 0.0, 0.25), (A5, 0.12, 0.35)],
    "sell-signal.wav": [(A5, 0.0, 0.25), (E5, 0.12, 0.35)],
    "order-filled.wav": [(C6, 0.0, 0.4), (E6, 0.08, 0.45)],
    "search-done.wav": [(C5, 0.0, 0.3), (E5, 0.1, 0.3), (G5, 0.2, 0.3), (C6, 0.3, 0.5)],
}

if __name__ == "__main__":
    FOLDER.mkdir(parents=True, exist_ok=True)
    for name, notes in SOUNDS.items():
        write(name, sequence(notes))
