// Run-time choice of SIMD row kernels.
//
// A per-frame pixel routine has a plain scalar row kernel (the reference), an SSE2 one (the
// x86-64 baseline, compiled everywhere) and, where it pays, an AVX2 one in a source file named
// *_avx2.cc. Only those files are compiled with -mavx2 (kelvo_avx2_sources in
// cmake/KelvoSimd.cmake), and their kernels run only after HasAvx2() said yes, so the library
// runs on processors without AVX2. The kernel is chosen once per frame or per configuration by
// a Best...RowKernel() function and the frame loop calls it row after row:
//
//   FooRowKernel BestFooRowKernel() {
//     if (HasAvx2()) return &FooRowAvx2;
//     if (HasSse2()) return &FooRowSse2;
//     return &FooRowScalar;
//   }
//
// An *_avx2.cc file includes only declarations and intrinsics headers and keeps its helpers in
// an unnamed namespace: an inline function or template compiled there would carry AVX2
// instructions, and the linker may keep that copy for callers on any processor.
#ifndef KELVO_CORE_CPU_FEATURES_H_
#define KELVO_CORE_CPU_FEATURES_H_

namespace kelvo {

// Instruction sets a row kernel may use, in ascending order.
enum class SimdLevel : int { kScalar = 0, kSse2 = 1, kAvx2 = 2 };

// What this processor and its operating system support, detected once (safe from any thread),
// capped by LimitSimdLevel. The library reads no environment variable: a program that wants a
// lesser level (the test programs, under KELVO_SIMD) sets the cap itself.
SimdLevel CpuSimdLevel();
inline bool HasSse2() { return CpuSimdLevel() >= SimdLevel::kSse2; }
inline bool HasAvx2() { return CpuSimdLevel() >= SimdLevel::kAvx2; }

// Caps the level for kernels chosen from now on and returns the previous cap; SimdLevel::kAvx2
// lifts it. Lets tests and benchmarks run the kernels a lesser processor would get.
SimdLevel LimitSimdLevel(SimdLevel cap);

// Lowers the cap to cap for its lifetime (never lifts it) and restores the previous one.
class ScopedSimdLimit {
 public:
  explicit ScopedSimdLimit(SimdLevel cap) : previous_(LimitSimdLevel(cap)) {
    if (previous_ < cap) {
      LimitSimdLevel(previous_);
    }
  }
  ~ScopedSimdLimit() { LimitSimdLevel(previous_); }
  ScopedSimdLimit(const ScopedSimdLimit&) = delete;
  ScopedSimdLimit& operator=(const ScopedSimdLimit&) = delete;

 private:
  SimdLevel previous_;
};

}  // namespace kelvo

#endif  // KELVO_CORE_CPU_FEATURES_H_
