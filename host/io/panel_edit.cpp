/*
 * Cuts panel text into lines that keep their own ends, rewrites fields of VARN gauge lines,
 * inserts new gauge lines into a section and joins the lines again. Editing and the line diff work
 * on strings alone; only the save touches the disk. The save needs the text as first read beside
 * the new text, so the caller has to keep both. An edit that cannot be made throws UserError
 * before any text is returned, so a list of edits and additions takes effect whole or not at all.
 */
#include "host/io/panel_edit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "host/errors.h"
#include "host/io/text.h"

namespace fs = std::filesystem;

namespace {
// The file's lines as the panel reader numbers them, each with its end
// ("\n", "\r\n" or none for the last).
struct Line {
  std::string body;
  std::string end;
};

// Joining the result gives back the same bytes. Empty text has no lines, and a final "\n" starts
// no further empty one: "a\r\nb" gives "a" with "\r\n", then "b" with no end.
std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    Line l;
    if (nl == std::string::npos) {
      l.body = text.substr(at);
      at = text.size();
    } else {
      l.body = text.substr(at, nl - at);
      l.end = "\n";
      at = nl + 1;
    }
    // Kept out of the body, the '\r' can neither end up inside a rewritten line nor make two
    // bodies differ.
    if (!l.body.empty() && l.body.back() == '\r') {
      l.body.pop_back();
      l.end = "\r" + l.end;
    }
    lines.push_back(std::move(l));
  }
  return lines;
}

std::string Join(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += l.body + l.end;
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Where the line's comment begins (or its end).
size_t CommentAt(const std::string& body) { return std::min({body.find("//"), body.find(';'), body.size()}); }

// `..\Gauges\VARN.gau!Baro` is cut to `VARN.gau`, lowered and stripped to `varn`, so it matches.
// Nothing but blanks after the '!' does not.
bool NamesVarn(const std::string& id) {
  const size_t bang = id.find('!');
  if (bang == std::string::npos) return false;
  std::string module = Trim(id.substr(0, bang));
  const size_t slash = module.find_last_of("\\/");
  if (slash != std::string::npos) module = module.substr(slash + 1);
  module = Lower(module);
  if (module.size() > 4 && module.compare(module.size() - 4, 4, ".gau") == 0) module.resize(module.size() - 4);
  return module == "varn" && !Trim(id.substr(bang + 1)).empty();
}

// A ';' or '//' would start a comment when the panel is next read and cut the text short; a line
// break would split the line. Commas may stay, and empty text passes.
void CheckParameters(const std::string& p, const std::string& file) {
  for (unsigned char c : p) {
    if (c < 0x20 || c > 0x7E || c == ';')
      throw UserError(file, 0, "expected a parameter text of printable ASCII without ';', found " + Quoted(p));
  }
  if (p.find("//") != std::string::npos) throw UserError(file, 0, "expected a parameter text without '//', found " + Quoted(p));
}

// The gauge line with its fields replaced: the module as the line names it,
// the separators it uses, the parameter text as it was unless edited, and
// what follows the value (blanks, a comment) untouched.
std::string EditLine(const std::string& body, const GaugeEdit& e, const std::string& file) {
  const size_t eq = body.find('=');
  const size_t comment = CommentAt(body);
  // An '=' behind the comment mark belongs to the comment, so such a line has no key.
  if (eq == std::string::npos || eq > comment) throw UserError(file, e.line, "expected a VARN gauge line to edit");
  const std::string key = Lower(Trim(body.substr(0, eq)));
  std::string value = body.substr(eq + 1, comment - eq - 1);
  size_t value_end = value.size();
  while (value_end > 0 && std::isspace(static_cast<unsigned char>(value[value_end - 1]))) --value_end;
  const std::string tail = value.substr(value_end) + body.substr(comment);
  value.resize(value_end);
  std::vector<std::string> fields;
  {
    std::string f;
    std::istringstream in(value);
    while (std::getline(in, f, ',')) fields.push_back(f);
    // getline yields no empty field after a final comma: "VARN!Baro,10," would give two fields
    // instead of three, and the comma would be lost on rejoining.
    if (!value.empty() && value.back() == ',') fields.emplace_back();
  }
  if (key.rfind("gauge", 0) != 0 || fields.empty() || !NamesVarn(Trim(fields[0])))
    throw UserError(file, e.line, "expected a VARN gauge line to edit, found " + Quoted(Trim(body)));
  // The separator the line uses after its commas.
  const std::string gap = fields.size() > 1 && !fields[1].empty() && fields[1][0] == ' ' ? " " : "";
  // A field that is not edited comes back raw, with its own blanks; one the line lacks becomes 0.
  auto number = [&](size_t i, std::optional<int> v) -> std::string {
    if (v) return gap + std::to_string(*v);
    return i < fields.size() ? fields[i] : gap + "0";
  };
  std::string out = fields[0];
  out += "," + number(1, e.x) + "," + number(2, e.y);
  // Parameters are the sixth field, so setting them forces both sizes out: `VARN!Baro, 10, 20`
  // given the parameters 5 becomes `VARN!Baro, 10, 20, 0, 0, 5`.
  const bool sized = e.w || e.h || fields.size() > 3 || e.parameters;
  if (sized) {
    // A width alone needs a line that already has a height. A height alone needs one that has a
    // width, which `number` would otherwise fill in as 0.
    if ((e.w && !e.h && fields.size() <= 4) || (e.h && !e.w && fields.size() <= 3))
      throw UserError(file, e.line, "expected both a width and a height for a line that gives neither");
    out += "," + number(3, e.w);
    if (e.h || fields.size() > 4 || e.parameters) out += "," + number(4, e.h);
  }
  if (e.parameters) {
    CheckParameters(*e.parameters, file);
    // Empty text removes the old parameters, as the fields from the sixth on are not copied in
    // this branch.
    if (!e.parameters->empty()) out += "," + gap + *e.parameters;
  } else {
    // Parameter text may hold commas and was split at them, so it runs to the last field.
    for (size_t i = 5; i < fields.size(); ++i) out += "," + fields[i];
  }
  return body.substr(0, eq + 1) + out + tail;
}
}  // namespace

