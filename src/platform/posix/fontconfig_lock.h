// fontconfig is not safe to call from several threads at once (its configuration and
// caches are shared), so every call the library makes into it holds one process-wide lock
// through this guard. Fonts are made rarely, so nothing waits on it for long.
#ifndef KELVO_PLATFORM_POSIX_FONTCONFIG_LOCK_H_
#define KELVO_PLATFORM_POSIX_FONTCONFIG_LOCK_H_

namespace kelvo::platform {

class FontconfigGuard {
 public:
  FontconfigGuard();
  ~FontconfigGuard();
  FontconfigGuard(const FontconfigGuard&) = delete;
  FontconfigGuard& operator=(const FontconfigGuard&) = delete;
};

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_POSIX_FONTCONFIG_LOCK_H_
