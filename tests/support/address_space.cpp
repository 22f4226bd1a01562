// Capped children for the tests of allocation failures.
#include "address_space.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

int runWithAddressSpaceRoom(std::size_t room, const std::function<int()>& work)
{
    long pages = 0;
    // The first field of statm is the virtual size in pages: 5000 pages of 4096 bytes with room
    // 1048576 gives a cap of 21528576 bytes.
    std::ifstream("/proc/self/statm") >> pages;
    if (pages <= 0) return -2;
    rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
    pid_t child = fork();
    if (child < 0) return -2;
    if (child == 0) {
        rlimit cap{limit, limit};
        // Soft and hard limit alike are set, in the child only, so work cannot raise the cap.
        if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(3);
        _exit(work());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
