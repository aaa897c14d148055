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
constexpr size_t GAUGE_TABLE_SIZE = 26;

using ModuleEntry = void (*)();

struct LinkageRecord {
  uint32_t identifier;              // 0x13
  ModuleEntry init;
  ModuleEntry deinit;
  uint32_t unused[3];
  GaugeHeader* gauges[GAUGE_TABLE_SIZE + 1];  // null after the last gauge
};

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
// The 32-bit layout the simulator reads.
static_assert(sizeof(SimVar) == 32);
static_assert(offsetof(SimVar, value) == 16);
static_assert(sizeof(NonlinearityPoint) == 16);
static_assert(sizeof(FailureRecord) == 12);
static_assert(sizeof(ElementHeader) == 60);
static_assert(sizeof(MouseRect) == 44);
static_assert(offsetof(GaugeHeader, width_mm) == 48);
static_assert(offsetof(GaugeHeader, mouse) == 84);
static_assert(offsetof(GaugeHeader, parameters) == 96);
static_assert(sizeof(GaugeHeader) == 120);
static_assert(sizeof(ImportEntry) == 8);
static_assert(offsetof(LinkageRecord, gauges) == 24);
static_assert(offsetof(StringElement, font) - offsetof(StringElement, box_w) == 20);
#endif
static_assert(SERVICE_LOOKUP_VAR == 40 && SERVICE_TRIGGER_KEY_EVENT == 36);
