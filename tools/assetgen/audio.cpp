// Synthesised sound effects and music loops: mono 16-bit PCM WAV at 48000 Hz,
// the game's mixer rate, so that the game loads them without resampling
// (resampling the music took most of its start-up). They are synthesised at
// 22050 Hz and resampled here.
//
// Effects are a few oscillators with pitch sweeps, noise and envelopes, one
// recipe per kind so that every kind sounds different. The music is a small
// chiptune sequencer (bass, arpeggio, lead and drums) rendered note by note.
// The boss track has an intro of 24 beats at 149.77 beats per minute and then
// a looping section; the game restarts it at 9.615 s, the start of that
// section.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "tools/assetgen/art.hpp"
#include "tools/assetgen/encode.hpp"
#include "tools/assetgen/rng.hpp"

namespace assetgen {

namespace {

constexpr int kRate = 22050;      // synthesis
constexpr int kFileRate = 48000;  // the files: the game's mixer rate
constexpr float kTau = 6.2831853f;

using Samples = std::vector<float>;

// Rounds to the nearest sample. Note starts, song lengths and loop points go through here, so
// equal times give equal indices.
int samples_for(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Note 69 is 440 Hz and 12 semitones double the pitch: 57 gives 220 Hz and 81 gives 880.
// Fractional notes work too.
float midi_hz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One oscillator with a running phase, so that pitch sweeps stay continuous.
struct Osc {
  // The phase counts in turns, from 0 to 1. Noise needs `rng`, which is borrowed and must outlive
  // the oscillator; without it the result is silence.
  Wave wave;
  float phase = 0;
  Rng* rng = nullptr;
  float step(float hz, float duty = 0.5f) {
    phase += hz / kRate;
    // Wrapping keeps the phase small, so a float does not lose precision over a long sound.
    phase -= std::floor(phase);
    // `duty` matters for the square wave alone, and noise ignores the pitch, which is why callers
    // pass 0. Square and saw swing to 0.7, sine, triangle and noise to 1.
    switch (wave) {
      case Wave::Sine: return std::sin(kTau * phase);
      case Wave::Square: return phase < duty ? 0.7f : -0.7f;
      case Wave::Saw: return (2.0f * phase - 1.0f) * 0.7f;
      case Wave::Triangle: return 1.0f - 4.0f * std::fabs(phase - 0.5f);
      case Wave::Noise: return rng ? rng->range(-1.0f, 1.0f) : 0.0f;
    }
    return 0.0f;
  }
};

// Exponential decay envelope with a short linear attack.
float env(float t, float attack, float decay) {
  // Both branches give 1 at t = attack, so there is no step between them. An attack of 0 skips
  // this line and never divides by it. After another `decay` seconds the level has fallen to about
  // 0.37.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

struct LowPass {
  // The last output is the filter's whole memory, so each voice needs its own instance, stepped
  // once per sample in order.
  float y = 0;
  float step(float x, float cutoff_hz) {
    // One-pole coefficient for the given cutoff: 700 Hz at 22050 Hz gives about 0.18, so each step
    // closes 18% of the gap to the input. It is worked out per call, which lets callers sweep the
    // cutoff.
    const float a = 1.0f - std::exp(-kTau * cutoff_hz / kRate);
    y += a * (x - y);
    return y;
  }
};

// A sound built sample by sample from a function of time.
template <typename F>
Samples make(float seconds, F&& f) {
  Samples s(static_cast<std::size_t>(samples_for(seconds)));
  // `f` is called once per sample with rising time. The recipes rely on it, because their
  // oscillators and filters carry state from one call to the next.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = f(static_cast<float>(i) / kRate);
  // a 4 ms fade at the end so that no sound ends with a click
  const std::size_t fade = std::min<std::size_t>(s.size(), 88);
  // k counts back from the end: the last sample is multiplied by 0 and the earliest faded one by
  // 87/88.
  for (std::size_t k = 0; k < fade; ++k) s[s.size() - 1 - k] *= static_cast<float>(k) / fade;
  return s;
}

void normalise(Samples& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // Silence stays as it is; scaling it would divide by zero.
  if (m <= 0) return;
  for (float& v : s) v *= peak / m;
}

// ---------------------------------------------------------------- effects --

Samples laser(float f0, float f1, float seconds, Wave wave) {
  Osc o{wave};
  return make(seconds, [&](float t) {
    const float k = t / seconds;
    // The pitch moves by equal ratios in equal times, so it sounds like an even glide: from 900 to
    // 180 Hz the midpoint is about 402, not 540. f0 and f1 must be positive. The duty widens from
    // 0.3 to 0.7, which is heard with the square wave.
    return o.step(f0 * std::pow(f1 / f0, k), 0.3f + 0.4f * k) * env(t, 0.003f, seconds * 0.35f);
  });
}

Samples boom(float seconds, float cutoff0, float cutoff1, float thump_hz, const char* seed) {
  // Seeding from a fixed string gives the same noise on each run, while different strings keep the
  // explosions apart. The generator lives here because `noise` points to it until `make` has
  // finished.
  Rng rng(seed_of(seed));
  Osc noise{Wave::Noise, 0, &rng}, thump{Wave::Sine};
  LowPass lp;
  return make(seconds, [&](float t) {
    const float k = t / seconds;
    // The cutoff falls from cutoff0 to cutoff1 by equal ratios, so the noise grows duller: 3000 to
    // 150 Hz passes about 671 halfway.
    const float n = lp.step(noise.step(0), cutoff0 * std::pow(cutoff1 / cutoff0, k));
    // The thump drops to half its pitch over the sound. It has an envelope of its own and then
    // passes through the outer one, so it dies away before the noise.
    const float body = thump.step(thump_hz * (1.0f - 0.5f * k)) * env(t, 0.002f, seconds * 0.25f);
    return (n * 1.6f + body * 0.8f) * env(t, 0.004f, seconds * 0.3f);
  });
}

Samples blip(std::vector<float> notes, float each, Wave wave, float decay) {
  Osc o{wave};
  // The extra two decays let the last note ring out. `notes` must hold at least one entry, since
  // the index below would otherwise be -1.
  const float total = each * static_cast<float>(notes.size()) + decay * 2.0f;
  return make(total, [&](float t) {
    // The cap keeps the last note selected during that extra time. With four notes of 0.045 s, t =
    // 0.2 would give index 4 and is held at 3, with a local time of 0.065. The envelope restarts
    // for each note while the phase runs on.
    const int idx = std::min(static_cast<int>(t / each), static_cast<int>(notes.size()) - 1);
    const float local = t - idx * each;
    return o.step(midi_hz(notes[static_cast<std::size_t>(idx)])) * env(local, 0.002f, decay);
  });
}

Samples ping(float hz, float seconds) {
  Osc a{Wave::Sine}, b{Wave::Sine}, c{Wave::Sine};
  return make(seconds, [&](float t) {
    // The upper partials are not whole multiples of the base pitch, which gives a metallic ring
    // rather than a musical tone.
    return (a.step(hz) * 0.6f + b.step(hz * 2.76f) * 0.3f + c.step(hz * 5.4f) * 0.15f) * env(t, 0.001f, seconds * 0.3f);
  });
}

struct Effect {
  // Null marks a take that `effects` names at the end. The text is not owned, so it has to be a
  // literal or otherwise outlive the entry.
  const char* name;
  Samples samples;
};

std::vector<Effect> effects() {
  // Recipes that need their own oscillators are lambdas called on the spot, so their state starts
  // afresh and does not leak into the next sound.
  std::vector<Effect> out;
  out.push_back({"barrier_bounce", [] {
                   Osc o{Wave::Sine};
                   return make(0.3f, [&](float t) {
                     // The pitch climbs from 260 to 500 Hz in 60 ms and stays there, with a wobble
                     // of 25 Hz either way, 18 times a second.
                     const float hz = 260.0f + 240.0f * std::min(1.0f, t / 0.06f) + 25.0f * std::sin(kTau * 18.0f * t);
                     return o.step(hz) * env(t, 0.002f, 0.09f);
                   });
                 }()});
  out.push_back({"collision", boom(0.22f, 900.0f, 120.0f, 90.0f, "collision")});
  out.push_back({"squishy_collision", [] {
                   Rng rng(seed_of("squishy"));
                   Osc o{Wave::Sine}, n{Wave::Noise, 0, &rng};
                   LowPass lp;
                   return make(0.32f, [&](float t) {
                     const float hz = 180.0f - 80.0f * (t / 0.32f) + 60.0f * std::sin(kTau * 30.0f * t);
                     return (o.step(hz) * 0.8f + lp.step(n.step(0), 600.0f) * 0.9f) * env(t, 0.01f, 0.09f);
                   });
                 }()});
  out.push_back({"consumable_pickup", blip({84, 88, 91, 96}, 0.045f, Wave::Square, 0.05f)});
  out.push_back({"defense_damage", [] {
                   Osc o{Wave::Saw};
                   return make(0.55f, [&](float t) {
                     // Two pulses with 30 ms of silence between them. Time restarts at 0.28 s for
                     // the second, so both sweep from 240 to 120 Hz with a fresh attack.
                     const float pulse = t < 0.25f ? t : t - 0.28f;
                     const float hz = 240.0f - 120.0f * std::clamp(pulse / 0.25f, 0.0f, 1.0f);
                     return t > 0.25f && t < 0.28f ? 0.0f : o.step(hz) * env(pulse, 0.005f, 0.15f);
                   });
                 }()});
  out.push_back({"defense_heal", [] {
                   Osc a{Wave::Sine}, b{Wave::Triangle};
                   return make(0.6f, [&](float t) {
                     // Rises one octave, 440 to 880 Hz, in 0.3 s and then holds. The triangle
                     // voice runs at 1.5 times the pitch, a fifth above.
                     const float hz = 440.0f * std::pow(2.0f, std::min(1.0f, t / 0.3f));
                     return (a.step(hz) * 0.7f + b.step(hz * 1.5f) * 0.3f) * env(t, 0.03f, 0.2f);
                   });
                 }()});
  out.push_back({"enemy_fire_blast", laser(900.0f, 180.0f, 0.16f, Wave::Square)});
  out.push_back({"menu_input_success", blip({76, 83}, 0.05f, Wave::Triangle, 0.04f)});
  out.push_back({"mob_explosion", boom(0.65f, 3000.0f, 150.0f, 70.0f, "mob_explosion")});
  out.push_back({"mob_hit", [] {
                   Rng rng(seed_of("mob_hit"));
                   Osc o{Wave::Square}, n{Wave::Noise, 0, &rng};
                   return make(0.07f, [&](float t) { return (o.step(1300.0f - 6000.0f * t) * 0.6f + n.step(0) * 0.4f) * env(t, 0.001f, 0.02f); });
                 }()});
  out.push_back({"player_explosion", boom(1.1f, 2500.0f, 60.0f, 55.0f, "player_explosion")});
  out.push_back({"player_fire_blast", laser(1500.0f, 620.0f, 0.12f, Wave::Saw)});
  out.push_back({"player_hit", [] {
                   Rng rng(seed_of("player_hit"));
                   Osc o{Wave::Square}, n{Wave::Noise, 0, &rng};
                   return make(0.22f, [&](float t) { return (o.step(150.0f, 0.25f) * 0.7f + n.step(0) * 0.3f) * env(t, 0.002f, 0.08f); });
                 }()});
  out.push_back({"bullet_ding", ping(2100.0f, 0.35f)});
  out.push_back({"bullet_bounce", [] {
                   Osc o{Wave::Sine};
                   return make(0.2f, [&](float t) { return o.step(1400.0f * std::pow(2.2f, t / 0.2f)) * env(t, 0.001f, 0.05f); });
                 }()});
  out.push_back({"megablast_ability", [] {
                   Rng rng(seed_of("megablast"));
                   Osc riser{Wave::Saw}, n{Wave::Noise, 0, &rng}, sub{Wave::Sine};
                   LowPass lp;
                   return make(0.85f, [&](float t) {
                     // The first 0.35 s is a riser from 120 to 720 Hz that swells from silence.
                     // Returning early leaves the filter and the sub oscillator at rest until the
                     // blast begins.
                     if (t < 0.35f) return riser.step(120.0f * std::pow(6.0f, t / 0.35f)) * (t / 0.35f) * 0.6f;
                     const float k = t - 0.35f;
                     // The cutoff starts at 4100 Hz and sinks towards a floor of 100; half a
                     // second into the blast it is about 641.
                     return (lp.step(n.step(0), 4000.0f * std::exp(-k * 4.0f) + 100.0f) * 1.5f + sub.step(60.0f) * 0.8f) *
                            env(k, 0.002f, 0.18f);
                   });
                 }()});
  out.push_back({"objective_completed", blip({72, 76, 79, 84, 84}, 0.11f, Wave::Square, 0.12f)});
  // Five takes one semitone apart, notes 79 to 83. They and the three release takes below are
  // pushed without a name.
  for (int k = 0; k < 5; ++k)
    out.push_back({nullptr, blip({static_cast<float>(79 + k)}, 0.03f, Wave::Triangle, 0.025f)});
  for (int k = 0; k < 3; ++k)
    out.push_back({nullptr, blip({static_cast<float>(74 - k), static_cast<float>(70 - k)}, 0.03f, Wave::Triangle, 0.02f)});
  out.push_back({"button_confirm", blip({72, 79, 84}, 0.05f, Wave::Square, 0.06f)});
  // names of the takes
  static const char* takes[] = {"button_select_1", "button_select_2", "button_select_3", "button_select_4",
                                "button_select_5", "button_release_1", "button_release_2", "button_release_3"};
  // Names go to the nameless entries in the order they were pushed, five selects and then three
  // releases. The number of nameless entries must not exceed the eight names, or the index runs
  // past the table.
  int t = 0;
  for (Effect& e : out)
    if (!e.name) e.name = takes[t++];
  // Scaling to one common peak evens out the recipes, so gains inside a recipe affect its mix and
  // not its final level.
  for (Effect& e : out) normalise(e.samples, 0.7f);  // headroom for many at once
  return out;
}

// ------------------------------------------------------------------ music --

enum class Inst { Bass, Lead, Arp, Pad, Kick, Snare, Hat };

struct Note {
  // `length` is the time the note is held; `render_note` adds a release after it. For drums it
  // just limits how long the hit is rendered.
  float beat, length;  // in beats
  float pitch;         // MIDI note (ignored by drums)
  Inst inst;
  float volume;
};

struct Song {
  float bpm;
  float beats;  // total length
  std::vector<Note> notes;
  // Zero, the default, means the whole track repeats.
  float loop_beat = 0.0f;  // where the game restarts the track; < 0: played once
};

// Adds one note to the mix rather than overwriting it, so notes may overlap and come in any time
// order. `rng` is shared by the whole song, so successive drum hits get different noise, and
// reordering the notes changes it.
void render_note(Samples& out, const Note& n, float bpm, Rng& rng) {
  const float spb = 60.0f / bpm;
  const int start = samples_for(n.beat * spb);
  const float dur = n.length * spb;
  const float tail = (n.inst == Inst::Pad) ? 0.3f : 0.05f;
  const int count = samples_for(dur + tail);
  Osc a{Wave::Square}, b{Wave::Saw}, noise{Wave::Noise, 0, &rng};
  LowPass lp;
  const float hz = midi_hz(n.pitch);
  for (int i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(start + i);
    // Notes near the end are cut where the buffer stops; the spill that `render` adds is there to
    // hold their release.
    if (at >= out.size()) break;
    const float t = static_cast<float>(i) / kRate;
    // Full level while the note is held, then a fast fall to about 4% by the end of the tail,
    // which avoids a click when the note stops.
    const float gate = t < dur ? 1.0f : std::exp(-(t - dur) / (tail * 0.3f));
    float v = 0;
    switch (n.inst) {
      case Inst::Bass: v = lp.step(b.step(hz), 700.0f) * 1.4f * env(t, 0.005f, 0.6f) * gate; break;
      case Inst::Lead: {
        // Vibrato of 0.6% at 5.5 Hz, brought in over the first quarter of a second so that short
        // notes stay steady.
        const float vib = 1.0f + 0.006f * std::sin(kTau * 5.5f * t) * std::min(1.0f, t * 4.0f);
        v = a.step(hz * vib, 0.25f) * 0.55f * env(t, 0.01f, 1.2f) * gate;
        break;
      }
      case Inst::Arp: v = a.step(hz, 0.125f) * 0.35f * env(t, 0.002f, 0.12f) * gate; break;
      case Inst::Pad: v = lp.step(b.step(hz) + b.step(hz * 1.005f), 1200.0f) * 0.25f * std::min(1.0f, t / 0.2f) * gate; break;
      // The sine's argument is the integral of a falling pitch, 55 + 90 * exp(-30 t), so the drum
      // drops from 145 towards 55 Hz without needing a running phase.
      case Inst::Kick: v = std::sin(kTau * (55.0f * t + 90.0f * (1.0f - std::exp(-t * 30.0f)) / 30.0f)) * env(t, 0.001f, 0.12f) * 1.2f; break;
      case Inst::Snare: v = (noise.step(0) * 0.8f + std::sin(kTau * 190.0f * t) * 0.3f) * env(t, 0.001f, 0.07f); break;
      case Inst::Hat: v = (noise.step(0) - lp.step(noise.step(0), 3000.0f)) * 0.5f * env(t, 0.001f, 0.02f); break;
    }
    out[at] += v * n.volume;
  }
}

Samples render(const Song& song, const char* seed) {
  // Length of the finished track without the spill: 32 beats at 100 per minute are 19.2 s, or
  // 423360 samples.
  const std::size_t length = static_cast<std::size_t>(samples_for(song.beats * 60.0f / song.bpm));
  const std::size_t spill = static_cast<std::size_t>(kRate);  // room for the last notes' release
  Samples out(length + spill, 0.0f);
  Rng rng(seed_of(seed));
  for (const Note& n : song.notes) render_note(out, n, song.bpm, rng);
  if (song.loop_beat >= 0.0f) {
    // What rings on past the end is heard after the jump back to the loop
    // point, so it is folded in there: the loop has no seam.
    const std::size_t loop_at = static_cast<std::size_t>(samples_for(song.loop_beat * 60.0f / song.bpm));
    // Must come before the resize, which throws the spill away. The second test stops the fold at
    // the end of a loop shorter than the spill.
    for (std::size_t i = 0; i < spill && loop_at + i < length; ++i) out[loop_at + i] += out[length + i];
  }
  out.resize(length);
  if (song.loop_beat < 0.0f) {  // played once: fade the last 50 ms out
    // kRate / 20 is 1102 samples. A track played once has no loop point to carry its tail, so it
    // is brought down to zero instead.
    const std::size_t fade = std::min<std::size_t>(length, static_cast<std::size_t>(kRate / 20));
    for (std::size_t k = 0; k < fade; ++k) out[length - 1 - k] *= static_cast<float>(k) / static_cast<float>(fade);
  }
  // Soft limiting: quiet parts pass almost unchanged while stacked notes are squeezed below 1, for
  // example 2.0 to about 0.95. It runs after the fold so that the added tails are limited too.
  for (float& v : out) v = std::tanh(v * 0.9f);
  normalise(out, 0.8f);
  return out;
}

// Chords as MIDI roots with minor or major triads.
struct Chord {
  float root;
  bool minor;
};

// Appends one bar of four beats. `bass_oct` is in semitones, not octaves: root 57 with -24 plays
// bass note 33, and the fourth and eighth notes of the bar jump to 45.
void add_bar(Song& s, float bar_start, Chord ch, int drums, bool arp, bool pad, float bass_oct) {
  const float third = ch.minor ? 3.0f : 4.0f;
  // bass: root on eighth notes with an octave jump
  for (int e = 0; e < 8; ++e)
    s.notes.push_back({bar_start + e * 0.5f, 0.45f, ch.root + bass_oct + ((e % 4 == 3) ? 12.0f : 0.0f), Inst::Bass, 0.5f});
  if (arp)
    for (int e = 0; e < 16; ++e) {
      // Root, third, fifth and octave, played four times per bar in sixteenth notes two octaves
      // above the root: a minor chord on 57 gives 81, 84, 88, 93.
      const float steps[] = {0, third, 7, 12};
      s.notes.push_back({bar_start + e * 0.25f, 0.2f, ch.root + 24 + steps[e % 4], Inst::Arp, 0.35f});
    }
  // The triad is held for the whole bar, one octave above the root.
  if (pad)
    for (float iv : {0.0f, third, 7.0f}) s.notes.push_back({bar_start, 4.0f, ch.root + 12 + iv, Inst::Pad, 0.25f});
  // Levels build on each other: 1 plays a kick on each beat and a snare on the second and fourth,
  // 2 adds hats between the beats, and 3 adds a kick halfway through the third beat.
  if (drums >= 1)
    for (int b = 0; b < 4; ++b) {
      s.notes.push_back({bar_start + b, 0.25f, 0, Inst::Kick, 0.9f});
      if (b % 2 == 1) s.notes.push_back({bar_start + b, 0.25f, 0, Inst::Snare, 0.6f});
    }
  if (drums >= 2)
    for (int e = 0; e < 8; ++e) s.notes.push_back({bar_start + e * 0.5f + 0.25f, 0.1f, 0, Inst::Hat, 0.35f});
  if (drums >= 3) s.notes.push_back({bar_start + 2.5f, 0.25f, 0, Inst::Kick, 0.7f});
}

void add_melody(Song& s, float start, const std::vector<std::pair<float, float>>& line, float base, float volume) {
  float beat = start;
  for (const auto& [offset, length] : line) {
    // A rest adds no note but still moves the beat on. Offsets are semitones from `base`, and
    // those at or below -50 count as rests. Notes sound for 90% of their length, so repeated
    // pitches stay separate.
    if (offset > -50.0f) s.notes.push_back({beat, length * 0.9f, base + offset, Inst::Lead, volume});
    beat += length;
  }
}

constexpr float R = -99.0f;  // a rest in a melody line

Song main_theme() {
  Song s{100.0f, 32.0f, {}};
  const Chord prog[] = {{57, true}, {53, false}, {48, false}, {55, false}, {57, true}, {53, false}, {48, false}, {55, false}};
  // Eight bars fill the 32 beats exactly. The first two have no drums, and the melody joins at
  // beat 8 together with them.
  for (int bar = 0; bar < 8; ++bar) add_bar(s, bar * 4.0f, prog[bar], bar < 2 ? 0 : 1, true, true, -24);
  add_melody(s, 8.0f,
             {{12, 1}, {15, 0.5f}, {19, 0.5f}, {17, 1.5f}, {15, 0.5f}, {12, 2}, {R, 1}, {10, 1}, {12, 1}, {14, 1}, {15, 2},
              {14, 1}, {12, 1}, {10, 2}, {7, 2}, {R, 4}},
             69.0f - 12.0f, 0.5f);
  return s;
}

Song game_theme() {
  Song s{128.0f, 48.0f, {}};
  const Chord prog[] = {{50, true}, {46, false}, {48, false}, {45, false}};
  // The four chords go round three times in 12 bars, and the first bar leaves out the hats.
  for (int bar = 0; bar < 12; ++bar) add_bar(s, bar * 4.0f, prog[bar % 4], bar < 1 ? 1 : 2, true, false, -12);
  const std::vector<std::pair<float, float>> phrase = {{0, 0.5f}, {3, 0.5f}, {5, 0.5f}, {7, 1.0f}, {5, 0.5f}, {3, 0.5f},
                                                       {2, 0.5f}, {0, 1.5f}, {R, 0.5f}, {-2, 0.5f}, {0, 0.5f},
                                                       {2, 1.0f}, {3, 2.0f}, {R, 2.0f}, {7, 0.5f}, {8, 0.5f}, {10, 1.0f},
                                                       {12, 2.0f}, {10, 1.0f}, {7, 3.0f}};
  // The phrase lasts 20 beats, so it ends at beat 36 and leaves the last three bars to the
  // accompaniment until the track repeats.
  add_melody(s, 16.0f, phrase, 62.0f, 0.45f);
  return s;
}

// The boss theme: 24 beats of intro (drums and a rising bass), then a 32-beat
// section that the game loops from 9.615 s.
Song boss_theme() {
  const float intro = 24.0f;
  // The tempo is derived so that 24 beats last exactly 9.615 s. The 24 here, `intro` and the
  // bounds of the two intro loops must stay in step, or the loop section no longer starts at that
  // time.
  Song s{24.0f * 60.0f / 9.615f, intro + 32.0f, {}, intro};
  for (int b = 0; b < 24; ++b) {
    // The build-up comes from rising kick volume, hats from beat 8 and snares on odd beats from
    // 16.
    s.notes.push_back({static_cast<float>(b), 0.25f, 0, Inst::Kick, 0.5f + 0.02f * b});
    if (b >= 8) s.notes.push_back({b + 0.5f, 0.1f, 0, Inst::Hat, 0.3f});
    if (b >= 16 && b % 2 == 1) s.notes.push_back({static_cast<float>(b), 0.25f, 0, Inst::Snare, 0.6f});
  }
  // The integer division raises the bass one semitone every eight notes, that is every four beats,
  // from 40 up to 45.
  for (int e = 0; e < 48; ++e) s.notes.push_back({e * 0.5f, 0.4f, 40.0f + (e / 8), Inst::Bass, 0.3f + 0.01f * e});
  s.notes.push_back({16.0f, 8.0f, 64.0f, Inst::Pad, 0.3f});
  const Chord prog[] = {{40, true}, {40, true}, {43, false}, {38, false}, {40, true}, {40, true}, {36, false}, {39, false}};
  for (int bar = 0; bar < 8; ++bar) add_bar(s, intro + bar * 4.0f, prog[bar], 3, true, false, 0);
  const std::vector<std::pair<float, float>> riff = {{0, 0.5f}, {0, 0.5f}, {12, 0.5f}, {0, 0.5f}, {10, 0.5f}, {0, 0.5f},
                                                     {7, 0.5f}, {6, 0.5f}};
  // The riff is eight half beats, one bar long. It is played eight times to cover the section, the
  // last four a minor third higher.
  for (int k = 0; k < 8; ++k) add_melody(s, intro + k * 4.0f, riff, 64.0f + (k >= 4 ? 3.0f : 0.0f), 0.4f);
  return s;
}

Song boss_transition() {
  // Six seconds, 12 beats at 120 per minute. The negative loop beat makes `render` fade the end
  // rather than fold it back.
  Song s{120.0f, 12.0f, {}, -1.0f};
  for (int b = 0; b < 12; ++b) {
    s.notes.push_back({static_cast<float>(b), 0.25f, 0, Inst::Kick, 0.3f + 0.05f * b});
    s.notes.push_back({static_cast<float>(b), 1.0f, 52.0f + b, Inst::Arp, 0.4f});
  }
  s.notes.push_back({0.0f, 12.0f, 40.0f, Inst::Pad, 0.5f});
  return s;
}

}  // namespace

void generate_audio(Pack& pack) {
  const ManifestId m = ManifestId::Audio;
  // The name serves as manifest key, file name and noise seed, so renaming a track also changes
  // its drum noise.
  const auto music = [&](const char* name, const Song& song) {
    // The loop point as a sample index at the synthesis rate, worked out as in `render` so that
    // both mean the same sample; -1 stands for a track played once.
    const std::ptrdiff_t loop_from = song.loop_beat >= 0.0f ? samples_for(song.loop_beat * 60.0f / song.bpm) : -1;
    pack.file(m, std::string("sounds.") + name, std::string("sounds/music/") + name + ".wav",
              encode_wav(resample(render(song, name), kRate, kFileRate, loop_from), kFileRate));
  };
  // In the order of the audio collection's keys.
  music("main_music", main_theme());
  music("game_music", game_theme());
  music("boss_music", boss_theme());
  music("boss_trans_music", boss_transition());
  for (const Effect& e : effects()) {
    // No loop point is passed for the effects. Each name becomes both the manifest key and the
    // file name, so none may still be null here.
    const Bytes wav = encode_wav(resample(e.samples, kRate, kFileRate), kFileRate);
    pack.file(m, std::string("sounds.") + e.name, std::string("sounds/") + e.name + ".wav", wav);
  }
}

}  // namespace assetgen
