/* Every function of ISO C17's library that newlib declares, by address: the
 * link must find them all. Not here, because newlib 3.3 has no declaration of
 * them for x86_64: <threads.h> (__STDC_NO_THREADS__), <uchar.h>, timespec_get, and the long
 * double forms of <math.h> and <complex.h> with nexttoward. */
#include <complex.h>
#include <ctype.h>
#include <fenv.h>
#include <inttypes.h>
#include <locale.h>
#include <math.h>
#include <setjmp.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>
#include <wctype.h>

#include "iso_c_functions.h"

/* Casts through a common type; calling through it is never done. */
#define F(name) (iso_c_function) & name,

/* Builds a constant table of library function addresses, so that linking this object forces the
   linker to resolve each name listed. Each F(name) casts one address to the common pointer type
   and supplies its own trailing comma, which is why the entries need no separators. The name is
   followed by that comma and not by a parenthesis, so a function-like macro such as a header's
   getc is not expanded and the real function is referenced. The probe program walks the table with
   the count below, compares each entry with NULL and prints how many are null; it calls none
   through the table. */
const iso_c_function IsoCFunctions[] = {
    /* <ctype.h> */
    F(isalnum) F(isalpha) F(isblank) F(iscntrl) F(isdigit) F(isgraph) F(islower) F(isprint)
        F(ispunct) F(isspace) F(isupper) F(isxdigit) F(tolower) F(toupper)
    /* <fenv.h> */
    F(feclearexcept) F(fegetexceptflag) F(feraiseexcept) F(fesetexceptflag) F(fetestexcept)
        F(fegetround) F(fesetround) F(fegetenv) F(feholdexcept) F(fesetenv) F(feupdateenv)
    /* <inttypes.h> */
    F(imaxabs) F(imaxdiv) F(strtoimax) F(strtoumax) F(wcstoimax) F(wcstoumax)
    /* <locale.h> */
    F(setlocale) F(localeconv)
    /* <setjmp.h> */
    F(longjmp)
    /* <signal.h> */
    F(signal) F(raise)
    /* <stdio.h> */
    F(remove) F(rename) F(tmpfile) F(tmpnam) F(fclose) F(fflush) F(fopen) F(freopen) F(setbuf)
        F(setvbuf) F(fprintf) F(fscanf) F(printf) F(scanf) F(snprintf) F(sprintf) F(sscanf)
            F(vfprintf) F(vfscanf) F(vprintf) F(vscanf) F(vsnprintf) F(vsprintf) F(vsscanf) F(fgetc)
                F(fgets) F(fputc) F(fputs) F(getc) F(getchar) F(putc) F(putchar) F(puts) F(ungetc)
                    F(fread) F(fwrite) F(fgetpos) F(fseek) F(fsetpos) F(ftell) F(rewind) F(clearerr)
                        F(feof) F(ferror) F(perror)
    /* <stdlib.h> */
    F(atof) F(atoi) F(atol) F(atoll) F(strtod) F(strtof) F(strtold) F(strtol) F(strtoul) F(strtoull)
        F(rand) F(srand) F(aligned_alloc) F(calloc) F(free) F(malloc) F(realloc) F(abort) F(atexit)
            F(at_quick_exit) F(exit) F(_Exit) F(getenv) F(quick_exit) F(system) F(bsearch) F(qsort)
                F(abs) F(labs) F(llabs) F(div) F(ldiv) F(lldiv) F(mblen) F(mbtowc) F(wctomb)
                    F(mbstowcs) F(wcstombs)
    /* <string.h> */
    F(memcpy) F(memmove) F(strcpy) F(strncpy) F(strcat) F(strncat) F(memcmp) F(strcmp) F(strcoll)
        F(strncmp) F(strxfrm) F(memchr) F(strchr) F(strcspn) F(strpbrk) F(strrchr) F(strspn)
            F(strstr) F(strtok) F(memset) F(strerror) F(strlen)
    /* <time.h> */
    F(clock) F(difftime) F(mktime) F(time) F(asctime) F(ctime) F(gmtime) F(localtime) F(strftime)
    /* <wchar.h> */
    F(fwprintf) F(fwscanf) F(swprintf) F(swscanf) F(vfwprintf) F(vfwscanf) F(vswprintf) F(vswscanf)
        F(vwprintf) F(vwscanf) F(wprintf) F(wscanf) F(fgetwc) F(fgetws) F(fputwc) F(fputws) F(fwide)
            F(getwc) F(getwchar) F(putwc) F(putwchar) F(ungetwc) F(wcstod) F(wcstof) F(wcstold)
                F(wcstol) F(wcstoll) F(wcstoul) F(wcstoull) F(wcscpy) F(wcsncpy) F(wmemcpy)
                    F(wmemmove) F(wcscat) F(wcsncat) F(wcscmp) F(wcscoll) F(wcsncmp) F(wcsxfrm)
                        F(wmemcmp) F(wcschr) F(wcscspn) F(wcspbrk) F(wcsrchr) F(wcsspn) F(wcsstr)
                            F(wcstok) F(wmemchr) F(wcslen) F(wmemset) F(wcsftime) F(btowc) F(wctob)
                                F(mbsinit) F(mbrlen) F(mbrtowc) F(wcrtomb) F(mbsrtowcs) F(wcsrtombs)
    /* <wctype.h> */
    F(iswalnum) F(iswalpha) F(iswblank) F(iswcntrl) F(iswdigit) F(iswgraph) F(iswlower) F(iswprint)
        F(iswpunct) F(iswspace) F(iswupper) F(iswxdigit) F(iswctype) F(wctype) F(towlower)
            F(towupper) F(towctrans) F(wctrans)
    /* <complex.h>, with the float forms */
    F(cabs) F(cabsf) F(cacos) F(cacosf) F(cacosh) F(cacoshf) F(carg) F(cargf) F(casin) F(casinf)
        F(casinh) F(casinhf) F(catan) F(catanf) F(catanh) F(catanhf) F(ccos) F(ccosf) F(ccosh)
            F(ccoshf) F(cexp) F(cexpf) F(cimag) F(cimagf) F(clog) F(clogf) F(conj) F(conjf) F(cpow)
                F(cpowf) F(cproj) F(cprojf) F(creal) F(crealf) F(csin) F(csinf) F(csinh) F(csinhf)
                    F(csqrt) F(csqrtf) F(ctan) F(ctanf) F(ctanh) F(ctanhf)
    /* <math.h>, with the float forms */
    F(acos) F(acosf) F(asin) F(asinf) F(atan) F(atanf) F(atan2) F(atan2f) F(cos) F(cosf) F(sin) F(
        sinf) F(tan) F(tanf) F(acosh) F(acoshf) F(asinh) F(asinhf) F(atanh) F(atanhf) F(cosh)
        F(coshf) F(sinh) F(sinhf) F(tanh) F(tanhf) F(exp) F(expf) F(exp2) F(exp2f) F(expm1) F(
            expm1f) F(frexp) F(frexpf) F(ilogb) F(ilogbf) F(ldexp) F(ldexpf) F(log) F(logf) F(log10)
            F(log10f) F(log1p) F(log1pf) F(log2) F(log2f) F(logb) F(logbf) F(modf) F(modff)
                F(scalbn) F(scalbnf) F(scalbln) F(scalblnf) F(cbrt) F(cbrtf) F(fabs) F(fabsf)
                    F(hypot) F(hypotf) F(pow) F(powf) F(sqrt) F(sqrtf) F(erf) F(erff) F(erfc)
                        F(erfcf) F(lgamma) F(lgammaf) F(tgamma) F(tgammaf) F(ceil) F(ceilf) F(floor)
                            F(floorf) F(nearbyint) F(nearbyintf) F(rint) F(rintf) F(lrint) F(lrintf)
                                F(llrint) F(llrintf) F(round) F(roundf) F(lround) F(lroundf)
                                    F(llround) F(llroundf) F(trunc) F(truncf) F(fmod) F(fmodf)
                                        F(remainder) F(remainderf) F(remquo) F(remquof) F(copysign)
                                            F(copysignf) F(nan) F(nanf) F(nextafter) F(nextafterf)
                                                F(fdim) F(fdimf) F(fmax) F(fmaxf) F(fmin) F(fminf)
                                                    F(fma) F(fmaf)};

/* The count has to be computed in this file, because the header declares the array without a bound
   and sizeof cannot be applied to it there. Dividing the bytes of the whole array by the bytes of
   one pointer gives the number of entries: with 8-byte pointers, an array of 800 bytes gives 100.
   The compiler works it out from the initialiser, so adding or removing an F(name) above changes
   the count with no second edit, and a name listed twice would count twice. The probe's loop stops
   at this value, as the table has no end marker. */
const size_t IsoCFunctionCount = sizeof IsoCFunctions / sizeof IsoCFunctions[0];
