// Landing on a frame of a played replay from its nearest keyframe, and the pace of its speed.
#include "host/replay_player.h"

#include <algorithm>
#include <cstring>

#include "host/engine.h"
#include "replay/replay_run.h"

std::int64_t ReplayPlayer::lastFrame(const Engine* engine)
{
    auto count = static_cast<std::int64_t>(engine->replay->played.checksums.size());
    return engine->frameLimit > 0 && engine->frameLimit < count ? engine->frameLimit : count;
}

void ReplayPlayer::beforeFrame(Engine* engine)
{
    std::int64_t frame = engine->presentedFrames;
    const Keyframe* last = keyframes.kept.empty() ? nullptr : &keyframes.kept.back();
    const SceneState* lastScene = last != nullptr ? last->scene.get() : nullptr;
    bool grows = keyframes.states.grows(lastScene);
    if (!keyframes.wanted(frame, grows)) return;
    Keyframe keyframe;
    keyframe.frame = frame;
    keyframe.nextChange = engine->replay->nextChange;
    std::memcpy(keyframe.down, engine->replay->playedDown, sizeof keyframe.down);
    keyframe.grew = grows;
    keyframe.scene = keyframes.states.take(lastScene);
    keyframes.keep(std::move(keyframe));
}

void ReplayPlayer::afterFrame(Engine* engine) { furthest = std::max(furthest, engine->presentedFrames); }

void ReplayPlayer::restore(Engine* engine, const Keyframe& keyframe)
{
    keyframes.states.restore(*keyframe.scene);
    engine->presentedFrames = keyframe.frame;
    engine->replay->nextChange = keyframe.nextChange;
    std::memcpy(engine->replay->playedDown, keyframe.down, sizeof keyframe.down);
}

void ReplayPlayer::seek(Engine* engine, std::int64_t frame, bool byKey)
{
    target = std::clamp<std::int64_t>(frame, 1, lastFrame(engine));
    targetByKey = byKey;
}

void ReplayPlayer::land(Engine* engine, FrameCallback frameCallback)
{
    std::int64_t frame = target;
    target = 0;
    const Keyframe* keyframe = keyframes.nearest(frame - 1);
    bool goOn = engine->presentedFrames <= frame - 1 && (keyframe == nullptr || engine->presentedFrames >= keyframe->frame);
    if (!goOn && keyframe != nullptr) restore(engine, *keyframe);
    const ReplayRun& run = *engine->replay;
    while (engine->presentedFrames < frame - 1 && run.differingFrame == 0) engine->computeFrame(frameCallback);
    if (run.differingFrame != 0 && run.differingFrame == engine->presentedFrames) {
        engine->showComputedFrame();  // the first frame that differs is the one to look at
        return;
    }
    engine->drawFrame(frameCallback, !targetByKey);
    if (targetByKey && engine->presentedFrames >= lastFrame(engine)) engine->paused = true;
    engine->pacer.restart();
}

void ReplayPlayer::setSpeed(Engine* engine, int step)
{
    speedStep = std::clamp(step, -3, 3);
    int base = baseRate > 0 ? baseRate : 60;
    if (baseRate == 0 && speedStep == 0 && !engine->pacer.paced()) return;  // unpaced stays so at 1x
    if (speedStep >= 0) engine->pacer.setRate(base << speedStep);
    if (speedStep < 0) engine->pacer.setRate(base, 1 << -speedStep);
}
