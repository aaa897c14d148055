// "Radio": the radio management panel of the pedestal.
//
// The crew sees two amber seven-character windows, ACTIVE (the selected
// receiver's frequency as the host has it) and STBY/CRS (the panel's own
// standby frequency), the NAV1, NAV2, ADF and COM keys with their lamps (the
// selected receiver's lamp is lit), the circular SEL key, the dual tuning
// knob, the transfer key between the windows and the power toggle.
//
// Reads: 23 COM, 24 NAV1, 27 NAV2 active words (four BCD digits after an
// implied 1: 0x1850 = 118.50 MHz), 16 and 18 the ADF words (hundreds, tens,
// units / thousands and tenths of kHz), all looked up and read as 32-bit
// integers; 740 the power switch (the switch icon's own slot).
// Sends: 65707 / 65708 / 65709 new COM / NAV1 / NAV2 active word; 66122 /
// 66123 new ADF word below / from 1000 kHz; 65851 / 65847 / 65848 the new SEL
// flag of ADF / NAV1 / NAV2; 66293 toggles the power switch.
// Cells: RadioMode, RadioStandby[4], RadioSelFlags[3] and one lighting cell
// per lit element.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/numeric.h"
#include "frame/sound.h"
#include "instruments/radio_conversions.h"



enum : int32_t { kModeCom = 0, kModeAdf = 1, kModeNav1 = 2, kModeNav2 = 3 };

// Standby bands: lowest value and span; the highest is lowest + span - 1.
constexpr int64_t kComLowest = 118000, kComSpan = 18000;  // kHz
constexpr int64_t kAdfLowest = 1000, kAdfSpan = 16000;    // tenths of kHz
constexpr int64_t kNavLowest = 108000, kNavSpan = 10000;  // kHz
constexpr uint32_t kAdfThousandKhz = 10000;               // tenths of kHz

int32_t RadioMode = kModeCom;
uint32_t RadioStandby[4] = {118000, 2000, 108000, 109000};
int32_t RadioSelFlags[3] = {0, 0, 0};  // ADF, NAV1, NAV2
int32_t RadioBackgroundBright = 0;
int32_t RadioActiveBright = 0;
int32_t RadioStandbyBright = 0;
int32_t RadioComLampBright = 0;
int32_t RadioAdfLampBright = 0;
int32_t RadioNav1LampBright = 0;
int32_t RadioNav2LampBright = 0;
int32_t RadioSelLampBright = 0;

static SimVar RadioAdfActive = Var(tokens::kAdfActive);
static SimVar RadioAdfExtension = Var(tokens::kAdfExtension);
static SimVar RadioComActive = Var(tokens::kComActive);
static SimVar RadioNav1Active = Var(tokens::kNav1Active);
static SimVar RadioNav2Active = Var(tokens::kNav2Active);

extern GaugeHeader RadioGauge;

// The active word of COM, NAV1 or NAV2, looked up now.
static uint32_t ReadActiveWord(int32_t mode) {
  SimVar* var = mode == kModeNav1 ? &RadioNav1Active : mode == kModeNav2 ? &RadioNav2Active : &RadioComActive;
  LookupVar(var);
  return static_cast<uint32_t>(SimVarInt(*var));
}

static uint32_t ReadAdfWord(SimVar* var) {
  LookupVar(var);
  return static_cast<uint32_t>(SimVarInt(*var));
}

// Wraps v into [lowest, lowest + span); in-range steps give the same result
// as one subtraction or addition of the span.
static int64_t WrapIntoBand(int64_t v, int64_t lowest, int64_t span) {
  return lowest + (((v - lowest) % span) + span) % span;
}

