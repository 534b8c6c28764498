// The example application: a self-test of what compiled C++ needs from the
// application runtime (static construction order, heap, containers, RTTI,
// exceptions with unwinding, the refused descriptor calls, static
// destruction). Exit code 0 and two PASS lines on success.
#include <errno.h>
#include <fcntl.h>

#include <string>
#include <vector>

#include <tavix/application.h>

namespace {

// Each constructor appends its digit, so the right order goes 0, 1, 12, 123. The zero is a
// constant initializer, in place before any constructor runs.
int InitializationOrder = 0;
int DestructionCount = 0;
const tavix_api* ApplicationApi = nullptr;

class Ordered {
 public:
  explicit Ordered(int number) : number_(number) {
    InitializationOrder = InitializationOrder * 10 + number;
  }
  // First is constructed first and so destroyed last, after Object's destructor has had the chance
  // to zero the order. The line therefore vouches for both, and needs the api to outlive
  // tavix_cpp_main.
  ~Ordered() {
    if (number_ == 1 && ApplicationApi != nullptr && InitializationOrder == 123)
      ApplicationApi->text_write("C++ GLOBAL DESTRUCTOR PASS\n");
  }

 private:
  int number_;
};

class Global {
 public:
  // At 47 characters the text exceeds the usual in-object string buffer, so the heap must already
  // work before main.
  Global() : text_("A global C++ object allocated by the TAVIX heap") {
    InitializationOrder = InitializationOrder * 10 + 3;
  }
  ~Global() {
    if (DestructionCount != 1)
      InitializationOrder = 0;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class Base {
 public:
  virtual ~Base() = default;
};

class Derived : public Base {
 public:
  ~Derived() override {}
};

// Counts unwinding: the one Guard is destroyed only as the exception leaves throw_from_function.
class Guard {
 public:
  ~Guard() { ++DestructionCount; }
};

// Lower priorities run earlier, and Object, having none, follows both.
Ordered First __attribute__((init_priority(101))) (1);
Ordered Second __attribute__((init_priority(102))) (2);
Global Object;

__attribute__((noinline)) void throw_from_function() {
  Guard guard;
  throw 42;
}

bool downcast_works() {
  Base* object = new Derived;
  bool cast = dynamic_cast<Derived*>(object) != nullptr;
  delete object;
  return cast;
}

bool open_is_refused() {
  // Cleared so that an ENOSYS from an earlier call cannot pass the check.
  errno = 0;
  return open("unsupported", 0) == -1 && errno == ENOSYS;
}

bool holds_copy_of_object(const std::vector<std::string>& texts) {
  if (texts.size() != 1)
    return false;
  const std::string& copy = texts.front();
  // The emptiness check matters if Object was never constructed, when two empty strings would
  // compare equal.
  return copy.size() == Object.text().size() && !copy.empty() && copy == Object.text();
}

}  // namespace

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  ApplicationApi = api;
  std::vector<std::string> texts;
  texts.push_back(Object.text());
  bool cast = downcast_works();
  bool refused = open_is_refused();
  // Stays false if nothing is thrown, so a lost exception fails the test.
  bool passed = false;
  try {
    throw_from_function();
  } catch (int value) {
    passed = value == 42 && DestructionCount == 1 && cast && refused &&
             InitializationOrder == 123 && holds_copy_of_object(texts);
  }
  if (!passed) {
    api->text_write("C++ FEATURE TEST FAILED\n");
    return 1;
  }
  api->text_write("C++ CONSTRUCTORS STL RTTI EXCEPTIONS PASS\n");
  return 0;
}
