// What the processor offers beyond its architecture's baseline, asked once.
#pragma once

// True on an x86 processor with AVX2 (and the system's support for its registers); false on
// any other processor and in WebAssembly. The wide kernels (cross-fade, melt, checksum) choose
// by it, once each.
bool cpuHasAvx2();
