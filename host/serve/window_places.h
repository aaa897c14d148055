// What the page needs to lay out the panel's windows and to name each by its
// URL: the window's number in the panel file (Window02 is 2) and, where the
// file gives them, its place on the screen (window_pos and window_size, as
// fractions of the screen's width and height).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/io/panel.h"

struct WindowPlace {
  std::string section;       // "Window02"
  std::optional<int> number;  // 2; none for a section not named WindowNN
  // Left, top, width and height as fractions of the screen, when the file
  // gives both the position and the size.
  std::optional<double> x, y, w, h;
};

// By the window's own name (the title; for windows that share a title, title
// and section), as the renderer names its pictures.
std::map<std::string, WindowPlace> WindowPlaces(const PanelConfig& panel);
