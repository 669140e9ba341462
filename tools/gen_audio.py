#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/Resources/Audio (mono 16-bit WAV, 22050 Hz).

Every clip is built from a few sine/noise voices with short envelopes, so the files stay small and the
output is the same on every run. Run from anywhere: python3 tools/gen_audio.py [CLIP ...]; naming clips
(for example Dice/DiceRolling) writes only those.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources", "Audio")
# The clips to write; empty for all.
ONLY = set(sys.argv[1:])


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(i, n, attack=0.005, release=0.08):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, seconds, volume=0.5, shape="sine", attack=0.005, release=0.08, slide=0.0, decay=0.0):
    """One voice; slide is the frequency change per second, decay an exponential fade rate."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = max(20.0, freq + slide * t)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        elif shape == "square":
            v = 0.6 if math.sin(phase) >= 0 else -0.6
        else:
            v = math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)
        fade = math.exp(-decay * t) if decay else 1.0
        out.append(v * volume * fade * envelope(i, n, attack, release))
    return out


def noise(seconds, volume=0.3, decay=20.0, seed=1, lowpass=0.3):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(n):
        raw = rng.uniform(-1, 1)
        last = last + lowpass * (raw - last)
        out.append(last * volume * math.exp(-decay * i / RATE) * envelope(i, n, 0.001, 0.01))
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    out = [0.0] * length
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def at(seconds, track):
    return silence(seconds) + track


def seq(*tracks):
    out = []
    for t in tracks:
        out += t
    return out


def write(name, samples):
    if ONLY and name not in ONLY:
        return
    path = os.path.join(ROOT, name + ".wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def chime(notes, step, length=0.25, volume=0.4, shape="bell"):
    return mix(*[at(i * step, tone(f, length, volume, shape, release=length * 0.8, decay=6)) for i, f in enumerate(notes)])


def coins(count, seed):
    rng = random.Random(seed)
    parts = []
    for i in range(count):
        f = rng.uniform(2400, 3600)
        parts.append(at(i * 0.06 + rng.uniform(0, 0.02),
                        mix(tone(f, 0.18, 0.25, "sine", 0.001, 0.15, decay=18),
                            tone(f * 1.5, 0.12, 0.12, "sine", 0.001, 0.1, decay=25))))
    return mix(*parts)


def dice_clack(seed, volume=1.0):
    """One die knocking on the table: a dry noise tick over a short, quickly damped wooden tone."""
    rng = random.Random(seed)
    f = rng.uniform(850, 1250)
    return mix(noise(0.05, 0.5 * volume, 70, seed, 0.55),
               tone(f, 0.06, 0.3 * volume, "sine", 0.0005, 0.05, decay=60),
               tone(f * 2.3, 0.04, 0.12 * volume, "sine", 0.0005, 0.03, decay=80))


def card_snap(seed):
    return mix(noise(0.09, 0.6, 45, seed, 0.5), tone(180, 0.05, 0.2, "sine", 0.001, 0.04, decay=40))


# Notes (Hz).
C4, D4, E4, F4, G4, A4, B4 = 261.63, 293.66, 329.63, 349.23, 392.0, 440.0, 493.88
C5, D5, E5, G5, A5, C6 = 523.25, 587.33, 659.25, 783.99, 880.0, 1046.5


def music_loop():
    """A soft eight-second lounge loop: pad chords, a walking bass and a sparse bell melody."""
    bar = 2.0
    chords = [(C4, E4, G4), (A4 / 2, C4, E4), (F4 / 1, A4, C5), (G4, B4, D5)]
    bass = [C4 / 2, A4 / 4, F4 / 2, G4 / 2]
    melody = [(0.0, E5), (0.5, G5), (1.0, E5), (1.5, D5), (2.5, C5), (3.0, E5), (4.0, A5), (4.5, G5),
              (5.0, F4 * 2), (6.0, D5), (6.5, B4 * 2), (7.0, G5)]
    total = bar * len(chords)
    layers = []
    for i, chord in enumerate(chords):
        for f in chord:
            layers.append(at(i * bar, tone(f, bar, 0.08, "triangle", attack=0.3, release=0.5)))
        for beat in range(4):
            layers.append(at(i * bar + beat * 0.5, tone(bass[i] * (1.5 if beat == 2 else 1.0), 0.45, 0.16,
                                                         "sine", 0.01, 0.2, decay=3)))
    for t, f in melody:
        layers.append(at(t, tone(f, 0.6, 0.09, "bell", 0.005, 0.5, decay=4)))
    for k in range(16):
        layers.append(at(k * 0.5 + 0.25, noise(0.05, 0.05, 80, 100 + k, 0.8)))
    out = mix(*layers)[: int(total * RATE)]
    out += [0.0] * (int(total * RATE) - len(out))
    return out


def main():
    write("select_any_icon", mix(tone(1200, 0.06, 0.4, "sine", 0.001, 0.05, decay=30), noise(0.02, 0.2, 100, 2)))
    write("select_sound", seq(tone(880, 0.05, 0.35, "sine", 0.001, 0.03), tone(1320, 0.07, 0.35, "sine", 0.001, 0.05)))
    write("daily_bonus_coins", mix(coins(14, 3), chime([C5, E5, G5, C6], 0.12, 0.5, 0.3)))
    write("active_player_turn", chime([G4, C5, E5], 0.09, 0.35, 0.4))
    write("bet_jack_plus_minus1", mix(tone(2600, 0.08, 0.3, "sine", 0.001, 0.07, decay=30), noise(0.04, 0.25, 60, 4)))
    write("card_picking_sound", card_snap(5))
    write("dealer_sound", seq(card_snap(6), silence(0.05), card_snap(7)))
    write("fold", mix(tone(400, 0.35, 0.35, "triangle", 0.005, 0.2, slide=-600), noise(0.15, 0.2, 20, 8)))
    write("winning_game", mix(chime([C5, E5, G5, C6, G5, C6], 0.1, 0.45, 0.35), coins(8, 9)))
    write("close_call_sound", chime([E5, C5, G4], 0.12, 0.4, 0.35))
    write("SpinButton", mix(tone(300, 0.25, 0.3, "square", 0.002, 0.1, slide=1800), noise(0.1, 0.2, 30, 10)))
    # The reel loop must repeat without a click: whole cycles of a ticking pattern.
    write("ReelSpinning", mix(*[at(k * 0.075, mix(noise(0.03, 0.4, 90, 20 + k, 0.6),
                                                  tone(700 + 40 * (k % 4), 0.03, 0.15, "sine", 0.001, 0.02)))
                                for k in range(16)])[: int(1.2 * RATE)])
    write("SlotsWin", mix(chime([C5, E5, G5, C6, E5 * 2, G5 * 2], 0.08, 0.6, 0.35), coins(24, 11)))
    write("Inbetween/PlayerTurn", chime([A4, D5, A5], 0.1, 0.4, 0.4))
    write("Slots/SlotsWelcome", chime([C5, G5, E5, C6], 0.15, 0.6, 0.35))
    write("Slots/SpinTheSlot", seq(chime([G4, C5], 0.12, 0.3, 0.35), tone(300, 0.3, 0.2, "square", 0.002, 0.1, slide=1500)))
    write("Slots/SlotsLine", tone(600, 0.4, 0.3, "sine", 0.005, 0.15, slide=1600))
    write("SixDice/PlaceBets1", chime([E5, G5], 0.12, 0.35, 0.4))
    write("SixDice/PlaceBets2", chime([G5, E5, C5], 0.1, 0.35, 0.4))
    write("SixDice/winning_game", mix(chime([G4, C5, E5, G5, C6], 0.1, 0.5, 0.35), coins(10, 12)))
    write("SixDice/BettingClosed", seq(tone(660, 0.12, 0.35, "bell", 0.002, 0.08), tone(440, 0.3, 0.35, "bell", 0.002, 0.25)))
    write("Music/LobbyMusic", music_loop())
    # The rattle loops while a throw replays: one second of soft, irregular knocks that ends in silence, so
    # the repeat does not click.
    rattle = random.Random(31)
    write("Dice/DiceRolling", mix(*[at(k * 0.09 + rattle.uniform(0, 0.03), dice_clack(40 + k, rattle.uniform(0.25, 0.5)))
                                    for k in range(10)] + [silence(1.0)])[: int(1.0 * RATE)])
    write("Dice/DiceCollision", dice_clack(60))
    # The animated table gifts, one clip per gift name (Audio/Gifts/<name>).
    write("Gifts/heart", seq(tone(110, 0.12, 0.5, "sine", 0.002, 0.08, decay=8), silence(0.08),
                             tone(98, 0.16, 0.45, "sine", 0.002, 0.12, decay=8), chime([E5, G5, C6], 0.08, 0.4, 0.25)))
    write("Gifts/kiss", mix(noise(0.12, 0.35, 30, 70, 0.7), tone(900, 0.15, 0.25, "sine", 0.002, 0.1, slide=-2400),
                            at(0.2, chime([C6, G5], 0.08, 0.3, 0.25))))
    write("Gifts/fireworks", mix(*[at(k * 0.28, mix(tone(300 + 200 * k, 0.25, 0.2, "sine", 0.002, 0.05, slide=2600),
                                                    at(0.25, noise(0.45, 0.5, 9, 80 + k, 0.35))))
                                   for k in range(3)]))
    write("Gifts/champagne", seq(mix(noise(0.06, 0.7, 50, 90, 0.6), tone(420, 0.06, 0.4, "sine", 0.001, 0.05, decay=40)),
                                 mix(*[at(0.03 * k, tone(2200 + 180 * (k % 5), 0.05, 0.08, "sine", 0.001, 0.04))
                                       for k in range(20)])))


if __name__ == "__main__":
    main()
