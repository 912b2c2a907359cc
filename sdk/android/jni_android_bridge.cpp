/*
 * Carries out the bridge operations as JNI calls. Typically a method turns its handles into Java
 * references with target(), gets the class and method id from the caches, makes the call, and then
 * checks for a Java exception through rethrowPending() or keep(). The check must come right after
 * the call, since JNI forbids most calls while an exception is pending. Objects leave as handles
 * that own a global reference; temporary strings and arrays are freed by Local when the method
 * ends.
 */
#ifdef __ANDROID__

#include "sdk/android/jni_android_bridge.h"

#include <SDL.h>
#include <SDL_system.h>

namespace engine {
namespace {

// Asked for anew on each use, because a JNIEnv belongs to one thread and must not be kept for
// another.
JNIEnv* env() {
  auto* e = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  if (!e) throw AndroidError("no Java environment on this thread");
  return e;
}

// A Java exception becomes an AndroidError carrying the exception's text; the Java side
// is cleared first, as no other JNI call may run while it is pending.
void rethrowPending(JNIEnv* e) {
  if (!e->ExceptionCheck()) return;
  jthrowable thrown = e->ExceptionOccurred();
  e->ExceptionClear();
  std::string text = "Java exception";
  // toString is looked up on Object, which serves every exception class. If the lookup, the call
  // or the copying fails, the text stays "Java exception".
  jclass objectClass = e->FindClass("java/lang/Object");
  jmethodID toString = objectClass ? e->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
  if (toString) {
    auto message = static_cast<jstring>(e->CallObjectMethod(thrown, toString));
    if (!e->ExceptionCheck() && message) {
      const char* chars = e->GetStringUTFChars(message, nullptr);
      if (chars) {
        text = chars;
        e->ReleaseStringUTFChars(message, chars);
      }
    }
    // toString may itself have thrown; that exception is dropped, as only the original is to be
    // reported.
    e->ExceptionClear();
    if (message) e->DeleteLocalRef(message);
  }
  // Covers a failed class or method lookup, where the block above was skipped.
  e->ExceptionClear();
  if (objectClass) e->DeleteLocalRef(objectClass);
  e->DeleteLocalRef(thrown);
  throw AndroidError(text);
}

class JniObject final : public AndroidObject {
 public:
  explicit JniObject(jobject global) : ref(global) {}
  ~JniObject() override {
    // Does not go through env(), whose throw would end the program from inside a destructor.
    if (auto* e = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv())) e->DeleteGlobalRef(ref);
  }
  jobject ref;
};

// Keeps a local reference as a handle (a global reference); null stays null.
AndroidObjectRef keep(JNIEnv* e, jobject local) {
  rethrowPending(e);
  if (!local) return nullptr;
  jobject global = e->NewGlobalRef(local);
  e->DeleteLocalRef(local);
  return std::make_shared<JniObject>(global);
}

// Rejects a null handle, and one from another bridge, before JNI sees it: calling a method on a
// null jobject would bring down the process instead of raising a Java exception.
jobject target(const AndroidObjectRef& ref) {
  const auto* o = dynamic_cast<const JniObject*>(ref.get());
  if (!o) throw AndroidError("java.lang.NullPointerException");
  return o->ref;
}

// A local Java value deleted at the end of the scope.
template <typename T>
class Local {
 public:
  Local(JNIEnv* e, T value) : e_(e), value_(value) {}
  ~Local() {
    if (value_) e_->DeleteLocalRef(value_);
  }
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;
  T get() const { return value_; }

 private:
  JNIEnv* e_;
  T value_;
};

Local<jlongArray> longArray(JNIEnv* e, const std::vector<std::int64_t>& values) {
  const auto size = static_cast<jsize>(values.size());
  jlongArray array = e->NewLongArray(size);
  // A failed allocation returns null with an OutOfMemoryError pending, so it has to surface before
  // the array is filled.
  rethrowPending(e);
  std::vector<jlong> copy(values.begin(), values.end());
  e->SetLongArrayRegion(array, 0, size, copy.data());
  return Local<jlongArray>(e, array);
}

Local<jintArray> intArray(JNIEnv* e, const std::vector<int>& values) {
  const auto size = static_cast<jsize>(values.size());
  jintArray array = e->NewIntArray(size);
  rethrowPending(e);
  std::vector<jint> copy(values.begin(), values.end());
  e->SetIntArrayRegion(array, 0, size, copy.data());
  return Local<jintArray>(e, array);
}

}  // namespace

