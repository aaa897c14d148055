// "Standby Attitude": the standby attitude indicator of the main panel.
//
// The crew sees a sky/ground ball with a pitch ladder behind a round window,
// under the fixed aircraft symbol and bank scale. The ball moves with the
// pitch, up to 43 degrees either way (so that the texture always fills the
// window), and turns with the bank without a limit.
//
// Reads: 78 pitch and 80 bank in degrees (the sprite's slots). No events, no
// gauge callback; the ball follows the panel lighting with one cell.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/linkage.h"

constexpr double kPitchLimit = 43.0;

int32_t StbyAttitudeBallBright = 0;

extern GaugeHeader StbyAttitudeGauge;

static double StbyAttitudePitchRule(ElementHeader* element) {
  Sprite* ball = As<Sprite>(element);
  StbyAttitudeBallBright = ApplyBright(ball, StbyAttitudeBallBright);
  const double pitch = ball->v_var.value;
  if (pitch > kPitchLimit) return kPitchLimit;
  if (pitch < -kPitchLimit) return -kPitchLimit;
  return pitch;
}

// The texture's centre sits at the centre of the 83 x 83 face; the mask is
// the bitmap after the texture's.
static Sprite StbyAttitudeBall = {
    .header = Element(ElementKind::Sprite, 0x3f20, 0, 0, kDrawBackground, &StbyAttitudeGauge, nullptr, nullptr, 41, 41),
    .h_var = Var(0),
    .h_scale = 0.0,
    .v_var = Var(tokens::kPitch),
    .v_scale = 1.0,
    .r_var = Var(tokens::kBank),
    .r_scale = -1.0,
    .texture_scale_x = 1.0f,
    .texture_scale_y = 1.0f,
    .host_work = {},
    .h_update = nullptr,
    .v_update = StbyAttitudePitchRule,
    .r_update = nullptr,
};
static ElementHeader* StbyAttitudeAfterFace[] = {&StbyAttitudeBall.header, nullptr};

static StaticImage StbyAttitudeFace = {
    .header = Element(ElementKind::StaticImage, 0x3f10, 0, 0, kDrawBackground, &StbyAttitudeGauge, StbyAttitudeAfterFace),
};
static ElementHeader* StbyAttitudeRoots[] = {&StbyAttitudeFace.header, nullptr};

static MouseRect StbyAttitudeMouse[] = {
    MouseParent(43789),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader StbyAttitudeGauge = MakeGaugeHeader("Standby Attitude", 73, StbyAttitudeRoots, StbyAttitudeMouse, nullptr);
