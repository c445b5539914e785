// What the surroundings of a build offer, decided here once. The desktop build has all of
// it; the browser builds (emscripten: the page with one thread, node with a pool of
// threads; its own C++ library) go without some, and the code that cares asks for the
// capability by name.
#pragma once

#include <future>
#include <utility>

namespace velmora {

// Threads beside the main one. Without them the side views are drawn on the main thread,
// in the same order and with the same result.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// A thread started for a single job (RunBeside). Emscripten's threads come from a pool
// made at start, and a finished thread returns to it only once the main thread goes back
// to the event loop, which the program does not do while it runs: there such jobs run in
// place, and the pool holds the side views' one long-lived thread.
#ifdef __EMSCRIPTEN__
inline constexpr bool kThreadPerJob = false;
#else
inline constexpr bool kThreadPerJob = kThreads;
#endif

// Runs f(args...) on a thread of its own where a build starts one per job; else here,
// before returning. Either way the future gives the result (ready at once without one).
template <typename F, typename... Args>
auto RunBeside(F&& f, Args&&... args) {
  if constexpr (kThreadPerJob) {
    return std::async(std::launch::async, std::forward<F>(f), std::forward<Args>(args)...);
  } else {
    auto job = std::async(std::launch::deferred, std::forward<F>(f), std::forward<Args>(args)...);
    job.wait();
    return job;
  }
}

// A window to open. The node build has no screen: it runs headless only.
#ifndef VELMORA_WINDOW
#define VELMORA_WINDOW 1
#endif
inline constexpr bool kWindow = VELMORA_WINDOW != 0;

// Cairo draws the text of the PNG plan and the PDF plan; the build defines VELMORA_CAIRO 0
// where it is not linked, and only the SVG plan is written then.
#ifndef VELMORA_CAIRO
#define VELMORA_CAIRO 1
#endif
inline constexpr bool kCairo = VELMORA_CAIRO != 0;

}  // namespace velmora

// <memory_resource> for the segment pool; without it segments are plain heap blocks.
#if __has_include(<memory_resource>)
#define VELMORA_HAS_MEMORY_RESOURCE 1
#else
#define VELMORA_HAS_MEMORY_RESOURCE 0
#endif
