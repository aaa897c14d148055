// Writes the seven cockpit sounds as short synthetic 16-bit mono WAV files:
//   make_cues OUTPUT_DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "resources/sound_cues.h"

namespace {
void Put32(std::ofstream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::ofstream& out, uint16_t v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>(v >> 8));
}

// Writes a sine that dies away: the envelope falls from 1 to about exp(-4), or 0.018, whatever the
// cue's length, so the 12000 peak has sunk to about 220 at the end and the tone does not break off
// abruptly.
bool WriteCue(const std::string& path, double frequency, double seconds) {
  constexpr uint32_t kRate = 22050;
  // Cut to whole samples: 0.25 s gives 5512 of 5512.5, hence 11024 bytes of data.
  const uint32_t samples = static_cast<uint32_t>(seconds * kRate);
  std::vector<int16_t> pcm(samples);
  for (uint32_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope = std::exp(-4.0 * t / seconds);
    pcm[i] = static_cast<int16_t>(12000.0 * envelope * std::sin(2.0 * M_PI * frequency * t));
  }
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out.write("RIFF", 4);
  // The bytes after this field: 4 of WAVE, 24 of the fmt chunk, 8 of the data chunk's header, then
  // two a sample.
  Put32(out, 36 + samples * 2);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kRate);
  Put32(out, kRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, samples * 2);
  for (int16_t s : pcm) Put16(out, static_cast<uint16_t>(s));
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_cues OUTPUT_DIR\n");
    return 2;
  }
  // Stops at the first file that cannot be written; the directory has to exist already.
  for (const SoundCueFile& cue : kSoundCueFiles) {
    const std::string path = std::string(argv[1]) + "/" + cue.file;
    if (!WriteCue(path, cue.frequency, cue.seconds)) {
      std::fprintf(stderr, "%s: cannot write\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
