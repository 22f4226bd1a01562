// Checking the files of --save-frame and --save-frames: one frame per file, only regular files replaced.
#include "saved_frames/saved_frame_files.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "saved_frames/frame_names.h"
#include "saved_frames/utf8_path.h"
#include "platform/replace_file.h"

// A frame whose file is known by name: a single frame, or a frame of a run that a link in its
// folder sends elsewhere.
struct NamedFrame {
    std::int64_t frame = 0;
    std::string file;     // absolute, normal, links resolved
    bool linked = false;  // an existing file with other names (hard links), which may be other frames'
};

// Whether the file at path exists with more than one name (a hard link).
static bool hardLinked(const std::string& path)
{
    std::error_code failure;
    std::uintmax_t names = std::filesystem::hard_link_count(pathOfText(path), failure);
    return !failure && names > 1;
}

// Two names of one file: the same resolved path, or, where both exist, the same file (a hard link).
static bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code failure;
    return a == b || std::filesystem::equivalent(pathOfText(a), pathOfText(b), failure);
}

static std::string framesClash(std::int64_t a, std::int64_t b, const std::string& file)
{
    return "frames " + std::to_string(std::min(a, b)) + " and " + std::to_string(std::max(a, b)) +
           " would both be saved to " + file;
}

// The path made absolute and normal, from the working directory. Its folders are resolved as
// the system resolves them ("link/.." is the folder above the link's target, not "."); its
// last name is kept as it is, link or not.
static bool normalPath(const std::string& text, const std::string& shown, std::string* path, std::string* error)
{
    std::error_code failure;
    std::filesystem::path given = pathOfText(text), normal = given;
    // "/" after the working directory's root name: a path from the root of the current drive
    // (Windows' "\frames") keeps that drive.
    if (!given.is_absolute()) normal = std::filesystem::current_path(failure) / given;
    std::filesystem::path name = normal.filename();
    if (!failure && !name.empty() && name != "." && name != "..") {
        normal = std::filesystem::weakly_canonical(normal.parent_path(), failure) / name;
    }
    if (failure) *error = "cannot resolve " + shown + ": " + failure.message();
    if (!failure) *path = textOfPath(normal.lexically_normal());
    return !failure;
}

// The file that a normal path names, links resolved.
static bool resolvedFile(const std::string& path, std::string* file, std::string* error)
{
    std::error_code failure;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(pathOfText(path), failure);
    if (failure) *error = "cannot resolve " + path + ": " + failure.message();
    if (!failure) *file = textOfPath(resolved);
    return !failure;
}

// A normal path that a frame may replace, and the file it names.
static bool replaceablePath(std::int64_t frame, const std::string& path, std::string* file, std::string* error)
{
    std::string reason;
    if (!replaceableFile(path.c_str(), &reason)) {
        *error = "cannot save frame " + std::to_string(frame) + ": " + reason;
        return false;
    }
    return resolvedFile(path, file, error);
}

// Makes a run's pattern absolute and normal. A pattern whose number goes away in that (its
// folder left again by "..") names one file for the whole run: a clash, or a single frame.
static bool normaliseRun(SavedFrameRange* run, std::vector<SavedFrame>* singles, bool* single, std::string* error)
{
    std::string text = framePatternText(run->pattern), path;
    if (!normalPath(text, text, &path, error)) return false;
    *single = !parseFramePattern(path, &run->pattern);
    if (*single && run->first < run->last) *error = framesClash(run->first, run->first + 1, path);
    if (*single && run->first == run->last) singles->push_back(SavedFrame{run->first, path, false});
    return !*single || run->first == run->last;
}

// What separates the names of a path: '/', and '\\' too where that is the system's own.
static constexpr const char* separators = std::filesystem::path::preferred_separator == '/' ? "/" : "/\\";

// The run split at its number's folder: the folder (with its last separator where it is a
// root), and the pattern of the names in it.
static void splitRun(const SavedFrameRange& run, std::string* folder, SavedFrameRange* inFolder)
{
    const std::string& before = run.pattern.before;
    std::size_t slash = before.find_last_of(separators);  // an absolute path has one
    *folder = before.substr(0, slash);
    if (pathOfText(*folder).relative_path().empty()) *folder = before.substr(0, slash + 1);
    *inFolder = run;
    inFolder->pattern.before = before.substr(slash + 1);
    inFolder->pattern.after = run.pattern.after.substr(0, run.pattern.after.find_first_of(separators));
}

// The names of a run with its folder's links resolved, as the names of files compare.
static bool resolvedRun(const SavedFrameRange& run, SavedFrameRange* resolved, std::string* error)
{
    std::string folder, file;
    SavedFrameRange inFolder;
    splitRun(run, &folder, &inFolder);
    if (!resolvedFile(folder, &file, error)) return false;
    *resolved = run;
    resolved->pattern.before = textOfPath(pathOfText(file) / pathOfText(inFolder.pattern.before));
    return true;
}

