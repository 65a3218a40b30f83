/*
 * Polls the shared death flag and, on the first update that sees it without SaveMe, records the
 * run's length and schedules the reload.
 */
#include "game/run/RunRestart.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"

#include <algorithm>

namespace game {

void RunRestart::onStart() {
    runStartTime = time().time;
    registerCall("Restart", [this] { engine().loadScene("main"); });
}

void RunRestart::onUpdate() {
    // The death flag stays up over many updates; scheduled_ makes this component count it once.
    if (scheduled_ || !Controller::iDie || GameControll::SaveMe) return;
    scheduled_ = true;
    ++deaths;
    const double now = time().time;
    if (firstDeathTime < 0) firstDeathTime = now;
    // A run started at 10 s with a death at 45.5 s counts as 35.5 s.
    longestRun = std::max(longestRun, now - runStartTime);
    engine::Log::infof("The hero died after {:.1f} s of running (distance {:.1f}); restarting", now - runStartTime,
                       Controller::Distance);
    invoke("Restart", pauseSeconds);
}

} // namespace game
