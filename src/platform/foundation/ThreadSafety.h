#pragma once

// Clang's thread-safety attributes under short names. Clang with -Wthread-safety checks them at
// compile time (the Clang build of scripts/test turns its warnings into errors); under GCC they
// are nothing. A capability is a mutex (Mutex) or a thread role (the main thread, a worker's own
// thread): data says which one guards it, and a function says which ones its callers must hold.
// Lambdas are checked as functions of their own that hold nothing: one that runs on a role's
// thread asserts the role first (MainThread::assertCurrent(), ThreadRole::assertCurrent()).

#if defined(__clang__)
#define VIDEOAPP_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define VIDEOAPP_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(name) VIDEOAPP_THREAD_ATTRIBUTE(capability(name))
#define SCOPED_CAPABILITY VIDEOAPP_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(capability) VIDEOAPP_THREAD_ATTRIBUTE(guarded_by(capability))
#define PT_GUARDED_BY(capability) VIDEOAPP_THREAD_ATTRIBUTE(pt_guarded_by(capability))
#define REQUIRES(...) VIDEOAPP_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) VIDEOAPP_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) VIDEOAPP_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) VIDEOAPP_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) VIDEOAPP_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(capability) VIDEOAPP_THREAD_ATTRIBUTE(assert_capability(capability))
#define RETURN_CAPABILITY(capability) VIDEOAPP_THREAD_ATTRIBUTE(lock_returned(capability))
#define NO_THREAD_SAFETY_ANALYSIS VIDEOAPP_THREAD_ATTRIBUTE(no_thread_safety_analysis)