// A frame whose name is taken in its run's folder, and whether the name is a link there.
struct TakenName {
    std::int64_t frame = 0;
    bool link = false;
    bool regular = false;  // a regular file, as the folder's listing says (no look of its own)
    bool operator<(const TakenName& other) const { return frame < other.frame; }
};

// The run's frames whose names are taken in its folder, in order; false with the reason when
// the folder cannot be read. A folder that does not exist holds none.
static bool framesInFolder(const SavedFrameRange& run, std::vector<TakenName>* taken, std::string* error)
{
    std::string folder;
    SavedFrameRange inFolder;
    splitRun(run, &folder, &inFolder);
    std::error_code failure;
    std::filesystem::directory_iterator entries(pathOfText(folder), failure);
    if (failure == std::errc::no_such_file_or_directory) return true;  // a write will say so
    for (; !failure && entries != std::filesystem::directory_iterator(); entries.increment(failure)) {
        TakenName name;
        if (!frameOfName(inFolder, textOfPath(entries->path().filename()), &name.frame)) continue;
        std::error_code unknown;
        name.link = entries->is_symlink(unknown) || unknown;
        name.regular = !name.link && entries->is_regular_file(unknown) && !unknown;
        taken->push_back(name);
    }
    std::sort(taken->begin(), taken->end());
    if (failure) *error = "cannot look in " + folder + " for " + framePatternText(run.pattern) + ": " + failure.message();
    return !failure;
}

// Looks at what already exists under the run's names: anything but a regular file is refused;
// a frame whose name a link sends elsewhere goes to named. Only a link, or a name with folders
// after the number, can lead elsewhere.
static bool lookInFolder(const SavedFrameRange& run, const SavedFrameRange& resolved, std::vector<NamedFrame>* named,
                         std::string* error)
{
    std::vector<TakenName> taken;
    if (!framesInFolder(run, &taken, error)) return false;
    bool deeper = run.pattern.after.find_first_of(separators) != std::string::npos;
    for (const TakenName& name : taken) {
        std::string path = framePath(run.pattern, name.frame), file, reason;
        bool linked = name.regular && hardLinked(path);
        if (name.regular && !deeper && !linked) continue;  // replaceable, and its own file
        if (!replaceableFile(path.c_str(), &reason)) {
            *error = "cannot save frame " + std::to_string(name.frame) + ": " + reason;
            return false;
        }
        if ((name.link || deeper) && !resolvedFile(path, &file, error)) return false;
        if ((name.link || deeper) && file != framePath(resolved.pattern, name.frame)) {
            named->push_back(NamedFrame{name.frame, file, hardLinked(file)});
        } else if (linked) {
            named->push_back(NamedFrame{name.frame, framePath(resolved.pattern, name.frame), true});
        }
    }
    return true;
}

// Single frames: normal paths, only regular files, one frame per file; the same frame named
// twice for one file is kept once.
static bool checkSingles(std::vector<SavedFrame>* singles, std::vector<NamedFrame>* named, std::string* error)
{
    std::vector<SavedFrame> kept;
    for (SavedFrame saved : *singles) {
        std::string file;
        if (!normalPath(saved.path, saved.path, &saved.path, error) ||
            !replaceablePath(saved.frame, saved.path, &file, error)) {
            return false;
        }
        bool linked = hardLinked(file);
        auto same = std::find_if(named->begin(), named->end(), [&](const NamedFrame& n) {
            return n.file == file || (linked && n.linked && sameFile(n.file, file));
        });
        if (same != named->end() && same->frame != saved.frame) {
            *error = framesClash(same->frame, saved.frame, file);
            return false;
        }
        if (same != named->end()) continue;
        named->push_back(NamedFrame{saved.frame, file, linked});
        kept.push_back(saved);
    }
    *singles = kept;
    return true;
}

// Frames known by name against each other and against every run's names; then the runs' names
// against each other.
static bool checkClashes(const std::vector<NamedFrame>& named, const std::vector<SavedFrameRange>& runs,
                         std::string* error)
{
    std::map<std::string, std::int64_t> files;
    // Names of one file through hard links: only files with several names are compared.
    for (std::size_t a = 0; a < named.size(); ++a) {
        for (std::size_t b = a + 1; b < named.size() && named[a].linked; ++b) {
            if (!named[b].linked || named[a].frame == named[b].frame || !sameFile(named[a].file, named[b].file)) continue;
            *error = framesClash(named[a].frame, named[b].frame, named[b].file) + " (a hard link of " + named[a].file + ")";
            return false;
        }
    }
    for (const NamedFrame& frame : named) {
        auto [place, added] = files.emplace(frame.file, frame.frame);
        if (!added && place->second != frame.frame) {
            *error = framesClash(place->second, frame.frame, frame.file);
            return false;
        }
        for (const SavedFrameRange& run : runs) {
            std::int64_t other = 0;
            if (frameOfName(run, frame.file, &other) && other != frame.frame) {
                *error = framesClash(frame.frame, other, frame.file);
                return false;
            }
        }
    }
    for (std::size_t a = 0; a < runs.size(); ++a) {
        for (std::size_t b = a + 1; b < runs.size(); ++b) {
            std::int64_t frameA = 0, frameB = 0;
            if (!sharedFrameName(runs[a], runs[b], &frameA, &frameB)) continue;
            *error = framesClash(frameA, frameB, framePath(runs[a].pattern, frameA));
            return false;
        }
    }
    return true;
}

