#include "host/render/pictures.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "host/errors.h"
#include "host/host.h"

namespace fs = std::filesystem;

namespace {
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

std::string FileSlug(const std::string& text) {
  std::string slug;
  for (char c : text) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (word) slug += c;
    else if (c >= 'A' && c <= 'Z') slug += static_cast<char>(c - 'A' + 'a');
    else if (!slug.empty() && slug.back() != '-') slug += '-';
    if (slug.size() >= 48) break;
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug.empty() ? "panel" : slug;
}

FlightPictures::FlightPictures(Renderer& renderer, fs::path folder)
    : renderer_(renderer), folder_(std::move(folder)) {}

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
  char number[8];
  std::snprintf(number, sizeof number, "%02zu", shots_.size() + 1);
  for (const std::string& title : titles) {
    std::string name = std::string(number) + "-" + FileSlug(caption);
    if (titles.size() > 1) name += "-" + FileSlug(title);
    name += ".png";
    if (!WritePng(renderer_.WindowPicture(title), folder_ / name))
      throw UserError((folder_ / name).string(), 0, "cannot write the picture");
    shot.files.emplace_back(title, name);
  }
  shots_.push_back(std::move(shot));
}

std::vector<fs::path> FlightPictures::WriteWindows(Host& host) {
  MakeFolder();
  renderer_.DrawWindows(host);
  std::vector<fs::path> written;
  for (const std::string& title : renderer_.WindowTitles(host)) {
    const fs::path path = folder_ / (FileSlug(title) + ".png");
    if (!WritePng(renderer_.WindowPicture(title), path))
      throw UserError(path.string(), 0, "cannot write the picture");
    written.push_back(path);
  }
  return written;
}

bool FlightPictures::WriteIndex(const std::string& title) {
  if (shots_.empty()) return false;
  std::ofstream out(folder_ / "index.html", std::ios::binary);
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>" << Html(title)
      << "</title>\n<style>body{background:#1b1d20;color:#e8e8e8;font-family:sans-serif;margin:2em}"
         "figure{margin:0 0 2.5em 0}figcaption{margin:.4em 0;font-size:1.1em}"
         "img{image-rendering:pixelated;border:1px solid #444}</style></head>\n<body>\n<h1>"
      << Html(title) << "</h1>\n";
  for (size_t i = 0; i < shots_.size(); ++i) {
    const Shot& s = shots_[i];
    const int seconds = s.cycle / kCyclesPerSecond;
    out << "<figure>\n<figcaption>" << (i + 1) << ". " << Html(s.caption) << " &mdash; cycle " << s.cycle
        << ", " << seconds / 60 << " min " << seconds % 60 << " s</figcaption>\n";
    for (const auto& [window, file] : s.files)
      out << "<img src=\"" << Html(file) << "\" alt=\"" << Html(window + ": " + s.caption) << "\">\n";
    out << "</figure>\n";
  }
  out << "</body></html>\n";
  return static_cast<bool>(out);
}
