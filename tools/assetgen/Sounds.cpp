/*
 * Synthesizes short mono sounds from a kind, a pitch and a seed, and writes them as WAV, MP3 or
 * Ogg Vorbis. synthesize picks a recipe by kind and fills a float buffer; its random choices come
 * from one seeded generator, so equal arguments repeat the same sound. Each writer takes such a
 * buffer, builds the complete file in memory and passes it to writeAll. WAV and MP3 go through
 * 16-bit samples, while Vorbis is fed the floats directly.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <lame/lame.h>
#include <memory>
#include <vorbis/vorbisenc.h>

namespace assetgen {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Each name here has a branch in synthesize; a name without one would come out as silence.
const char* const kKinds[] = {"click", "tone", "chirp", "chime", "noise", "voice", "music"};

// Linear congruential generator. The low bits of such a sequence repeat quickly, so the upper 24
// are used; they fit a float exactly and keep the result below 1.
struct Rng {
    uint32_t s;
    float next() { // 0..1
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
};

// Attack/release envelope over n samples.
float envelope(size_t i, size_t n, float attack, float release) {
    const float t = float(i) / kSampleRate, total = float(n) / kSampleRate;
    float e = 1.0f;
    if (t < attack) e = t / attack;
    // Taking the smaller value lets the ramps overlap in short sounds. With attack 0.01 and
    // release 0.2, a 0.1 s sound at 0.005 s gets min(0.5, 0.095 / 0.2) = 0.475.
    if (total - t < release) e = std::min(e, std::max(0.0f, (total - t) / release));
    return e;
}

// Two-pole resonator (band pass) used for the vowel formants.
struct Resonator {
    // y1 and y2 hold the last two outputs, so one instance serves one continuous signal, and set
    // must come before step.
    float a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
    void set(float freq, float bandwidth) {
        // The bandwidth sets how fast the ringing dies away: a wider band gives a smaller r. For
        // positive bandwidths r stays below 1, which keeps the filter stable.
        const float r = std::exp(-3.14159265f * bandwidth / kSampleRate);
        a1 = 2 * r * std::cos(kTwoPi * freq / kSampleRate);
        a2 = -r * r;
        gain = 1 - r;
    }
    float step(float x) {
        const float y = gain * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Adds to what out already holds, so notes can overlap, and stops at the end of out. Shape 0 is a
// sine, 1 a triangle and other values a square wave.
void addNote(std::vector<float>& out, size_t start, size_t length, float freq, float amp, float decay,
             int shape) {
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        const float t = float(i) / kSampleRate;
        // Position within the cycle, from 0 to 1. The triangle falls from 1 at 0 to -1 at 0.5 and
        // climbs back.
        const float ph = std::fmod(freq * t, 1.0f);
        float v = shape == 0 ? std::sin(kTwoPi * ph)
                             : (shape == 1 ? 4 * std::fabs(ph - 0.5f) - 1 : (ph < 0.5f ? 0.6f : -0.6f));
        // A 5 ms rise, an exponential decay and a 10 ms fall to the note's end avoid clicks. With
        // decay 6, a note is down to about 5% after half a second.
        const float env = std::min(1.0f, t / 0.005f) * std::exp(-t * decay) *
                          std::min(1.0f, float(length - i) / (0.01f * kSampleRate));
        out[start + i] += v * amp * env;
    }
}

std::vector<float> music(size_t n, float base, Rng& rng) {
    std::vector<float> out(n, 0.0f);
    // I - V - vi - IV, one chord per bar quarter of the loop; notes end inside their slot, so the loop joins.
    const int chords[4][3] = {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}};
    // Whole-number division can leave up to three silent samples at the end. In very short buffers
    // step is 0 and the notes that depend on it are empty.
    const size_t bar = n / 4, step = bar / 8;
    for (int c = 0; c < 4; ++c) {
        const size_t at = size_t(c) * bar;
        // Each semitone multiplies the frequency by the twelfth root of 2, so 7 semitones give
        // about 1.5. The halving puts this bass note an octave lower.
        const float root = base * std::pow(2.0f, chords[c][0] / 12.0f) / 2;
        addNote(out, at, bar - step / 2, root, 0.22f, 1.2f, 0);
        for (int k = 0; k < 8; ++k) {
            // Walks through the chord's three notes, an octave higher from the fifth step on. The
            // first chord gives 0, 4, 7, 0, 16, 19, 12, 16.
            const int semi = chords[c][k % 3] + (k >= 4 ? 12 : 0);
            addNote(out, at + size_t(k) * step, step - step / 8, base * std::pow(2.0f, semi / 12.0f), 0.12f,
                    6.0f, 1);
        }
        // One random chord note, an octave up, held from the third step to the end of the fifth.
        // The modulo keeps the index within the table whatever the rounding.
        const int melody = chords[c][int(rng.next() * 3) % 3] + 12;
        addNote(out, at + step * 2, step * 3, base * std::pow(2.0f, melody / 12.0f), 0.1f, 2.0f, 0);
    }
    return out;
}

} // namespace

bool isSoundKind(const std::string& kind) {
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

std::vector<std::string> soundKinds() {
    return {std::begin(kKinds), std::end(kKinds)};
}

// variant matters just for a chirp, where 2 makes it fall. The length follows from durationMs, and
// a duration of zero or less counts as 1 ms.
std::vector<float> synthesize(const std::string& kind, int variant, int durationMs, int pitch,
                              uint32_t seed) {
    // Setting the lowest bit makes seeds 4 and 5 give the same sequence.
    Rng rng{seed | 1u};
    const size_t n = size_t(std::max(1, durationMs)) * kSampleRate / 1000;
    // Without a pitch, one of twelve semitones from 330 Hz up is drawn: 0.5 gives step 6, about
    // 467 Hz. This uses up a random number, so later draws differ from those with a given pitch.
    const float f = pitch > 0 ? float(pitch) : 330.0f * std::pow(2.0f, std::floor(rng.next() * 12) / 12.0f);
    std::vector<float> out(n, 0.0f);
    // Skips the peak scaling below. At most one bass, one arpeggio and one melody note sound at
    // once, so the level stays within 0.22 + 0.12 + 0.1 = 0.44.
    if (kind == "music") return music(n, f, rng);
    if (kind == "click") {
        for (size_t i = 0; i < n; ++i) {
            const float t = float(i) / kSampleRate;
            // The steep decay sets the click's character: about 5% is left after 50 ms, however
            // long the buffer is.
            out[i] = (0.6f * std::sin(kTwoPi * f * 4 * t) + 0.4f * (rng.next() * 2 - 1)) * std::exp(-t * 60) *
                     envelope(i, n, 0.001f, 0.01f);
        }
    } else if (kind == "tone" || kind == "chirp") {
        float phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const float u = float(i) / float(n);
            const float freq = kind == "chirp" ? f * std::pow(variant == 2 ? 0.5f : 2.0f, u) : f;
            // Adding up the phase keeps the wave continuous while a chirp's frequency moves. It
            // doubles over the sound, from 440 to 880 Hz for example, or halves.
            phase += freq / kSampleRate;
            // The release is at most half the duration: 100 ms gives 0.05 s, and from 400 ms on it
            // is 0.2 s.
            out[i] = (0.7f * std::sin(kTwoPi * phase) + 0.2f * std::sin(2 * kTwoPi * phase)) *
                     envelope(i, n, 0.01f, std::min(0.2f, durationMs / 2000.0f));
        }
    } else if (kind == "chime") {
        // The partials are not whole multiples of the pitch, which gives the bell-like sound;
        // higher ones are quieter and fade sooner.
        const float ratios[3] = {1.0f, 2.76f, 5.40f};
        for (int note = 0; note < 2; ++note) {
            // The second note enters after a third of the sound, 1.5 times higher, while the first
            // still rings.
            const size_t at = size_t(note) * n / 3;
            const float nf = f * (note ? 1.5f : 1.0f);
            for (size_t i = at; i < n; ++i) {
                const float t = float(i - at) / kSampleRate;
                float v = 0;
                for (int k = 0; k < 3; ++k)
                    v += std::sin(kTwoPi * nf * ratios[k] * t) * std::exp(-t * (4 + 4 * k)) / (k + 1);
                out[i] += 0.45f * v * envelope(i, n, 0.002f, 0.05f);
            }
        }
    } else if (kind == "noise") {
        float lp = 0, prev = 0;
        // The pitch sets how bright the noise is: 500 Hz gives 0.25, and higher values let lp
        // follow the white noise more closely. The cap keeps some smoothing.
        const float k = std::min(0.95f, f / 2000.0f);
        for (size_t i = 0; i < n; ++i) {
            const float w = rng.next() * 2 - 1;
            lp += k * (w - lp);
            // Taking off part of the previous value thins out the low end that the smoothing
            // leaves.
            const float hp = lp - prev * 0.6f;
            prev = lp;
            const float wobble = 0.8f + 0.2f * std::sin(kTwoPi * 3.0f * float(i) / kSampleRate);
            out[i] = 0.8f * hp * wobble * envelope(i, n, 0.03f, 0.05f);
        }
    } else if (kind == "voice") {
        // A few babbled syllables: a buzzing source through two vowel formants, with a falling pitch contour.
        const float formants[5][2] = {{800, 1200}, {500, 1900}, {300, 2300}, {500, 900}, {350, 800}};
        // Gives 2 to 4, since next stays below 1. Each syllable gets an equal share of the buffer.
        const int syllables = 2 + int(rng.next() * 3);
        const size_t each = n / size_t(syllables);
        float phase = 0;
        for (int s = 0; s < syllables; ++s) {
            const int vowel = int(rng.next() * 5) % 5;
            // New filters for each syllable, so the last vowel does not ring on into the next.
            Resonator r1, r2;
            r1.set(formants[vowel][0], 90);
            r2.set(formants[vowel][1], 120);
            // The base pitch sinks from syllable to syllable, from 1.1 to 0.9125 times f with four
            // of them, and each varies by up to 10% either way.
            const float f0 = f * (1.1f - 0.25f * float(s) / float(syllables)) * (0.9f + 0.2f * rng.next());
            // The last tenth of each share stays silent and separates the syllables.
            for (size_t i = 0; i < each * 9 / 10; ++i) {
                const size_t at = size_t(s) * each + i;
                if (at >= n) break;
                const float u = float(i) / float(each);
                phase += f0 * (1.0f + 0.1f * (0.5f - u)) / kSampleRate;
                const float src = 2 * std::fmod(phase, 1.0f) - 1;
                // Half a sine arc over the voiced part: zero at both ends, full in the middle.
                const float env = std::sin(3.14159265f * std::min(1.0f, u / 0.9f));
                out[at] = (r1.step(src) * 6 + r2.step(src) * 4) * env * 0.5f;
            }
        }
    }
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    // Loud results are scaled down to a peak of 0.9, so a peak of 1.8 halves every sample. Quiet
    // ones keep their level, and silence does not lead to a division by zero.
    if (peak > 0.9f)
        for (float& v : out)
            v *= 0.9f / peak;
    return out;
}

namespace {

// The factor stays below the 16-bit limit of 32767, and clamping first keeps out-of-range input
// from wrapping around. A sample of 0.9 becomes 28800.
std::vector<int16_t> toPcm16(const std::vector<float>& s) {
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32000));
    return pcm;
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Lowest byte first, as WAV needs, whatever the machine's byte order: 0x01020304 is stored as 04
// 03 02 01.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b.push_back(uint8_t(v >> (8 * k)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Opening, writing and closing share one error message. release gives up ownership before the
// close, so FileCloser does not close the file again; after a failed write it still does.
bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
        std::fclose(f.release()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace

bool writeWav(const std::string& path, const std::vector<float>& samples, std::string& error) {
    const std::vector<int16_t> pcm = toPcm16(samples);
    const uint32_t dataBytes = uint32_t(pcm.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after this field: the 44-byte header less 8, plus the data. 1000 samples
    // are 2000 data bytes, so 2036 goes here.
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, kSampleRate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all follow from one
    // channel of 16 bits and must change with it.
    put32(b, kSampleRate * 2);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (int16_t v : pcm)
        put16(b, uint16_t(v));
    return writeAll(path, b, error);
}

bool writeMp3(const std::string& path, const std::vector<float>& samples, std::string& error) {
    lame_global_flags* gfp = lame_init();
    if (!gfp) {
        error = "LAME cannot start";
        return false;
    }
    // Closes the encoder on each return below.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> guard(gfp, lame_close);
    lame_set_in_samplerate(gfp, kSampleRate);
    lame_set_out_samplerate(gfp, kSampleRate);
    lame_set_num_channels(gfp, 1);
    lame_set_mode(gfp, MONO);
    lame_set_brate(gfp, 48);
    lame_set_quality(gfp, 5);
    // The tag frame would have to be filled in at the start of the stream after encoding, and the
    // bytes are written out here as they come.
    lame_set_bWriteVbrTag(gfp, 0);
    if (lame_init_params(gfp) < 0) {
        error = "LAME rejects the parameters";
        return false;
    }
    std::vector<int16_t> pcm = toPcm16(samples);
    // Room for LAME's worst case of 1.25 bytes per sample plus 7200, and another 7200 for the
    // flush.
    std::vector<uint8_t> out(pcm.size() * 5 / 4 + 7200 + 7200);
    int bytes = lame_encode_buffer(gfp, pcm.data(), pcm.data(), int(pcm.size()), out.data(), int(out.size()));
    if (bytes < 0) {
        error = "MP3 encoding failed for " + path;
        return false;
    }
    // The encoder holds back samples until a frame is full; without this step the end of the sound
    // would be missing. Its bytes go right behind the first batch.
    const int tail = lame_encode_flush(gfp, out.data() + bytes, int(out.size()) - bytes);
    if (tail < 0) {
        error = "MP3 encoding failed for " + path;
        return false;
    }
    out.resize(size_t(bytes + tail));
    return writeAll(path, out, error);
}

bool writeOgg(const std::string& path, const std::vector<float>& samples, uint32_t serial,
              std::string& error) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        error = "Vorbis encoder cannot start";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial marks the pages of this stream. Dropping the top bit keeps it from turning
    // negative as an int.
    ogg_stream_init(&os, int(serial & 0x7fffffff));
    std::vector<uint8_t> bytes;
    // A page points into memory that the stream reuses, so its bytes are copied before the next
    // libogg call.
    auto emit = [&](const ogg_page& og) {
        bytes.insert(bytes.end(), og.header, og.header + og.header_len);
        bytes.insert(bytes.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // Decoders need these three packets first and in this order.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    // Flushing closes the page even when it is not full, so the audio starts on a new one.
    while (ogg_stream_flush(&os, &og) != 0)
        emit(og);

    const size_t chunk = 1024;
    // Runs once more after the last samples to report the end with a count of 0: 2500 samples go
    // in as 1024, 1024, 452 and 0. An empty buffer goes straight to that step.
    for (size_t at = 0;; at += chunk) {
        const size_t count = at < samples.size() ? std::min(chunk, samples.size() - at) : 0;
        if (count == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(count));
            std::copy(samples.begin() + long(at), samples.begin() + long(at + count), buf[0]);
            vorbis_analysis_wrote(&vd, int(count));
        }
        bool eos = false;
        // Takes out each block that is ready before more samples go in. A chunk may give none or
        // several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                // Hands out pages as they fill up; the packet that ends the stream also closes its
                // page.
                while (ogg_stream_pageout(&os, &og) != 0) {
                    emit(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (count == 0 || eos) break;
    }
    while (ogg_stream_flush(&os, &og) != 0)
        emit(og);
    // Everything has been copied into bytes by now. vi goes last because vd was set up from it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return writeAll(path, bytes, error);
}

} // namespace assetgen