// A file of --play or --record against the frames and the other such files.
static bool checkRunFile(const RunFile& file, const std::string& resolved, const std::vector<NamedFrame>& named,
                         const std::vector<SavedFrameRange>& runs, std::string* error)
{
    std::int64_t frame = 0;
    for (const NamedFrame& other : named) {
        if (sameFile(other.file, resolved)) frame = other.frame;
    }
    for (const SavedFrameRange& run : runs) {
        if (frame == 0 && frameOfName(run, resolved, &frame)) break;
    }
    if (frame == 0) return true;
    *error = file.written ? "frame " + std::to_string(frame) + " and " + file.option + " would both be written to " + resolved
                          : "frame " + std::to_string(frame) + " would be saved over " + resolved + ", which " + file.option + " reads";
    return false;
}

// The files of --play and --record: absolute, regular where written, none of them a frame's,
// and none written that another reads.
static bool checkOtherFiles(std::vector<RunFile>* files, const std::vector<NamedFrame>& named,
                            const std::vector<SavedFrameRange>& runs, std::string* error)
{
    std::vector<std::string> resolved;
    for (RunFile& file : *files) {
        std::string reason, real;
        if (!normalPath(file.path, file.path, &file.path, error) || (file.written && !replaceableFile(file.path.c_str(), &reason))) {
            if (!reason.empty()) *error = std::string(file.option) + ": " + reason;
            return false;
        }
        if (!resolvedFile(file.path, &real, error) || !checkRunFile(file, real, named, runs, error)) return false;
        for (std::size_t other = 0; other < resolved.size(); ++other) {
            const RunFile& earlier = (*files)[other];
            if (!sameFile(resolved[other], real) || (!earlier.written && !file.written)) continue;
            const RunFile& read = earlier.written ? file : earlier;
            *error = std::string(earlier.option) + " and " + file.option + " name one file, " + real +
                     (read.written ? "" : ", which " + std::string(read.option) + " reads");
            return false;
        }
        resolved.push_back(real);
    }
    return true;
}

// Every file the run will write, tried before the first frame as its saving will make it: a
// run's first frame and the last it reaches, whose name is the longest.
static bool checkOutputs(const std::vector<RunFile>& files, const std::vector<SavedFrame>& singles,
                         const std::vector<SavedFrameRange>& runs, std::int64_t lastFrame, std::string* error)
{
    std::string reason;
    for (const RunFile& file : files) {
        if (!file.written || canReplaceFile(file.path.c_str(), &reason)) continue;
        *error = std::string(file.option) + " " + file.path + ": " + reason;
        return false;
    }
    std::vector<SavedFrame> frames = singles;
    for (const SavedFrameRange& run : runs) {
        std::int64_t last = lastFrame > 0 ? std::min(run.last, lastFrame) : run.last;
        frames.push_back(SavedFrame{run.first, framePath(run.pattern, run.first), false});
        if (last > run.first) frames.push_back(SavedFrame{last, framePath(run.pattern, last), false});
    }
    for (const SavedFrame& frame : frames) {
        if (canReplaceFile(frame.path.c_str(), &reason)) continue;
        *error = "cannot save frame " + std::to_string(frame.frame) + ": " + reason;
        return false;
    }
    return true;
}

bool checkRunFiles(std::vector<RunFile>* files, std::vector<SavedFrame>* savedFrames,
                   std::vector<SavedFrameRange>* savedRanges, std::int64_t lastFrame, std::string* error)
{
    std::vector<SavedFrameRange> runs;
    for (SavedFrameRange& run : *savedRanges) {
        bool single = false;
        if (!normaliseRun(&run, savedFrames, &single, error)) return false;
        // The same run given again is kept once: its frames are encoded and written once.
        auto same = std::find_if(runs.begin(), runs.end(), [&](const SavedFrameRange& kept) {
            return kept.first == run.first && kept.last == run.last && framePatternText(kept.pattern) == framePatternText(run.pattern);
        });
        if (!single && same == runs.end()) runs.push_back(run);
    }
    std::vector<NamedFrame> named;
    if (!checkSingles(savedFrames, &named, error)) return false;
    std::vector<SavedFrameRange> resolved(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!resolvedRun(runs[i], &resolved[i], error) ||
            !lookInFolder(runs[i], resolved[i], &named, error)) {
            return false;
        }
    }
    if (!checkClashes(named, resolved, error) || !checkOtherFiles(files, named, resolved, error) ||
        !checkOutputs(*files, *savedFrames, runs, lastFrame, error)) {
        return false;
    }
    *savedRanges = runs;
    return true;
}