std::string EditPanelText(const std::string& text, const std::string& file, const std::vector<GaugeEdit>& edits,
                          const std::vector<GaugeAddition>& additions) {
  std::vector<Line> lines = SplitLines(text);
  // Edits carry line numbers of the text as given, counted from 1. They have to come before the
  // additions, whose inserted lines shift those below.
  for (const GaugeEdit& e : edits) {
    if (e.line < 1 || static_cast<size_t>(e.line) > lines.size())
      throw UserError(file, e.line, "expected the line of a VARN gauge to edit");
    Line& l = lines[static_cast<size_t>(e.line - 1)];
    l.body = EditLine(l.body, e, file);
  }
  if (additions.empty()) return Join(lines);
  // The file's own line end for new lines.
  const bool crlf = text.find("\r\n") != std::string::npos;
  const std::string end = crlf ? "\r\n" : "\n";
  for (const GaugeAddition& a : additions) {
    // The section's last line that holds anything, and its gauge numbers.
    std::optional<size_t> last;
    bool inside = false;
    std::set<int> numbers;
    // Scanned anew for each addition, since the one before moved lines and took a number: two
    // additions to a section that ends at gauge01 become gauge02 and gauge03.
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string s = Trim(lines[i].body.substr(0, CommentAt(lines[i].body)));
      if (!s.empty() && s[0] == '[') {
        const size_t close = s.find(']');
        inside = close != std::string::npos && Lower(Trim(s.substr(1, close - 1))) == Lower(a.section);
        // The header counts too, so a section without entries gets its gauge right below it.
        if (inside) last = i;
        continue;
      }
      if (!inside || s.empty()) continue;
      last = i;
      const std::string key = Lower(Trim(s.substr(0, s.find('='))));
      if (key.rfind("gauge", 0) == 0 && key.size() > 5 && std::isdigit(static_cast<unsigned char>(key[5])))
        numbers.insert(std::atoi(key.c_str() + 5));
    }
    if (!last) throw UserError(file, 0, "the panel has no section [" + a.section + "] to add " + a.name + " to");
    if (a.name.empty() || a.name.find_first_of(",;=\r\n") != std::string::npos)
      throw UserError(file, 0, "expected a gauge name, found " + Quoted(a.name));
    // One above the highest, leaving gaps alone: 0, 1 and 5 give gauge06.
    const int n = numbers.empty() ? 0 : *numbers.rbegin() + 1;
    char key[24];
    std::snprintf(key, sizeof key, "gauge%02d", n);
    std::string body = std::string(key) + "=VARN!" + a.name + ", " + std::to_string(a.x) + ", " + std::to_string(a.y) +
                       ", " + std::to_string(a.w) + ", " + std::to_string(a.h);
    if (a.parameters) {
      CheckParameters(*a.parameters, file);
      if (!a.parameters->empty()) body += ", " + *a.parameters;
    }
    // Used only before the insert, which may move the lines and leave this reference dangling.
    Line& after = lines[*last];
    if (after.end.empty()) after.end = end;  // the file's last line gains its end
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*last + 1), Line{body, end});
  }
  return Join(lines);
}

