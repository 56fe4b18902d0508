#pragma once

// Whether this build runs under the address sanitizer, whose allocator keeps
// its memory in mappings of its own (no brk heap), or the thread sanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define MRV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MRV_UNDER_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define MRV_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MRV_UNDER_TSAN 1
#endif
#endif

namespace testing_support {

#ifdef MRV_UNDER_ASAN
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

#ifdef MRV_UNDER_TSAN
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

}  // namespace testing_support
