// The command line on Windows: the wide one, converted to UTF-8 once; and the run's timer.
#include <windows.h>
#include <timeapi.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/sys.h"
#include "platform/win32/win32_text.h"

char** sysProgramArguments(int* argc, char** argv)
{
    // Sleeps end within a millisecond of their time, not the system's default 15.6: --fps keeps
    // its pace. The system restores its own when the process ends.
    timeBeginPeriod(1);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return argv;
    // Kept for the whole run, as argv is.
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    for (int i = 0; i < count; ++i) texts.push_back(utf8Of(wide[i]));
    LocalFree(wide);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    *argc = count;
    return pointers.data();
}
