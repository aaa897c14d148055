/*
 * Draws the panel's windows through the renderer and writes them as PNG files into one folder.
 * Snapshot and WriteWindows take the same path: make the folder, let the renderer bring the
 * windows up to date, then write each window's picture under a name built from its slug. Snapshot
 * also appends its caption, cycle and file names to shots_, which WriteIndex later turns into a
 * page, so the page shows the snapshots completed before it is written. A folder or file that
 * cannot be written ends the call with a UserError.
 */
#include "host/render/pictures.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "host/errors.h"
#include "host/host.h"
#include "host/io/whole_file.h"

namespace fs = std::filesystem;

namespace {
// The apostrophe passes unchanged, so inside an attribute the result belongs between double
// quotes, as WriteIndex puts it.
std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}
}  // namespace

// The length is tested before a character is added, so a character is never cut in half: from 47
// bytes a four-byte letter still goes in and gives 51.
std::string FileSlug(const std::string& text) {
  std::string slug;
  size_t i = 0;
  while (i < text.size() && slug.size() < 48) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      if (std::isalnum(c)) slug += static_cast<char>(std::tolower(c));
      else if (!slug.empty() && slug.back() != '-') slug += '-';
      continue;
    }
    // A letter of another script stays as it is, in lower case where that
    // is one step (Latin-1, Greek, Cyrillic); punctuation and symbols part
    // words like a space.
    const size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // The lead byte's payload bits; the loop adds six more from each following byte. 0xD0 0x9F
    // gives 0x10, then 0x41F.
    uint32_t code = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    bool valid = n > 0 && i + n <= text.size();
    for (size_t k = 1; valid && k < n; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      valid = (d & 0xC0) == 0x80;
      code = (code << 6) | (d & 0x3F);
    }
    // A malformed sequence gives up one byte, so the byte after it is looked at afresh; the bad
    // byte itself parts words.
    i += valid ? n : 1;
    const bool letter = valid && code >= 0xC0 && code != 0xD7 && code != 0xF7 &&
                        !(code >= 0x2000 && code <= 0x2BFF) && !(code >= 0x3000 && code <= 0x303F) &&
                        !(code >= 0xFE00 && code <= 0xFE6F) && !(code >= 0xFF00 && code <= 0xFF20);
    if (!letter) {
      if (!slug.empty() && slug.back() != '-') slug += '-';
      continue;
    }
    // One fixed step lowers each of these ranges: 0x41F becomes 0x43F, and 0x401 becomes 0x451.
    if ((code >= 0xC0 && code <= 0xDE) || (code >= 0x391 && code <= 0x3AB) || (code >= 0x410 && code <= 0x42F))
      code += 0x20;
    else if (code >= 0x400 && code <= 0x40F)
      code += 0x50;
    if (code < 0x800) {
      slug += static_cast<char>(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
      slug += static_cast<char>(0xE0 | (code >> 12));
      slug += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    } else {
      slug += static_cast<char>(0xF0 | (code >> 18));
      slug += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      slug += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    slug += static_cast<char>(0x80 | (code & 0x3F));
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  // Text without a single letter or digit would leave an empty file name.
  return slug.empty() ? "panel" : slug;
}

std::vector<std::string> WindowFileSlugs(const std::vector<std::string>& windows) {
  std::vector<std::string> slugs;
  for (const std::string& window : windows) {
    const std::string base = FileSlug(window);
    std::string slug = base;
    // Candidates are compared with all the slugs given so far, suffixed ones too: "A", "A-2", "A"
    // give "a", "a-2", "a-3".
    for (int n = 2; std::find(slugs.begin(), slugs.end(), slug) != slugs.end(); ++n) slug = base + "-" + std::to_string(n);
    slugs.push_back(slug);
  }
  return slugs;
}

FlightPictures::FlightPictures(Renderer& renderer, fs::path folder)
    : renderer_(renderer), folder_(std::move(folder)) {}

// Each call may find the folder already there, which is no error. The flag is set before the font
// check, so the warnings come once per object.
void FlightPictures::MakeFolder() {
  if (!checked_faces_) {
    checked_faces_ = true;
    for (const std::string& face : MissingFaces())
      std::cerr << "varn-panel: the face \"" << face << "\" is not installed; its windows are drawn in another\n";
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) throw UserError(folder_.string(), 0, "cannot create the picture folder: " + ec.message());
}

void FlightPictures::Snapshot(Host& host, const std::string& caption) {
  MakeFolder();
  renderer_.DrawWindows(host);
  Shot shot{caption, host.cycle(), {}};
  const std::vector<std::string> titles = renderer_.WindowTitles(host);
  const std::vector<std::string> slugs = WindowFileSlugs(titles);
  char number[8];
  // At least two digits, so the names sort in order up to 99. The number comes from the finished
  // shots: a snapshot that throws is not stored, and the next one takes its number again.
  std::snprintf(number, sizeof number, "%02zu", shots_.size() + 1);
  for (size_t i = 0; i < titles.size(); ++i) {
    const std::string& title = titles[i];
    std::string name = std::string(number) + "-" + FileSlug(caption);
    // slugs runs parallel to titles, so index i is the same window in both.
    if (titles.size() > 1) name += "-" + slugs[i];
    name += ".png";
    if (const std::string error = WritePng(renderer_.WindowPicture(title), folder_ / name); !error.empty())
      throw UserError("varn-panel", 0, error);
    shot.files.emplace_back(title, name);
  }
  // Stored last, once all its files are written, so the index never points at a picture that
  // failed.
  shots_.push_back(std::move(shot));
}

std::vector<fs::path> FlightPictures::WriteWindows(Host& host) {
  MakeFolder();
  renderer_.DrawWindows(host);
  std::vector<fs::path> written;
  const std::vector<std::string> titles = renderer_.WindowTitles(host);
  const std::vector<std::string> slugs = WindowFileSlugs(titles);
  for (size_t i = 0; i < titles.size(); ++i) {
    // No number in the name: a second call writes to the same names again.
    const fs::path path = folder_ / (slugs[i] + ".png");
    if (const std::string error = WritePng(renderer_.WindowPicture(titles[i]), path); !error.empty())
      throw UserError("varn-panel", 0, error);
    written.push_back(path);
  }
  return written;
}

bool FlightPictures::WriteIndex(const std::string& title) {
  // Tested before the file is opened, so a run without snapshots makes no index.
  if (shots_.empty()) return false;
  WholeFile file(folder_ / "index.html");
  std::ostream& out = file.out();
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>" << Html(title)
      << "</title>\n<style>body{background:#1b1d20;color:#e8e8e8;font-family:sans-serif;margin:2em}"
         "figure{margin:0 0 2.5em 0}figcaption{margin:.4em 0;font-size:1.1em}"
         "img{image-rendering:pixelated;border:1px solid #444}</style></head>\n<body>\n<h1>"
      << Html(title) << "</h1>\n";
  for (size_t i = 0; i < shots_.size(); ++i) {
    const Shot& s = shots_[i];
    // Whole seconds, the rest dropped; 754 is shown as 12 min 34 s.
    const int seconds = s.cycle / kCyclesPerSecond;
    out << "<figure>\n<figcaption>" << (i + 1) << ". " << Html(s.caption) << " &mdash; cycle " << s.cycle
        << ", " << seconds / 60 << " min " << seconds % 60 << " s</figcaption>\n";
    for (const auto& [window, file] : s.files)
      out << "<img src=\"" << Html(file) << "\" alt=\"" << Html(window + ": " + s.caption) << "\">\n";
    out << "</figure>\n";
  }
  out << "</body></html>\n";
  if (!file.Commit()) throw UserError("varn-panel", 0, file.error());
  return true;
}
