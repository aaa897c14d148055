// The gauge model: every record the module and its host exchange.
//
// This is the one header both sides include. Records keep their defined field
// order; fields with a defined width are fixed-width integers, pointers and
// code pointers are pointer-sized, so the 32-bit Windows build lands on the
// defined byte offsets and the 64-bit Linux build keeps the same layout
// otherwise. The host owns every field marked "host".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// The one conversion from a host double to an integer, on both sides of the
// seam: truncates toward zero; NaN gives 0, values beyond the range the
// nearest end.
inline int32_t SaturateInt(double value) {
  if (value != value) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The same conversion for 64 bits, for the few values that need the room.
inline int64_t SaturateInt64(double value) {
  if (value != value) return 0;
  // 2^63 is exactly representable; anything at or above it saturates.
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// Service codes the host sends to a gauge callback.
enum : int32_t {
  SVC_INSTALL = 2,
  SVC_INIT = 4,
  SVC_UPDATE = 6,
  SVC_KILL = 12,
};

// Element kinds, the first word of every element record.
enum class ElementKind : uint32_t {
  StaticImage = 0,
  Needle = 1,
  StringElement = 2,
  Slider = 3,
  Icon = 4,
  MovingImage = 5,
  Sprite = 6,
};

// Draw-flag bits the module reads and writes; the other bits are the host's.
constexpr uint32_t DRAW_LIT = 0x4;           // bit 2: panel-lighting appearance
constexpr uint32_t DRAW_HIDDEN = 0x40000000;  // bit 30: not drawn, children are
constexpr uint32_t DRAW_DRAWN = 0x80000000;   // bit 31: host's drawn marker

constexpr uint32_t NO_BITMAP = 0xFFFFFFFF;

// Mouse flags.
constexpr uint32_t MOUSE_LEFT_CLICK = 0x20000000;
constexpr uint32_t MOUSE_LEFT_REPEAT = 0x20200000;  // repeats while held
constexpr uint32_t MOUSE_REPEAT_BIT = 0x00200000;

// Mouse rectangle types.
enum : uint32_t {
  MOUSE_END = 0,
  MOUSE_PARENT = 1,
  MOUSE_CHILD = 2,
  MOUSE_END_PARENT = 3,
};

// Cursor shapes.
enum : int32_t {
  CURSOR_NONE = -1,
  CURSOR_UP = 1,
  CURSOR_DOWN = 2,
  CURSOR_HAND = 5,
};

struct GaugeHeader;
struct ElementHeader;

// A host variable slot. The value is a double for most tokens; the BCD radio
// and transponder words hold a 32-bit integer in the low half.
struct SimVar {
  uint32_t token;      // host variable number, 0 = none
  uint32_t host_link;  // host
  uint32_t host_type;  // host
  double value;
  double previous;     // host
};

// The BCD word in the low half of a slot's value.
inline int32_t SimVarInt(const SimVar& v) {
  int32_t i;
  std::memcpy(&i, &v.value, sizeof i);
  return i;
}
inline void SetSimVarInt(SimVar& v, int32_t i) {
  v.value = 0.0;
  std::memcpy(&v.value, &i, sizeof i);
}

struct NonlinearityPoint {
  int32_t x;
  int32_t y;
  double value;
};

struct FailureRecord {
  uint32_t key;     // 0 ends the list
  uint32_t action;
  uint32_t reserved;
};

using ElementCallback = double (*)(ElementHeader* element);

struct ElementHeader {
  ElementKind kind;
  uint32_t bitmap;
  int32_t x;
  int32_t y;
  int32_t host_x;
  int32_t host_y;
  int32_t offset_x;
  int32_t offset_y;
  GaugeHeader* gauge;
  void* host_link;
  ElementHeader** children;         // null-terminated, or null
  const FailureRecord* failures;    // key-0-terminated, or null
  uint32_t flags;
  uint32_t special;
  uint32_t reserved;
};

struct StaticImage {
  ElementHeader header;
};

struct Needle {
  ElementHeader header;
  SimVar var;
  const NonlinearityPoint* table;
  uint32_t table_count;
  uint32_t max_turn;      // degrees per update, 0 = no limit
  double host_angle;      // host
  uint32_t host_work[2];  // host
  ElementCallback update;
};

constexpr size_t FONT_FACE_SIZE = 32;

struct StringElement {
  ElementHeader header;
  SimVar slots[3];
  char* text;             // host: buffer of char_count + 1 bytes
  uint32_t host_work[2];  // host
  uint32_t box_w;
  uint32_t box_h;
  uint32_t colour;        // 0x00BBGGRR
  uint32_t background;
  uint32_t highlight;
  char font[FONT_FACE_SIZE];
  uint32_t weight;
  uint32_t charset;
  uint32_t format;        // 0x24 left, 0x25 centred
  uint32_t char_count;
  ElementCallback update;
};

struct Slider {
  ElementHeader header;
  SimVar x_var;
  double x_scale;
  SimVar y_var;
  double y_scale;
  ElementCallback x_update;
  ElementCallback y_update;
};

struct Icon {
  ElementHeader header;
  SimVar var;
  uint32_t switch_type;
  double scale;
  double offset;
  uint32_t picture_count;
  ElementCallback update;
};

struct MovingImage {
  ElementHeader header;
  SimVar x_var;
  double x_min;
  double x_max;
  SimVar y_var;
  double y_min;
  double y_max;
  ElementCallback x_update;
  ElementCallback y_update;
};

// Channels in order: horizontal shift, vertical shift, rotation.
struct Sprite {
  ElementHeader header;
  SimVar h_var;
  double h_scale;
  SimVar v_var;
  double v_scale;
  SimVar r_var;
  double r_scale;
  float texture_scale_x;
  float texture_scale_y;
  uint32_t host_work[4];  // host
  ElementCallback h_update;
  ElementCallback v_update;
  ElementCallback r_update;
};

struct MousePoint {
  int32_t x;
  int32_t y;
};

using MouseCallback = int32_t (*)(MousePoint* relative, uint32_t flags);

struct MouseRect {
  uint32_t type;
  int32_t x;
  int32_t y;
  int32_t w;
  int32_t h;
  int32_t cursor;
  uint32_t help_id;
  uint32_t flags;
  uint32_t event_id;   // sent by the host itself, 0 = none
  MouseCallback callback;
  uint32_t reserved;
};

using GaugeCallback = void (*)(GaugeHeader* gauge, int32_t service, uintptr_t extra);
using DefaultRoutineNoArg = uintptr_t (*)();
using DefaultRoutineArg = uintptr_t (*)(uint32_t);

struct GaugeHeader {
  uint32_t version;                 // 700
  const char* name;
  ElementHeader** elements;         // exactly one root, then null
  DefaultRoutineNoArg routine1;
  DefaultRoutineArg routine2;
  DefaultRoutineNoArg routine3;
  DefaultRoutineNoArg routine4;
  DefaultRoutineArg routine5;
  DefaultRoutineNoArg routine6;
  DefaultRoutineNoArg routine7;
  uintptr_t reserved;
  uint32_t width_mm;
  uintptr_t host_a[8];              // host
  MouseRect* mouse;
  GaugeCallback callback;           // or null
  uint32_t user_data;
  const char* parameters;           // host sets it from the panel configuration
  uintptr_t host_b[5];              // host
};

constexpr uint32_t GAUGE_HEADER_VERSION = 700;
constexpr uint32_t MODULE_IDENTIFIER = 0x13;
constexpr uint32_t IMPORT_PANELS = 0x0F;
using ModuleEntry = void (*)();

// The fields a module's linkage record opens with.
struct LinkageHeader {
  uint32_t identifier;              // 0x13
  ModuleEntry init;
  ModuleEntry deinit;
  uint32_t unused[3];
};

// A module's linkage record: the header, then the gauge list, null after the
// last gauge. The list is open: a module gives its own number of gauges, and
// a host walks the list to its null entry.
template <size_t GaugeCount>
struct LinkageRecord {
  LinkageHeader header;
  GaugeHeader* gauges[GaugeCount + 1];
};

// The gauge list that follows a linkage header.
inline GaugeHeader* const* LinkageGauges(const LinkageHeader& linkage) {
  return reinterpret_cast<GaugeHeader* const*>(reinterpret_cast<const unsigned char*>(&linkage) +
                                               sizeof(LinkageHeader));
}
static_assert(offsetof(LinkageRecord<1>, gauges) == sizeof(LinkageHeader) &&
              offsetof(LinkageRecord<40>, gauges) == sizeof(LinkageHeader));

struct ImportEntry {
  uint32_t id;                      // 0 ends the table
  void* pointer;
};

struct ImportTableRecord {
  ImportEntry entries[2];           // {0x0F, panel-service table}, {0, 0}
};

// The host's panel-service table: pointer-sized slots, indexed by byte offset / 4.
using ServiceSlot = void (*)();
constexpr size_t SERVICE_LOOKUP_VAR = 0xA0 / 4;
constexpr size_t SERVICE_TRIGGER_KEY_EVENT = 0x90 / 4;
constexpr size_t SERVICE_ELEMENT_LIST[7] = {0x60 / 4, 0x64 / 4, 0x68 / 4, 0x6C / 4,
                                            0x70 / 4, 0x74 / 4, 0x7C / 4};
constexpr size_t SERVICE_TABLE_SLOTS = 64;

using LookupVarService = void (*)(SimVar*);
using TriggerKeyEventService = void (*)(uint32_t id, uint32_t value);
using ElementListService0 = uintptr_t (*)(ElementHeader*);
using ElementListService1 = uintptr_t (*)(ElementHeader*, uint32_t);

#if defined(_WIN32) && UINTPTR_MAX == 0xFFFFFFFFu
// The 32-bit layout the simulator reads: every field at its byte offset.
// Doubles sit on 8-byte boundaries, so a slot's value is at 16 and the fields
// after an element's 60-byte header start at 64.
static_assert(sizeof(void*) == 4 && sizeof(ServiceSlot) == 4);

static_assert(offsetof(SimVar, token) == 0 && offsetof(SimVar, host_link) == 4 &&
              offsetof(SimVar, host_type) == 8 && offsetof(SimVar, value) == 16 &&
              offsetof(SimVar, previous) == 24 && sizeof(SimVar) == 32);
static_assert(offsetof(NonlinearityPoint, x) == 0 && offsetof(NonlinearityPoint, y) == 4 &&
              offsetof(NonlinearityPoint, value) == 8 && sizeof(NonlinearityPoint) == 16);
static_assert(offsetof(FailureRecord, action) == 4 && offsetof(FailureRecord, reserved) == 8 &&
              sizeof(FailureRecord) == 12);

static_assert(offsetof(ElementHeader, kind) == 0 && offsetof(ElementHeader, bitmap) == 4 &&
              offsetof(ElementHeader, x) == 8 && offsetof(ElementHeader, y) == 12 &&
              offsetof(ElementHeader, host_x) == 16 && offsetof(ElementHeader, host_y) == 20 &&
              offsetof(ElementHeader, offset_x) == 24 && offsetof(ElementHeader, offset_y) == 28 &&
              offsetof(ElementHeader, gauge) == 32 && offsetof(ElementHeader, host_link) == 36 &&
              offsetof(ElementHeader, children) == 40 && offsetof(ElementHeader, failures) == 44 &&
              offsetof(ElementHeader, flags) == 48 && offsetof(ElementHeader, special) == 52 &&
              offsetof(ElementHeader, reserved) == 56 && sizeof(ElementHeader) == 60);
static_assert(sizeof(StaticImage) == 60);
static_assert(offsetof(Needle, var) == 64 && offsetof(Needle, table) == 96 &&
              offsetof(Needle, table_count) == 100 && offsetof(Needle, max_turn) == 104 &&
              offsetof(Needle, host_angle) == 112 && offsetof(Needle, update) == 128 &&
              sizeof(Needle) == 136);
static_assert(offsetof(StringElement, slots) == 64 && offsetof(StringElement, text) == 160 &&
              offsetof(StringElement, box_w) == 172 && offsetof(StringElement, box_h) == 176 &&
              offsetof(StringElement, colour) == 180 && offsetof(StringElement, background) == 184 &&
              offsetof(StringElement, highlight) == 188 && offsetof(StringElement, font) == 192 &&
              offsetof(StringElement, weight) == 224 && offsetof(StringElement, charset) == 228 &&
              offsetof(StringElement, format) == 232 && offsetof(StringElement, char_count) == 236 &&
              offsetof(StringElement, update) == 240 && sizeof(StringElement) == 248);
static_assert(offsetof(Slider, x_var) == 64 && offsetof(Slider, x_scale) == 96 &&
              offsetof(Slider, y_var) == 104 && offsetof(Slider, y_scale) == 136 &&
              offsetof(Slider, x_update) == 144 && offsetof(Slider, y_update) == 148 &&
              sizeof(Slider) == 152);
static_assert(offsetof(Icon, var) == 64 && offsetof(Icon, switch_type) == 96 &&
              offsetof(Icon, scale) == 104 && offsetof(Icon, offset) == 112 &&
              offsetof(Icon, picture_count) == 120 && offsetof(Icon, update) == 124 &&
              sizeof(Icon) == 128);
static_assert(offsetof(MovingImage, x_var) == 64 && offsetof(MovingImage, x_min) == 96 &&
              offsetof(MovingImage, x_max) == 104 && offsetof(MovingImage, y_var) == 112 &&
              offsetof(MovingImage, y_min) == 144 && offsetof(MovingImage, y_max) == 152 &&
              offsetof(MovingImage, x_update) == 160 && offsetof(MovingImage, y_update) == 164 &&
              sizeof(MovingImage) == 168);
static_assert(offsetof(Sprite, h_var) == 64 && offsetof(Sprite, h_scale) == 96 &&
              offsetof(Sprite, v_var) == 104 && offsetof(Sprite, v_scale) == 136 &&
              offsetof(Sprite, r_var) == 144 && offsetof(Sprite, r_scale) == 176 &&
              offsetof(Sprite, texture_scale_x) == 184 && offsetof(Sprite, texture_scale_y) == 188 &&
              offsetof(Sprite, host_work) == 192 && offsetof(Sprite, h_update) == 208 &&
              offsetof(Sprite, v_update) == 212 && offsetof(Sprite, r_update) == 216 &&
              sizeof(Sprite) == 224);

// Eleven 32-bit words.
static_assert(offsetof(MouseRect, x) == 4 && offsetof(MouseRect, y) == 8 && offsetof(MouseRect, w) == 12 &&
              offsetof(MouseRect, h) == 16 && offsetof(MouseRect, cursor) == 20 &&
              offsetof(MouseRect, help_id) == 24 && offsetof(MouseRect, flags) == 28 &&
              offsetof(MouseRect, event_id) == 32 && offsetof(MouseRect, callback) == 36 &&
              offsetof(MouseRect, reserved) == 40 && sizeof(MouseRect) == 44);

// Version, name, elements, seven routines, reserved, width, eight host words,
// mouse, callback, user data, parameters, five host words: 29 words.
static_assert(offsetof(GaugeHeader, version) == 0 && offsetof(GaugeHeader, name) == 4 &&
              offsetof(GaugeHeader, elements) == 8 && offsetof(GaugeHeader, routine1) == 12 &&
              offsetof(GaugeHeader, routine2) == 16 && offsetof(GaugeHeader, routine3) == 20 &&
              offsetof(GaugeHeader, routine4) == 24 && offsetof(GaugeHeader, routine5) == 28 &&
              offsetof(GaugeHeader, routine6) == 32 && offsetof(GaugeHeader, routine7) == 36 &&
              offsetof(GaugeHeader, reserved) == 40 && offsetof(GaugeHeader, width_mm) == 44 &&
              offsetof(GaugeHeader, host_a) == 48 && offsetof(GaugeHeader, mouse) == 80 &&
              offsetof(GaugeHeader, callback) == 84 && offsetof(GaugeHeader, user_data) == 88 &&
              offsetof(GaugeHeader, parameters) == 92 && offsetof(GaugeHeader, host_b) == 96 &&
              sizeof(GaugeHeader) == 116);

static_assert(offsetof(LinkageHeader, init) == 4 && offsetof(LinkageHeader, deinit) == 8 &&
              offsetof(LinkageHeader, unused) == 12 && sizeof(LinkageHeader) == 24);
static_assert(offsetof(ImportEntry, pointer) == 4 && sizeof(ImportEntry) == 8 &&
              sizeof(ImportTableRecord) == 16);

// The panel-service slots land on their byte offsets.
static_assert(SERVICE_LOOKUP_VAR * sizeof(ServiceSlot) == 0xA0);
static_assert(SERVICE_TRIGGER_KEY_EVENT * sizeof(ServiceSlot) == 0x90);
static_assert(SERVICE_ELEMENT_LIST[0] * sizeof(ServiceSlot) == 0x60 &&
              SERVICE_ELEMENT_LIST[1] * sizeof(ServiceSlot) == 0x64 &&
              SERVICE_ELEMENT_LIST[2] * sizeof(ServiceSlot) == 0x68 &&
              SERVICE_ELEMENT_LIST[3] * sizeof(ServiceSlot) == 0x6C &&
              SERVICE_ELEMENT_LIST[4] * sizeof(ServiceSlot) == 0x70 &&
              SERVICE_ELEMENT_LIST[5] * sizeof(ServiceSlot) == 0x74 &&
              SERVICE_ELEMENT_LIST[6] * sizeof(ServiceSlot) == 0x7C);
static_assert(SERVICE_TABLE_SLOTS * sizeof(ServiceSlot) > 0xA0);
#endif
static_assert(SERVICE_LOOKUP_VAR == 40 && SERVICE_TRIGGER_KEY_EVENT == 36);
