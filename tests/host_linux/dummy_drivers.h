// Runs the multimedia layer on SDL's dummy drivers for a scope, so that a
// test behaves the same wherever it runs; the environment is restored.
#pragma once

#include <cstdlib>
#include <string>

namespace qorven::test {

class DummyDrivers {
 public:
  DummyDrivers() {
    for (Saved& s : saved_) {
      const char* value = std::getenv(s.name);
      s.had = value != nullptr;
      s.value = s.had ? value : "";
      setenv(s.name, "dummy", 1);
    }
  }
  ~DummyDrivers() {
    for (const Saved& s : saved_)
      s.had ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
  }

 private:
  struct Saved {
    const char* name;
    bool had;
    std::string value;
  };
  Saved saved_[2] = {{"SDL_VIDEODRIVER", false, ""}, {"SDL_AUDIODRIVER", false, ""}};
};

}  // namespace qorven::test
