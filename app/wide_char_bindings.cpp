// newlib's wide-character classes ask to translate Japanese character sets
// into Unicode, but this newlib is built without multibyte locales: only the
// C locale exists, whose wide characters already are Unicode.
#include <wchar.h>

struct __locale_t;

extern "C" {

wint_t _jp2uc_l(wint_t character, struct __locale_t*) {
  return character;
}

wint_t _uc2jp_l(wint_t character, struct __locale_t*) {
  return character;
}

}  // extern "C"
