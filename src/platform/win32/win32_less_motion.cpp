// Asking Windows for less motion: "Show animations in Windows" (client-area animation) turned off.
#include <windows.h>

#include "platform/sys.h"

bool sysLessMotionWanted()
{
    BOOL animations = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)) return false;
    return animations == FALSE;
}
