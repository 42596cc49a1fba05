#include "platform/posix/fontconfig_lock.h"

#include <pthread.h>

namespace kelvo::platform {
namespace {

// Statically initialised: no constructor runs at load time and none at exit.
pthread_mutex_t fontconfig_mutex = PTHREAD_MUTEX_INITIALIZER;

}  // namespace

FontconfigGuard::FontconfigGuard() { pthread_mutex_lock(&fontconfig_mutex); }

FontconfigGuard::~FontconfigGuard() { pthread_mutex_unlock(&fontconfig_mutex); }

}  // namespace kelvo::platform
