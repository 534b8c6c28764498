// C++'s <cmath> (and <math.h>, which is it in C++) compiles on newlib, and
// its functions compute: overloads for float, double and long double.
#include <math.h>

#include <cmath>
#include <cstdio>

#include <tavix/application.h>

extern "C" int32_t tavix_cpp_main(const tavix_api*) {
  volatile double two = 2.0;
  volatile long double two_long = 2.0L;
  std::printf("sqrt %.6f, hypot %g, floor %g, fma %g, isnan %d, signbit %d\n", std::sqrt(two),
              std::hypot(3.0, two * 2), std::floor(-1.5 * two), std::fma(two, 3.0, 1.0),
              std::isnan(std::nan("")) ? 1 : 0, std::signbit(-0.0) ? 1 : 0);
  std::printf("float %.3f, long double %.6Lf, pow %g\n", std::sqrt(static_cast<float>(two)),
              std::sqrt(two_long), ::pow(two, 10.0));
  return 0;
}