// Compares bodies only, so a changed line end does not show. "-" lines are numbered as in
// `before`, "+" lines as in `after`: A, B turned into A, N, B prints "+2: N".
std::string PanelLineDiff(const std::string& before, const std::string& after) {
  const std::vector<Line> a = SplitLines(before), b = SplitLines(after);
  // The edits keep every line and add some: walk both, the added lines being
  // those of `after` that do not match the next line of `before`.
  std::ostringstream out;
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i].body == b[j].body) {
      ++i, ++j;
      continue;
    }
    // An added line: the rest of `before` shows up further on.
    const bool added = j < b.size() && (i >= a.size() || (j + 1 < b.size() && a[i].body == b[j + 1].body));
    if (added) {
      out << "+" << j + 1 << ": " << b[j].body << "\n";
      ++j;
      continue;
    }
    // Neither equal nor added: an edited line, shown old then new, and both sides step on
    // together.
    if (i < a.size()) out << "-" << i + 1 << ": " << a[i].body << "\n";
    if (j < b.size()) out << "+" << j + 1 << ": " << b[j].body << "\n";
    ++i, ++j;
  }
  return out.str();
}

void SavePanelFile(const fs::path& path, const std::string& read, const std::string& text) {
  const std::string shown = path.string();
  std::error_code ec;
  // The link itself is looked at, not its target: the rename below would replace the link and
  // leave the target unchanged.
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::is_regular_file(status))
    throw UserError(shown, 0, "not saved: expected the panel file to be a regular file (not a link or a folder)");
  // The new text was built from `read`, so saving over a newer file would drop what changed there.
  if (ReadTextFile(shown, "panel file") != read)
    throw UserError(shown, 0, "not saved: the file changed on disk since it was read; read it again");
  // Temporary files go in the panel's own folder because a rename cannot cross file systems. A
  // bare file name has no parent, hence ".".
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  auto write = [&](const fs::path& to, const std::string& bytes) {
#ifndef _WIN32
    struct stat st {};
    // The new file takes the panel's permission bits, less the umask, as the rename puts a
    // different file in its place.
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
    // O_EXCL refuses a name that already exists, links included, so no other file is overwritten.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    size_t done = 0;
    // write may take fewer bytes than asked for, so it goes on from where it stopped; a short
    // total counts as failure.
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // The bytes have to reach the disk before the rename, or a crash could leave the panel's name
    // on an incomplete file.
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when writing failed.
    return ::close(fd) == 0 && ok;
#else
    if (fs::exists(to)) return false;
    std::ofstream out(to, std::ios::binary);
    out << bytes;
    out.flush();
    return static_cast<bool>(out);
#endif
  };
  // Each new file under a name of its own, then renamed into place: the
  // backup first, the panel last, so that a failure leaves the panel whole.
  const std::string stem = "." + path.filename().string() + ".varn-" + std::to_string(
#ifndef _WIN32
                                                                          ::getpid()
#else
                                                                          0
#endif
                                                                      );
  const fs::path backup_temp = folder / (stem + ".bak"), temp = folder / (stem + ".new");
  // Leftovers under the same name would make the exclusive create fail; that there are usually
  // none is no error.
  fs::remove(backup_temp, ec);
  fs::remove(temp, ec);
  if (!write(backup_temp, read)) throw UserError(shown, 0, "not saved: cannot write the backup beside it");
  // Replaces an earlier backup, so ".bak" holds the text from just before the latest save.
  fs::rename(backup_temp, fs::path(shown + ".bak"), ec);
  if (ec) {
    fs::remove(backup_temp, ec);
    throw UserError(shown, 0, "not saved: cannot keep the backup " + Quoted(shown + ".bak"));
  }
  if (!write(temp, text)) {
    fs::remove(temp, ec);
    throw UserError(shown, 0, "not saved: cannot write the new file beside it");
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw UserError(shown, 0, "not saved: cannot replace it (" + ec.message() + ")");
  }
}
