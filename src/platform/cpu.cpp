// The processor's features, asked of the compiler's runtime once.
#include "platform/cpu.h"

bool cpuHasAvx2()
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}