// Fills the given cache once. A failed lookup throws while the cache is still null, so the next
// call tries again: below SDK 26 each use of VibrationEffect ends in an AndroidError here.
jclass JniAndroidBridge::classFor(jclass& cache, const char* name) {
  if (cache) return cache;
  JNIEnv* e = env();
  jclass local = e->FindClass(name);
  rethrowPending(e);
  // FindClass gives a local reference, gone once native code returns to Java, so only a global one
  // may be cached.
  cache = static_cast<jclass>(e->NewGlobalRef(local));
  e->DeleteLocalRef(local);
  return cache;
}

// Needs one cache per overload, as a filled cache is returned without looking at the name or
// signature. A failed lookup gives null, so nothing wrong is kept when rethrowPending() throws.
jmethodID JniAndroidBridge::methodFor(jmethodID& cache, jclass cls, const char* name, const char* signature,
                                      bool isStatic) {
  if (cache) return cache;
  JNIEnv* e = env();
  cache = isStatic ? e->GetStaticMethodID(cls, name, signature) : e->GetMethodID(cls, name, signature);
  rethrowPending(e);
  return cache;
}

AndroidObjectRef JniAndroidBridge::currentActivity() {
  // SDL hands out a local reference to its activity.
  JNIEnv* e = env();
  return keep(e, static_cast<jobject>(SDL_AndroidGetActivity()));
}

