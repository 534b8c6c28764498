// fnmatch of <fnmatch.h>, which newlib declares but does not build for this
// target: shell patterns with *, ?, bracket expressions (ranges, ! or ^,
// character classes) and backslash escapes, and the flags FNM_NOESCAPE,
// FNM_PATHNAME, FNM_PERIOD, FNM_LEADING_DIR and FNM_CASEFOLD.
#include <ctype.h>
#include <fnmatch.h>
#include <string.h>

namespace {

int folded(int c, int flags) {
  return (flags & FNM_CASEFOLD) != 0 ? tolower(c) : c;
}

// A period that a pattern must match explicitly: at the start, or with
// FNM_PATHNAME after a slash.
bool leading_period(const char* string, const char* start, int flags) {
  return *string == '.' && (flags & FNM_PERIOD) != 0 &&
         (string == start || ((flags & FNM_PATHNAME) != 0 && string[-1] == '/'));
}

bool in_class(const char* name, size_t length, int c) {
  struct Class {
    const char* name;
    int (*test)(int);
  };
  static const Class kClasses[] = {{"alnum", isalnum}, {"alpha", isalpha}, {"blank", isblank},
                                   {"cntrl", iscntrl}, {"digit", isdigit}, {"graph", isgraph},
                                   {"lower", islower}, {"print", isprint}, {"punct", ispunct},
                                   {"space", isspace}, {"upper", isupper}, {"xdigit", isxdigit}};
  for (const Class& one : kClasses)
    if (strlen(one.name) == length && strncmp(one.name, name, length) == 0)
      return one.test(c) != 0;
  return false;
}

// The character at *pattern in a bracket expression, escapes read; moves on.
int bracket_character(const char** pattern, int flags) {
  if (**pattern == '\\' && (flags & FNM_NOESCAPE) == 0 && (*pattern)[1] != '\0')
    ++*pattern;
  return static_cast<unsigned char>(*(*pattern)++);
}

// Whether c matches the bracket expression after '[' at *pattern, which then
// points past its ']'; -1 when there is no closing ']' (the '[' is itself).
int bracket(const char** pattern, int c, int flags) {
  const char* p = *pattern;
  bool negated = *p == '!' || *p == '^';
  if (negated)
    ++p;
  bool matched = false;
  for (bool first = true; first || *p != ']'; first = false) {
    if (*p == '\0')
      return -1;
    if (p[0] == '[' && p[1] == ':') {
      const char* end = strstr(p + 2, ":]");
      if (end == nullptr)
        return -1;
      matched |= in_class(p + 2, static_cast<size_t>(end - p - 2), c);
      p = end + 2;
      continue;
    }
    int low = bracket_character(&p, flags);
    int high = low;
    if (p[0] == '-' && p[1] != ']' && p[1] != '\0') {
      ++p;
      high = bracket_character(&p, flags);
    }
    int folded_c = folded(c, flags);
    matched |= (low <= c && c <= high) ||
               (folded(low, flags) <= folded_c && folded_c <= folded(high, flags));
  }
  *pattern = p + 1;
  return matched != negated ? 1 : 0;
}

bool one_character_allowed(const char* string, const char* start, int flags) {
  return *string != '\0' && !(*string == '/' && (flags & FNM_PATHNAME) != 0) &&
         !leading_period(string, start, flags);
}

int match(const char* pattern, const char* string, const char* start, int flags) {
  for (;;) {
    int p = static_cast<unsigned char>(*pattern++);
    switch (p) {
      case '\0':
        return *string == '\0' || ((flags & FNM_LEADING_DIR) != 0 && *string == '/') ? 0
                                                                                     : FNM_NOMATCH;
      case '?':
        if (!one_character_allowed(string, start, flags))
          return FNM_NOMATCH;
        ++string;
        break;
      case '*':
        while (*pattern == '*')
          ++pattern;
        if (leading_period(string, start, flags))
          return FNM_NOMATCH;
        for (const char* rest = string;; ++rest) {
          if (match(pattern, rest, start, flags) == 0)
            return 0;
          if (*rest == '\0' || (*rest == '/' && (flags & FNM_PATHNAME) != 0))
            return FNM_NOMATCH;
        }
      case '[': {
        if (!one_character_allowed(string, start, flags))
          return FNM_NOMATCH;
        const char* after = pattern;
        int found = bracket(&after, static_cast<unsigned char>(*string), flags);
        if (found == 0 || (found < 0 && *string != '['))
          return FNM_NOMATCH;
        if (found > 0)
          pattern = after;
        ++string;
        break;
      }
      case '\\':
        if ((flags & FNM_NOESCAPE) == 0 && *pattern != '\0')
          p = static_cast<unsigned char>(*pattern++);
        [[fallthrough]];
      default:
        if (folded(p, flags) != folded(static_cast<unsigned char>(*string), flags))
          return FNM_NOMATCH;
        ++string;
    }
  }
}

}  // namespace

extern "C" int fnmatch(const char* pattern, const char* string, int flags) {
  return match(pattern, string, string, flags);
}
