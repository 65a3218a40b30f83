#pragma once
// Work started ahead of need: on a worker thread where the build has threads, else (the browser
// build, which has one thread) done on the spot when its result is first asked for.
#include <future>
#include <utility>

namespace engine {

// Starts `work` in the background and returns the future of its result.
template <class F>
auto startInBackground(F&& work) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return std::async(std::launch::deferred, std::forward<F>(work));
#else
    return std::async(std::launch::async, std::forward<F>(work));
#endif
}

} // namespace engine