AndroidObjectRef JniAndroidBridge::getSystemService(const AndroidObjectRef& context, const std::string& name) {
  jobject self = target(context);
  jclass cls = classFor(contextClass_, "android/content/Context");
  jmethodID m = methodFor(getSystemService_, cls, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;", false);
  JNIEnv* e = env();
  Local<jstring> service(e, e->NewStringUTF(name.c_str()));
  rethrowPending(e);
  // A name Android does not know gives a null handle, which target() rejects on the next use.
  return keep(e, e->CallObjectMethod(self, m, service.get()));
}

AndroidObjectRef JniAndroidBridge::getContentResolver(const AndroidObjectRef& context) {
  jobject self = target(context);
  jclass cls = classFor(contextClass_, "android/content/Context");
  jmethodID m = methodFor(getContentResolver_, cls, "getContentResolver", "()Landroid/content/ContentResolver;", false);
  JNIEnv* e = env();
  return keep(e, e->CallObjectMethod(self, m));
}

int JniAndroidBridge::settingsSystemGetInt(const AndroidObjectRef& resolver, const std::string& name) {
  jobject r = target(resolver);
  jclass cls = classFor(settingsSystemClass_, "android/provider/Settings$System");
  jmethodID m =
      methodFor(settingsGetInt_, cls, "getInt", "(Landroid/content/ContentResolver;Ljava/lang/String;)I", true);
  JNIEnv* e = env();
  Local<jstring> setting(e, e->NewStringUTF(name.c_str()));
  rethrowPending(e);
  // The value means nothing if Java threw, as for a missing setting (SettingNotFoundException), so
  // the check comes before the return.
  const jint value = e->CallStaticIntMethod(cls, m, r, setting.get());
  rethrowPending(e);
  return value;
}

int JniAndroidBridge::buildVersionSdkInt() {
  jclass cls = classFor(buildVersionClass_, "android/os/Build$VERSION");
  JNIEnv* e = env();
  // The field id is not cached, so each call repeats this lookup.
  jfieldID field = e->GetStaticFieldID(cls, "SDK_INT", "I");
  rethrowPending(e);
  return e->GetStaticIntField(cls, field);
}

int JniAndroidBridge::vibrationEffectDefaultAmplitude() {
  jclass cls = classFor(vibrationEffectClass_, "android/os/VibrationEffect");
  JNIEnv* e = env();
  jfieldID field = e->GetStaticFieldID(cls, "DEFAULT_AMPLITUDE", "I");
  rethrowPending(e);
  return e->GetStaticIntField(cls, field);
}

AndroidObjectRef JniAndroidBridge::vibrationEffectCreateOneShot(std::int64_t milliseconds, int amplitude) {
  jclass cls = classFor(vibrationEffectClass_, "android/os/VibrationEffect");
  jmethodID m = methodFor(createOneShot_, cls, "createOneShot", "(JI)Landroid/os/VibrationEffect;", true);
  JNIEnv* e = env();
  return keep(e, e->CallStaticObjectMethod(cls, m, static_cast<jlong>(milliseconds), static_cast<jint>(amplitude)));
}

AndroidObjectRef JniAndroidBridge::vibrationEffectCreateWaveform(const std::vector<std::int64_t>& timings, int repeat) {
  jclass cls = classFor(vibrationEffectClass_, "android/os/VibrationEffect");
  jmethodID m = methodFor(createWaveform_, cls, "createWaveform", "([JI)Landroid/os/VibrationEffect;", true);
  JNIEnv* e = env();
  Local<jlongArray> t = longArray(e, timings);
  return keep(e, e->CallStaticObjectMethod(cls, m, t.get(), static_cast<jint>(repeat)));
}

AndroidObjectRef JniAndroidBridge::vibrationEffectCreateWaveform(const std::vector<std::int64_t>& timings,
                                                                 const std::vector<int>& amplitudes, int repeat) {
  jclass cls = classFor(vibrationEffectClass_, "android/os/VibrationEffect");
  jmethodID m =
      methodFor(createWaveformAmplitudes_, cls, "createWaveform", "([J[II)Landroid/os/VibrationEffect;", true);
  JNIEnv* e = env();
  Local<jlongArray> t = longArray(e, timings);
  Local<jintArray> a = intArray(e, amplitudes);
  // The lengths of the two lists are not compared here; Java rejects a mismatch, and keep() turns
  // its exception into an AndroidError.
  return keep(e, e->CallStaticObjectMethod(cls, m, t.get(), a.get(), static_cast<jint>(repeat)));
}

bool JniAndroidBridge::vibratorHasVibrator(const AndroidObjectRef& vibrator) {
  jobject self = target(vibrator);
  jclass cls = classFor(vibratorClass_, "android/os/Vibrator");
  jmethodID m = methodFor(hasVibrator_, cls, "hasVibrator", "()Z", false);
  JNIEnv* e = env();
  const jboolean answer = e->CallBooleanMethod(self, m);
  rethrowPending(e);
  return answer == JNI_TRUE;
}

bool JniAndroidBridge::vibratorHasAmplitudeControl(const AndroidObjectRef& vibrator) {
  jobject self = target(vibrator);
  jclass cls = classFor(vibratorClass_, "android/os/Vibrator");
  jmethodID m = methodFor(hasAmplitudeControl_, cls, "hasAmplitudeControl", "()Z", false);
  JNIEnv* e = env();
  const jboolean answer = e->CallBooleanMethod(self, m);
  rethrowPending(e);
  return answer == JNI_TRUE;
}

void JniAndroidBridge::vibratorVibrate(const AndroidObjectRef& vibrator, const AndroidObjectRef& effect) {
  jobject self = target(vibrator);
  // Resolved before the call, so a null effect becomes an AndroidError without reaching Java.
  jobject played = target(effect);
  jclass cls = classFor(vibratorClass_, "android/os/Vibrator");
  jmethodID m = methodFor(vibrateEffect_, cls, "vibrate", "(Landroid/os/VibrationEffect;)V", false);
  JNIEnv* e = env();
  e->CallVoidMethod(self, m, played);
  rethrowPending(e);
}

void JniAndroidBridge::vibratorVibrate(const AndroidObjectRef& vibrator, std::int64_t milliseconds) {
  jobject self = target(vibrator);
  jclass cls = classFor(vibratorClass_, "android/os/Vibrator");
  jmethodID m = methodFor(vibrateMilliseconds_, cls, "vibrate", "(J)V", false);
  JNIEnv* e = env();
  e->CallVoidMethod(self, m, static_cast<jlong>(milliseconds));
  rethrowPending(e);
}

void JniAndroidBridge::vibratorVibrate(const AndroidObjectRef& vibrator, const std::vector<std::int64_t>& pattern,
                                       int repeat) {
  jobject self = target(vibrator);
  jclass cls = classFor(vibratorClass_, "android/os/Vibrator");
  jmethodID m = methodFor(vibratePattern_, cls, "vibrate", "([JI)V", false);
  JNIEnv* e = env();
  Local<jlongArray> p = longArray(e, pattern);
  // repeat is the index in the pattern to loop from, or -1 to play it once.
  e->CallVoidMethod(self, m, p.get(), static_cast<jint>(repeat));
  rethrowPending(e);
}

void JniAndroidBridge::vibratorCancel(const AndroidObjectRef& vibrator) {
  jobject self = target(vibrator);
  jclass cls = classFor(vibratorClass_, "android/os/Vibrator");
  jmethodID m = methodFor(cancel_, cls, "cancel", "()V", false);
  JNIEnv* e = env();
  e->CallVoidMethod(self, m);
  // A void call gives no result to test, so this check is the only sign of a failure.
  rethrowPending(e);
}

}  // namespace engine

#endif  // __ANDROID__
