// The seven cockpit sound files, by slot name: what the cue generator writes
// into Sound/ and what the host reports when one is played.
#pragma once

struct SoundCueFile {
  const char* slot;
  const char* file;
  double frequency;  // Hz of the generated tone
  double seconds;
};

inline constexpr SoundCueFile kSoundCueFiles[] = {
    {"SND_CLICK", "TOLV_ORSA_CLICK.wav", 2400.0, 0.02},
    {"SND_BUTTON", "Button_Press.wav", 1800.0, 0.04},
    {"SND_SET_FLAP", "TOLV_ORSA_set_flap.wav", 300.0, 0.25},
    {"SND_CAVALRY", "TOLV_ORSA_Cavalry_Charge.wav", 880.0, 0.9},
    {"SND_CLICKER", "TOLV_ORSA_Clicker.wav", 3000.0, 0.03},
    {"SND_SIGN", "TOLV_ORSA_SIGN.wav", 660.0, 0.5},
    {"SND_CHIME", "TOLV_ORSA_CHIME.wav", 1046.5, 0.7},
};
