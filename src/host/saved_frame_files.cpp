// Checking the files of --save-frame: one frame per file, and only regular files replaced.
#include "host/saved_frame_files.h"

#include <filesystem>
#include <system_error>

#include "host/utf8_path.h"
#include "platform/replace_file.h"

bool checkSavedFrameFiles(std::vector<SavedFrame>* savedFrames, std::string* error)
{
    std::vector<std::filesystem::path> files;  // what each path names, links and ".." resolved
    for (SavedFrame& saved : *savedFrames) {
        std::error_code failure;
        // absolute and lexically_normal resolve "." and ".." by text alone; this is the path kept
        // and reported.
        std::filesystem::path path = std::filesystem::absolute(pathOfText(saved.path), failure).lexically_normal();
        // weakly_canonical then follows links through the parts that exist, so two spellings of
        // one file compare equal. It is skipped when absolute has failed.
        std::filesystem::path file = failure ? path : std::filesystem::weakly_canonical(path, failure);
        if (failure) {
            *error = "cannot resolve " + saved.path + ": " + failure.message();
            return false;
        }
        saved.path = textOfPath(path);
        std::string reason;
        if (!replaceableFile(saved.path.c_str(), &reason)) {
            *error = "cannot save frame " + std::to_string(saved.frame) + ": " + reason;
            return false;
        }
        for (std::size_t earlier = 0; earlier < files.size(); ++earlier) {
            // files[i] belongs to (*savedFrames)[i], since exactly one is pushed per frame, so
            // earlier names the first frame saved to the same file.
            if (files[earlier] != file) continue;
            *error = "frames " + std::to_string((*savedFrames)[earlier].frame) + " and " + std::to_string(saved.frame) +
                     " would both be saved to " + saved.path;
            return false;
        }
        files.push_back(file);
    }
    return true;
}
