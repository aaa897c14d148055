// varn-panel serve: the cockpit in a browser. Loads the module and the panel
// as `run` does, serves the page, and runs the live cycle until interrupted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/serve/options.h"

// The whole of a serving cockpit: the host, the renderer, the live cycle and
// the server, bound to its port once made.
class ServeSession {
 public:
  // `program_dir` holds the module, the sound library and Sound/ unless the
  // options say otherwise. Throws UserError for a bad panel or script, or a
  // port in use.
  ServeSession(const ServeOptions& options, const std::filesystem::path& program_dir);
  ~ServeSession();
  ServeSession(const ServeSession&) = delete;
  ServeSession& operator=(const ServeSession&) = delete;

  uint16_t port() const;
  // The address to open, with the token when one is asked.
  std::string Url() const;
  const std::string& token() const;

  // The live cycle on this thread until Stop (from any thread).
  void Run();
  void Stop();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The command: argv[2] onwards are serve's options. Ends 0 after SIGINT or
// SIGTERM, 2 for a user's mistake.
int Serve(int argc, char** argv);
