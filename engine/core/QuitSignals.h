#pragma once
// SIGTERM, SIGHUP and SIGINT ask the game to quit like the window's close button: the main
// loop sees the request, ends the frame and quits in order (saves written out), on every
// platform that has signals.
namespace engine {

class QuitSignals {
public:
    // Installs the handlers (once; later calls do nothing).
    static void install();
    // True once one of the signals has arrived.
    static bool received();
    // The signal that arrived, or 0.
    static int which();
};

} // namespace engine