// One knob step on the selected receiver's standby value. With keep set, a
// step that carries into the MHz digit is undone, so the fine knob wraps
// inside the current MHz.
static void AdjustStandby(int64_t step, int32_t keep) {
  const int32_t mode = RadioMode;
  if (mode < kModeCom || mode > kModeNav2) return;
  int64_t v = RadioStandby[mode];
  if (mode == kModeAdf) {
    v = WrapIntoBand(v + step, kAdfLowest, kAdfSpan);
  } else {
    const int64_t mhz_before = v / 1000;
    v += step;
    const int64_t mhz_after = v / 1000;
    if (keep == 1 && mhz_after > mhz_before) v -= 1000;
    if (keep == 1 && mhz_after < mhz_before) v += 1000;
    v = mode == kModeCom ? WrapIntoBand(v, kComLowest, kComSpan) : WrapIntoBand(v, kNavLowest, kNavSpan);
  }
  RadioStandby[mode] = static_cast<uint32_t>(v);
}

// Swaps standby and active of the selected receiver: the host gets the old
// standby, the panel keeps the old active as its new standby.
static void Transfer() {
  switch (RadioMode) {
    case kModeCom:
    case kModeNav1:
    case kModeNav2: {
      const int32_t mode = RadioMode;
      const uint32_t word = ComNavToBcd(RadioStandby[mode]);
      RadioStandby[mode] = BcdToComNav(ReadActiveWord(mode));
      const uint32_t event = mode == kModeCom ? events::kComActiveSet : mode == kModeNav1 ? events::kNav1ActiveSet : events::kNav2ActiveSet;
      TriggerKeyEvent(event, word);
      break;
    }
    case kModeAdf: {
      const uint32_t word = AdfToBcd(RadioStandby[kModeAdf]);
      const bool from_1000 = RadioStandby[kModeAdf] >= kAdfThousandKhz;
      const uint32_t m = ReadAdfWord(&RadioAdfActive);
      const uint32_t x = ReadAdfWord(&RadioAdfExtension);
      RadioStandby[kModeAdf] = BcdToAdf(m, x);
      TriggerKeyEvent(from_1000 ? events::kAdfActiveSet1000 : events::kAdfActiveSet, word);
      break;
    }
    default: break;
  }
}

static int Nibble(uint32_t w, int shift) { return static_cast<int>((w >> shift) & 0xF); }

// The fifth decimal of an ACTIVE text: 5 where the sixth character of
// "1%d%d.%d%d" of the four nibbles is a 2 or a 7, else 0. Each nibble reads
// as one digit, or as two from 10 on.
static int FifthDecimal(int a, int b, int c, int d) {
  char text[12] = {'1'};
  size_t n = 1;
  const auto spell = [&](int v) {
    if (v >= 10) {
      text[n++] = '1';
      v -= 10;
    }
    text[n++] = static_cast<char>('0' + v);
  };
  spell(a);
  spell(b);
  text[n++] = '.';
  spell(c);
  spell(d);
  return text[5] == '2' || text[5] == '7' ? 5 : 0;
}

// ACTIVE: "1%d%d.%d%d" of the word, then the fifth decimal; ADF:
// "%d%d%d%d.%d" of the two words, then "0".
static double RadioActiveRule(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  RadioActiveBright = ApplyBright(window, RadioActiveBright);
  if (RadioMode == kModeAdf) {
    const uint32_t m = ReadAdfWord(&RadioAdfActive);
    const uint32_t x = ReadAdfWord(&RadioAdfExtension);
    WriteText(window, "%d%d%d%d.%d0", Nibble(x, 8), Nibble(m, 8), Nibble(m, 4), Nibble(m, 0), Nibble(x, 0));
    return BcdToAdf(m, x);
  }
  const uint32_t w = ReadActiveWord(RadioMode);
  const int a = Nibble(w, 12), b = Nibble(w, 8), c = Nibble(w, 4), d = Nibble(w, 0);
  WriteText(window, "1%d%d.%d%d%d", a, b, c, d, FifthDecimal(a, b, c, d));
  return w;
}

// STBY/CRS: the panel's standby value, "%07.2f" kHz for the ADF, "%6.3f" MHz
// for the others.
static double RadioStandbyRule(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  RadioStandbyBright = ApplyBright(window, RadioStandbyBright);
  const int32_t mode = RadioMode >= kModeCom && RadioMode <= kModeNav2 ? RadioMode : kModeCom;
  const uint32_t value = RadioStandby[mode];
  if (mode == kModeAdf) WriteText(window, "%07.2f", value / 10.0);
  else WriteText(window, "%6.3f", value / 1000.0);
  return value;
}

