/*
 * Answers once per process, on x86-64 only, whether the processor runs AVX2.
 */
#include "cli/six_digit_lines.h"

namespace tavelorin::six_digit_lines {

#if defined(__x86_64__)
bool processor_has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace tavelorin::six_digit_lines
