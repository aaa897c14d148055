// varn-link: the companion display stand-in. It prints, writes and watches
// the fields of the two display link blocks that the "FCU" and "FD" gauges
// share with the companion display module.
//
//   varn-link show                   both blocks, one line each
//   varn-link set FIELD VALUE        writes FIELD=VALUE (varn-link set Range 080)
//   varn-link watch [--interval MS] [--changes N]
//                                    prints both blocks, then each change
//   varn-link remove                 removes both block names (status 1 when
//                                    one stays)
//
// With VARN_LINK_NAMESPACE set it plays the companion of the panel run with
// the same namespace (fcu/link_layout.h).
//
// Field texts are printed with every byte outside printable ASCII (and the
// space) written as \xNN, since another process wrote them.
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/devices/link_blocks.h"
#include "host/words.h"

namespace {
constexpr int kStatusUsage = 2;
constexpr int kStatusFailure = 1;

int Usage() {
  std::cerr << "usage: varn-link show\n"
               "       varn-link set FIELD VALUE     (NDMode, MapMode, Item, Range, FDMode)\n"
               "       varn-link watch [--interval MS] [--changes N]\n"
               "       varn-link remove\n";
  return kStatusUsage;
}

// A block that exists but cannot be used is told apart from an absent one.
int Show() {
  for (const LinkBlockLayout* block : kLinkBlocks) std::cout << LinkBlockLine(*block, InspectLinkBlock(*block)) << "\n";
  return 0;
}

int Set(const std::string& key, const std::string& value) {
  for (const LinkBlockLayout* block : kLinkBlocks) {
    const LinkFieldLayout* field = FindLinkFieldLayout(*block, key.c_str());
    if (field == nullptr) continue;
    const std::string problem = CheckLinkValue(*field, value);
    if (!problem.empty()) {
      std::cerr << "varn-link: " << problem << "\n";
      return kStatusUsage;
    }
    const std::string error = WriteLinkField(*block, *field, value);
    if (!error.empty()) {
      std::cerr << "varn-link: " << error << "\n";
      return kStatusFailure;
    }
    return 0;
  }
  std::cerr << "varn-link: expected a field (NDMode, MapMode, Item, Range, FDMode), found \"" << key << "\"\n";
  return kStatusUsage;
}

int Watch(int argc, char** argv) {
  long interval_ms = 100;
  long changes = -1;  // until interrupted
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    long* into = arg == "--interval" ? &interval_ms : (arg == "--changes" ? &changes : nullptr);
    if (into == nullptr) {
      std::cerr << "varn-link: unknown option \"" << arg << "\"\n";
      return kStatusUsage;
    }
    const long max = into == &interval_ms ? 60000 : 1000000;
    if (i + 1 >= argc || !WholeNumber(argv[i + 1], 1, max, *into)) {
      std::cerr << "varn-link: expected a whole number from 1 to " << max << " after " << arg << "\n";
      return kStatusUsage;
    }
    ++i;
  }
  std::vector<LinkBlockFound> seen;
  for (const LinkBlockLayout* block : kLinkBlocks) {
    seen.push_back(InspectLinkBlock(*block));
    std::cout << LinkBlockLine(*block, seen.back()) << std::endl;
  }
  while (changes != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms));
    for (size_t b = 0; b < std::size(kLinkBlocks) && changes != 0; ++b) {
      const LinkBlockLayout& block = *kLinkBlocks[b];
      LinkBlockFound now = InspectLinkBlock(block);
      const bool both_present = now.status == LinkBlockFound::kPresent && seen[b].status == LinkBlockFound::kPresent;
      if (!both_present) {
        // A block that came, went or changed what is wrong with it.
        if (LinkBlockLine(block, now) != LinkBlockLine(block, seen[b])) {
          std::cout << LinkBlockLine(block, now) << std::endl;
          if (changes > 0) --changes;
        }
      } else {
        for (size_t f = 0; f < block.field_count && changes != 0; ++f) {
          if (now.texts[f] == seen[b].texts[f]) continue;
          std::cout << block.name << " " << PrintableLinkText(now.texts[f]) << std::endl;
          if (changes > 0) --changes;
        }
      }
      seen[b] = std::move(now);
    }
  }
  return 0;
}

// A block that is not there is already removed; one that stays is a failure.
int Remove() {
  int status = 0;
  for (const LinkBlockLayout* block : kLinkBlocks) {
    const std::string error = RemoveLinkBlock(*block);
    if (error.empty()) continue;
    std::cerr << "varn-link: " << error << "\n";
    status = kStatusFailure;
  }
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (const std::string problem = platform::SharedBlockNamespaceProblem(); !problem.empty()) {
    std::cerr << "varn-link: " << problem << "\n";
    return kStatusUsage;
  }
  const std::string command = argv[1];
  if (command == "show" && argc == 2) return Show();
  if (command == "set" && argc == 4) return Set(argv[2], argv[3]);
  if (command == "watch") return Watch(argc, argv);
  if (command == "remove" && argc == 2) return Remove();
  return Usage();
}