static double LampFor(int32_t mode) { return RadioMode == mode ? 1.0 : 0.0; }

static double RadioComLampRule(ElementHeader* element) {
  RadioComLampBright = ApplyBright(As<Icon>(element), RadioComLampBright);
  return LampFor(kModeCom);
}
static double RadioAdfLampRule(ElementHeader* element) {
  RadioAdfLampBright = ApplyBright(As<Icon>(element), RadioAdfLampBright);
  return LampFor(kModeAdf);
}
static double RadioNav1LampRule(ElementHeader* element) {
  RadioNav1LampBright = ApplyBright(As<Icon>(element), RadioNav1LampBright);
  return LampFor(kModeNav1);
}
static double RadioNav2LampRule(ElementHeader* element) {
  RadioNav2LampBright = ApplyBright(As<Icon>(element), RadioNav2LampBright);
  return LampFor(kModeNav2);
}

// The SEL flag of the selected receiver; COM has none.
static int32_t* SelFlagOfMode() {
  switch (RadioMode) {
    case kModeAdf: return &RadioSelFlags[0];
    case kModeNav1: return &RadioSelFlags[1];
    case kModeNav2: return &RadioSelFlags[2];
    default: return nullptr;
  }
}

static double RadioSelLampRule(ElementHeader* element) {
  RadioSelLampBright = ApplyBright(As<Icon>(element), RadioSelLampBright);
  const int32_t* flag = SelFlagOfMode();
  return flag != nullptr && *flag != 0 ? 1.0 : 0.0;
}

// The switch shows the host's position as it is; it does not follow the
// panel lighting.
static double RadioPowerRule(ElementHeader* element) { return As<Icon>(element)->var.value; }

static void RadioCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  if (service == SVC_UPDATE) RadioBackgroundBright = ApplyBright(gauge, RadioBackgroundBright);
}

static int32_t RadioTransferKey(MousePoint*, uint32_t) {
  Transfer();
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t SelectMode(int32_t mode) {
  RadioMode = mode;
  PlayCue(SND_BUTTON);
  return 1;
}
static int32_t RadioComKey(MousePoint*, uint32_t) { return SelectMode(kModeCom); }
static int32_t RadioAdfKey(MousePoint*, uint32_t) { return SelectMode(kModeAdf); }
static int32_t RadioNav1Key(MousePoint*, uint32_t) { return SelectMode(kModeNav1); }
static int32_t RadioNav2Key(MousePoint*, uint32_t) { return SelectMode(kModeNav2); }

// The knob: the upper half steps whole MHz (10 kHz on the ADF) over the band,
// the lower half 25 kHz inside the MHz (0.5 kHz over the band on the ADF).
static int32_t Knob(int64_t adf_step, int64_t step, int32_t keep) {
  if (RadioMode == kModeAdf) AdjustStandby(adf_step, 0);
  else AdjustStandby(step, keep);
  PlayCue(SND_BUTTON);
  return 1;
}
static int32_t RadioCoarseDown(MousePoint*, uint32_t) { return Knob(-100, -1000, 0); }
static int32_t RadioCoarseUp(MousePoint*, uint32_t) { return Knob(100, 1000, 0); }
static int32_t RadioFineDown(MousePoint*, uint32_t) { return Knob(-5, -25, 1); }
static int32_t RadioFineUp(MousePoint*, uint32_t) { return Knob(5, 25, 1); }

static int32_t RadioSelKey(MousePoint*, uint32_t) {
  if (int32_t* flag = SelFlagOfMode()) {
    *flag = *flag == 0 ? 1 : 0;
    const uint32_t event = RadioMode == kModeAdf ? events::kAdfSel : RadioMode == kModeNav1 ? events::kNav1Sel : events::kNav2Sel;
    TriggerKeyEvent(event, static_cast<uint32_t>(*flag));
  }
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t RadioPowerSwitch(MousePoint*, uint32_t) {
  TriggerKeyEvent(events::kAvionicsPowerToggle, 0);
  PlayCue(SND_CLICK);
  return 1;
}

// The fan: every element is a child of the background.
static StringElement RadioActive = TextWindow(
    Element(ElementKind::StringElement, NO_BITMAP, 19, 11, kDrawElement, &RadioGauge, nullptr, FailuresB),
    Var(0), Var(0), Var(0), 72, 14, 7,
    TextLook{"Quartz", 400, 0x3287FF, 0x080808, 0x25}, RadioActiveRule);
static StringElement RadioStandbyWindow = TextWindow(
    Element(ElementKind::StringElement, NO_BITMAP, 131, 11, kDrawElement, &RadioGauge, nullptr, FailuresB),
    Var(0), Var(0), Var(0), 72, 14, 7,
    TextLook{"Quartz", 400, 0x3287FF, 0x080808, 0x25}, RadioStandbyRule);

constexpr Icon RadioIcon(uint32_t bitmap, int32_t x, int32_t y, const FailureRecord* failures, SimVar var,
                         ElementCallback update) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, y, kDrawElement, &RadioGauge, nullptr, failures),
      var, 0, 2, update);
}

