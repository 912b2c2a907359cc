#pragma once
// C++20 coroutines on every standard library we build with. The browser build's libc++ 14
// ships them only as the Coroutines TS (<experimental/coroutine>); its names are brought
// into std, where the code expects them.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
