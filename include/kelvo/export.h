// Export and calling-convention macros shared by every public header.
#ifndef KELVO_EXPORT_H_
#define KELVO_EXPORT_H_

#if defined(_WIN32)
#if defined(KELVO_BUILDING_LIBRARY)
#define KELVO_API __declspec(dllexport)
#else
#define KELVO_API __declspec(dllimport)
#endif
#define KELVO_INTERFACE
#else
#define KELVO_API __attribute__((visibility("default")))
#define KELVO_INTERFACE __attribute__((visibility("default")))
#endif

// GCC and Clang targeting Windows lay out virtual destructors the Itanium way (two slots);
// hosts built with MSVC expect one scalar deleting destructor in slot 0. The interfaces
// below emulate the MSVC layout whenever the compiler is not MSVC but the target is Windows.
#if defined(_WIN32) && !defined(_MSC_VER)
#define KELVO_MSVC_VTABLE_EMULATION 1
#else
#define KELVO_MSVC_VTABLE_EMULATION 0
#endif

#endif  // KELVO_EXPORT_H_
