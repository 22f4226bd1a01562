// The entry of a Windows GUI program: no console of its own; output to the console it was
// started from, or to the file or pipe it was redirected to.
#include <windows.h>

#include <cstdio>

// The program's main, named so in the Windows build (src/CMakeLists.txt).
int vortanMain(int argc, char** argv);

// A standard handle that leads somewhere: a file, a pipe or a console given by the parent.
static bool leadsSomewhere(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Started from a command prompt, output and errors go to its console; redirected ones stay where
// they were sent; started from Explorer there is no console, and no window flashes up for one.
static void attachParentConsole()
{
    bool output = leadsSomewhere(STD_OUTPUT_HANDLE);
    bool errors = leadsSomewhere(STD_ERROR_HANDLE);
    if (output && errors) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!output && std::freopen("CONOUT$", "w", stdout) != nullptr) std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!errors && std::freopen("CONOUT$", "w", stderr) != nullptr) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    attachParentConsole();
    // The arguments are read again, in UTF-16, by sysProgramArguments.
    static char name[] = "vortan.exe";
    static char* arguments[] = {name, nullptr};
    return vortanMain(1, arguments);
}
