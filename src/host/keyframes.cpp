// Keeping keyframes at their interval and within their budget, and finding the nearest.
#include "host/keyframes.h"

#include <algorithm>

bool Keyframes::wanted(std::int64_t frame, bool grows) const
{
    if (frame % interval != 0 || (!kept.empty() && frame <= kept.back().frame)) return false;
    return !grows || (frame / interval) % heavyStride == 0;
}

std::size_t Keyframes::bytes() const
{
    std::size_t total = kept.capacity() * sizeof(Keyframe) + (states.sharedBytes != nullptr ? states.sharedBytes() : 0);
    for (const Keyframe& keyframe : kept) total += keyframe.scene != nullptr ? keyframe.scene->bytes() : 0;
    return total;
}

// Drops the keyframes with a block of their own that are off the doubled heavy grid; false when
// none had such a block.
bool Keyframes::dropHeavy()
{
    bool any = std::any_of(kept.begin() + 1, kept.end(), [](const Keyframe& keyframe) { return keyframe.grew; });
    if (!any) return false;
    heavyStride *= 2;
    std::int64_t step = interval * heavyStride;
    kept.erase(std::remove_if(kept.begin() + 1, kept.end(),
                              [step](const Keyframe& keyframe) { return keyframe.grew && keyframe.frame % step != 0; }),
               kept.end());
    return true;
}

// Doubles the interval: the keyframes off the new grid go (the first, before frame 1, stays).
void Keyframes::dropEveryOther()
{
    interval *= 2;
    std::int64_t step = interval;
    kept.erase(std::remove_if(kept.begin() + 1, kept.end(), [step](const Keyframe& keyframe) { return keyframe.frame % step != 0; }),
               kept.end());
}

void Keyframes::keep(Keyframe keyframe)
{
    kept.push_back(std::move(keyframe));
    while (kept.size() > 1 && bytes() > budget) {
        if (!dropHeavy()) dropEveryOther();
        kept.shrink_to_fit();
    }
}

const Keyframe* Keyframes::nearest(std::int64_t frame) const
{
    auto after = std::upper_bound(kept.begin(), kept.end(), frame,
                                  [](std::int64_t wanted, const Keyframe& keyframe) { return wanted < keyframe.frame; });
    return after == kept.begin() ? nullptr : &*(after - 1);
}
