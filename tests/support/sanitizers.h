#pragma once
// Whether the tests run under the address sanitizer (scripts/test-asan.sh): its allocator ends
// the process when memory runs out instead of throwing std::bad_alloc, so the tests of running
// out of memory cannot run there.

namespace tavrik::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline constexpr const char* kNoMemoryTestsUnderAsan =
    "the address sanitizer ends the process when memory runs out instead of throwing";

}  // namespace tavrik::test
