#include "engine/core/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace engine {
namespace {

volatile std::sig_atomic_t arrived = 0;

extern "C" void onQuitSignal(int signal) { arrived = signal; }

} // namespace

void QuitSignals::install() {
#ifndef __EMSCRIPTEN__
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in progress returns, so the loop sees the request soon.
    action.sa_flags = 0;
    for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &action, nullptr);
#endif
}

bool QuitSignals::received() { return arrived != 0; }

int QuitSignals::which() { return static_cast<int>(arrived); }

} // namespace engine