//                              bitmap  x    y   failures   variable                 callback
static Icon RadioComLamp  = RadioIcon(0x1e00, 11,  52, FailuresB, Var(0),                  RadioComLampRule);
static Icon RadioAdfLamp  = RadioIcon(0x1d00, 73,  34, FailuresB, Var(0),                  RadioAdfLampRule);
static Icon RadioNav1Lamp = RadioIcon(0x1b00, 11,  34, nullptr,   Var(0),                  RadioNav1LampRule);
static Icon RadioNav2Lamp = RadioIcon(0x1c00, 42,  34, nullptr,   Var(0),                  RadioNav2LampRule);
static Icon RadioPower    = RadioIcon(0x1f00, 192, 79, nullptr,   Var(tokens::kAvionicsPower),  RadioPowerRule);
static Icon RadioSelLamp  = RadioIcon(0x1f10, 48,  53, FailuresB, Var(0),                  RadioSelLampRule);

static ElementHeader* RadioAfterBackground[] = {
    &RadioActive.header,   &RadioStandbyWindow.header, &RadioComLamp.header, &RadioAdfLamp.header,
    &RadioNav1Lamp.header, &RadioNav2Lamp.header,      &RadioPower.header,   &RadioSelLamp.header,
    nullptr,
};

static StaticImage RadioBackground = {
    .header = Element(ElementKind::StaticImage, 0x1a00, 0, 0, kDrawBackground, &RadioGauge, RadioAfterBackground),
};
static ElementHeader* RadioRoots[] = {&RadioBackground.header, nullptr};

static MouseRect RadioMouse[] = {
    MouseParent(41255),
    MouseChild(97,  9,  28, 20, CURSOR_HAND, MOUSE_LEFT_CLICK,  RadioTransferKey),
    MouseChild(11,  52, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK,  RadioComKey),
    MouseChild(73,  34, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK,  RadioAdfKey),
    MouseChild(11,  34, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK,  RadioNav1Key),
    MouseChild(42,  34, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK,  RadioNav2Key),
    MouseChild(150, 38, 20, 13, CURSOR_DOWN, MOUSE_LEFT_REPEAT, RadioCoarseDown),
    MouseChild(170, 38, 20, 13, CURSOR_UP,   MOUSE_LEFT_REPEAT, RadioCoarseUp),
    MouseChild(150, 51, 20, 14, CURSOR_DOWN, MOUSE_LEFT_REPEAT, RadioFineDown),
    MouseChild(170, 51, 20, 14, CURSOR_UP,   MOUSE_LEFT_REPEAT, RadioFineUp),
    MouseChild(48,  53, 15, 15, CURSOR_HAND, MOUSE_LEFT_CLICK,  RadioSelKey),
    MouseChild(192, 79, 11, 21, CURSOR_HAND, MOUSE_LEFT_CLICK,  RadioPowerSwitch),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader RadioGauge = MakeGaugeHeader("Radio", 222, RadioRoots, RadioMouse, RadioCallback);
