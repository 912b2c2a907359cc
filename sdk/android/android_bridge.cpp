/*
 * Chooses the bridge at compile time; the JNI one is built on first use and shared between
 * threads.
 */
#include "sdk/android/android_bridge.h"

#ifdef __ANDROID__
#include "sdk/android/jni_android_bridge.h"
#else
#include "sdk/android/android_stand_in.h"
#endif

namespace engine {

AndroidBridge& androidBridge() {
#ifdef __ANDROID__
  static JniAndroidBridge bridge;
  return bridge;
#else
  return androidStandIn();
#endif
}

}  // namespace engine
