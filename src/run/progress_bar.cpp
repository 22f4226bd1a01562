// Drawing a run's progress: frames, percent, rate and time left.
#include "run/progress_bar.h"

#include <cinttypes>

// The time as m:ss, or h:mm:ss from an hour.
static std::string clockText(double seconds)
{
    long long whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

std::string progressLine(const char* what, std::int64_t done, std::int64_t total, double seconds)
{
    double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    char text[160];
    if (total <= 0) {
        std::snprintf(text, sizeof text, "%s %" PRId64 " frames  %.1f fps", what, done, rate);
        return text;
    }
    constexpr int width = 20;
    int filled = static_cast<int>(done * width / total);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(width - filled), '.');
    std::string left = rate > 0 ? clockText(static_cast<double>(total - done) / rate) + " left" : "--:-- left";
    std::snprintf(text, sizeof text, "%s [%s] %" PRId64 "/%" PRId64 " frames %3d%%  %.1f fps  %s", what, bar.c_str(), done,
                  total, static_cast<int>(done * 100 / total), rate, left.c_str());
    return text;
}

ProgressBar::ProgressBar(std::FILE* stream, bool terminal, const char* what, std::int64_t total)
    : stream(stream), terminal(terminal), what(what), total(total)
{
}

// Elsewhere than on a terminal: whether done has reached the next tenth of total (the next
// 1,000 frames without one); moves the mark past done when it has.
bool ProgressBar::stepReached(std::int64_t done)
{
    if (total > 0 ? done * 10 < (lastStep + 1) * total : done < (lastStep + 1) * 1000) return false;
    lastStep = total > 0 ? done * 10 / total : done / 1000;
    return true;
}

void ProgressBar::draw(std::int64_t done, double seconds)
{
    if (terminal) {
        // Back to the line's start; what is left of a longer line before is cleared.
        std::fprintf(stream, "\r%s\x1b[K", progressLine(what, done, total, seconds).c_str());
        drawnAt = seconds;
    } else {
        std::fprintf(stream, "%s\n", progressLine(what, done, total, seconds).c_str());
    }
    std::fflush(stream);
    drawnDone = done;
}

void ProgressBar::show(std::int64_t done, double seconds)
{
    if (ended) return;
    if (terminal ? done == total || drawnAt < 0 || seconds - drawnAt >= 0.1 : stepReached(done)) draw(done, seconds);
}

void ProgressBar::end(std::int64_t done, double seconds)
{
    if (ended) return;
    ended = true;
    if (terminal) {
        if (drawnDone != done) draw(done, seconds);
        if (drawnDone >= 0) std::fputc('\n', stream);
    } else if (drawnDone != done && done > 0) {
        draw(done, seconds);  // a run that ended between tenths says where
    }
    std::fflush(stream);
}
